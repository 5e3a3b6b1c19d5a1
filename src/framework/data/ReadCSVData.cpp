/*
 * Turns a table key into rows of text cells. The key's number indexes a path list read from JSON;
 * GetDatas loads that list and then each file it names, FileOf picks the asset for a key, and
 * LoadCSVData splits it. LoadCSVData also tells TableHealth what it found, before the row loop in
 * LoadTableRows builds records from the rows. That loop hands the first RecordError to
 * ReportRecordError. The XML reader shares LoadTextAsset and ParsePathList.
 */
#include "framework/data/ReadCSVData.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "framework/data/TableHealth.h"
#include "framework/data/TableLoad.h"

namespace ZuvFramework {

TextAssetPtr LoadTextAsset(const std::string& resourcePath) {
    auto text = engine::Resources::LoadText(resourcePath);
    if (!text) return nullptr;
    return std::make_shared<const TextAsset>(TextAsset{resourcePath, std::move(*text)});
}

// Writes error only on failure. A single entry that is not a string rejects the whole list:
// dropping it would move the later paths down one place, and a path's place is its table key.
std::optional<std::vector<std::string>> ParsePathList(const std::string& json, const char* key,
                                                      std::string& error) {
    auto doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains(key)) {
        error = std::string("no \"") + key + "\" in the object";
        return std::nullopt;
    }
    // The contains test above has to come first: on a non-const json object, operator[] would
    // insert a null under an absent key.
    const auto& arr = doc[key];
    if (!arr.is_array()) {
        error = std::string("\"") + key + "\" is not an array";
        return std::nullopt;
    }
    std::vector<std::string> out;
    for (size_t i = 0; i < arr.size(); ++i) {
        if (!arr[i].is_string()) {
            error = "entry " + std::to_string(i) + " is not a text";
            return std::nullopt;
        }
        out.push_back(arr[i].get<std::string>());
    }
    return out;
}

TextAssetPtr ReadCSVData::TaCSVDataPath() {
    if (!ta_CSV_data_path) ta_CSV_data_path = LoadTextAsset(kPathListResource);
    return ta_CSV_data_path;
}

const std::vector<TextAssetPtr>& ReadCSVData::ListTaCSVDatas() {
    if (list_ta_CSV_datas.empty()) GetDatas();
    return list_ta_CSV_datas;
}

// data_CSV_path doubles as the "done" mark. It is set only once the list has parsed, so after a
// failure the next call tries again, while path_list_reported_ keeps the error from being logged a
// second time.
void ReadCSVData::GetDatas() {
    if (data_CSV_path) return;
    TextAssetPtr list = TaCSVDataPath();
    // This text stands when the list asset is null, because ParsePathList does not run then to
    // replace it.
    std::string error = "missing";
    std::optional<std::vector<std::string>> paths;
    if (list) paths = ParsePathList(list->text, "list_csv_path", error);
    if (!paths) {
        if (!path_list_reported_)
            engine::Log::Error("Table path list {}: {}; no table loads", kPathListResource, error);
        path_list_reported_ = true;
        return;
    }
    data_CSV_path = DataCSVPath{std::move(*paths)};
    list_ta_CSV_datas.clear();
    // A path that loads nothing still adds its null pointer, which keeps every later file at the
    // index equal to its key.
    for (const std::string& p : data_CSV_path->list_csv_path) list_ta_CSV_datas.push_back(LoadTextAsset(p));
}

TextAssetPtr ReadCSVData::FileOf(StatusCSVDataKey key) {
    // Must run before data_CSV_path is tested below, since this call is what fills it on first
    // use.
    const auto& files = ListTaCSVDatas();
    const int index = EnumInt(key);
    if (!data_CSV_path) return nullptr;  // already reported by GetDatas
    if (index < 0 || static_cast<size_t>(index) >= files.size()) {
        engine::Log::Error("Table {}: the path list has no entry {}", EnumName(key), index);
        return nullptr;
    }
    if (!files[static_cast<size_t>(index)]) {
        engine::Log::Error("Table {}: file \"{}\" not found", EnumName(key),
                           data_CSV_path->list_csv_path[static_cast<size_t>(index)]);
        return nullptr;
    }
    return files[static_cast<size_t>(index)];
}

std::vector<DataTableBase> ReadCSVData::LoadCSVData(StatusCSVDataKey key) {
    TextAssetPtr file = FileOf(key);
    const size_t index = static_cast<size_t>(EnumInt(key));
    // FileOf has already triggered the load, so the name is known even when the file itself is
    // null. A negative key becomes a huge size_t and fails the bound test, leaving the name empty.
    const std::string name = data_CSV_path && index < data_CSV_path->list_csv_path.size()
                                 ? data_CSV_path->list_csv_path[index]
                                 : std::string();
    if (!file) {
        TableHealth::NoteFile(key, name, false, 0);
        return {};
    }
    std::vector<DataTableBase> rows = SplitRows(file->text);
    TableHealth::NoteFile(key, name, true, rows.size());
    // A row with another number of cells than the header is damage even where the holder reads it
    // (lists of texts take what is there).
    const size_t width = SplitCells(file->text.substr(0, file->text.find('\n'))).size();
    // Only the first mismatch is noted, and all rows are still returned. With the header
    // "id,name,hp" the width is 3; a first data row "7,Bat" has 2 cells and is noted as row 1, "2
    // cells, the header has 3".
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].MyData().size() != width) {
            // Has to follow NoteFile, which replaces the table's entry and would wipe this note.
            TableHealth::NoteBadRow(
                key, static_cast<int>(i) + 1,
                std::to_string(rows[i].MyData().size()) + " cells, the header has " + std::to_string(width));
            break;
        }
    return rows;
}

// The text includes the header line. Nothing is noted in TableHealth on this path, and a missing
// file gives a record with no cells.
DataTableBase ReadCSVData::LoadCSVDataOneColunm(StatusCSVDataKey key) {
    TextAssetPtr file = FileOf(key);
    if (!file) return DataTableBase{};
    return DataTableBase(std::vector<std::string>{file->text});
}

// Returns at least one cell: an empty line gives one empty cell, "a,,b" gives three with the
// middle one empty, and "a," gives "a" and an empty one.
std::vector<std::string> ReadCSVData::SplitCells(std::string_view line) {
    std::vector<std::string> cells;
    size_t start = 0;
    while (true) {
        size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            cells.emplace_back(line.substr(start));
            break;
        }
        cells.emplace_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    return cells;
}

std::vector<DataTableBase> ReadCSVData::SplitRows(std::string_view text) {
    std::vector<DataTableBase> rows;
    size_t start = 0;
    bool header = true;
    // The test allows start == size, which happens when the text ends in a line feed. For
    // "id\n7\n" start goes 0, 3, 5; at 5 the line is empty, adds no row, and the missing line feed
    // ends the loop.
    while (start <= text.size()) {
        size_t lf = text.find('\n', start);
        std::string_view line =
            lf == std::string_view::npos ? text.substr(start) : text.substr(start, lf - start);
        if (header)
            header = false;
        else if (!line.empty())
            rows.emplace_back(SplitCells(line));
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return rows;
}

// recordIndex counts from 0, so it is also the number of records already kept. Index 3 is reported
// as data row 4, with 3 records before it.
void ReportRecordError(StatusCSVDataKey key, size_t recordIndex, const RecordError& e) {
    TableHealth::NoteStop(std::string(EnumName(key)), static_cast<int>(recordIndex) + 1, e.what());
    engine::Log::Error("Table {}: record {} does not read ({}); the table keeps the {} records before it",
                       EnumName(key), recordIndex, e.what(), recordIndex);
}

}  // namespace ZuvFramework
