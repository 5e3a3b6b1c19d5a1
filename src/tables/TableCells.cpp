/*
 * Splits and converts list cells and supplies the shared text look-up and error wording. The list
 * readers take one cell from the reader, split it and convert part by part, and throw on the first
 * bad part, so no partial list reaches a record.
 */
#include "tables/TableCells.h"

namespace Tavrin::TableCells {

// Empty parts are kept: "3__5" gives "3", "" and "5", and a trailing separator adds one empty
// part.
std::vector<std::string> Split(std::string_view text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t pos = text.find(sep, start);
        if (pos == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

namespace {
// The column the reader is about to read, for error reports.
int32_t NextColumn(const ZuvFramework::RecordReader& r) {
    return r.Cursor();
}
}  // namespace

std::vector<int32_t> ReadIntList(ZuvFramework::RecordReader& r) {
    // Taken before ReadText, which moves the cursor on; afterwards it would name the next column.
    const int32_t column = NextColumn(r);
    const std::string cell = r.ReadText();
    std::vector<int32_t> out;
    for (const std::string& part : Split(cell)) {
        auto v = ZuvFramework::CellConvert::ToInt(part);
        if (!v)
            throw ZuvFramework::RecordError(
                column, cell, fmt::format("'{}' in list '{}' is not a 32-bit integer", part, cell));
        out.push_back(*v);
    }
    return out;
}

std::vector<float> ReadFloatList(ZuvFramework::RecordReader& r) {
    const int32_t column = NextColumn(r);
    const std::string cell = r.ReadText();
    std::vector<float> out;
    for (const std::string& part : Split(cell)) {
        auto v = ZuvFramework::CellConvert::ToFloat(part);
        if (!v)
            throw ZuvFramework::RecordError(column, cell,
                                            fmt::format("'{}' in list '{}' is not a number", part, cell));
        out.push_back(*v);
    }
    return out;
}

std::string ErrorText(const ZuvFramework::RecordError& e) {
    std::string_view what = e.what();
    // Strips the prefix just when the message starts with it: "column 4: bad" becomes "bad", and
    // other messages pass unchanged.
    if (what.rfind("column ", 0) == 0)
        if (size_t colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
    return std::string(what);
}

const std::string& TextAt(const std::vector<std::string>& texts, int64_t idx, const char* what) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string empty;
    if (idx < 0 || idx >= static_cast<int64_t>(texts.size())) {
        engine::Log::Error("{}: language {} is outside the {} texts of the row", what, idx, texts.size());
        return empty;
    }
    return texts[static_cast<size_t>(idx)];
}

}  // namespace Tavrin::TableCells
