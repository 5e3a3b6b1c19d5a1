/*
 * Reads XML data files into the same DataTableBase rows as the table reader, with the key's number
 * again indexing a JSON path list. Both load methods pass through FileOf, which brings in the list
 * and its files on first use, and then ParseRecords, which flattens the node tree. Failures are
 * logged and end in an empty result; none of them is noted in TableHealth.
 */
#include "framework/data/ReadXMLData.h"

#include "engine/Log.h"
#include "engine/Xml.h"
#include "framework/data/ReadCSVData.h"

namespace ZuvFramework {

TextAssetPtr ReadXMLData::TaXMLDataPath() {
    if (!ta_xml_data_path) ta_xml_data_path = LoadTextAsset(kPathListResource);
    return ta_xml_data_path;
}

const std::vector<TextAssetPtr>& ReadXMLData::ListTaXMLDatas() {
    if (list_ta_xml_datas.empty()) GetDatas();
    return list_ta_xml_datas;
}

// A list that fails to parse leaves data_xml_path unset, so later calls try again, but the error
// is logged only once.
void ReadXMLData::GetDatas() {
    if (data_xml_path) return;
    TextAssetPtr list = TaXMLDataPath();
    std::string error = "missing";
    std::optional<std::vector<std::string>> paths;
    if (list) paths = ParsePathList(list->text, "list_xml_path", error);
    if (!paths) {
        if (!path_list_reported_) engine::Log::Error("XML path list {}: {}", kPathListResource, error);
        path_list_reported_ = true;
        return;
    }
    data_xml_path = DataXMLPath{std::move(*paths)};
    list_ta_xml_datas.clear();
    // Null results are kept too, so that index and key stay in step.
    for (const std::string& p : data_xml_path->list_xml_path) list_ta_xml_datas.push_back(LoadTextAsset(p));
}

TextAssetPtr ReadXMLData::FileOf(StatusXMLDataKey key) {
    // Fills data_xml_path on first use, so it must come before the test below.
    const auto& files = ListTaXMLDatas();
    if (!data_xml_path) return nullptr;
    const int index = EnumInt(key);
    if (index < 0 || static_cast<size_t>(index) >= files.size() || !files[static_cast<size_t>(index)]) {
        engine::Log::Error("XML data {}: no file", EnumName(key));
        return nullptr;
    }
    return files[static_cast<size_t>(index)];
}

// nullopt means the text did not parse; a root without children gives an empty list instead. Only
// two levels are walked: a root with two nodes of three children each gives two rows of three
// cells, and a node without children gives a row with no cells.
std::optional<std::vector<DataTableBase>> ReadXMLData::ParseRecords(const std::string& xml,
                                                                    std::string& error) {
    auto root = engine::Xml::Parse(xml, &error);
    if (!root) return std::nullopt;
    std::vector<DataTableBase> rows;
    for (const auto& record : root->children) {
        std::vector<std::string> cells;
        for (const auto& cell : record.children) cells.push_back(cell.innerText);
        rows.emplace_back(std::move(cells));
    }
    return rows;
}

std::vector<DataTableBase> ReadXMLData::LoadXMLData(StatusXMLDataKey key) {
    TextAssetPtr file = FileOf(key);
    if (!file) return {};
    std::string error;
    auto rows = ParseRecords(file->text, error);
    if (!rows) {
        engine::Log::Error("XML data {}: {}", EnumName(key), error);
        return {};
    }
    // Dereferencing the optional names an lvalue, so without the move the whole list of rows would
    // be copied.
    return std::move(*rows);
}

// The row borders are lost: rows of 2 and 3 cells become one record of 5. A failed load gives a
// record with no cells.
DataTableBase ReadXMLData::LoadXMLDataOneColunm(StatusXMLDataKey key) {
    std::vector<std::string> all;
    for (auto& row : LoadXMLData(key))
        for (auto& cell : row.MyData()) all.push_back(std::move(cell));
    return DataTableBase(std::move(all));
}

}  // namespace ZuvFramework
