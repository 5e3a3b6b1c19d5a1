#pragma once
// The XML sibling of the table reader, for the framework's XML data files.
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"
#include "framework/data/TextAsset.h"

namespace ZuvFramework {

struct DataXMLPath {
    std::vector<std::string> list_xml_path;
};

class ReadXMLData : public SingletoneNoneMonoClass<ReadXMLData> {
public:
    static constexpr const char* kPathListResource = "_Data/Json/JsonXMLDataPath";

    TextAssetPtr TaXMLDataPath();
    const std::vector<TextAssetPtr>& ListTaXMLDatas();
    void GetDatas();
    // One record per node under the root; its cells are the inner texts of that node's children.
    std::vector<DataTableBase> LoadXMLData(StatusXMLDataKey key);
    // One record with the cells of every record node, in document order.
    DataTableBase LoadXMLDataOneColunm(StatusXMLDataKey key);

    static std::optional<std::vector<DataTableBase>> ParseRecords(const std::string& xml, std::string& error);

private:
    TextAssetPtr FileOf(StatusXMLDataKey key);

    std::optional<DataXMLPath> data_xml_path;
    TextAssetPtr ta_xml_data_path;
    std::vector<TextAssetPtr> list_ta_xml_datas;
    bool path_list_reported_ = false;
};

}  // namespace ZuvFramework
