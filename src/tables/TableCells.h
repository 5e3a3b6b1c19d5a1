#pragma once
// Shared pieces of the table records and holders: '_' lists inside a cell, index checks that log
// instead of reading out of bounds, and the row loop that stops a table at its first bad row.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "framework/core/Utility.h"
#include "framework/data/DataTableBase.h"
#include "framework/data/RecordReader.h"
#include "framework/data/TableHealth.h"

namespace Tavrin::TableCells {

// The separator of list cells (TavrinGameConstants::data_split_char).
inline constexpr char kSplit = '_';

// Splits at every separator; an empty text gives one empty part, as a plain split does.
std::vector<std::string> Split(std::string_view text, char sep = kSplit);

// Lists of numbers or names in one cell. An entry that does not convert throws RecordError for the
// given (0-based) column, so the row stops its table like any other bad cell.
std::vector<int32_t> ReadIntList(ZuvFramework::RecordReader& r);
std::vector<float> ReadFloatList(ZuvFramework::RecordReader& r);
template <ZuvFramework::ReflectedEnum E>
std::vector<E> ReadEnumList(ZuvFramework::RecordReader& r) {
    std::vector<E> out;
    for (const std::string& part : Split(r.ReadText()))
        out.push_back(ZuvFramework::Utility::GetEnumTypeValue<E>(part));
    return out;
}

// Element idx of a list, or null with a logged error naming the look-up.
template <class T>
const T* At(const std::vector<T>& list, int64_t idx, const char* what) {
    if (idx < 0 || idx >= static_cast<int64_t>(list.size())) {
        engine::Log::Error("{}: index {} is outside the list of {}", what, idx, list.size());
        return nullptr;
    }
    return &list[static_cast<size_t>(idx)];
}
template <class T>
const T* At(const std::vector<const T*>& list, int64_t idx, const char* what) {
    if (idx < 0 || idx >= static_cast<int64_t>(list.size())) {
        engine::Log::Error("{}: index {} is outside the list of {}", what, idx, list.size());
        return nullptr;
    }
    return list[static_cast<size_t>(idx)];
}

// Text idx of a per-language list, or the empty text with a logged error.
const std::string& TextAt(const std::vector<std::string>& texts, int64_t idx, const char* what);

// A reader error without its leading "column N: " (callers give the column themselves).
std::string ErrorText(const ZuvFramework::RecordError& e);

// Builds one record per row in order. A row that does not convert stops the table there: the
// records before it stay, that row and the rest are dropped, and the stop is logged.
template <class Record>
void BuildRecords(const std::vector<ZuvFramework::DataTableBase>& rows, std::vector<Record>& out,
                  const char* table) {
    out.reserve(out.size() + rows.size());
    ZuvFramework::TableHealth::NoteLoadStart(table);
    for (size_t i = 0; i < rows.size(); ++i) {
        try {
            out.emplace_back(rows[i]);
        } catch (const ZuvFramework::RecordError& e) {
            engine::Log::Error("{}: record {}, column {}: {}; the table stops here with {} rows", table,
                               i + 1, e.column() + 1, ErrorText(e), out.size());
            ZuvFramework::TableHealth::NoteStop(table, static_cast<int>(i) + 1,
                                                fmt::format("column {}: {}", e.column() + 1, ErrorText(e)));
            return;
        }
    }
}

}  // namespace Tavrin::TableCells
