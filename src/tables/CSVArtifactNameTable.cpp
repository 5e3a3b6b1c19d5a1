/*
 * Builds one record of names and descriptions per table row and looks a text up by row index, then
 * by current language. LoadTableData fetches the rows and passes them to LoadRows, which replaces
 * the earlier records. A missing row gives an empty string.
 */
#include "tables/CSVArtifactNameTable.h"

#include "framework/data/RecordReader.h"
#include "tables/TableCells.h"
#include "tables/TableContext.h"

namespace Tavrin {

ArtifactNameInfo::ArtifactNameInfo(const ZuvFramework::DataTableBase& row) : DataTableBase(row.MyData()) {
    ZuvFramework::RecordReader r(my_data, data_count);
    id = r.ReadInt();
    // A name without its description is a missing cell like any other.
    while (!r.AtEnd()) {
        // Each turn reads a name and then its description, so both lists stay equally long and the
        // same index means the same language: cells 7, A, a, B, b give names [A, B] and
        // descriptions [a, b].
        list_artifact_name.push_back(r.ReadText());
        list_artifact_description.push_back(r.ReadText());
    }
}

void CSVArtifactNameTable::LoadTableData() {
    LoadRows(TableSource::Rows(kKey));
}

void CSVArtifactNameTable::LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows) {
    list_ArtifactNameInfo.clear();
    TableCells::BuildRecords(rows, list_ArtifactNameInfo, "CSVArtifactNameTable");
}

std::string CSVArtifactNameTable::ReturnArtifactName(int32_t idx) const {
    const auto* row = TableCells::At(list_ArtifactNameInfo, idx, "ReturnArtifactName");
    return row ? TableCells::TextAt(row->list_artifact_name, TableContext::CurrentLanguage(),
                                    "ReturnArtifactName")
               : std::string();
}

std::string CSVArtifactNameTable::ReturnArtifactDescription(int32_t idx) const {
    const auto* row = TableCells::At(list_ArtifactNameInfo, idx, "ReturnArtifactDescription");
    return row ? TableCells::TextAt(row->list_artifact_description, TableContext::CurrentLanguage(),
                                    "ReturnArtifactDescription")
               : std::string();
}

}  // namespace Tavrin
