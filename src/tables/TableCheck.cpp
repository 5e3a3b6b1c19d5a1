/*
 * Checks the game's table and JSON files and gathers the problems found with their places. It
 * reads the path list, splits the tables into rows while noting file lines, checks raw cells, then
 * builds records with the game's own constructors and compares tables with each other. The steps
 * share the checker's members, so order matters: spawner layouts are read before the floors and
 * raids that use them, and looks and boss sprites are gathered before the manifest check. Findings
 * accumulate, and one problem does not end the run.
 */
#include "tables/TableCheck.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "framework/data/ReadCSVData.h"
#include "framework/data/RecordReader.h"
#include "framework/data/StatusCSVDataKey.h"
#include "tables/AIData.h"
#include "tables/AllTables.h"
#include "tables/TableCells.h"

namespace Tavrin::TableCheck {

namespace fs = std::filesystem;
using ZuvFramework::DataTableBase;
using ZuvFramework::StatusCSVDataKey;

// Gives file:row:column: message. Row 0 stands for a finding about the file as a whole, such as a
// missing file or a wrong row count.
std::string Format(const Problem& p) {
    return fmt::format("{}:{}:{}: {}", p.file, p.row, p.column, p.message);
}

namespace {

// Sizes the table array and bounds the loops that cast 0 to 16 to a table key, so it has to agree
// with the key enumeration.
constexpr int kTableCount = 17;
constexpr int kFloorCount = 750;
// One more than kFloorCount. The monster check raises this minimum further when the dungeon table
// itself has more floors.
constexpr int kMinMonsterRows = 751;
// Bullets are read by position and row 39 is needed, which takes 40 rows.
constexpr int kMinBulletRows = 40;
constexpr int kShopRows = 9;
constexpr int kMaxLevel = 99;  // normal and transcendence levels both stop here

// A file that was located, with the path it was found at and its text without a byte order mark.
struct Found {
    std::string path;
    std::string text;
};

// One table file: its rows as the game splits them, and the file line of each row.
struct Table {
    std::string file;
    // Stays false when no file was found. Row-count checks test it so that a missing table is
    // reported once and not again as having too few rows.
    bool present = false;
    std::vector<DataTableBase> rows;
    // Runs parallel to rows: lines[i] is the file line of rows[i]. The two differ because of the
    // header and of blank lines.
    std::vector<int> lines;
    int Line(size_t i) const { return i < lines.size() ? lines[i] : 0; }
    // Takes a 0-based row and a 1-based column, the way problems name columns. Null means the row
    // is too short to have that cell.
    const std::string* Cell(size_t row, int column) const {
        if (row >= rows.size()) return nullptr;
        const auto& cells = rows[row].MyData();
        if (column < 1 || static_cast<size_t>(column) > cells.size()) return nullptr;
        return &cells[static_cast<size_t>(column - 1)];
    }
};

// State of one run. The reading methods fill the tables, the checks read them, and both append to
// the problem list through Add. An object serves for one Run, which moves the list out at the end.
class Checker {
public:
    explicit Checker(const Options& o) : opt_(o) {}

    std::vector<Problem> Run();

private:
    void Add(const std::string& file, int row, int column, std::string msg) {
        problems_.push_back({file, row, column, std::move(msg)});
    }

    std::optional<Found> Find(const std::string& rel, const std::vector<std::string>& exts) const;
    // The path to name when a file is absent: under the first root, or the bare relative path when
    // no root was given.
    std::string Expected(const std::string& rel, const std::string& ext) const {
        return (opt_.roots.empty() ? fs::path(rel + ext) : fs::path(opt_.roots.front()) / (rel + ext))
            .string();
    }

    void ReadPathList();
    void ReadTable(int key);
    // Converts rows in order and stops at the first bad one, so record i comes from row i and
    // Line(i) is valid for it.
    template <class Record>
    std::vector<Record> Build(int key);
    void CheckCellCount(int key, int exact, int atLeast = -1);
    template <ZuvFramework::ReflectedEnum E>
    void CheckEnumCell(int key, size_t row, int column, bool list = false);
    template <ZuvFramework::ReflectedEnum E>
    void CheckEnumColumn(int key, int column, bool list = false) {
        for (size_t i = 0; i < tables_[key].rows.size(); ++i) CheckEnumCell<E>(key, i, column, list);
    }
    // Columns are 1-based, and perLanguage is the number of neighbouring cells one language takes
    // in a row.
    void CheckLanguages(int key, int firstColumn, int perLanguage,
                        const std::map<int, std::set<int>>& required);
    void CheckValueData();
    void CheckSpawners(const std::vector<DungeonInfo>& floors, const std::vector<BossDungeonInfo>& raids);
    void CheckManifest();
    void CheckBossAI(const std::vector<BossDungeonInfo>& raids,
                     const std::unordered_map<int32_t, size_t>& lookByResId);

    // Held by reference, so the options must outlive the checker.
    const Options& opt_;
    std::vector<Problem> problems_;
    std::string pathListFile_;
    std::vector<std::string> paths_;
    // Indexed by the number of the table key.
    Table tables_[kTableCount];

    // Spawner layouts by id: the slot type of each point (empty optional when the file is missing).
    std::map<int32_t, std::optional<std::vector<std::string>>> spawners_;
    // A member, unlike the other record lists, because the manifest check needs the looks after
    // the table checks are done.
    std::vector<CharacterResourceInfo> looks_;
    // Pictures the behaviour files name (file, sprite path), checked against the manifest.
    std::vector<std::pair<std::string, std::string>> bossAISprites_;
};

// Roots take precedence over extensions: a .txt in the first root wins over a .json in the second.
// Within a root, the order of exts decides.
std::optional<Found> Checker::Find(const std::string& rel, const std::vector<std::string>& exts) const {
    for (const std::string& root : opt_.roots) {
        for (const std::string& ext : exts) {
            fs::path p = fs::path(root) / (rel + ext);
            std::error_code ec;
            // The overload with an error code makes a path that cannot be examined count as absent
            // instead of throwing.
            if (!fs::is_regular_file(p, ec)) continue;
            std::ifstream in(p, std::ios::binary);
            std::ostringstream ss;
            ss << in.rdbuf();
            std::string text = std::move(ss).str();
            // Drops the three bytes of a UTF-8 byte order mark, which would otherwise become part
            // of the first cell or precede the JSON text.
            if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
            return Found{p.string(), std::move(text)};
        }
    }
    return std::nullopt;
}

// Fills paths_, where the position in the list is the table key. On failure paths_ stays empty,
// and Run takes that as the sign to read no tables.
void Checker::ReadPathList() {
    const std::string rel = ZuvFramework::ReadCSVData::kPathListResource;
    auto f = Find(rel, {".json"});
    pathListFile_ = f ? f->path : Expected(rel, ".json");
    if (!f) {
        Add(pathListFile_, 0, 0, "the table path list is missing: no table loads");
        return;
    }
    std::string error;
    auto list = ZuvFramework::ParsePathList(f->text, "list_csv_path", error);
    if (!list) {
        Add(pathListFile_, 1, 1, "the table path list is unreadable (" + error + "): no table loads");
        return;
    }
    paths_ = *list;
    if (static_cast<int>(paths_.size()) != kTableCount)
        Add(pathListFile_, 1, 1,
            fmt::format("the path list names {} tables, the game reads {}", paths_.size(), kTableCount));
    // Bounded by both counts, so a list that is too short or too long is still compared as far as
    // it goes.
    for (int k = 0; k < kTableCount && k < static_cast<int>(paths_.size()); ++k) {
        const std::string keyName(ZuvFramework::EnumName(static_cast<StatusCSVDataKey>(k)));
        // The last path part must equal the key name, without an extension. Two swapped entries
        // therefore give two problems, though both files exist.
        if (fs::path(paths_[k]).filename().string() != keyName)
            Add(pathListFile_, 1, 1,
                fmt::format("entry {} is '{}' but position {} is the table {}", k, paths_[k], k, keyName));
    }
}

// Stores the rows of one table with their line numbers. A table without a file still gets a file
// name, since later checks may report against it.
void Checker::ReadTable(int key) {
    Table& t = tables_[key];
    const std::string keyName(ZuvFramework::EnumName(static_cast<StatusCSVDataKey>(key)));
    // The list ended before this key. The problem is filed against the path list, because that is
    // where the entry has to be added.
    if (key >= static_cast<int>(paths_.size())) {
        t.file = Expected("_Data/CSV/" + keyName, ".csv");
        if (!paths_.empty())
            Add(pathListFile_, 1, 1, fmt::format("no path for table {} (position {})", keyName, key));
        return;
    }
    // The same extension order as the game's text loader.
    auto f = Find(paths_[key], {".json", ".csv", ".txt", ".xml", ""});
    t.file = f ? f->path : Expected(paths_[key], ".csv");
    if (!f) {
        Add(t.file, 0, 0, fmt::format("table {} is missing: it stays empty in the game", keyName));
        return;
    }
    t.present = true;
    // Split line by line to know where each row came from; the cells come from the game's own split.
    const std::string& text = f->text;
    size_t start = 0;
    int line = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        std::string_view l(text.data() + start, (last ? text.size() : end) - start);
        ++line;
        // Finds the first carriage return of a line. The commas before it, plus one, give the
        // column: in "1,2,3\r" two commas precede it, so the column is 3.
        if (size_t cr = l.find('\r'); cr != std::string_view::npos) {
            const int column =
                static_cast<int>(std::count(l.begin(), l.begin() + static_cast<long>(cr), ',')) + 1;
            Add(t.file, line, column,
                "carriage return: the game keeps it in the cell (write the file with LF line ends)");
        }
        if (line > 1 && !l.empty()) {
            t.rows.emplace_back(ZuvFramework::ReadCSVData::SplitCells(l));
            t.lines.push_back(line);
        }
        if (last) break;
        start = end + 1;
    }
    // The game's reader must see exactly these rows.
    const size_t gameRows = ZuvFramework::ReadCSVData::SplitRows(text).size();
    // The loop above repeats the splitting to learn line numbers. Comparing the row counts shows
    // when the two ways of splitting disagree, in which case those line numbers could be off.
    if (gameRows != t.rows.size())
        Add(t.file, 0, 0,
            fmt::format("the game reads {} rows where the checker sees {}", gameRows, t.rows.size()));
}

// Follows the game's loading rule: the first row that does not convert ends the table. Later
// checks then see the records the game would keep, and may report follow-on problems for what was
// cut off.
template <class Record>
std::vector<Record> Checker::Build(int key) {
    const Table& t = tables_[key];
    std::vector<Record> out;
    for (size_t i = 0; i < t.rows.size(); ++i) {
        try {
            out.emplace_back(t.rows[i]);
        } catch (const ZuvFramework::RecordError& e) {
            // The error's column counts from 0 and problems count from 1. ErrorText removes the
            // column from the message, as it is already in the position.
            Add(t.file, t.Line(i), e.column() + 1,
                fmt::format("{}; the game stops loading the table here ({} of {} rows kept)",
                            TableCells::ErrorText(e), out.size(), t.rows.size()));
            break;
        }
    }
    return out;
}

// A negative limit switches its test off. The column points to where the row goes wrong: with 5
// cells expected, a row of 7 is reported at column 6, the first surplus cell, and a row of 3 at
// column 4, the first missing one.
void Checker::CheckCellCount(int key, int exact, int atLeast) {
    const Table& t = tables_[key];
    for (size_t i = 0; i < t.rows.size(); ++i) {
        const int n = static_cast<int>(t.rows[i].MyData().size());
        if (exact >= 0 && n > exact)
            Add(t.file, t.Line(i), exact + 1,
                fmt::format("{} cells where the table has {} (a comma inside a text?)", n, exact));
        else if (exact >= 0 && n < exact)
            Add(t.file, t.Line(i), n + 1, fmt::format("{} cells where the table has {}", n, exact));
        else if (atLeast >= 0 && n < atLeast)
            Add(t.file, t.Line(i), n + 1, fmt::format("{} cells, at least {} needed", n, atLeast));
    }
}

// Works on raw cells, so rows behind the point where record building stops are checked too. In a
// built record an unknown name could no longer be told from a real zero value.
template <ZuvFramework::ReflectedEnum E>
void Checker::CheckEnumCell(int key, size_t row, int column, bool list) {
    const Table& t = tables_[key];
    const std::string* cell = t.Cell(row, column);
    // A short row has no such cell; the cell count check reports it.
    if (!cell) return;
    const std::string typeName(ZuvFramework::EnumNames<E>::TypeName());
    const std::string zeroName(ZuvFramework::EnumName(static_cast<E>(0)));
    // A list cell is split into its parts and each is checked alone; otherwise the whole cell is
    // one name.
    for (const std::string& part : list ? TableCells::Split(*cell) : std::vector<std::string>{*cell}) {
        E v{};
        if (!ZuvFramework::TryEnumFromName(part, v))
            Add(t.file, t.Line(row), column,
                fmt::format("'{}' is not a {} name; the game reads it as {}", part, typeName,
                            zeroName.empty() ? std::string("0") : zeroName));
    }
}

// {0}, {1:N0} ... -> the set of argument numbers.
std::set<int> Placeholders(const std::string& text) {
    // Group 1 is the number and the optional second group a format: "{0} costs {1:N0}" gives 0 and
    // 1. A repeated placeholder counts once, and order is lost, so translations may reorder their
    // arguments.
    static const std::regex re("\\{([0-9]+)(:[^}]*)?\\}");
    std::set<int> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.insert(std::stoi((*it)[1].str()));
    return out;
}

std::string SetText(const std::set<int>& s) {
    if (s.empty()) return "none";
    std::string out;
    // Doubled braces print a single one in the format library, so the set 0, 1 comes out as "{0}
    // {1}".
    for (int v : s) out += (out.empty() ? "" : " ") + fmt::format("{{{}}}", v);
    return out;
}

// Decodes UTF-8 into code points; invalid bytes become U+FFFD.
std::vector<char32_t> CodePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the sequence length. 0xC3 >> 5 is 6, so two bytes
        // follow the two-byte form; a continuation byte such as 0xA9 matches no case and gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the first byte; the loop adds six bits per following byte. For
        // 0xC3 0xA9 this is 3, then 3 * 64 + 0x29 = 0xE9.
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a broken sequence the scan moves on by one byte, not by the announced length, so a
        // valid character that starts inside it is not swallowed.
        i += ok ? static_cast<size_t>(len) : 1;
    }
    return out;
}

// Both ends belong to the range, matching the way the script blocks below are written.
bool InRange(char32_t c, char32_t a, char32_t b) {
    return c >= a && c <= b;
}

// The script a language's texts are written in; null for languages in Latin letters.
using ScriptTest = bool (*)(char32_t);
// Covers the composed syllables and two blocks of single letters.
bool IsHangul(char32_t c) {
    return InRange(c, 0xAC00, 0xD7A3) || InRange(c, 0x1100, 0x11FF) || InRange(c, 0x3130, 0x318F);
}
bool IsHan(char32_t c) {
    return InRange(c, 0x4E00, 0x9FFF) || InRange(c, 0x3400, 0x4DBF) || InRange(c, 0xF900, 0xFAFF);
}
// Includes the Han characters, because a short Japanese text may be written without any kana.
bool IsJapanese(char32_t c) {
    return InRange(c, 0x3040, 0x30FF) || InRange(c, 0x31F0, 0x31FF) || IsHan(c);
}
bool IsCyrillic(char32_t c) {
    return InRange(c, 0x0400, 0x04FF);
}
bool IsDevanagari(char32_t c) {
    return InRange(c, 0x0900, 0x097F);
}
bool IsThai(char32_t c) {
    return InRange(c, 0x0E00, 0x0E7F);
}
// The numbers are language positions, the same ones that choose a column in CheckLanguages. A null
// result switches the script test off for that language. Language 8 is among those and gets its
// own test for Vietnamese letters.
ScriptTest ScriptOf(int language) {
    switch (language) {
        case 0:
            return IsHangul;
        case 2:
            return IsJapanese;
        case 3:
            return IsCyrillic;
        case 5:
            return IsDevanagari;
        case 6:
            return IsThai;
        case 9:
            return IsHan;
        default:
            return nullptr;
    }
}
// Letters with the marks only Vietnamese uses among our languages (ă â đ ê ô ơ ư and the tone marks).
bool IsVietnamese(char32_t c) {
    return InRange(c, 0x1EA0, 0x1EF9) || c == 0x0103 || c == 0x0102 || c == 0x0111 || c == 0x0110 ||
           c == 0x01A1 || c == 0x01A0 || c == 0x01B0 || c == 0x01AF;
}

// The text without colour codes, placeholders and line-break marks: what a player reads.
std::string Readable(const std::string& text) {
    // Matches colour codes such as [FF8800], the closing [-], placeholders and a written
    // backslash-n. Without this the letters in a hex code or the n of a line break would count as
    // words. A space replaces the match so that its neighbours do not run together.
    static const std::regex codes("\\[[0-9a-fA-F]{6}\\]|\\[-\\]|\\{[0-9]+(:[^}]*)?\\}|\\\\n");
    return std::regex_replace(text, codes, " ");
}

// Whether a text has words that should be in its language's script. Short Latin abbreviations
// ("OK", "VIP") are used as they are in every language.
bool HasLetters(const std::vector<char32_t>& cps) {
    int ascii = 0;
    for (char32_t c : cps) {
        // One character from 0xC0 upwards settles it, as it is taken for a letter. Bytes that
        // could not be decoded arrive as U+FFFD and pass here as well.
        if (c >= 0xC0) return true;
        if (c < 0x80 && std::isalpha(static_cast<int>(c))) ++ascii;
    }
    // More than three letters are needed, counted over the whole text: "VIP" has three and is
    // exempt, "Gold" has four and must have a translation.
    return ascii > 3;
}

// Compares the texts of a row across languages. The cell of a language is firstColumn + lang *
// perLanguage + part. With first column 2 and two cells per language, part 1 of language 3 is at
// column 2 + 6 + 1 = 9.
void Checker::CheckLanguages(int key, int firstColumn, int perLanguage,
                             const std::map<int, std::set<int>>& required) {
    const Table& t = tables_[key];
    std::vector<bool> vietnameseSeen(static_cast<size_t>(perLanguage), false);
    bool anyVietnamese = false;
    for (size_t i = 0; i < t.rows.size(); ++i) {
        const auto& cells = t.rows[i].MyData();
        for (int part = 0; part < perLanguage; ++part) {
            const int col1 = firstColumn + part;  // language 1 (USA) is the reference
            const int ref = col1 + perLanguage;
            // Without its reference text a row cannot be compared, so this part is left out; the
            // cell count check covers short rows.
            if (static_cast<size_t>(ref) > cells.size()) continue;
            const std::string& refText = cells[static_cast<size_t>(ref - 1)];
            std::set<int> want = Placeholders(refText);
            // The required map is keyed by row position and applies to the first cell of a
            // language. Testing the reference is enough: a translation that lacks the placeholder
            // then differs from the reference and is reported below.
            if (auto it = required.find(static_cast<int>(i)); it != required.end() && part == 0)
                for (int r : it->second)
                    if (!want.count(r))
                        Add(t.file, t.Line(i), ref,
                            fmt::format("the text needs the placeholder {{{}}}, which the game fills in", r));
            for (int lang = 0; lang < kLanguageCount; ++lang) {
                const int c = firstColumn + lang * perLanguage + part;
                // Columns grow with the language number, so once one is past the end the later
                // ones are too.
                if (static_cast<size_t>(c) > cells.size()) break;
                const std::string& text = cells[static_cast<size_t>(c - 1)];
                const std::string code(TavrinGameConstants::arr_language_name[static_cast<size_t>(lang)]);
                // An empty text is reported once; the continue keeps it from also failing the
                // placeholder comparison.
                if (text.empty()) {
                    Add(t.file, t.Line(i), c, fmt::format("empty {} text", code));
                    continue;
                }
                if (lang != 1) {
                    std::set<int> have = Placeholders(text);
                    // Sets must be equal in both directions: a placeholder too many is reported
                    // like one too few.
                    if (have != want)
                        Add(t.file, t.Line(i), c,
                            fmt::format("{} text has placeholders {} where the USA text has {}", code,
                                        SetText(have), SetText(want)));
                }
                const auto cps = CodePoints(Readable(text));
                // One letter of the expected script is enough, so names and abbreviations in Latin
                // letters may be mixed in.
                if (ScriptTest script = ScriptOf(lang);
                    script && HasLetters(cps) && std::none_of(cps.begin(), cps.end(), script))
                    Add(t.file, t.Line(i), c,
                        fmt::format("{} text '{}' holds no letter of its script", code, text));
                // Judged over the whole table, since a single short Vietnamese text can do without
                // special letters. One hit anywhere clears the table.
                if (lang == 8 && std::any_of(cps.begin(), cps.end(), IsVietnamese)) anyVietnamese = true;
            }
        }
    }
    if (!t.rows.empty() && !anyVietnamese && perLanguage > 0)
        Add(t.file, 0, firstColumn + 8 * perLanguage,
            "no VIE text uses the Vietnamese letters: not translated?");
    (void)vietnameseSeen;
}

// Checks the tuning file in two passes: key names against the list of known fields, then values
// through the game's own parser.
void Checker::CheckValueData() {
    const std::string rel = ValueData::kResourcePath;
    auto f = Find(rel, {".json"});
    if (!f) {
        Add(Expected(rel, ".json"), 0, 0, "the tuning values are missing: the game runs on the defaults");
        return;
    }
    // The false argument turns parse exceptions off; bad JSON comes back as a discarded value,
    // which the next test catches.
    nlohmann::json j = nlohmann::json::parse(f->text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Add(f->path, 1, 1, "the tuning values are not a JSON object: the game runs on the defaults");
        return;
    }
    const auto& names = ValueData::FieldNames();
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(names.begin(), names.end(), it.key()) == names.end())
            Add(f->path, 1, 1, fmt::format("'{}' is not a tuning value: the game ignores it", it.key()));
    std::vector<std::string> problems;
    // Called for its problem list; the values it returns are not used here.
    ValueData::FromJson(f->text, &problems);
    for (const auto& p : problems) Add(f->path, 1, 1, p + ": the game keeps the default");
}

// Reads each layout once, however many floors and raids name it, and leaves the result in
// spawners_. An entry there has three forms: no value for a missing file, an empty list for an
// unusable or empty layout, or the type of each point in order.
void Checker::CheckSpawners(const std::vector<DungeonInfo>& floors,
                            const std::vector<BossDungeonInfo>& raids) {
    // Every spawner id a floor or raid names.
    std::set<int32_t> ids;
    for (const auto& d : floors) ids.insert(d.mapspawner_id);
    for (const auto& b : raids) ids.insert(b.mapspawner_id);
    for (int32_t id : ids) {
        const std::string rel = fmt::format("_Data/Json/Spawners/MonsterSpawner{}", id);
        auto f = Find(rel, {".json"});
        if (!f) {
            // Recorded without a report. The floor and raid checks report it at the table rows
            // that name this spawner, where the wrong number can be seen.
            spawners_[id] = std::nullopt;
            continue;
        }
        nlohmann::json j = nlohmann::json::parse(f->text, nullptr, false);
        std::vector<std::string> types;
        if (j.is_discarded() || !j.is_object() || !j.contains("points") || !j["points"].is_array()) {
            Add(f->path, 1, 1, "a spawner layout is an object with an array 'points'");
            // Stored as an empty list, not as missing, so that the table checks do not also claim
            // that the file is absent.
            spawners_[id] = types;
            continue;
        }
        if (!j.contains("id") || !j["id"].is_number_integer() || j["id"].get<int64_t>() != id)
            Add(f->path, 1, 1, fmt::format("the layout's 'id' must be {}, the number in its file name", id));
        int n = 0;
        for (const auto& p : j["points"]) {
            // A type that is absent or not a string becomes empty and fails the name test below.
            std::string type = p.is_object() && p.contains("type") && p["type"].is_string()
                                   ? p["type"].get<std::string>()
                                   : "";
            static const std::set<std::string> kTypes = {"A", "B", "C", "Boss"};
            if (!kTypes.count(type))
                Add(f->path, 1, 1,
                    fmt::format("point {} has type '{}'; a point is A, B, C or Boss", n, type));
            if (!p.is_object() || !p.contains("x") || !p["x"].is_number() || !p.contains("z") ||
                !p["z"].is_number())
                Add(f->path, 1, 1, fmt::format("point {} needs numbers 'x' and 'z'", n));
            // Wrong types are stored too, so the list keeps one entry per point and its size can
            // be compared with the number of bosses.
            types.push_back(type);
            ++n;
        }
        if (types.empty()) Add(f->path, 1, 1, "the layout has no points: nothing would stand on the floor");
        spawners_[id] = types;
    }
}

// Looks up the sprites the tables and behaviour files refer to. It does nothing when no manifest
// was given, and relies on looks_ and bossAISprites_ being filled by then.
void Checker::CheckManifest() {
    if (opt_.manifest.empty()) return;
    std::ifstream in(opt_.manifest, std::ios::binary);
    if (!in) {
        Add(opt_.manifest, 0, 0, "the sprite manifest cannot be read");
        return;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        Add(opt_.manifest, 1, 1, "the sprite manifest is not JSON");
        return;
    }
    // Every sprite name the manifest knows, wherever it lists them.
    std::unordered_set<std::string> names;
    // Walks the tree with its own stack, which holds pointers into j; j must stay unchanged until
    // the loop ends. Object keys and string values are both taken as names, so the manifest's
    // layout does not matter.
    std::vector<const nlohmann::json*> stack{&j};
    while (!stack.empty()) {
        const nlohmann::json* n = stack.back();
        stack.pop_back();
        if (n->is_object())
            for (auto it = n->begin(); it != n->end(); ++it) {
                names.insert(it.key());
                stack.push_back(&*it);
            }
        else if (n->is_array())
            for (const auto& e : *n) stack.push_back(&e);
        else if (n->is_string())
            names.insert(n->get<std::string>());
    }
    // A look has its frames when its front idle frame is there (the whole set is drawn together).
    const Table& t = tables_[static_cast<int>(StatusCSVDataKey::CSVCharacterResourceTable)];
    for (size_t i = 0; i < looks_.size(); ++i) {
        const std::string& res = looks_[i].res_name;
        const std::string frame = "Character/Front/Idle/" + res + "_Front_Idle_ani001";
        bool found = names.count(frame) > 0;
        // When the exact name is absent, any idle frame of the look under another folder or number
        // will do. The slash before the name stops a look called "Orc" from matching "BigOrc".
        if (!found)
            found = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
                return n.find("/" + res + "_Front_Idle_") != std::string::npos;
            });
        if (!found)
            Add(t.file, t.Line(i), 3, fmt::format("look '{}' has no sprite frames in the manifest", res));
    }
    // Exact match here: the behaviour file gives the full sprite path.
    for (const auto& [file, sprite] : bossAISprites_)
        if (!names.count(sprite))
            Add(file, 1, 1, fmt::format("first_child sprite '{}' is not in the manifest", sprite));
}

namespace {
// What each action reads: the least lengths of its parameter and run-time arrays, which parameter
// (if any) names a look, and which one is a count of summoned monsters.
struct ActionNeeds {
    size_t skill = 0;
    size_t user = 0;
    // An index into arr_skill_value; -1 says that the action names no look. The amount field works
    // the same way.
    int look = -1;
    int amount = -1;
};

// Summon, for example, gives {4, 1, 1, 0}: four parameters, one run-time value, the look in
// parameter 1 and the amount in parameter 0. Actions not listed need nothing, so a new action that
// reads parameters goes unchecked until it has a case.
ActionNeeds NeedsOf(StatusAIType t) {
    using A = StatusAIType;
    switch (t) {
        case A::Summon:
        case A::SummonMyPosition:
            return {4, 1, 1, 0};
        case A::Change:
            return {2, 0, 1, -1};
        case A::ChangeSlime:
            return {1, 0, 0, -1};
        case A::TriggerImmuneAttackStatus:
            return {0, 1, -1, -1};
        case A::Ignore_Random_Player_Attack:
        case A::NoneAttack:
        case A::HealRate:
            return {1, 0, -1, -1};
        case A::Sleep:
            return {2, 0, -1, -1};
        case A::SetStatus:
            return {3, 0, -1, -1};
        default:
            return {};
    }
}

// Kinds of combat status a SetStatus step may give (0 .. 13, the combat status enumeration).
constexpr int kCombatStatusKinds = 14;
// Most monsters one step may call at once: a spawner has at most ten points.
constexpr float kMaxSummonAmount = 12;

// Raid ids whose intro scripts fire the boss's user-triggered steps, and how many they expect
// (raid 10 fires its first step during the intro and the rest two seconds later).
const std::map<int32_t, size_t> kIntroTriggers = {{1, 1}, {2, 1}, {9, 1}, {10, 2}, {12, 1}, {15, 1}, {16, 1}};
// The raid whose intro shows the first child of the behaviour object.
constexpr int32_t kIntroChildRaid = 15;

bool IsWhole(float v) {
    // False for NaN, which is not equal to itself, so such a value is reported as not whole.
    return std::floor(v) == v;
}
}  // namespace

// Works in two directions: first from the files to the raids, to find files that no raid uses,
// then from the raids to their files, to check the content. Sprites named on the way are kept for
// the manifest check.
void Checker::CheckBossAI(const std::vector<BossDungeonInfo>& raids,
                          const std::unordered_map<int32_t, size_t>& lookByResId) {
    const std::string dir = "_Data/Json/BossAI";
    // Files with no raid row: the game never reads them, so they are usually a renumbering left over.
    std::set<std::string> seen;
    // The number may not start with a zero: BossAI_7.json matches and BossAI_07.json does not,
    // since the game's file name is built from the plain number.
    static const std::regex kName(R"(BossAI_([1-9][0-9]*)\.json)");
    for (const std::string& root : opt_.roots) {
        std::error_code ec;
        // With the error code a root that lacks this folder gives an empty loop instead of an
        // exception.
        for (const auto& e : fs::directory_iterator(fs::path(root) / dir, ec)) {
            const std::string name = e.path().filename().string();
            // A name already met in an earlier root is skipped, because Find would take the
            // earlier one.
            if (!seen.insert(name).second) continue;
            std::smatch m;
            if (!std::regex_match(name, m, kName)) {
                Add(e.path().string(), 0, 0,
                    "not a behaviour file name (BossAI_<raid id>.json): the game never reads it");
                continue;
            }
            const long id = std::stol(m[1].str());
            // Valid ids run from 1 to the number of raids built, so a raid table cut short by a
            // bad row also makes later files show up here.
            if (id > static_cast<long>(raids.size()))
                Add(e.path().string(), 0, 0,
                    fmt::format("raid {} has no row in the raid table ({} raids): the file is never read", id,
                                raids.size()));
        }
    }

    for (size_t i = 0; i < raids.size(); ++i) {
        const BossDungeonInfo& raid = raids[i];
        // The row position decides the file: row 0 uses BossAI_1. An id column that disagrees is
        // reported by the raid check in Run.
        const int32_t id = static_cast<int32_t>(i) + 1;
        const std::string rel = fmt::format("{}/BossAI_{}", dir, id);
        auto f = Find(rel, {".json"});
        if (!f) {
            Add(Expected(rel, ".json"), 0, 0, fmt::format("raid {} has no behaviour file", id));
            continue;
        }
        // Parsed JSON no longer knows its lines, so problems point to the start of the file and
        // name the field or step in the text.
        auto add = [&](std::string msg) { Add(f->path, 1, 1, std::move(msg)); };
        nlohmann::json j = nlohmann::json::parse(f->text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            add("a behaviour file is a JSON object {\"raid_id\", \"list_AIData\"}");
            continue;
        }
        static const std::set<std::string> kKeys = {"raid_id", "about", "first_child", "list_AIData"};
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!kKeys.count(it.key())) add(fmt::format("'{}' is not a field of a behaviour file", it.key()));
        if (!j.contains("raid_id") || !j["raid_id"].is_number_integer() || j["raid_id"].get<int64_t>() != id)
            add(fmt::format("'raid_id' must be {}, the number in its file name", id));
        if (!j.contains("list_AIData") || !j["list_AIData"].is_array()) {
            add("'list_AIData' must be an array of steps");
            continue;
        }
        std::vector<std::string> problems;
        // The game's own reader does the conversion and lists what it could not read; the checks
        // below judge the values it produced.
        const std::vector<AIData> steps = AIData::ListFromJson(j["list_AIData"], &problems);
        for (auto& p : problems) add(p);

        if (raid.e_StatusStageType == StatusStageType::Defence && !steps.empty())
            add(fmt::format("raid {} is a Defence raid: it places no boss, so its {} steps never run", id,
                            steps.size()));

        size_t triggers = 0;
        for (size_t n = 0; n < steps.size(); ++n) {
            const AIData& s = steps[n];
            const auto timing = ZuvFramework::EnumName(s.e_StatusAICheckTiming);
            const auto action = ZuvFramework::EnumName(s.e_StatusAIType);
            auto bad = [&](const std::string& msg) {
                add(fmt::format("step {} ({} {}): {}", n, timing, action, msg));
            };
            using Ti = StatusAICheckTiming;
            using A = StatusAIType;
            // An unknown name was reported above and left the step inert; nothing more to say.
            bool reported = false;
            // The colon after the number matters: it keeps a problem of step 10 from being taken
            // for one of step 1.
            for (const auto& p : problems)
                if (p.rfind(fmt::format("step {}: e_Status", n), 0) == 0) reported = true;
            if (reported) continue;

            if (s.e_StatusAICheckTiming == Ti::All || s.e_StatusAICheckTiming == Ti::AtPlayerDead)
                bad("this timing is never sorted into a list: the step never fires");
            if (s.e_StatusAICheckTiming == Ti::Time) {
                // Written as a negated comparison so that NaN is rejected along with zero and
                // negative values.
                if (!(s.timing_value > 0))
                    bad(fmt::format("timing_value {} must be above zero", s.timing_value));
                if (s.e_StatusAIType == A::Grown)
                    bad("Grown on a timer doubles the boss without end; grow at a health rate or an event");
            }
            if (s.e_StatusAICheckTiming == Ti::AtBelowHealthRate &&
                !(s.check_value > 0 && s.check_value <= 1))
                bad(fmt::format("check_value {} is not a health rate above 0 and at most 1", s.check_value));
            if (s.e_StatusAICheckTiming == Ti::AtDead &&
                (s.arr_skill_value.empty() || !(s.arr_skill_value[0] > 0)))
                bad("a death step fires while the boss has been reborn fewer times than arr_skill_value[0]; "
                    "it needs a count above zero");
            // Counted here and compared after the loop with what the raid's intro expects.
            if (s.e_StatusAICheckTiming == Ti::AtUserTrigger) ++triggers;

            // From here on the step is judged by what its action reads. Length comes first, and
            // the later tests guard their own index, so a short array is reported and not read
            // past its end.
            const ActionNeeds need = NeedsOf(s.e_StatusAIType);
            if (s.arr_skill_value.size() < need.skill)
                bad(fmt::format("arr_skill_value holds {} values; {} needs {}", s.arr_skill_value.size(),
                                action, need.skill));
            if (s.arr_user_value.size() < need.user)
                bad(fmt::format("arr_user_value holds {} values; {} keeps its count in element 0",
                                s.arr_user_value.size(), action));
            if (need.look >= 0 && s.arr_skill_value.size() > static_cast<size_t>(need.look)) {
                const float look = s.arr_skill_value[static_cast<size_t>(need.look)];
                // The whole-number test stands before the cast, because a cast would cut 1094.5
                // down to 1094 and find a look that was not meant.
                if (!IsWhole(look) || !lookByResId.count(static_cast<int32_t>(look)))
                    bad(fmt::format("arr_skill_value[{}] = {} is no look's res_id", need.look, look));
            }
            // Parameter 0 is the number summoned, a whole number from 1 to 12. Parameter 2 is the
            // rate for the summoned monsters and is looked at once the array has its full four
            // values.
            if (need.amount >= 0 && s.arr_skill_value.size() > static_cast<size_t>(need.amount)) {
                const float amount = s.arr_skill_value[static_cast<size_t>(need.amount)];
                if (!IsWhole(amount) || amount < 1 || amount > kMaxSummonAmount)
                    bad(fmt::format("summons {} monsters; a step calls 1 to {}", amount, kMaxSummonAmount));
                if (s.arr_skill_value.size() >= 4 && !(s.arr_skill_value[2] > 0))
                    bad("the summon rate arr_skill_value[2] must be above zero (a monster of no health dies "
                        "at once)");
            }
            // Limits that concern a single action. Each case tests for an empty array again,
            // because a length problem above does not end the step.
            switch (s.e_StatusAIType) {
                case A::SetStatus:
                    if (!s.arr_skill_value.empty() &&
                        (!IsWhole(s.arr_skill_value[0]) || s.arr_skill_value[0] < 0 ||
                         s.arr_skill_value[0] >= kCombatStatusKinds))
                        bad(fmt::format("arr_skill_value[0] = {} is not a combat status kind (0 to {})",
                                        s.arr_skill_value[0], kCombatStatusKinds - 1));
                    break;
                case A::HealRate:
                    if (!s.arr_skill_value.empty() &&
                        !(s.arr_skill_value[0] > 0 && s.arr_skill_value[0] <= 1))
                        bad(fmt::format("heals {} of the maximum health; a rate is above 0 and at most 1",
                                        s.arr_skill_value[0]));
                    break;
                case A::Ignore_Random_Player_Attack:
                case A::NoneAttack:
                case A::Sleep:
                    if (!s.arr_skill_value.empty() && s.arr_skill_value[0] < 0)
                        bad(fmt::format("{} seconds: a duration is never negative", s.arr_skill_value[0]));
                    break;
                case A::TeleportToFirstPosition:
                    // Layouts are required to have a Boss point for the Boss stage type alone, so
                    // in other raids this action has no sure target.
                    if (raid.e_StatusStageType != StatusStageType::Boss)
                        bad("only a Boss raid has the spawner's Boss point to return to");
                    break;
                default:
                    break;
            }
        }
        auto want = kIntroTriggers.find(id);
        // Too few triggers is a problem and extra ones are accepted. Raid 10 wants two, so a file
        // with one such step is reported.
        if (want != kIntroTriggers.end() && triggers < want->second)
            add(fmt::format("the intro of raid {} fires {} user-triggered step(s) but the file has {}", id,
                            want->second, triggers));
        // Queued with the file path, so the manifest check can report against the behaviour file
        // and not against the manifest.
        if (j.contains("first_child") && j["first_child"].is_object() &&
            j["first_child"].contains("sprite") && j["first_child"]["sprite"].is_string())
            bossAISprites_.emplace_back(f->path, j["first_child"]["sprite"].get<std::string>());
        if (id == kIntroChildRaid &&
            (!j.contains("first_child") || !j["first_child"].is_object() ||
             !j["first_child"].contains("name") || !j["first_child"]["name"].is_string() ||
             !j["first_child"].contains("sprite") || !j["first_child"]["sprite"].is_string()))
            add(
                fmt::format("the intro of raid {} shows the behaviour object's first child: describe it as "
                            "\"first_child\": {{\"name\", \"sprite\"}}",
                            id));
    }
}

// Carries out the whole check in dependency order: files, raw cells, records, tables against each
// other, then languages and the two remaining files. Tables that are missing or cut short simply
// give fewer records to the later steps.
std::vector<Problem> Checker::Run() {
    ReadPathList();
    // Without a path list the tables stay empty, but they still get a file name, which problems
    // raised further down can show.
    if (!paths_.empty())
        for (int k = 0; k < kTableCount; ++k) ReadTable(k);
    else
        for (int k = 0; k < kTableCount; ++k)
            tables_[k].file = Expected(
                "_Data/CSV/" + std::string(ZuvFramework::EnumName(static_cast<StatusCSVDataKey>(k))), ".csv");

    using K = StatusCSVDataKey;
    auto T = [&](K k) -> Table& { return tables_[static_cast<int>(k)]; };
    // Counts raw rows, not built records, so one bad cell does not also bring a row-count problem.
    // A missing table is skipped, as its absence is already reported.
    auto Count = [&](K k, int want, const char* what) {
        if (T(k).present && static_cast<int>(T(k).rows.size()) != want)
            Add(T(k).file, 0, 0,
                fmt::format("{} rows where the game needs {} ({})", T(k).rows.size(), want, what));
    };

    // ---- cell counts: an extra cell is most often a comma inside a text ----
    CheckCellCount(static_cast<int>(K::CSVCharacterTable), 7);
    CheckCellCount(static_cast<int>(K::CSVCharacterResourceTable), 10);
    CheckCellCount(static_cast<int>(K::CSVSpecialCharacterTable), 11);
    // Two leading columns plus one per language. The artifact names below have one leading column
    // and two cells per language.
    CheckCellCount(static_cast<int>(K::CSVCharacterNameTable), 2 + kLanguageCount);
    CheckCellCount(static_cast<int>(K::CSVCharacterStatusTable), 4);
    CheckCellCount(static_cast<int>(K::CSVDungeonTable), 12);
    CheckCellCount(static_cast<int>(K::CSVMonsterTable), 5);
    CheckCellCount(static_cast<int>(K::CSVBulletTable), 5);
    CheckCellCount(static_cast<int>(K::CSVBossDungeonTable), 16);
    CheckCellCount(static_cast<int>(K::CSVShopTable), 5);
    CheckCellCount(static_cast<int>(K::CSVArtifactTable), 10);
    CheckCellCount(static_cast<int>(K::CSVArtifactNameTable), 1 + 2 * kLanguageCount);
    CheckCellCount(static_cast<int>(K::CSVQuestTable), 6);
    CheckCellCount(static_cast<int>(K::CSVQuestNameTable), 1 + kLanguageCount);
    CheckCellCount(static_cast<int>(K::CSVTipTextTable), 1 + kLanguageCount);
    CheckCellCount(static_cast<int>(K::CSVBossDungeonNameTable), 1 + kLanguageCount);
    CheckCellCount(static_cast<int>(K::CSVGameTextTable), 2 + kLanguageCount);

    // ---- enumeration names: an unknown one silently reads as 0 ----
    CheckEnumColumn<StatusPlayerCharacterType>(static_cast<int>(K::CSVCharacterTable), 2);
    CheckEnumColumn<StatusJob>(static_cast<int>(K::CSVCharacterResourceTable), 5);
    CheckEnumColumn<StatusRace>(static_cast<int>(K::CSVCharacterResourceTable), 6);
    CheckEnumColumn<StatusDamageType>(static_cast<int>(K::CSVBulletTable), 5);
    CheckEnumColumn<StatusStageType>(static_cast<int>(K::CSVBossDungeonTable), 2);
    CheckEnumColumn<StatusShopItem>(static_cast<int>(K::CSVShopTable), 2);
    CheckEnumColumn<StatusPriceType>(static_cast<int>(K::CSVShopTable), 4);
    CheckEnumColumn<StatusArtifactType>(static_cast<int>(K::CSVArtifactTable), 2);
    CheckEnumColumn<StatusArtifactItemType>(static_cast<int>(K::CSVArtifactTable), 3);
    CheckEnumColumn<StatusArtifactStatusType>(static_cast<int>(K::CSVArtifactTable), 4);
    CheckEnumColumn<StatusPriceType>(static_cast<int>(K::CSVArtifactTable), 9);
    CheckEnumColumn<StatusAchievementType>(static_cast<int>(K::CSVQuestTable), 2);
    CheckEnumColumn<StatusQuestType>(static_cast<int>(K::CSVQuestTable), 3);
    // The reward currencies are a list in one cell. Without the list flag a cell such as
    // "Gold_Gold" would be looked up as a single name and fail.
    CheckEnumColumn<StatusPriceType>(static_cast<int>(K::CSVQuestTable), 5, true);
    CheckEnumColumn<StatusGameTextType>(static_cast<int>(K::CSVGameTextTable), 2);

    // ---- records through the game's own code ----
    auto chars = Build<CharacterTable>(static_cast<int>(K::CSVCharacterTable));
    looks_ = Build<CharacterResourceInfo>(static_cast<int>(K::CSVCharacterResourceTable));
    auto specials = Build<SpecialCharacterTable>(static_cast<int>(K::CSVSpecialCharacterTable));
    auto names = Build<CharacterNameTable>(static_cast<int>(K::CSVCharacterNameTable));
    auto stats = Build<CharacterTableInfo>(static_cast<int>(K::CSVCharacterStatusTable));
    auto floors = Build<DungeonInfo>(static_cast<int>(K::CSVDungeonTable));
    auto monsters = Build<MonsterInfo>(static_cast<int>(K::CSVMonsterTable));
    auto bullets = Build<BulletInfo>(static_cast<int>(K::CSVBulletTable));
    auto raids = Build<BossDungeonInfo>(static_cast<int>(K::CSVBossDungeonTable));
    auto shop = Build<ShopInfo>(static_cast<int>(K::CSVShopTable));
    auto artifacts = Build<ArtifactInfo>(static_cast<int>(K::CSVArtifactTable));
    auto artifactNames = Build<ArtifactNameInfo>(static_cast<int>(K::CSVArtifactNameTable));
    auto quests = Build<QuestInfo>(static_cast<int>(K::CSVQuestTable));
    auto questNames = Build<QuestNameTable>(static_cast<int>(K::CSVQuestNameTable));
    auto tips = Build<TipTextInfo>(static_cast<int>(K::CSVTipTextTable));
    auto raidNames = Build<BossDungeonNameInfo>(static_cast<int>(K::CSVBossDungeonNameTable));
    auto texts = Build<GameTextTable>(static_cast<int>(K::CSVGameTextTable));

    // Each map leads from an id to the position of the first row that has it; emplace leaves an
    // existing entry alone, and its return value reveals the duplicate.
    std::unordered_map<int32_t, size_t> lookById, lookByResId, nameByCharId;
    for (size_t i = 0; i < looks_.size(); ++i) {
        if (!lookById.emplace(looks_[i].id, i).second)
            Add(T(K::CSVCharacterResourceTable).file, T(K::CSVCharacterResourceTable).Line(i), 1,
                fmt::format("id {} is already used on line {}: look-ups never reach this row", looks_[i].id,
                            T(K::CSVCharacterResourceTable).Line(lookById[looks_[i].id])));
        if (!lookByResId.emplace(looks_[i].res_id, i).second)
            Add(T(K::CSVCharacterResourceTable).file, T(K::CSVCharacterResourceTable).Line(i), 2,
                fmt::format("res_id {} is already used on line {}: look-ups never reach this row",
                            looks_[i].res_id,
                            T(K::CSVCharacterResourceTable).Line(lookByResId[looks_[i].res_id])));
    }
    // Later names for the same character are passed over without a report; the map serves to tell
    // whether a name exists.
    for (size_t i = 0; i < names.size(); ++i) nameByCharId.emplace(names[i].char_id, i);

    // Tests step * 100, the price at level 99 when it grows as step + level * step. A step of
    // 21474836 gives 2147483600 and fits in 32 bits; 21474837 gives 2147483700 and does not. The
    // 64-bit product keeps the test itself from overflowing.
    auto overflows = [](int32_t step) { return int64_t(step) * (kMaxLevel + 1) > INT32_MAX; };

    // ---- characters ----
    {
        const Table& t = T(K::CSVCharacterTable);
        // phase is the highest kind seen so far. Kinds may repeat or rise but not fall back, and
        // the three counters feed the comparisons after the loop.
        int phase = 0, normal = 0, upgradable = 0, upgraded = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            const auto& c = chars[i];
            const int type = static_cast<int>(c.e_StatusPlayerCharacterType);
            if (type < phase)
                Add(t.file, t.Line(i), 2,
                    fmt::format("{} row after a later kind: rows go Normal, then Upgradable, then Upgraded",
                                ZuvFramework::EnumName(c.e_StatusPlayerCharacterType)));
            phase = std::max(phase, type);
            (type == 0 ? normal : type == 1 ? upgradable : upgraded)++;
            if (!lookById.count(c.char_id))
                Add(t.file, t.Line(i), 3,
                    fmt::format("char_id {} has no look in the resource table", c.char_id));
            if (!nameByCharId.count(c.char_id))
                Add(t.file, t.Line(i), 3, fmt::format("char_id {} has no name in the name table", c.char_id));
            const int32_t prices[] = {c.price, c.after_upgrade_price, c.trans_price,
                                      c.after_upgrade_trans_price};
            // The array follows the column order, so price p sits in column 4 + p. The else keeps
            // a negative price from being tested for overflow as well.
            for (int p = 0; p < 4; ++p) {
                if (prices[p] < 0)
                    Add(t.file, t.Line(i), 4 + p, "a negative price");
                else if (overflows(prices[p]))
                    Add(t.file, t.Line(i), 4 + p,
                        fmt::format("price step {} passes 32 bits by level {}", prices[p], kMaxLevel));
            }
        }
        if (upgraded != upgradable)
            Add(t.file, 0, 2,
                fmt::format("{} Upgradable rows but {} Upgraded forms: each Upgradable row needs its form",
                            upgradable, upgraded));
        // Upgraded forms are left out of the sum: status rows exist for Normal and Upgradable
        // heroes.
        if (T(K::CSVCharacterStatusTable).present && static_cast<int>(stats.size()) != normal + upgradable)
            Add(T(K::CSVCharacterStatusTable).file, 0, 0,
                fmt::format("{} status rows for {} normal hero kinds", stats.size(), normal + upgradable));
    }
    // ---- specials ----
    {
        const Table& t = T(K::CSVSpecialCharacterTable);
        for (size_t i = 0; i < specials.size(); ++i) {
            const auto& s = specials[i];
            // Column 5, because four inherited columns come before char_id in the special hero
            // table.
            if (!lookById.count(s.char_id))
                Add(t.file, t.Line(i), 5,
                    fmt::format("char_id {} has no look in the resource table", s.char_id));
            if (!nameByCharId.count(s.char_id))
                Add(t.file, t.Line(i), 5, fmt::format("char_id {} has no name in the name table", s.char_id));
            if (overflows(s.price)) Add(t.file, t.Line(i), 6, "price step passes 32 bits by level 99");
            if (overflows(s.trans_price))
                Add(t.file, t.Line(i), 7, "transcendence price step passes 32 bits by level 99");
        }
    }
    // ---- looks ----
    {
        const Table& t = T(K::CSVCharacterResourceTable);
        for (size_t i = 0; i < looks_.size(); ++i) {
            const auto& l = looks_[i];
            if (l.bullet_id < 0)
                Add(t.file, t.Line(i), 4, fmt::format("bullet_id {} is negative", l.bullet_id));
            else if (l.bullet_id > static_cast<int32_t>(bullets.size()))
                Add(t.file, t.Line(i), 4,
                    fmt::format("bullet_id {} fires bullet row {}, but the bullet table has {} rows",
                                l.bullet_id, l.bullet_id - 1, bullets.size()));
            if (l.res_name.empty()) Add(t.file, t.Line(i), 3, "empty res_name");
        }
        if (t.present && !lookByResId.count(1094))
            Add(t.file, 0, 2, "no look has res_id 1094 (the look forced to a short round attack)");
    }
    // ---- dungeon and monsters ----
    CheckSpawners(floors, raids);
    {
        const Table& t = T(K::CSVDungeonTable);
        Count(K::CSVDungeonTable, kFloorCount, "the dungeon's floors");
        for (size_t i = 0; i < floors.size(); ++i) {
            const auto& d = floors[i];
            // Gathers the three monster slots so that one loop can check them. Ids and rates
            // alternate in the file: slot s has its id in column 4 + 2s and its rates in column 5
            // + 2s, which makes 8 and 9 for slot 2.
            const int32_t ids[3] = {d.monster_id_0, d.monster_id_1, d.monster_id_2};
            const std::vector<float>* rates[3] = {&d.arr_monster_value_0, &d.arr_monster_value_1,
                                                  &d.arr_monster_value_2};
            auto sp = spawners_.find(d.mapspawner_id);
            if (sp == spawners_.end() || !sp->second) {
                Add(t.file, t.Line(i), 3, fmt::format("spawner {} has no layout file", d.mapspawner_id));
            }
            for (int s = 0; s < 3; ++s) {
                if (!lookByResId.count(ids[s]))
                    Add(t.file, t.Line(i), 4 + 2 * s, fmt::format("monster res_id {} has no look", ids[s]));
                if (rates[s]->size() < 3)
                    Add(t.file, t.Line(i), 5 + 2 * s,
                        fmt::format("{} stat rates; attack and health rates need at least 3 entries",
                                    rates[s]->size()));
            }
            if (d.map_res_name.empty()) Add(t.file, t.Line(i), 2, "empty map name");
        }
        const Table& m = T(K::CSVMonsterTable);
        // Needs 751 rows or one more than the floors, whichever is larger: 750 floors need 751 and
        // 800 floors would need 801.
        if (m.present && static_cast<int>(monsters.size()) <
                             std::max<int>(kMinMonsterRows, static_cast<int>(floors.size()) + 1))
            Add(m.file, 0, 0,
                fmt::format("{} monster rows; the game needs at least {}", monsters.size(),
                            std::max<int>(kMinMonsterRows, static_cast<int>(floors.size()) + 1)));
    }
    // ---- bullets ----
    if (T(K::CSVBulletTable).present && static_cast<int>(bullets.size()) < kMinBulletRows)
        Add(T(K::CSVBulletTable).file, 0, 0,
            fmt::format("{} bullet rows; row 39 is the boss's ground attack, so at least {} are needed",
                        bullets.size(), kMinBulletRows));
    // ---- raids ----
    {
        const Table& t = T(K::CSVBossDungeonTable);
        for (size_t i = 0; i < raids.size(); ++i) {
            const auto& r = raids[i];
            // Ids must count up from 1 in row order, since the behaviour files are matched to
            // raids by position.
            if (r.id != static_cast<int32_t>(i) + 1)
                Add(t.file, t.Line(i), 1,
                    fmt::format("raid id {} on row {}: the raid uses behaviour {}, expected id {}", r.id, i,
                                r.id - 1, i + 1));
            auto sp = spawners_.find(r.mapspawner_id);
            if (sp == spawners_.end() || !sp->second)
                Add(t.file, t.Line(i), 4, fmt::format("spawner {} has no layout file", r.mapspawner_id));
            else if (r.e_StatusStageType == StatusStageType::Normal && sp->second->size() < r.boss_id.size())
                Add(t.file, t.Line(i), 5,
                    fmt::format("{} bosses stand on spawn points 0..{}, but spawner {} has {} points",
                                r.boss_id.size(), r.boss_id.size() - 1, r.mapspawner_id, sp->second->size()));
            else if (r.e_StatusStageType == StatusStageType::Boss &&
                     std::find(sp->second->begin(), sp->second->end(), "Boss") == sp->second->end())
                Add(t.file, t.Line(i), 4,
                    fmt::format("spawner {} has no Boss point for the boss", r.mapspawner_id));
            for (int32_t b : r.boss_id)
                if (!lookByResId.count(b))
                    Add(t.file, t.Line(i), 5, fmt::format("boss res_id {} has no look", b));
            // A 0-based row position in the monster table, not an id, so a value equal to the row
            // count is already outside.
            if (r.status_table_id < 0 || r.status_table_id >= static_cast<int32_t>(monsters.size()))
                Add(t.file, t.Line(i), 7,
                    fmt::format("status_table_id {} is not a monster row (0..{})", r.status_table_id,
                                static_cast<int>(monsters.size()) - 1));
            if (r.arr_boss_value.size() < 3)
                Add(t.file, t.Line(i), 8,
                    fmt::format("{} stat rates; attack and health rates need at least 3 entries",
                                r.arr_boss_value.size()));
        }
        if (T(K::CSVBossDungeonNameTable).present && raidNames.size() != raids.size())
            Add(T(K::CSVBossDungeonNameTable).file, 0, 0,
                fmt::format("{} raid names for {} raids", raidNames.size(), raids.size()));
        // Runs after the look map is complete, because summon and change steps name looks by
        // res_id.
        CheckBossAI(raids, lookByResId);
    }
    // ---- names of every hero ----
    {
        const Table& t = T(K::CSVCharacterNameTable);
        std::set<int32_t> heroIds;
        for (const auto& c : chars) heroIds.insert(c.char_id);
        for (const auto& s : specials) heroIds.insert(s.char_id);
        // The reverse of the earlier name tests: finds names whose character is neither a normal
        // nor a special hero.
        for (size_t i = 0; i < names.size(); ++i)
            if (!heroIds.count(names[i].char_id))
                Add(t.file, t.Line(i), 2, fmt::format("char_id {} is no hero's", names[i].char_id));
    }
    // ---- shop: packs in the order of the nine icons ----
    {
        const Table& t = T(K::CSVShopTable);
        Count(K::CSVShopTable, kShopRows, "one per shop icon");
        // Stops at nine even when the table has more rows, because a row beyond that has no icon
        // to compare with.
        for (size_t i = 0; i < shop.size() && i < static_cast<size_t>(kShopRows); ++i) {
            const std::string_view icon = TavrinGameConstants::arr_spr_name_shop_item[i];
            // The icon's name tells what the pack must sell: "Gold" means gold, "Magic" means mana
            // stones and anything else jewels. Reordering the icon list thus changes which rows
            // are accepted.
            const StatusShopItem want = icon.find("Gold") != std::string_view::npos ? StatusShopItem::Gold
                                        : icon.find("Magic") != std::string_view::npos
                                            ? StatusShopItem::ManaStone
                                            : StatusShopItem::Jewel;
            if (shop[i].e_StatusShopItem != want)
                Add(t.file, t.Line(i), 2,
                    fmt::format("row {} shows the icon {}, so it sells {}", i, icon,
                                ZuvFramework::EnumName(want)));
            if (shop[i].purchase_amount <= 0) Add(t.file, t.Line(i), 3, "a pack of nothing");
            if (shop[i].price < 0) Add(t.file, t.Line(i), 5, "a negative price");
        }
    }
    // ---- artifacts by type ----
    {
        const Table& t = T(K::CSVArtifactTable);
        Count(K::CSVArtifactTable, kArtifactTypeCount, "one per artifact type, in type order");
        for (size_t i = 0; i < artifacts.size(); ++i) {
            // Artifacts are fetched with the type number as the row position, so a row out of
            // place would give one artifact the values of another.
            if (static_cast<int>(artifacts[i].e_StatusArtifactType) != static_cast<int>(i))
                Add(t.file, t.Line(i), 2,
                    fmt::format("row {} must be {} (rows are read by type number)", i,
                                ZuvFramework::EnumName(static_cast<StatusArtifactType>(i))));
            if (artifacts[i].max_grade < 0) Add(t.file, t.Line(i), 8, "a negative highest level");
            // The highest price tested is upgrade_price * (max_grade + 1), in 64 bits. At 1000000,
            // a max_grade of 2146 gives 2147000000 and fits, while 2147 gives 2148000000 and does
            // not.
            if (int64_t(artifacts[i].upgrade_price) * (int64_t(artifacts[i].max_grade) + 1) > INT32_MAX)
                Add(t.file, t.Line(i), 10, "the price passes 32 bits before the highest level");
        }
        Count(K::CSVArtifactNameTable, kArtifactTypeCount, "one per artifact type");
    }
    // ---- quests by kind ----
    {
        const Table& t = T(K::CSVQuestTable);
        Count(K::CSVQuestTable, kQuestTypeCount, "one per quest kind, in kind order");
        bool missionSeen = false;
        int questRows = 0;
        for (size_t i = 0; i < quests.size(); ++i) {
            const auto& q = quests[i];
            // The kind counts from 0 and the id from 1, so row 4 must have kind number 4 and id 5.
            if (static_cast<int>(q.e_StatusQuestType) != static_cast<int>(i))
                Add(t.file, t.Line(i), 3,
                    fmt::format("row {} must be the kind {}", i,
                                ZuvFramework::EnumName(static_cast<StatusQuestType>(i))));
            if (q.id != static_cast<int32_t>(i) + 1)
                Add(t.file, t.Line(i), 1, fmt::format("row {} must have id {}", i, i + 1));
            if (q.e_StatusAchievementType == StatusAchievementType::Quest) {
                ++questRows;
                if (missionSeen)
                    Add(t.file, t.Line(i), 2, "a Quest row after a mission row: Quest rows come first");
            } else {
                // From this row on, a further Quest row is out of order.
                missionSeen = true;
            }
            // Equal steps are refused as well: 10_20_20 is reported at step 2. One report per row
            // is enough, so the loop stops there.
            for (size_t s = 1; s < q.list_step_count.size(); ++s)
                if (q.list_step_count[s] <= q.list_step_count[s - 1]) {
                    Add(t.file, t.Line(i), 4,
                        fmt::format("step {} ({}) is not above step {} ({}): steps ascend", s,
                                    q.list_step_count[s], s - 1, q.list_step_count[s - 1]));
                    break;
                }
            if (!q.list_step_count.empty() && q.list_step_count.front() <= 0)
                Add(t.file, t.Line(i), 4, "the first step must need some progress");
            // The three lists are read side by side, one entry per step, so currencies and amounts
            // must both have as many entries as there are steps.
            if (q.list_e_StatusItemType.size() != q.list_step_count.size())
                Add(t.file, t.Line(i), 5,
                    fmt::format("{} reward currencies for {} steps", q.list_e_StatusItemType.size(),
                                q.list_step_count.size()));
            if (q.list_reward_amount.size() != q.list_step_count.size())
                Add(t.file, t.Line(i), 6,
                    fmt::format("{} reward amounts for {} steps", q.list_reward_amount.size(),
                                q.list_step_count.size()));
        }
        // Counts built records, so a quest table that breaks off before its fifth Quest row is
        // reported here as well.
        if (t.present && questRows != 5)
            Add(t.file, 0, 2,
                fmt::format("{} Quest rows; the player record tracks the steps of exactly 5", questRows));
        if (T(K::CSVQuestNameTable).present && questNames.size() != quests.size())
            Add(T(K::CSVQuestNameTable).file, 0, 0,
                fmt::format("{} quest names for {} quests", questNames.size(), quests.size()));
    }
    // ---- tips ----
    if (T(K::CSVTipTextTable).present && tips.size() < 2)
        Add(T(K::CSVTipTextTable).file, 0, 0,
            "fewer than two tips: the next tip cannot differ from the last");
    // ---- game texts by type ----
    {
        const Table& t = T(K::CSVGameTextTable);
        Count(K::CSVGameTextTable, kGameTextTypeCount, "one per text type, in type order");
        // The type column takes no part in the game's look-up, so this comparison is what exposes
        // a row that has slipped.
        for (size_t i = 0; i < texts.size(); ++i)
            if (static_cast<int>(texts[i].e_StatusGameText) != static_cast<int>(i))
                Add(t.file, t.Line(i), 2,
                    fmt::format("row {} must be {} (texts are read by row position)", i,
                                ZuvFramework::EnumName(static_cast<StatusGameTextType>(i))));
    }

    // ---- every language, every placeholder ----
    using GT = StatusGameTextType;
    auto row = [](GT g) { return static_cast<int>(g); };
    // The arguments that certain texts must contain, by row position. FORMAT_PURCHASE_0, for
    // example, needs both {0} and {1}.
    const std::map<int, std::set<int>> textArgs = {
        {row(GT::APPEAR_UPPER_LEVEL_HERO), {0}}, {row(GT::APPEAR_TRANSCENDENCE_HERO), {0}},
        {row(GT::APPEAR_SPECIAL_HERO), {0}},     {row(GT::MAX_LOCKER_COUNT), {0}},
        {row(GT::FORMAT_GOTO_LOBBY), {0}},       {row(GT::FORMAT_PURCHASE_0), {0, 1}},
        {row(GT::FORMAT_PURCHASE_1), {0}},       {row(GT::FORMAT_ASK_PURCHASE), {0, 1}},
    };
    CheckLanguages(static_cast<int>(K::CSVGameTextTable), 3, 1, textArgs);
    CheckLanguages(static_cast<int>(K::CSVCharacterNameTable), 3, 1, {});
    // Artifact names take two cells per language and start at column 2, hence the different
    // numbers; the other tables have one cell per language.
    CheckLanguages(static_cast<int>(K::CSVArtifactNameTable), 2, 2, {});
    CheckLanguages(static_cast<int>(K::CSVQuestNameTable), 2, 1, {});
    CheckLanguages(static_cast<int>(K::CSVTipTextTable), 2, 1, {});
    CheckLanguages(static_cast<int>(K::CSVBossDungeonNameTable), 2, 1, {});

    CheckValueData();
    // Stands after the table checks, which collect the looks and the first-child sprites it looks
    // up.
    CheckManifest();
    // A member is not moved on return by itself; the explicit move avoids copying the list and
    // leaves the checker used up.
    return std::move(problems_);
}

}  // namespace

// The entry point for callers. A fresh checker per call means that no findings or tables carry
// over from one run to the next.
std::vector<Problem> Run(const Options& options) {
    Checker c(options);
    return c.Run();
}

}  // namespace Tavrin::TableCheck
