// Look-ups of the table holders on small tables written in the tests, on CR LF files and on the
// shipped content.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "framework/data/CSVDataManager.h"
#include "framework/data/ReadCSVData.h"
#include "scene/Tables.h"
#include "tables/AllTables.h"

using namespace Tavrin;

namespace {

// Collects messages logged at Error level while it is in scope; other levels are dropped, not
// passed on to the earlier sink. The sink holds this object's address, so a capture must stay
// where it was built, and nested captures must end in reverse order for the right sink to come
// back.
struct ErrorCapture {
    std::vector<std::string> errors;
    engine::Log::Sink previous;
    ErrorCapture() {
        previous = engine::Log::SetSink([this](engine::Log::Level l, const std::string& m) {
            if (l == engine::Log::Level::Error) errors.push_back(m);
        });
    }
    ~ErrorCapture() { engine::Log::SetSink(previous); }
};

// Gives each test its own world and clears the table sources afterwards. Tests install lambdas
// that refer to their own locals, and those locals are gone once the test body returns, so
// TearDown has to drop the lambdas before another test can look anything up.
class Tables : public ::testing::Test {
protected:
    engine::World world;

    // Builds a holder on a fresh object and feeds it text in place of a file. The first row is
    // taken as the header whatever it says, which is why some tests write just "h". The caller
    // must not delete the returned pointer.
    template <class Holder>
    Holder* Make(const std::string& csv) {
        auto* holder = engine::Object::Create(typeid(Holder).name())->AddComponent<Holder>();
        holder->LoadRows(ZuvFramework::ReadCSVData::SplitRows(csv));
        return holder;
    }
    void TearDown() override { TableContext::Reset(); }
};

// 6 Normal and 2 Upgradable kinds, then the 2 upgraded forms.
const char* kCharacters =
    "id,type,char_id,price,after_upgrade_price,trans_price,after_upgrade_trans_price\n"
    "1,Normal,1001,50,60,10,12\n"
    "2,Normal,1002,70,80,14,16\n"
    "3,Normal,1003,90,100,18,20\n"
    "4,Normal,1004,110,120,22,24\n"
    "5,Normal,1005,130,140,26,28\n"
    "6,Normal,1006,150,160,30,32\n"
    "7,Upgradable,1007,170,180,34,36\n"
    "8,Upgradable,1008,190,200,38,40\n"
    "9,Upgraded,1107,0,1000,0,500\n"
    "10,Upgraded,1108,0,2000,0,900\n";

// The first argument picks the column (0 the base price, other values the after-upgrade one), the
// second is a zero-based row and the third a zero-based level. The result is the column value
// times level + 1.
TEST_F(Tables, CharacterPricesScaleByLevelAndSaturate) {
    auto* t = Make<CSVCharacterTable>(kCharacters);
    EXPECT_EQ(t->ReturnPriceByLevel(0, 2, 0), 90);        // level 0: the step itself
    EXPECT_EQ(t->ReturnPriceByLevel(1, 2, 2), 3 * 100);   // changed form: after_upgrade_price
    // Row index 7 is id 8, whose trans_price is 38, so level 4 gives 5 * 38 = 190. The next line
    // passes 2 rather than 1 to show that another non-zero value also selects the after-upgrade
    // column, giving 5 * 40 = 200.
    EXPECT_EQ(t->ReturnTransPriceByLevel(0, 7, 4), 5 * 38);
    EXPECT_EQ(t->ReturnTransPriceByLevel(2, 7, 4), 5 * 40);
    // 190 * (1 + 20 000 000) passes 32 bits: the price saturates instead of wrapping negative.
    EXPECT_EQ(t->ReturnPriceByLevel(0, 7, 20'000'000), INT32_MAX);
    // The result is the id column, not a row index, and the search also covers the Upgraded rows:
    // 1108 stands in the row with id 10.
    EXPECT_EQ(t->ReturnIDByCharID(1108), 10);
    ErrorCapture log;
    EXPECT_EQ(t->ReturnIDByCharID(4242), 0);
    EXPECT_EQ(t->ReturnPriceByLevel(0, 10, 1), 0);  // beyond the table
    EXPECT_EQ(log.errors.size(), 2u);
}

// The grade is a zero-based row and attack and health grow as value * (level + 1): attack 14 at
// level 1 is 28, health 84 at level 2 is 252. Attack speed ignores the level, and kinds with no
// column in this table read as 0.
TEST_F(Tables, StatusValuesScaleByLevelExceptAttackSpeed) {
    auto* t = Make<CSVCharacterStatusTable>("id,atk,aspd,health\n1,10,1.5,84\n2,14,1.25,72\n");
    struct Case {
        StatusType type;
        int grade, level;
        float want;
    } cases[] = {
        {StatusType::Attack, 1, 0, 14},       {StatusType::Attack, 1, 1, 28},
        {StatusType::MaxHealth, 0, 2, 252},   {StatusType::Health, 0, 2, 252},
        {StatusType::AttackSpeed, 1, 50, 1.25f}, {StatusType::Mana, 1, 3, 0},
        {StatusType::MaxMana, 0, 3, 0},       {StatusType::Critical, 0, 3, 0},
        {StatusType::CriticalDamageRate, 0, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(t->ReturnStatusValue(c.type, c.grade, c.level), c.want)
            << ZuvFramework::EnumName(c.type) << " grade " << c.grade << " level " << c.level;
    // The direct getters must follow the same rule as ReturnStatusValue: 10 * 100 = 1000 for
    // attack, 72 * 4 = 288 for health, and an unchanged 1.5 for attack speed even at level 99.
    EXPECT_FLOAT_EQ(t->ReturnAtkByLevel(0, 99), 1000);
    EXPECT_FLOAT_EQ(t->ReturnHPByLevel(1, 3), 288);
    EXPECT_FLOAT_EQ(t->ReturnAspdByLevel(0, 99), 1.5f);
}

// The appearance_level values 5, 10 and 15 set the borders for the grade look-up below, so
// changing them means changing the expected pairs too.
const char* kSpecials =
    "id,atk,aspd,health,char_id,price,trans_price,appearance_level,probability,max_probability,upgrade_probability\n"
    "1,59,0.9,494,1061,30,60,5,1,20,0.25\n"
    "2,130,0.95,659,1062,44,88,10,1,20,0.25\n"
    "3,374,1.2,1260,1063,63,126,15,1,20,0.25\n";

TEST_F(Tables, SpecialHeroForAMergeGrade) {
    auto* t = Make<CSVSpecialCharacterTable>(kSpecials);
    // The wanted index is that of the first row whose appearance_level is strictly above the
    // grade. Grade 4 is below 5 and gives row 0; grade 5 is not below 5, so it moves on to row 1.
    // From grade 15 no row is left and the answer is -1.
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {4, 0}, {5, 1}, {9, 1}, {10, 2}, {14, 2}, {15, -1}, {40, -1}};
    for (auto [grade, want] : cases) EXPECT_EQ(t->ReturnIdxByGrade(grade), want) << "grade " << grade;
    EXPECT_EQ(t->List_SpecialCharacterTable()[0].my_data_count, 4);
    // Special heroes have a single price column, so the arguments are just row and level: row 1 at
    // level 2 costs 3 * 44 = 132.
    EXPECT_EQ(t->ReturnPriceByLevel(1, 2), 3 * 44);
    EXPECT_EQ(t->ReturnTransPriceByLevel(2, 0), 126);
    EXPECT_FLOAT_EQ(t->ReturnHPByLevel(0, 1), 988);
    EXPECT_FLOAT_EQ(t->ReturnAspdByLevel(2, 7), 1.2f);
    EXPECT_EQ(t->ReturnIDByCharID(1063), 3);
}

TEST_F(Tables, NormalCharacterBeforeAndAfterEvolution) {
    auto* t = Make<CSVCharacterTable>(kCharacters);
    // The ten rows are split on loading: the length counts the 6 Normal and 2 Upgradable kinds,
    // and the 2 Upgraded forms go to a list of their own. Indices passed to ReturnNormalCharacter
    // therefore run from 0 to 7.
    ASSERT_EQ(t->ReturnLength(), 8);
    ASSERT_EQ(t->List_upgraded_CharacterTable().size(), 2u);
    std::vector<int32_t> upgraded(8, 0);
    // The source reads the vector by reference, so later writes to it show at the next look-up
    // without loading the table again.
    TableContext::SetUpgradedLevelSource([&](int32_t idx) { return upgraded[static_cast<size_t>(idx)]; });

    EXPECT_EQ(t->ReturnNormalCharacter(7)->char_id, 1008);
    EXPECT_EQ(t->ReturnNormalCharacter(6)->char_id, 1007);
    upgraded[7] = 1;
    // Forms are paired with kinds by order, not by id. Index 7 is the second Upgradable row, after
    // 6 Normal rows and one Upgradable, so it takes the second entry of the upgraded list.
    EXPECT_EQ(t->ReturnNormalCharacter(7)->char_id, 1108);  // the second upgraded form
    EXPECT_EQ(t->ReturnNormalCharacter(6)->char_id, 1007);  // kind 6 is not changed
    // A Normal kind has no form: a stray non-zero entry changes nothing.
    upgraded[3] = 5;
    EXPECT_EQ(t->ReturnNormalCharacter(3)->char_id, 1004);

    ErrorCapture log;
    // Both bad indices must be turned away before the level source is asked, because the lambda
    // would read outside its 8 entries. Each one logs a single error.
    EXPECT_EQ(t->ReturnNormalCharacter(8), nullptr);
    EXPECT_EQ(t->ReturnNormalCharacter(-1), nullptr);
    EXPECT_EQ(log.errors.size(), 2u);
}

TEST_F(Tables, UpgradableWithoutItsFormIsALoggedNull) {
    // One Upgradable row but its Upgraded form is missing: the change cannot be found.
    auto* t = Make<CSVCharacterTable>(
        "h\n1,Normal,1001,1,1,1,1\n2,Upgradable,1002,1,1,1,1\n");
    // The source reports a change for every index, which forces the look-up of a form the table
    // does not hold.
    TableContext::SetUpgradedLevelSource([](int32_t) { return 1; });
    ErrorCapture log;
    EXPECT_EQ(t->ReturnNormalCharacter(1), nullptr);
    EXPECT_EQ(log.errors.size(), 1u);
}

// The space after "Archer" and the small letter in "warrior" are deliberate: the enumeration test
// depends on them, so they must not be tidied.
const char* kLooks =
    "id,res_id,res_name,bullet_id,job,race,scale_factor,ui_scale_factor,position_y,ui_position_y\n"
    "1001,1001,HeroSquire01,0,Warrior,Human,1,1,0,0\n"
    "1002,1002,HeroSlinger01,2,Archer ,Human,1.5,1,0.25,0\n"
    "2001,2001,MonSlime01,0,warrior,Devil,0.8,1,0,0\n";

TEST_F(Tables, CachedLookUpsRememberUnknownKeys) {
    auto* t = Make<CSVCharacterResourcesTable>(kLooks);
    EXPECT_EQ(t->ReturnCharacterResourceInfoByResName("MonGhost01"), nullptr);
    // The map is filled on demand, and a miss is stored as a null entry under the unknown key. The
    // size check further down shows that asking again adds no second entry and that known names
    // are not loaded in advance.
    ASSERT_EQ(t->Dic_CharacterResourceInfoByResName().count("MonGhost01"), 1u);
    EXPECT_EQ(t->Dic_CharacterResourceInfoByResName().at("MonGhost01"), nullptr);
    EXPECT_EQ(t->ReturnCharacterResourceInfoByResName("MonGhost01"), nullptr);
    EXPECT_EQ(t->Dic_CharacterResourceInfoByResName().size(), 1u);

    const CharacterResourceInfo* slime = t->ReturnCharacterResourceInfoByResID(2001);
    ASSERT_NE(slime, nullptr);
    EXPECT_EQ(slime->res_name, "MonSlime01");
    // Comparing addresses, not contents, shows that repeated look-ups hand out the same row.
    EXPECT_EQ(t->ReturnCharacterResourceInfoByResID(2001), slime);
    EXPECT_EQ(t->ReturnCharacterResourceInfoByCharID(77), nullptr);
    // at() throws for an absent key, so this line also proves that the miss for 77 was stored.
    EXPECT_EQ(t->Dic_CharacterResourceInfoByCharID().at(77), nullptr);
    EXPECT_EQ(t->ReturnCharacterResourceInfoByResName("HeroSquire01")->id, 1001);
    EXPECT_EQ(t->ReturnCharacterResourceInfoByResName("herosquire01"), nullptr);  // case-sensitive

    EXPECT_EQ(t->ReturnBulletIDByResID(1002), 2);
    EXPECT_FLOAT_EQ(t->ReturnScaleFactorByResID(1002), 1.5f);
    EXPECT_FLOAT_EQ(t->ReturnPositionYByResID(1002), 0.25f);
    EXPECT_EQ(t->ReturnResNameByID(2001), "MonSlime01");
    ErrorCapture log;
    // Unlike the row look-ups, which return null, the single-value getters have to return
    // something usable for an unknown key: 0 or an empty string, with one logged error for each
    // call.
    EXPECT_EQ(t->ReturnBulletIDByResID(9999), 0);
    EXPECT_EQ(t->ReturnResNameByResID(9999), "");
    EXPECT_EQ(log.errors.size(), 2u);
}

TEST_F(Tables, PaddedOrMiscasedEnumerationNamesReadAsZero) {
    auto* t = Make<CSVCharacterResourcesTable>(kLooks);
    EXPECT_EQ(t->ReturnStatusJobByID(1001), StatusJob::Warrior);
    EXPECT_EQ(t->ReturnStatusJobByID(1002), StatusJob::None);  // "Archer " with a trailing space
    EXPECT_EQ(t->ReturnStatusJobByID(2001), StatusJob::None);  // "warrior"
    // The same row has a job name that could not be matched, yet its race is read correctly: a bad
    // enumeration name affects its own field and does not drop the row.
    EXPECT_EQ(t->List_CharacterResourceInfo()[2].e_StatusRace, StatusRace::Devil);
}

// Each cell joins a style and a name with '_'. Row 2 has cells with more than two parts, and row 3
// has one with no separator, which is what ends the loading.
const char* kNames =
    "id,char_id,KOR,USA,JPN\n"
    "1,1001,신참_종자,Brave_Knight,新米_従者\n"
    "2,1002,a_b_c,Odd__,x_y\n"
    "3,1003,신참_투석병,NoSeparator,x_y\n"
    "4,1004,a_b,c_d,e_f\n";

TEST_F(Tables, NamesSplitIntoStyleAndNameAndABadCellStopsTheTable) {
    ErrorCapture log;
    auto* t = Make<CSVCharacterNameTable>(kNames);
    ASSERT_EQ(t->ReturnLength(), 2);  // row 3 has a name without '_': it and row 4 are dropped
    EXPECT_EQ(log.errors.size(), 1u);

    int32_t language = 1;
    // The language is asked for at each look-up, so changing the local switches the text at once.
    // The numbers follow the header order: 0 is KOR, 1 is USA, 2 is JPN.
    TableContext::SetLanguageSource([&] { return language; });
    // "Brave_Knight" is split at '_': the full name joins the first two parts with a space, and
    // the short name is the second part alone.
    EXPECT_EQ(t->ReturnCharacterFullName(1001), "Brave Knight");
    EXPECT_EQ(t->ReturnCharacterOnlyName(1001), "Knight");
    language = 0;
    EXPECT_EQ(t->ReturnCharacterFullName(1001), "신참 종자");
    language = 1;
    EXPECT_EQ(t->ReturnCharacterOnlyName(1002), "");  // "Odd__": parts "Odd", "", ""
    language = 0;
    EXPECT_EQ(t->ReturnCharacterFullName(1002), "a b");  // further parts ignored

    // The list still holds the error from loading the table, so it is emptied to let the count
    // below cover just the two failed look-ups.
    log.errors.clear();
    language = 7;  // a language the row has no cell for
    EXPECT_EQ(t->ReturnCharacterOnlyName(1001), "");
    EXPECT_EQ(t->ReturnCharacterOnlyName(1004), "");  // dropped row
    EXPECT_EQ(log.errors.size(), 2u);
    EXPECT_EQ(t->Dic_CharacterNameTable_by_char_id().at(1004), nullptr);
}

TEST_F(Tables, DungeonSlotsLengthAndDroppedCells) {
    // Each floor has three slots stored as neighbouring cells, an id followed by its rates. In the
    // first row slot 0 is 2001 with 1.6_1_1.4, which splits into the three floats 1.6, 1 and 1.4.
    const char* floors =
        "h\n"
        "1,MapMeadow01,0,2001,1.6_1_1.4,2002,2_1_2,2003,2.5_1_3,27,1,2\n"
        "2,MapMeadow01,1,2004,1_1_1,2005,1.2_1_1.3,2006,3_1_4,30,1,2\n";
    auto* t = Make<CSVDungeonTable>(floors);
    EXPECT_EQ(t->ReturnLength(), 2);
    EXPECT_EQ(t->ReturnMonsterIDByIndex(1, 2), 2006);
    EXPECT_EQ(t->ReturnMonsterIDByIndex(1, 1), 2005);
    EXPECT_EQ(t->ReturnMonsterIDByIndex(1, 0), 2004);
    EXPECT_EQ(t->ReturnMonsterIDByIndex(1, 7), 2004);  // any other slot reads slot 0
    EXPECT_EQ(t->ReturnMonsterValueRateByIndex(0, 2), (std::vector<float>{2.5f, 1, 3}));
    EXPECT_EQ(t->ReturnMonsterValueRateByIndex(0, -3), (std::vector<float>{1.6f, 1, 1.4f}));
    // The raw cells of a floor are emptied once its fields are filled, so code must use the parsed
    // fields after loading. Bullet rows behave differently and keep theirs.
    EXPECT_TRUE(t->List_DungeonInfo()[0].MyData().empty());
    ErrorCapture log;
    EXPECT_EQ(t->ReturnMonsterIDByIndex(2, 0), 0);  // index 2 is past the last floor
    EXPECT_TRUE(t->ReturnMonsterValueRateByIndex(2, 0).empty());
    EXPECT_EQ(log.errors.size(), 2u);
}

TEST_F(Tables, CachedLengthOfAnEmptyTableIsRecomputed) {
    auto* t = Make<CSVBossDungeonTable>("header only\n");
    // This call has to come before the second load: it gives the holder the chance to remember a
    // length of 0, which must not survive once rows arrive.
    EXPECT_EQ(t->ReturnLength(), 0);
    t->LoadRows(ZuvFramework::ReadCSVData::SplitRows(
        "h\n1,Normal,MapHills01,7,1083_1084_1085,BossOgre01,122,2.47_1_12,14600,40,80,1,0,729,1,4\n"));
    EXPECT_EQ(t->ReturnLength(), 1);
    const BossDungeonInfo* raid = t->ReturnBossDungeonInfo(0);
    ASSERT_NE(raid, nullptr);
    // A cell can hold several ids joined by '_', and they keep their order in the list.
    EXPECT_EQ(raid->boss_id, (std::vector<int32_t>{1083, 1084, 1085}));
    EXPECT_EQ(raid->e_StatusStageType, StatusStageType::Normal);
    EXPECT_TRUE(raid->MyData().empty());
}

TEST_F(Tables, ListCellWithABadEntryStopsTheTable) {
    ErrorCapture log;
    // Names and numbers are treated differently. "Bogus" in row 2 is accepted without an error,
    // while "10_3x" in row 3 is not a list of numbers and ends the loading, so the well-formed row
    // 4 is lost as well.
    auto* t = Make<CSVQuestTable>(
        "h\n"
        "1,Quest,BattleCount,10_30,ManaStone_Gold,20_30\n"
        "2,Mission,KillMonster,5,Bogus,7\n"
        "3,Quest,CreateHeroCount,10_3x,Gold_Gold,1_2\n"
        "4,Quest,CombineHeroCount,1,Gold,1\n");
    ASSERT_EQ(t->ReturnLength(), 2);
    EXPECT_EQ(log.errors.size(), 1u);
    // The length of 2 is made up of one Quest row and one Mission row, and each kind is also
    // reachable through its own count and list.
    EXPECT_EQ(t->ReturnQuestLength(), 1);
    EXPECT_EQ(t->ReturnMissionLength(), 1);
    EXPECT_EQ(t->List_mission_QuestInfo()[0]->list_e_StatusItemType,
              (std::vector<StatusPriceType>{StatusPriceType::Gold}));  // unknown currency reads as Gold
}

TEST_F(Tables, GameTextLineBreaksAndLanguages) {
    // After C++ escaping, the USA cell holds a backslash followed by n, which the table turns into
    // a line break. The third text holds two backslashes and an n: just the last pair is replaced
    // and the first backslash stays.
    auto* t = Make<CSVGameTextTable>(
        "h\n0,GAME_START,시작,Tap\\nto start,Stop\\\\n\n1,DUNGEON_STAGE,던전,Dungeon\n");
    TableContext::SetLanguageSource([] { return 1; });
    EXPECT_EQ(t->ReturnTextData(StatusGameTextType::GAME_START), "Tap\nto start");
    // An explicit second argument overrides the language source, which still answers 1 here.
    EXPECT_EQ(t->ReturnTextData(StatusGameTextType::GAME_START, 2), "Stop\\\n");
    EXPECT_EQ(t->ReturnTextData(StatusGameTextType::DUNGEON_STAGE, 0), "던전");
    ErrorCapture log;
    EXPECT_EQ(t->ReturnTextData(StatusGameTextType::BOSS_STAGE), "");
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(Tables, TextHelpersUseTheGameTexts) {
    std::string csv = "h\n";
    // Each game text gets one row, and its text in language 1 is "T" plus its own number. A
    // helper's result thus tells exactly which text it asked for.
    for (int i = 0; i < kGameTextTypeCount; ++i)
        csv += std::to_string(i) + "," +
               std::string(ZuvFramework::EnumName(static_cast<StatusGameTextType>(i))) + ",k,T" + std::to_string(i) +
               "\n";
    // The returned pointer is not needed, since the helpers find the table by themselves.
    Make<CSVGameTextTable>(csv);
    TableContext::SetLanguageSource([] { return 1; });
    auto text = [](StatusGameTextType g) { return "T" + std::to_string(static_cast<int>(g)); };
    TavrinTexts* tx = TavrinTexts::Instance();
    EXPECT_EQ(tx->ReturnArtifactStatusType(StatusArtifactStatusType::Count), text(StatusGameTextType::STATUS_COUNT));
    EXPECT_EQ(tx->ReturnArtifactStatusType(StatusArtifactStatusType::Second), text(StatusGameTextType::STATUS_SECONDS));
    EXPECT_EQ(tx->ReturnArtifactStatusType(StatusArtifactStatusType::Percent), "%");
    EXPECT_EQ(tx->ReturnPurchaseItemType(StatusPriceType::Money), text(StatusGameTextType::GOLD));
    EXPECT_EQ(tx->ReturnPurchaseItemType(StatusPriceType::Jewel), text(StatusGameTextType::CASH));
    EXPECT_EQ(tx->ReturnPurchaseItemType(StatusShopItem::ManaStone), text(StatusGameTextType::MANA_STONE));
    // Value 0 is handled differently by the two helpers: as a purchase currency it falls back to
    // the gold text, as an item it gives an empty string.
    EXPECT_EQ(tx->ReturnPurchaseItemType(static_cast<StatusShopItem>(0)), text(StatusGameTextType::GOLD));
    EXPECT_EQ(tx->ReturnItemType(static_cast<StatusShopItem>(0)), "");
    EXPECT_EQ(tx->ReturnItemType(StatusShopItem::Jewel), text(StatusGameTextType::CASH));
    EXPECT_EQ(TavrinGameConstants::ReturnSpriteResourcesName(StatusPriceType::Money), "Gold01");
    EXPECT_EQ(TavrinGameConstants::ReturnSpriteResourcesName(StatusPriceType::ManaStone), "ManaStone");
}

TEST_F(Tables, ArtifactValueByLevelAndNotGainedRows) {
    auto* t = Make<CSVArtifactTable>(
        "h\n"
        "1,Normal_Attack,Item,Percent,ItemSword01,4,2.5,150,Gold,500\n"
        "2,Normal_Health,Artifact,Percent,ArtAmulet01,0,2,150,Gold,500\n"
        "3,Normal_Damage_Reduce,Artifact,Percent,ArtRing01,1,1,50,ManaStone,30\n");
    // Both sources index these vectors without a check, so the holder may ask just for 0, 1 and 2.
    std::vector<int32_t> level(3, 0), amount(3, 0);
    TableContext::SetArtifactLevelSource([&](int32_t t) { return level[static_cast<size_t>(t)]; });
    TableContext::SetArtifactAmountSource([&](int32_t t) { return amount[static_cast<size_t>(t)]; });
    EXPECT_FLOAT_EQ(t->ReturnArtifactValue(StatusArtifactType::Normal_Attack), 4);
    level[0] = 3;
    // The value is base plus level times step: 4 + 3 * 2.5 = 11.5 at level 3. The next-level
    // getter adds one more step and gives 14 without changing the stored level.
    EXPECT_FLOAT_EQ(t->ReturnArtifactValue(StatusArtifactType::Normal_Attack), 4 + 3 * 2.5f);
    EXPECT_FLOAT_EQ(t->ReturnArtifactValueNextLevel(StatusArtifactType::Normal_Attack), 4 + 4 * 2.5f);
    EXPECT_EQ(t->ReturnPriceByLevel(2, 4), 150);

    // Owning row 1 leaves row 2 as the one candidate of kind Artifact. Row 0 is not owned either,
    // but its kind is Item, so it must never be offered. The call is repeated so that a pick
    // varying between calls would show.
    amount[1] = 1;
    EXPECT_TRUE(t->IsExistNotGainedArtifact(StatusArtifactItemType::Artifact));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(t->ReturnNotGainedArtifact(StatusArtifactItemType::Artifact)->e_StatusArtifactType,
                  StatusArtifactType::Normal_Damage_Reduce);
    // Any amount above zero counts as gained, not just 1. With nothing left the pick returns null
    // and logs an error, so callers should ask IsExistNotGainedArtifact first.
    amount[2] = 2;
    EXPECT_FALSE(t->IsExistNotGainedArtifact(StatusArtifactItemType::Artifact));
    ErrorCapture log;
    EXPECT_EQ(t->ReturnNotGainedArtifact(StatusArtifactItemType::Artifact), nullptr);
    EXPECT_FLOAT_EQ(t->ReturnArtifactValue(StatusArtifactType::Job_Thief), 0);  // no such row
    EXPECT_EQ(log.errors.size(), 2u);
}

// Each text names its language by letter and its row by zero-based index, so "u1" is the USA text
// of the second tip. The last row stops after USA on purpose, to exercise the fallback.
const char* kTips =
    "id,KOR,USA,JPN,RUS,GER,IND\n"
    "1,k0,u0,j0,r0,g0,i0\n"
    "2,k1,u1,j1,r1,g1,i1\n"
    "3,k2,u2\n";

TEST_F(Tables, RandomTipNeverRepeatsTheShownTip) {
    auto* t = Make<CSVTipTextTable>(kTips);
    TableContext::SetLanguageSource([] { return 1; });
    // A fixed seed makes the sequence of picks the same on each run, so the checks that every tip
    // turns up cannot fail by chance.
    engine::Random::InitState(7);
    int32_t tip = 1;
    std::set<int32_t> seen;
    for (int i = 0; i < 300; ++i) {
        const int32_t before = tip;
        // The argument works both ways: it brings in the tip now shown, which is excluded from the
        // pick, and carries out the index of the new one.
        const std::string text = t->ReturnRandomText(tip);
        ASSERT_NE(tip, before);
        ASSERT_GE(tip, 0);
        ASSERT_LT(tip, 3);
        EXPECT_EQ(text, "u" + std::to_string(tip));
        seen.insert(tip);
    }
    EXPECT_EQ(seen.size(), 3u);

    // From tip 1 the pick is 0 or 2, both reachable.
    std::set<int32_t> fromOne;
    for (int i = 0; i < 100; ++i) {
        int32_t shown = 1;
        t->ReturnRandomText(shown);
        fromOne.insert(shown);
    }
    EXPECT_EQ(fromOne, (std::set<int32_t>{0, 2}));
}

TEST_F(Tables, TipsInEveryLanguageAndTinyTipTables) {
    auto* t = Make<CSVTipTextTable>(kTips);
    int32_t language = 0;
    TableContext::SetLanguageSource([&] { return language; });
    EXPECT_EQ(t->ReturnTextData(0), "k0");
    language = 5;
    EXPECT_EQ(t->ReturnTextData(1), "i1");  // its own column
    EXPECT_EQ(t->ReturnTextData(2), "u2");  // a row without that column shows the USA text
    // The parsed row keeps just the first two languages, even though this row has six. Code that
    // reads list_tip_text directly must not index it by language; ReturnTextData is the way to the
    // others.
    EXPECT_EQ(t->List_TipTextInfo()[0].list_tip_text, (std::vector<std::string>{"k0", "u0"}));

    auto* one = Make<CSVTipTextTable>("h\n1,k,u\n");
    // With a single tip there is nothing else to change to, so the rule against repeating gives
    // way and the same tip is returned.
    int32_t tip = 0;
    EXPECT_EQ(one->ReturnRandomText(tip), "u");
    EXPECT_EQ(tip, 0);
    auto* none = Make<CSVTipTextTable>("h\n");
    // On an empty table the caller's index must be left as it was, here 4, and the text is empty.
    tip = 4;
    EXPECT_EQ(none->ReturnRandomText(tip), "");
    EXPECT_EQ(tip, 4);
}

// A field that cannot be used keeps its default and the rest are still read. Three problems are
// expected, for the wrong kind, the fraction and the overflow; the absent field adds none.
TEST(ValueDataTest, MissingAndWrongFieldsKeepTheirDefaults) {
    std::vector<std::string> problems;
    ValueData v = ValueData::FromJson(
        R"({"heal_multiply_value": 0.5, "max_battle_buff_count": "three", "expansion_locker_price": 30,
            "monster_kill_score": 1.5, "upgrade_added_level": 9999999999, "link": "https://x.example"})",
        &problems);
    EXPECT_FLOAT_EQ(v.heal_multiply_value, 0.5f);
    EXPECT_EQ(v.expansion_locker_price, 30);
    EXPECT_EQ(v.link, "https://x.example");
    EXPECT_EQ(v.max_battle_buff_count, 3);     // wrong kind
    EXPECT_EQ(v.monster_kill_score, 1);        // not a whole number
    EXPECT_EQ(v.upgrade_added_level, 1);       // beyond 32 bits
    EXPECT_FLOAT_EQ(v.prob_chest_manastone, 10);  // missing
    EXPECT_EQ(problems.size(), 3u);

    problems.clear();
    // Text that does not parse gives an object made wholly of defaults and a single problem, so
    // the caller always gets usable values.
    ValueData broken = ValueData::FromJson("{not json", &problems);
    EXPECT_FLOAT_EQ(broken.default_boss_attack_speed, 3);
    EXPECT_EQ(problems.size(), 1u);
    // The names are listed in a fixed order, so adding, removing or moving a field at either end
    // means updating these three lines.
    EXPECT_EQ(ValueData::FieldNames().size(), 28u);
    EXPECT_EQ(ValueData::FieldNames().front(), "default_monster_attack_speed");
    EXPECT_EQ(ValueData::FieldNames().back(), "help_url");
}

TEST(AIDataTest, ResetZeroesRunTimeValuesAndReadsNames) {
    std::string error;
    // Enumerations may be given by name or by number: timing 5 is read as AtStart. The "note" key
    // is accepted as a remark, and fields the second step leaves out are not errors.
    auto steps = AIData::ListFromJson(nlohmann::json::parse(
        R"([{"e_StatusAICheckTiming":"Time","e_StatusAIType":"Summon","timing_value":5,
             "arr_skill_value":[3,2001],"arr_user_value":[1,2,3],"now_timing_value":4,
             "note":"a comment"},
            {"e_StatusAICheckTiming":5,"e_StatusAIType":"Rush"}])"),
        &error);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].e_StatusAICheckTiming, StatusAICheckTiming::Time);
    EXPECT_EQ(steps[1].e_StatusAICheckTiming, StatusAICheckTiming::AtStart);
    EXPECT_EQ(steps[1].e_StatusAIType, StatusAIType::Rush);
    // The reset clears the values that change while a fight runs but keeps the length of
    // arr_user_value, so indices into it stay valid. The configured arr_skill_value is left alone.
    steps[0].ResetAIData();
    EXPECT_EQ(steps[0].arr_user_value, (std::vector<float>{0, 0, 0}));
    EXPECT_FLOAT_EQ(steps[0].now_timing_value, 0);
    EXPECT_EQ(steps[0].arr_skill_value, (std::vector<float>{3, 2001}));
    EXPECT_TRUE(error.empty()) << error;
}

// A misspelt name must never become value 0 (timing All is harmless, but action 0 is Summon): the
// step is reported, made inert, and keeps its index so the steps after it keep theirs.
TEST(AIDataTest, UnknownNamesAreReportedAndTheStepNeverFires) {
    // Each case has one bad name and the start of the message it must cause. They cover misspelt
    // names, a number that is no known action, and a leading space, since names must match
    // exactly.
    struct Case {
        const char* step;
        const char* message;
    } cases[] = {
        {R"({"e_StatusAICheckTiming":"Tiem","e_StatusAIType":"Rush"})", "step 0: e_StatusAICheckTiming 'Tiem'"},
        {R"({"e_StatusAICheckTiming":"Time","e_StatusAIType":"Sumon","timing_value":5})",
         "step 0: e_StatusAIType 'Sumon'"},
        {R"({"e_StatusAICheckTiming":"Time","e_StatusAIType":42,"timing_value":5})", "step 0: e_StatusAIType 42"},
        {R"({"e_StatusAICheckTiming":" Time","e_StatusAIType":"Rush"})", "step 0: e_StatusAICheckTiming ' Time'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        // A correct step is added after the bad one to check that it is still found at index 1.
        auto list = nlohmann::json::parse(std::string("[") + c.step + R"(,{"e_StatusAICheckTiming":"AtStart",
            "e_StatusAIType":"Unmoved"}])");
        auto steps = AIData::ListFromJson(list, &problems);
        ASSERT_EQ(steps.size(), 2u) << c.step;
        // The bad step ends up with timing All even where its own timing was valid, as in the
        // second and third cases; that is what keeps it from firing.
        EXPECT_EQ(steps[0].e_StatusAICheckTiming, StatusAICheckTiming::All) << c.step;
        EXPECT_EQ(steps[1].e_StatusAIType, StatusAIType::Unmoved) << c.step;
        ASSERT_EQ(problems.size(), 1u) << c.step;
        // rfind with position 0 tests whether the message starts with the expected text, leaving
        // its ending free to change.
        EXPECT_EQ(problems[0].rfind(c.message, 0), 0u) << problems[0];
    }
    std::vector<std::string> problems;
    // A misspelt key is reported as well as a misspelt value; otherwise the intended timing would
    // be lost without a sign.
    AIData::FromJson(nlohmann::json::parse(R"({"e_StatusAIType":"Grown","timing_vlaue":5})"), &problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("timing_vlaue"), std::string::npos);
}

// Roots and the reader's kept files are process-wide: each test below sets and restores them.
struct RootsGuard {
    // These members are initialised before the constructor body runs, so they hold the roots that
    // were in force before the change.
    std::string asset = engine::Resources::AssetRoot(), gen = engine::Resources::GenRoot();
    explicit RootsGuard(const std::string& root) {
        engine::Resources::SetRoots(root, gen);
        // Both stores must be emptied after the roots change, or a file read under the earlier
        // root could still be served under the new one. The destructor does the same on the way
        // back.
        engine::Resources::ClearCache();
        ZuvFramework::ReadCSVData::ResetForRestart();
    }
    ~RootsGuard() {
        engine::Resources::SetRoots(asset, gen);
        engine::Resources::ClearCache();
        ZuvFramework::ReadCSVData::ResetForRestart();
    }
};

TEST_F(Tables, CrLfRowsKeepTheirCarriageReturn) {
    RootsGuard roots(TAVRIN_TEST_DATA_DIR "/tables/crlf");
    ErrorCapture log;
    // These holders read through LoadTableData instead of Make, so the real path from file to rows
    // is tested, line endings included.
    auto* monsters = engine::Object::Create("m")->AddComponent<CSVMonsterTable>();
    auto* bullets = engine::Object::Create("b")->AddComponent<CSVBulletTable>();
    monsters->LoadTableData();
    bullets->LoadTableData();
    // Numbers at the end of a row convert despite the CR; the blank "\r" line stops the table.
    ASSERT_EQ(monsters->ReturnLength(), 2);
    EXPECT_FLOAT_EQ(monsters->ReturnMonsterInfo(1)->gained_gold, 10);
    // The count covers both files, so the blank monster line is the one error: a name spoilt by
    // the CR is not logged.
    EXPECT_EQ(log.errors.size(), 1u);
    // A name at the end of a row keeps the CR and reads as the first value.
    ASSERT_EQ(bullets->ReturnLength(), 2);
    EXPECT_EQ(bullets->ReturnBulletInfo(0)->e_StatusDamageType, StatusDamageType::Physical);
    EXPECT_EQ(bullets->ReturnBulletInfo(1)->e_StatusDamageType, StatusDamageType::Physical);
    // The raw cell shows the cause: the text is "Heal" plus the CR, which matches no name.
    EXPECT_EQ(bullets->ReturnBulletInfo(1)->MyData().back(), "Heal\r");
}

// The real scene set-up on the shipped content: the data manager's message loads every holder.
class ShippedTables : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the roots are restored before the world goes
    // away, and TearDown has run before either.
    engine::World world;
    RootsGuard roots{TAVRIN_DEFAULT_ASSET_DIR};
    std::vector<std::string> loadErrors;
    void SetUp() override {
        ErrorCapture log;
        world.BeginBuild();
        engine::Object* manager = engine::Object::Create("CSVDataManager");
        manager->AddComponent<ZuvFramework::CSVDataManager>();
        scene::BuildTableHolders(manager);
        world.EndBuild();
        // The capture ends with this function, so the messages are copied out for the tests to
        // check.
        loadErrors = log.errors;
    }
    void TearDown() override { TableContext::Reset(); }
};

TEST_F(ShippedTables, EveryHolderLoadsItsRows) {
    // The streamed part is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(loadErrors.empty()) << loadErrors.front();
    EXPECT_EQ(CSVCharacterTable::Instance()->ReturnLength(), 50);
    EXPECT_EQ(CSVCharacterTable::Instance()->List_upgradable_CharacterTable().size(), 5u);
    EXPECT_EQ(CSVCharacterTable::Instance()->List_upgraded_CharacterTable().size(), 5u);
    EXPECT_EQ(CSVCharacterStatusTable::Instance()->ReturnLength(), 50);
    EXPECT_EQ(CSVDungeonTable::Instance()->ReturnLength(), 750);
    // Monsters, bullets and tips have lower bounds so that content can be added freely. Tables
    // checked for an exact length, such as those sized by an enumeration count, need this test
    // updated together with the data.
    EXPECT_GE(CSVMonsterTable::Instance()->ReturnLength(), 751);
    EXPECT_GE(CSVBulletTable::Instance()->ReturnLength(), 40);
    EXPECT_EQ(CSVBossDungeonTable::Instance()->ReturnLength(), 16);
    EXPECT_EQ(CSVBossDungeonNameTable::Instance()->ReturnLength(), 16);
    EXPECT_EQ(CSVShopTable::Instance()->ReturnLength(), 9);
    EXPECT_EQ(CSVArtifactTable::Instance()->ReturnLength(), kArtifactTypeCount);
    EXPECT_EQ(CSVArtifactNameTable::Instance()->ReturnLength(), kArtifactTypeCount);
    EXPECT_EQ(CSVQuestTable::Instance()->ReturnLength(), kQuestTypeCount);
    EXPECT_EQ(CSVQuestTable::Instance()->ReturnQuestLength(), 5);
    EXPECT_EQ(CSVQuestNameTable::Instance()->ReturnLength(), kQuestTypeCount);
    EXPECT_GE(CSVTipTextTable::Instance()->ReturnLength(), 12);
    EXPECT_EQ(CSVGameTextTable::Instance()->ReturnLength(), kGameTextTypeCount);
    EXPECT_EQ(TavrinUtility::Instance()->ReturnLengthByPlayerCharacterType(true),
              CSVSpecialCharacterTable::Instance()->ReturnLength());
    EXPECT_NE(CSVCharacterResourcesTable::Instance()->ReturnCharacterResourceInfoByResID(1094), nullptr);
    // Addresses are compared: the manager must point at the shared tuning values, not at a copy of
    // them.
    EXPECT_EQ(ZuvFramework::CSVDataManager::Instance()->m_ValueData, &GameValueData());
}

TEST_F(ShippedTables, EvolutionAndSpecialsOnTheShippedRoster) {
    CSVCharacterTable* t = CSVCharacterTable::Instance();
    const int32_t last = t->ReturnLength() - 1;  // an Upgradable kind
    std::vector<int32_t> upgraded(static_cast<size_t>(t->ReturnLength()), 0);
    TableContext::SetUpgradedLevelSource([&](int32_t idx) { return upgraded[static_cast<size_t>(idx)]; });
    const CharacterTable* before = t->ReturnNormalCharacter(last);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->e_StatusPlayerCharacterType, StatusPlayerCharacterType::Upgradable);
    upgraded[static_cast<size_t>(last)] = 1;
    const CharacterTable* after = t->ReturnNormalCharacter(last);
    ASSERT_NE(after, nullptr);
    // There are as many Upgradable as Upgraded rows and they pair by order, so the last kind must
    // change into the last form.
    EXPECT_EQ(after, t->List_upgraded_CharacterTable().back());
    EXPECT_NE(CSVCharacterResourcesTable::Instance()->ReturnCharacterResourceInfoByCharID(after->char_id), nullptr);

    // Every normal merge grade below the top grades can be offered a special hero.
    CSVSpecialCharacterTable* s = CSVSpecialCharacterTable::Instance();
    // A result of -1 would mean that no special hero is left for that grade, so the shipped rows
    // must reach past grade 39.
    for (int32_t grade = 0; grade < 40; ++grade) EXPECT_GE(s->ReturnIdxByGrade(grade), 0) << "grade " << grade;
    // Prices at the top level stay inside 32 bits.
    for (int32_t i = 0; i < t->ReturnLength(); ++i) {
        // Level 98 multiplies the price by 99. A result of INT32_MAX would mean that the price had
        // been capped, so the after-upgrade price must stay below it.
        EXPECT_GT(t->ReturnPriceByLevel(0, i, 98), 0);
        EXPECT_LT(t->ReturnPriceByLevel(1, i, 98), INT32_MAX);
    }
}

TEST_F(ShippedTables, TextsTipsAndNamesInEveryLanguage) {
    int32_t language = 0;
    TableContext::SetLanguageSource([&] { return language; });
    // The loop variable is the same one the source reads, so each pass switches the language for
    // all the tables at once.
    for (language = 0; language < kLanguageCount; ++language) {
        EXPECT_FALSE(CSVGameTextTable::Instance()->ReturnTextData(StatusGameTextType::GAME_START).empty());
        // Index 15 is the last of the 16 raids, so a name table that is too short would show here.
        EXPECT_FALSE(CSVBossDungeonNameTable::Instance()->ReturnBossDungeonName(15).empty());
        EXPECT_FALSE(CSVCharacterNameTable::Instance()->ReturnCharacterOnlyName(
                         CSVCharacterTable::Instance()->List_CharacterTable()[0].char_id).empty());
        int32_t tip = 0;
        const std::string text = CSVTipTextTable::Instance()->ReturnRandomText(tip);
        EXPECT_NE(tip, 0);
        EXPECT_EQ(text, CSVTipTextTable::Instance()->ReturnTextData(tip));
    }
    // The loop leaves the variable one past the last language, so it must be set again. A text
    // different from the USA entry shows that the row has its own column for language 2 and did
    // not fall back.
    language = 2;
    EXPECT_NE(CSVTipTextTable::Instance()->ReturnTextData(0), CSVTipTextTable::Instance()->List_TipTextInfo()[0].list_tip_text[1]);
    // The shipped tuning asset is read whole.
    std::vector<std::string> problems;
    auto text = engine::Resources::LoadText(ValueData::kResourcePath);
    ASSERT_TRUE(text.has_value());
    ValueData::FromJson(*text, &problems);
    EXPECT_TRUE(problems.empty());
}

}  // namespace
