#pragma once
// Reads a record's typed fields from its row, one cell after the other, with the table conversions:
//
//   struct MonsterInfo : ZuvFramework::DataTableBase {
//       int32_t data_count = 0;
//       int32_t id = 0; std::string name; float hp = 0; StatusRace e_race{}; std::vector<std::string> names;
//       explicit MonsterInfo(ZuvFramework::DataTableBase row) : DataTableBase(std::move(row.MyData())) {
//           ZuvFramework::RecordReader r(my_data, data_count);
//           id = r.ReadInt(); name = r.ReadText(); hp = r.ReadFloat();
//           e_race = r.ReadEnum<StatusRace>(); names = r.ReadRest();
//       }
//   };
//
// A cell that does not convert, or a missing cell, throws RecordError; the table holder catches it
// (LoadTableRows does this) and stops loading at that row.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Utility.h"

namespace ZuvFramework {

class RecordError : public std::runtime_error {
public:
    RecordError(int column, std::string cell, const std::string& what)
        : std::runtime_error(what), column_(column), cell_(std::move(cell)) {}
    int column() const { return column_; }
    const std::string& cell() const { return cell_; }

private:
    int column_;
    std::string cell_;
};

// The cell conversions on their own. White space (tab, line feed, vertical tab, form feed, carriage
// return, space) is allowed before and after a number.
namespace CellConvert {
// Decimal digits with an optional leading sign, within 32 bits; nothing else.
std::optional<int32_t> ToInt(std::string_view cell);
// Decimal number with '.' as the point, optional sign and exponent, finite as a 32-bit float.
std::optional<float> ToFloat(std::string_view cell);
}  // namespace CellConvert

class RecordReader {
public:
    // The cursor is the record's data_count; it advances by one per cell read.
    RecordReader(const std::vector<std::string>& cells, int32_t& cursor) : cells_(cells), cursor_(cursor) {}

    int32_t ReadInt();
    float ReadFloat();
    std::string ReadText();
    template <ReflectedEnum E>
    E ReadEnum() {
        return Utility::GetEnumTypeValue<E>(Next("enumeration"));
    }
    // Every remaining cell, however many (none is fine).
    std::vector<std::string> ReadRest();
    // A fixed number of cells; missing ones are an error.
    std::vector<std::string> ReadTexts(int count);

    int Remaining() const;
    bool AtEnd() const { return Remaining() <= 0; }
    int32_t Cursor() const { return cursor_; }

private:
    const std::string& Next(const char* what);
    const std::vector<std::string>& cells_;
    int32_t& cursor_;
};

}  // namespace ZuvFramework
