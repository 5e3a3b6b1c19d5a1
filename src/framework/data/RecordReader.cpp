/*
 * Converts text cells to numbers and walks a row from left to right. The CellConvert functions
 * answer a bad cell with nullopt, which RecordReader turns into a RecordError naming the column.
 * Single-cell reads go through Next, which checks the bounds and steps the cursor; ReadRest does
 * its own bound check. The cursor is a reference to the caller's counter, so the position outlives
 * the reader.
 */
#include "framework/data/RecordReader.h"

#include <fmt/format.h>
#include <charconv>
#include <cmath>

namespace ZuvFramework {

namespace {
bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The result is a view into the caller's text and is valid only as long as that text is.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
    return s;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
}  // namespace

std::optional<int32_t> CellConvert::ToInt(std::string_view cell) {
    std::string_view s = Trim(cell);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Blank cells and a bare sign end here: an empty cell is an error, not zero.
    if (s.empty()) return std::nullopt;
    int64_t v = 0;
    for (char c : s) {
        if (!IsDigit(c)) return std::nullopt;
        v = v * 10 + (c - '0');
        // The limit is one above INT32_MAX so that the digits of -2147483648 get through; the
        // range check after the sign is applied refuses a positive 2147483648. Testing after each
        // digit also keeps v far from 64-bit overflow, however long the cell is.
        if (v > int64_t(INT32_MAX) + 1) return std::nullopt;
    }
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

std::optional<float> CellConvert::ToFloat(std::string_view cell) {
    std::string_view s = Trim(cell);
    // Validate the shape ourselves: strtof alone would take hex, "inf", "nan" and the locale's point.
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t intDigits = 0, fracDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++intDigits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++fracDigits;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, while "." and "+" do
    // not.
    if (intDigits + fracDigits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
        // An exponent mark needs digits, so "1e" is refused and not read as 1.
        if (expDigits == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    // from_chars is locale-independent; it takes no leading '+'.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float f = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), f, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too small for a float reads as (nearly) zero; too large is not a usable value.
        double d = 0;
        // The wider type tells the two cases apart: "1e-60" reads as a tiny double and becomes 0
        // as a float, while "1e60" is above 1 and is refused.
        auto r = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
        if (r.ec == std::errc() && std::fabs(d) < 1.0) return static_cast<float>(d);
        return std::nullopt;
    }
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(f)) return std::nullopt;
    return f;
}

// Returns a reference into the row, without a copy. The cursor moves only on success; a missing
// cell leaves it where it was. The argument only words the message.
const std::string& RecordReader::Next(const char* what) {
    if (cursor_ < 0 || static_cast<size_t>(cursor_) >= cells_.size())
        throw RecordError(
            cursor_, "",
            fmt::format("missing {} cell at column {} (row has {} cells)", what, cursor_, cells_.size()));
    return cells_[static_cast<size_t>(cursor_++)];
}

int32_t RecordReader::ReadInt() {
    const std::string& cell = Next("integer");
    auto v = CellConvert::ToInt(cell);
    // Next has already stepped past the cell, hence the minus one: a bad cell in column 2 is found
    // with the cursor at 3 and reported as column 2.
    if (!v)
        throw RecordError(cursor_ - 1, cell,
                          fmt::format("column {}: '{}' is not a 32-bit integer", cursor_ - 1, cell));
    return *v;
}

float RecordReader::ReadFloat() {
    const std::string& cell = Next("number");
    auto v = CellConvert::ToFloat(cell);
    if (!v)
        throw RecordError(cursor_ - 1, cell,
                          fmt::format("column {}: '{}' is not a number", cursor_ - 1, cell));
    return *v;
}

std::string RecordReader::ReadText() {
    return Next("text");
}

std::vector<std::string> RecordReader::ReadRest() {
    std::vector<std::string> out;
    while (cursor_ >= 0 && static_cast<size_t>(cursor_) < cells_.size())
        out.push_back(cells_[static_cast<size_t>(cursor_++)]);
    return out;
}

// Unlike ReadRest, this throws when the row is too short, and the texts gathered so far are
// dropped. A count of zero or less reads nothing.
std::vector<std::string> RecordReader::ReadTexts(int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(Next("text"));
    return out;
}

// Computed in signed numbers, so a cursor beyond the end gives a negative result, which AtEnd also
// accepts.
int RecordReader::Remaining() const {
    return static_cast<int>(cells_.size()) - static_cast<int>(cursor_);
}

}  // namespace ZuvFramework
