// Reads the shipped tables and turns them into the list of everything artgen must draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

enum class Job { None, Warrior, Fighter, Archer, Magician, Healer, BattleCleric, Thief };
enum class Race { None, Human, God, Devil, Dragon, Satan };
enum class Kind { Hero, Monster, Boss };
enum class Beast {
    Slime, Goblin, Skeleton, Bat, Golem, Mushroom, Ghost, Orc, Wolf, Imp, Dragon, Demon, Lich,
    Beetle, Spider, Scorpion, Hellhound, Boar, Snake, Sandworm, Wyvern, Drake, Harpy, Mummy, Zombie, Yeti,
    FireSpirit, Vampire
};

struct Look {
    std::string name;  // res_name
    int id = 0, res_id = 0, bullet_id = 0;
    Job job = Job::None;
    Race race = Race::None;
    Kind kind = Kind::Hero;
    Beast beast = Beast::Slime;
    int tier = 0;            // 0..5, grandeur of a hero
    bool special = false;    // a special hero
    bool upgraded = false;   // the changed form of an upgradable hero
    uint64_t seed = 0;
};

struct Tables {
    std::vector<Look> looks;               // in resource-table order, unique names
    std::vector<std::string> bullets;      // bullet res_name, table order
    std::vector<std::string> bulletKinds;  // damage type name per bullet
    std::vector<std::string> maps;         // distinct map_res_name of floors and raids
    std::vector<std::string> raidMaps;     // distinct map_res_name of raids (their list rows show a band)
    std::vector<std::string> raidPictures; // boss_ui_res_name values
    std::vector<std::vector<int>> raidLooks; // boss_id (res ids) of the same raid rows
    std::vector<std::string> artifacts;    // artifact res_name, row order
    std::vector<std::string> artifactTypes;
    std::vector<std::string> inputs;       // files that were read
    std::vector<std::string> warnings;
};

// Splits like the game does: LF lines, literal commas, header skipped, empty lines skipped.
std::vector<std::vector<std::string>> readCsv(const std::string& path, bool* ok = nullptr);
// Loads from an asset root (the folder holding _Data/). Missing tables produce warnings, not errors.
Tables loadTables(const std::string& assetRoot);
// Resolves the file of a table key through _Data/Json/JsonCSVDataPath.json, falling back to _Data/CSV/<key>.csv.
std::string tablePath(const std::string& assetRoot, int key, const std::string& keyName);

const char* jobName(Job j);
const char* raceName(Race r);
const char* beastName(Beast b);

}  // namespace artgen
