#pragma once
// How each table loaded this run: whole, or damaged (file missing, no rows, or stopped at a bad
// row). The player record only trusts a table's length when the table loaded whole; a damaged table
// must never decide what the save keeps.
#include <string>
#include <vector>

#include "framework/data/StatusCSVDataKey.h"

namespace ZuvFramework::TableHealth {

struct Damage {
    std::string table;  // the holder's name ("CSVCharacterTable")
    std::string file;   // the file as named in the path list (may be empty when unknown)
    std::string what;   // "missing", "no rows", "stops at row 4: ..."
    int row = 0;        // 1-based data row (the header not counted) where the load stopped; 0 otherwise
};

// Reported by the table reader for every load of a file: found or not, and how many rows it split.
void NoteFile(StatusCSVDataKey key, const std::string& file, bool found, size_t rows);
// A row of the file that does not match its header (counted as damage whether or not the holder stops).
void NoteBadRow(StatusCSVDataKey key, int row, const std::string& reason);
// Reported by the row loop of a holder: the load starts (clears an earlier stop) and where it stopped.
void NoteLoadStart(const std::string& table);
void NoteStop(const std::string& table, int row, const std::string& reason);

// Whether the table at key, loaded by the holder named table, came in whole. A table never reported
// counts as whole (a test that fills a holder by hand).
bool IsWhole(StatusCSVDataKey key, const std::string& table);
// Every damage seen since the last Reset, one entry per table.
std::vector<Damage> Damaged();
void Reset();

}  // namespace ZuvFramework::TableHealth
