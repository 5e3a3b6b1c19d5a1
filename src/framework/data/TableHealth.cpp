/*
 * Remembers how table loads went, in two maps: the latest state of each file by key name, and the
 * row where a load stopped by table name. The reader fills the first and the row loop the second;
 * IsWhole and Damaged combine them. Entries last until the same table is noted again or Reset
 * runs. The maps carry no lock, so calls must not overlap.
 */
#include "framework/data/TableHealth.h"

#include <map>

#include "framework/core/EnumReflection.h"

namespace ZuvFramework::TableHealth {

namespace {
struct FileState {
    std::string file;
    bool found = true;
    size_t rows = 0;
    // Data rows count from 1, so 0 means no bad row was noted.
    int badRow = 0;
    std::string badReason;
};
struct Stop {
    int row = 0;
    std::string reason;
};
std::map<std::string, FileState>& Files() {
    // Built on the first call, so a note made during static initialization already finds a live
    // map.
    static std::map<std::string, FileState> m;
    return m;
}
std::map<std::string, Stop>& Stops() {
    static std::map<std::string, Stop> m;
    return m;
}
// The file of a holder: the holder names match their key names but for the look table.
std::string KeyName(StatusCSVDataKey key) {
    return std::string(EnumName(key));
}
// Null means that the holder bears the key's own name.
const char* HolderOf(const std::string& keyName) {
    return keyName == "CSVCharacterResourceTable" ? "CSVCharacterResourcesTable" : nullptr;
}
}  // namespace

void NoteFile(StatusCSVDataKey key, const std::string& file, bool found, size_t rows) {
    // Replaces the whole entry, which also clears a bad row left from an earlier load.
    Files()[KeyName(key)] = FileState{file, found, rows, 0, {}};
}

void NoteBadRow(StatusCSVDataKey key, int row, const std::string& reason) {
    FileState& f = Files()[KeyName(key)];
    f.badRow = row;
    f.badReason = reason;
}

void NoteLoadStart(const std::string& table) {
    Stops().erase(table);
}

void NoteStop(const std::string& table, int row, const std::string& reason) {
    Stops()[table] = Stop{row, reason};
}

bool IsWhole(StatusCSVDataKey key, const std::string& table) {
    auto f = Files().find(KeyName(key));
    // A file with no entry passes this test, and the recorded stops alone decide.
    if (f != Files().end() && (!f->second.found || f->second.rows == 0 || f->second.badRow != 0))
        return false;
    return Stops().count(table) == 0;
}

std::vector<Damage> Damaged() {
    std::vector<Damage> out;
    std::map<std::string, std::string> fileOfHolder;
    // The first matching case wins. A bad row is left out when the table also has a stop, because
    // the loop over the stops lists it: with a bad row 2 and a stop at row 4, only the stop
    // appears.
    for (const auto& [name, state] : Files()) {
        const char* holder = HolderOf(name);
        const std::string table = holder ? holder : name;
        fileOfHolder[table] = state.file;
        if (!state.found)
            out.push_back({table, state.file, "missing", 0});
        else if (state.rows == 0)
            out.push_back({table, state.file, "no rows", 0});
        else if (state.badRow != 0 && Stops().count(table) == 0)
            out.push_back({table, state.file, "row " + std::to_string(state.badRow) + ": " + state.badReason,
                           state.badRow});
    }
    for (const auto& [table, stop] : Stops()) {
        auto f = fileOfHolder.find(table);
        out.push_back({table, f == fileOfHolder.end() ? std::string() : f->second,
                       "stops at row " + std::to_string(stop.row) + ": " + stop.reason, stop.row});
    }
    return out;
}

void Reset() {
    Files().clear();
    Stops().clear();
}

}  // namespace ZuvFramework::TableHealth
