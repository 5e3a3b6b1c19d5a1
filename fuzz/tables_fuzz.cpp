// The table reader on any text: the CSV split fed to every table holder, the XML record reader and
// both path lists. A holder may refuse rows (it logs and stops at the first bad one); it must never
// crash, read out of bounds or hand back records it could not convert.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "framework/data/ReadCSVData.h"
#include "framework/data/ReadXMLData.h"
#include "tables/AllTables.h"

namespace {

using Rows = std::vector<ZuvFramework::DataTableBase>;

struct Holders {
    engine::World world;
    std::vector<std::function<void(const Rows&)>> load;
    std::vector<std::function<int32_t()>> length;

    template <class H>
    void Add() {
        auto* h = engine::Object::Create(typeid(H).name())->AddComponent<H>();
        load.push_back([h](const Rows& r) { h->LoadRows(r); });
        length.push_back([h] { return h->ReturnLength(); });
    }

    Holders() {
        using namespace Tavrin;
        Add<CSVArtifactNameTable>();
        Add<CSVArtifactTable>();
        Add<CSVBossDungeonNameTable>();
        Add<CSVBossDungeonTable>();
        Add<CSVBulletTable>();
        Add<CSVCharacterNameTable>();
        Add<CSVCharacterResourcesTable>();
        Add<CSVCharacterStatusTable>();
        Add<CSVCharacterTable>();
        Add<CSVDungeonTable>();
        Add<CSVGameTextTable>();
        Add<CSVMonsterTable>();
        Add<CSVQuestNameTable>();
        Add<CSVQuestTable>();
        Add<CSVShopTable>();
        Add<CSVSpecialCharacterTable>();
        Add<CSVTipTextTable>();
    }
};

Holders& All() {
    static Holders* h = new Holders();  // kept for the process: the holders are scene singletons
    return *h;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    All();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const Rows rows = ZuvFramework::ReadCSVData::SplitRows(text);
    Holders& h = All();
    for (size_t i = 0; i < h.load.size(); ++i) {
        h.load[i](rows);
        // Never more records than data rows: a row is read whole or not at all.
        if (h.length[i]() < 0 || static_cast<size_t>(h.length[i]()) > rows.size()) __builtin_trap();
    }
    Tavrin::TableContext::Reset();

    std::string error;
    if (auto records = ZuvFramework::ReadXMLData::ParseRecords(text, error))
        for (const auto& r : *records) (void)r.MyData().size();
    for (const char* key : {"list_csv_path", "list_xml_path"}) {
        error.clear();
        auto paths = ZuvFramework::ParsePathList(text, key, error);
        if (!paths && error.empty()) __builtin_trap();  // a refusal always says why
    }
    return 0;
}
