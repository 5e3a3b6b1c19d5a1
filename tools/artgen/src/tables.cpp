/*
 * Turns the CSV tables under an asset root into the Tables structure that the drawing code works
 * from. loadTables finds the files through tablePath, reads them with readCsv, collects id sets
 * from the character, dungeon and raid tables, and only then walks the resource table, because the
 * kind and tier of a look depend on those sets. Lookups that fail end in warnings or default
 * values and do not stop the load. Choices that look random come from a hash of the look's name,
 * so they stay the same between runs.
 */
#include "tables.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "image.h"

namespace fs = std::filesystem;

namespace artgen {

namespace {
// Sets ok from opening the file only. Binary mode keeps carriage returns in the text, which is why
// trimmed strips them later.
std::string slurp(const std::string& p, bool& ok) {
    std::ifstream f(p, std::ios::binary);
    ok = bool(f);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}
// The loop runs one step past the last character so that the final field is pushed too. Empty
// fields are kept, so a,,b gives three entries and an empty string gives one empty entry; column
// numbers stay correct.
std::vector<std::string> split(const std::string& s, char c) {
    std::vector<std::string> out;
    size_t b = 0;
    for (size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == c) out.push_back(s.substr(b, i - b)), b = i + 1;
    return out;
}
std::string lower(std::string s) {
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}
// Accepts a cell only if the whole trimmed text is a number, so 12a fails. On failure v keeps its
// old value, which loadTables relies on for optional cells. The catch covers the exceptions stoll
// throws for text without digits and for values out of range.
bool toInt(const std::string& s, int& v) {
    std::string t = trimmed(s);
    if (t.empty()) return false;
    try {
        size_t n = 0;
        long long x = std::stoll(t, &n);
        if (n != t.size()) return false;
        v = int(x);
        return true;
    } catch (...) {
        return false;
    }
}
// Reads ids joined by underscores: 101_102 gives 101 and 102. Parts that are not numbers are
// dropped.
std::vector<int> intList(const std::string& s) {
    std::vector<int> out;
    for (auto& p : split(s, '_')) {
        int v;
        if (toInt(p, v)) out.push_back(v);
    }
    return out;
}
bool contains(const std::string& hay, const char* w) { return lower(hay).find(w) != std::string::npos; }

// The match is exact and case-sensitive. An unknown word becomes Job::None, and loadTables
// compares that with the cell text to tell an unknown job from a real None.
Job parseJob(const std::string& s) {
    static const std::map<std::string, Job> m = {{"None", Job::None},         {"Warrior", Job::Warrior},
                                                 {"Fighter", Job::Fighter},   {"Archer", Job::Archer},
                                                 {"Magician", Job::Magician}, {"Healer", Job::Healer},
                                                 {"BattleCleric", Job::BattleCleric}, {"Thief", Job::Thief}};
    auto it = m.find(s);
    return it == m.end() ? Job::None : it->second;
}
Race parseRace(const std::string& s) {
    static const std::map<std::string, Race> m = {{"None", Race::None},   {"Human", Race::Human},
                                                  {"God", Race::God},     {"Devil", Race::Devil},
                                                  {"Dragon", Race::Dragon}, {"Satan", Race::Satan}};
    auto it = m.find(s);
    return it == m.end() ? Race::None : it->second;
}

// Picks a creature for a monster or boss: the name's words first, then the race, then the name's hash.
Beast beastFor(const Look& l) {
    // The specific creatures come first so a hellhound is not a plain hound nor a fire spirit a ghost.
    static const std::vector<std::pair<const char*, Beast>> words = {
        {"beetle", Beast::Beetle},   {"spider", Beast::Spider},  {"scorpion", Beast::Scorpion},
        {"hellhound", Beast::Hellhound}, {"boar", Beast::Boar},  {"snake", Beast::Snake},
        {"viper", Beast::Snake},     {"sandworm", Beast::Sandworm}, {"worm", Beast::Sandworm},
        {"wyvern", Beast::Wyvern},   {"drake", Beast::Drake},    {"harpy", Beast::Harpy},
        {"mummy", Beast::Mummy},     {"zombie", Beast::Zombie},  {"ghoul", Beast::Zombie},
        {"yeti", Beast::Yeti},       {"firespirit", Beast::FireSpirit}, {"flamespirit", Beast::FireSpirit},
        {"wisp", Beast::FireSpirit}, {"vampire", Beast::Vampire},
        {"slime", Beast::Slime},     {"jelly", Beast::Slime},   {"goblin", Beast::Goblin},
        {"kobold", Beast::Goblin},   {"skel", Beast::Skeleton}, {"skull", Beast::Skeleton},
        {"bone", Beast::Skeleton},   {"bat", Beast::Bat},       {"golem", Beast::Golem},
        {"rock", Beast::Golem},      {"stone", Beast::Golem},   {"mush", Beast::Mushroom},
        {"shroom", Beast::Mushroom}, {"ghost", Beast::Ghost},   {"spirit", Beast::Ghost},
        {"wraith", Beast::Ghost},    {"orc", Beast::Orc},       {"ogre", Beast::Orc},
        {"troll", Beast::Orc},       {"wolf", Beast::Wolf},     {"beast", Beast::Wolf},
        {"hound", Beast::Wolf},      {"imp", Beast::Imp},       {"dragon", Beast::Dragon},
        {"lich", Beast::Lich},
        {"demon", Beast::Demon},     {"satan", Beast::Demon},   {"devil", Beast::Imp},
        {"knight", Beast::Orc},
        {"gargoyle", Beast::Golem},  {"serpent", Beast::Dragon},
        {"sprite", Beast::Ghost},   {"shaman", Beast::Goblin},
    };
    // The order of the word list decides, not the position in the name: dragonknight becomes a
    // Dragon because dragon is listed before knight. The match is a plain substring test, so a
    // short new entry can also match inside longer names.
    std::string n = lower(l.name);
    for (auto& [w, b] : words)
        if (n.find(w) != std::string::npos) return b;
    // Bosses have their own race mapping and pick list. Races without a case here, such as God and
    // Human, fall through to the hash.
    if (l.kind == Kind::Boss) {
        switch (l.race) {
            case Race::Dragon: return Beast::Dragon;
            case Race::Satan: return Beast::Demon;
            case Race::Devil: return Beast::Lich;
            default: break;
        }
        static const Beast bossPick[] = {Beast::Slime, Beast::Golem, Beast::Orc, Beast::Dragon, Beast::Demon,
                                         Beast::Lich};
        // The divisor has to equal the length of bossPick; change both together.
        return bossPick[l.seed % 6];
    }
    switch (l.race) {
        case Race::Dragon: return Beast::Dragon;
        case Race::Satan: return Beast::Demon;
        case Race::Devil: return Beast::Imp;
        case Race::God: return Beast::Ghost;
        default: break;
    }
    static const Beast pick[] = {Beast::Slime, Beast::Goblin,   Beast::Skeleton, Beast::Bat, Beast::Golem,
                                 Beast::Mushroom, Beast::Ghost, Beast::Orc,      Beast::Wolf, Beast::Imp};
    // The divisor has to equal the number of entries in pick.
    return pick[l.seed % 10];
}

// The JSON path list is one object with a string array; a tiny scanner is enough for it.
std::vector<std::string> jsonStrings(const std::string& text, const std::string& key) {
    std::vector<std::string> out;
    size_t k = text.find("\"" + key + "\"");
    if (k == std::string::npos) return out;
    // When the opening bracket is missing, b is npos and the second search also gives npos, so the
    // check below covers both cases.
    size_t b = text.find('[', k), e = text.find(']', b);
    if (b == std::string::npos || e == std::string::npos) return out;
    for (size_t i = b; i < e;) {
        size_t q = text.find('"', i);
        if (q == std::string::npos || q > e) break;
        size_t r = text.find('"', q + 1);
        out.push_back(text.substr(q + 1, r - q - 1));
        // Continuing after the closing quote lets the next search skip commas and white space.
        // Escaped quotes are not interpreted.
        i = r + 1;
    }
    return out;
}
}  // namespace

// Indexed by the enum value, so the strings must keep the order of Job in tables.h. The two
// functions below depend on Race and Beast in the same way.
const char* jobName(Job j) {
    static const char* n[] = {"None", "Warrior", "Fighter", "Archer", "Magician", "Healer", "BattleCleric", "Thief"};
    return n[int(j)];
}
const char* raceName(Race r) {
    static const char* n[] = {"None", "Human", "God", "Devil", "Dragon", "Satan"};
    return n[int(r)];
}
const char* beastName(Beast b) {
    static const char* n[] = {"Slime", "Goblin", "Skeleton", "Bat", "Golem", "Mushroom", "Ghost",
                              "Orc",   "Wolf",   "Imp",      "Dragon", "Demon", "Lich",
                              "Beetle", "Spider", "Scorpion", "Hellhound", "Boar", "Snake", "Sandworm",
                              "Wyvern", "Drake", "Harpy", "Mummy", "Zombie", "Yeti", "FireSpirit", "Vampire"};
    return n[int(b)];
}

std::vector<std::vector<std::string>> readCsv(const std::string& path, bool* okOut) {
    bool ok = false;
    std::string text = slurp(path, ok);
    if (okOut) *okOut = ok;
    std::vector<std::vector<std::string>> rows;
    if (!ok) return rows;
    auto lines = split(text, '\n');
    for (size_t i = 1; i < lines.size(); ++i)
        if (!lines[i].empty()) rows.push_back(split(lines[i], ','));
    return rows;
}

// key is a zero-based index into the JSON path list and must not be negative. The listed path is
// tried with .csv, then .txt, then as it stands. The fallback path is returned without checking
// that it exists, so the caller finds out when reading.
std::string tablePath(const std::string& root, int key, const std::string& keyName) {
    bool ok = false;
    std::string list = slurp(root + "/_Data/Json/JsonCSVDataPath.json", ok);
    if (ok) {
        auto paths = jsonStrings(list, "list_csv_path");
        if (key < int(paths.size())) {
            for (const char* ext : {".csv", ".txt", ""}) {
                std::string p = root + "/" + paths[key] + ext;
                if (fs::is_regular_file(p)) return p;
            }
        }
    }
    return root + "/_Data/CSV/" + keyName + ".csv";
}

Tables loadTables(const std::string& root) {
    Tables t;
    // A table that cannot be opened leaves a warning and gives no rows, so the loops below simply
    // have nothing to do for it.
    auto load = [&](int key, const char* name) {
        std::string p = tablePath(root, key, name);
        bool ok = false;
        auto rows = readCsv(p, &ok);
        if (ok)
            t.inputs.push_back(p);
        else
            t.warnings.push_back(std::string("table not found: ") + p);
        return rows;
    };
    auto res = load(1, "CSVCharacterResourceTable");
    auto chars = load(0, "CSVCharacterTable");
    auto specials = load(2, "CSVSpecialCharacterTable");
    auto dungeon = load(5, "CSVDungeonTable");
    auto bullets = load(7, "CSVBulletTable");
    auto raids = load(8, "CSVBossDungeonTable");
    auto artifacts = load(10, "CSVArtifactTable");

    // Which looks are heroes (and of which grade), monsters or bosses.
    std::vector<int> normalIds, upgradedIds, specialIds;
    for (auto& r : chars) {
        int cid;
        if (r.size() < 3 || !toInt(r[2], cid)) continue;
        (trimmed(r[1]) == "Upgraded" ? upgradedIds : normalIds).push_back(cid);
    }
    for (auto& r : specials) {
        int cid;
        if (r.size() >= 5 && toInt(r[4], cid)) specialIds.push_back(cid);
    }
    std::set<int> monsterRes, bossRes;
    std::set<std::string> maps;
    // The set finds repeats while the vector keeps the order of first appearance, so dungeon maps
    // come before maps seen only in raids.
    auto addMap = [&](const std::string& m) {
        if (!m.empty() && maps.insert(m).second) t.maps.push_back(m);
    };
    for (auto& r : dungeon) {
        if (r.size() < 9) continue;
        addMap(r[1]);
        for (int c : {3, 5, 7}) {
            int v;
            if (toInt(r[c], v)) monsterRes.insert(v);
        }
    }
    std::set<std::string> raidMaps;
    for (auto& r : raids) {
        if (r.size() < 6) continue;
        addMap(r[2]);
        if (!r[2].empty() && raidMaps.insert(r[2]).second) t.raidMaps.push_back(r[2]);
        for (int v : intList(r[4])) bossRes.insert(v);
        // Both lists grow together, so the same index in raidPictures and raidLooks means the same
        // raid row.
        if (!r[5].empty()) t.raidPictures.push_back(r[5]), t.raidLooks.push_back(intList(r[4]));
    }
    for (auto& r : bullets)
        if (r.size() >= 2 && !r[1].empty()) {
            t.bullets.push_back(r[1]);
            t.bulletKinds.push_back(r.size() >= 5 ? trimmed(r[4]) : "Physical");
        }
    for (auto& r : artifacts)
        if (r.size() >= 5) t.artifacts.push_back(r[4]), t.artifactTypes.push_back(r[1]);

    std::set<std::string> seen;
    for (auto& r : res) {
        if (r.size() < 6) continue;
        Look l;
        if (!toInt(r[0], l.id) || !toInt(r[1], l.res_id)) continue;
        l.name = r[2];
        // The first row with a given name wins. A later duplicate is dropped, which keeps names
        // unique in looks.
        if (l.name.empty() || !seen.insert(l.name).second) continue;
        toInt(r[3], l.bullet_id);
        l.job = parseJob(r[4]);
        l.race = parseRace(r[5]);
        if (r[4] != "None" && l.job == Job::None) t.warnings.push_back("unknown job '" + r[4] + "' for " + l.name);
        if (r[5] != "None" && l.race == Race::None) t.warnings.push_back("unknown race '" + r[5] + "' for " + l.name);
        // Hashing the name rather than the row number keeps a look's appearance when rows are
        // moved or inserted.
        l.seed = strHash(l.name);
        auto idx = [](const std::vector<int>& v, int id) {
            auto it = std::find(v.begin(), v.end(), id);
            return it == v.end() ? -1 : int(it - v.begin());
        };
        // Heroes are matched by id, while monsters and bosses are matched by res_id further down.
        // The order of the tests matters: a look listed as a hero stays one even if a dungeon row
        // also uses its res_id.
        int ni = idx(normalIds, l.id), ui = idx(upgradedIds, l.id), si = idx(specialIds, l.id);
        if (ni >= 0) {
            l.kind = Kind::Hero;
            int n = std::max<int>(1, int(normalIds.size()));
            // Spreads the normal heroes over tiers 0 to 5 by table position. With 12 heroes,
            // position 5 gives 30 / 12 = 2 and position 11 gives 66 / 12 = 5, so reordering that
            // table changes tiers.
            l.tier = std::min(5, ni * 6 / n);
        } else if (ui >= 0) {
            l.kind = Kind::Hero, l.upgraded = true, l.tier = 5;
        } else if (si >= 0) {
            l.kind = Kind::Hero, l.special = true, l.tier = 4;
        } else if (contains(l.name, "boss") || (bossRes.count(l.res_id) && !monsterRes.count(l.res_id))) {
            // A look that also walks the dungeon floors keeps the monster size; raids may still use it.
            l.kind = Kind::Boss;
        } else if (monsterRes.count(l.res_id) || l.job == Job::None || contains(l.name, "monster") ||
                   contains(l.name, "mob")) {
            l.kind = Kind::Monster;
        } else {
            l.kind = Kind::Hero;  // a look nobody references yet: draw it as a plain hero
            l.tier = int(l.seed % 3);
        }
        if (l.kind != Kind::Hero) l.beast = beastFor(l);
        // Reached only by looks found in a hero id list, since the chain above turns other looks
        // without a job into monsters or bosses.
        if (l.kind == Kind::Hero && l.job == Job::None) {
            t.warnings.push_back("hero look without a job, drawn as a warrior: " + l.name);
            l.job = Job::Warrior;
        }
        t.looks.push_back(l);
    }
    if (std::find(t.maps.begin(), t.maps.end(), "StartBG") == t.maps.end()) t.maps.insert(t.maps.begin(), "StartBG");
    return t;
}

}  // namespace artgen
