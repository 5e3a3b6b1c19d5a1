#pragma once
// The table reader: finds each table file through the path list and splits it into rows.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"
#include "framework/data/TextAsset.h"

namespace ZuvFramework {

struct DataCSVPath {
    std::vector<std::string> list_csv_path;
};

class ReadCSVData : public SingletoneNoneMonoClass<ReadCSVData> {
public:
    static constexpr const char* kPathListResource = "_Data/Json/JsonCSVDataPath";

    // The path list asset, loaded on first use and kept (null when missing).
    TextAssetPtr TaCSVDataPath();
    // The table files at index = key; null entries where a path names no file.
    const std::vector<TextAssetPtr>& ListTaCSVDatas();
    // Parses the path list and loads every file once.
    void GetDatas();

    // The rows of a table (header skipped, blank lines skipped, cells split at every comma).
    // Empty, with a logged error, when the file is missing or the key is past the path list.
    std::vector<DataTableBase> LoadCSVData(StatusCSVDataKey key);
    // One record holding the whole unsplit text of the file.
    DataTableBase LoadCSVDataOneColunm(StatusCSVDataKey key);

    const std::optional<DataCSVPath>& data_csv_path() const { return data_CSV_path; }

    // The literal split on its own: lines at LF, first line is the header, empty lines skipped,
    // cells at every comma, nothing trimmed or unquoted.
    static std::vector<DataTableBase> SplitRows(std::string_view text);
    static std::vector<std::string> SplitCells(std::string_view line);

private:
    TextAssetPtr FileOf(StatusCSVDataKey key);

    std::optional<DataCSVPath> data_CSV_path;
    TextAssetPtr ta_CSV_data_path;
    std::vector<TextAssetPtr> list_ta_CSV_datas;
    bool path_list_reported_ = false;
};

// Parses a path list JSON: one object whose key holds an array of strings. nullopt (with the
// reason in error) for anything else.
std::optional<std::vector<std::string>> ParsePathList(const std::string& json, const char* key,
                                                      std::string& error);

}  // namespace ZuvFramework
