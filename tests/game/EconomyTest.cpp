// Spending at home in the running game, through the player's taps (the driver's press): hero levels,
// evolution, special heroes, equipment and artifacts with their draw, the shop and the mail box.
#include <string>

#include "RosterTestSupport.h"
#include "engine/Resources.h"
#include "framework/data/ReadCSVData.h"
#include "lang/GlobalLanguageManager.h"
#include "player/GameResourceManager.h"
#include "progression/GameArtifactsStatusManager.h"
#include "progression/HeroStats.h"
#include "roster/HeroStats.h"
#include "roster/RosterCommon.h"
#include "tables/CSVArtifactTable.h"
#include "tables/CSVCharacterTable.h"
#include "tables/CSVShopTable.h"
#include "ui/EconomyPanels.h"
#include "ui/GameUIManager.h"
#include "ui/PopupManager.h"
#include "widgets/Label.h"

namespace {

using rostertest::HomeField;
using Tavrin::GameResourceManager;
using json = nlohmann::ordered_json;

// Reloads a table from its shipped text with one line replaced.
template <class Table>
void ReloadWith(const char* asset, const std::string& line, const std::string& with) {
    // A missing asset turns into empty text, so it fails at the ASSERT below with the wanted line
    // in the message.
    std::string text = engine::Resources::LoadText(asset).value_or("");
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    // The match is the first place where the text occurs, and whatever follows it in the row
    // stays. The line argument may therefore be just the start of a row.
    text.replace(at, line.size(), with);
    Table::Instance()->LoadRows(ZuvFramework::ReadCSVData::SplitRows(text));
}

// Tests here write the player's record or resources directly to set the scene, then act through
// Press and read the result back from Dump and Record. Rows are refreshed when their panel opens,
// so a test that changes the record or a resource by hand calls Open before it looks at them.
class Spending : public HomeField {
  protected:
    GameResourceManager* Res() { return GameResourceManager::Instance(); }
    void Save() { Tavrin::PlayerStatusManager::Instance()->SavePlayerStatus(); }
    // Sets an absolute amount by adding the difference, which may be negative: going from 550 to
    // 539 adds -11.
    void SetGold(int v) { Res()->AddGoldDirectely(v - Res()->Gold()); }
    void SetCash(int v) { Res()->AddCashDirectely(v - Res()->Cash()); }
    void SetMana(int v) { Res()->AddManaStoneDirectely(v - Res()->Mana_Stone()); }
    // Opens bottom panel n (closing whatever is open) as a player would, so its rows refresh.
    void Open(int n) {
        // The result of this press is not checked, so Open also works when no panel is there to
        // close.
        Run("press", {"PanelSub/BackButton"});
        // Run returns an empty string on success and an error text otherwise, so a failed
        // comparison prints the reason. ASSERT leaves Open alone, not the calling test.
        ASSERT_EQ(Run("press", {"BottomButton_" + std::to_string(n)}), "");
        Frames(15);  // the panel has slid in
    }
    std::string Press(const std::string& path) { return Run("press", {path}); }
    json Row(const char* key, size_t i) { return Dump(key).at(i); }
    bool Landed() { return Dump("pickups").empty(); }
    int Artifact(Tavrin::StatusArtifactType t) { return static_cast<int>(t); }
    // Marks a grade as gained once by writing the record itself. at() throws on a grade outside
    // the list instead of writing past its end.
    void Gain(int grade) { Record().list_player_gain_count.at(static_cast<size_t>(grade)) = 1; }
};

TEST_F(Spending, AHeroLevelCostsItsPriceLessTheDiscountAndIsReCheckedOnTheClick) {
    // The two 50s become 100, so the expected prices below do not depend on the shipped numbers.
    ReloadWith<Tavrin::CSVCharacterTable>("_Data/CSV/CSVCharacterTable", "1,Normal,1001,50,50,10,10",
                                          "1,Normal,1001,100,100,10,10");
    Gain(0);
    // Stored levels count from 0, so 4 is shown as Lv.5.
    Record().list_player_level_info[0] = 4;
    // Owned once at level 5: 5 + 5 x 1 = 10 % off.
    const int seal = Artifact(Tavrin::StatusArtifactType::Decrease_Enchant_Price);
    Record().list_artifact_amount[static_cast<size_t>(seal)] = 1;
    Record().list_artifact_level[static_cast<size_t>(seal)] = 5;
    SetGold(1000);
    Open(0);
    EXPECT_EQ(Row("hero_upgrade", 0)["level_label"], "Lv.5");
    // 100 x 5 = 500 at the shown level 5, less 10 % = 450, which leaves 550 of the 1000 gold.
    EXPECT_EQ(Row("hero_upgrade", 0)["price"], "450");
    ASSERT_EQ(Press("HeroRow_0/UpgradeButton"), "");
    EXPECT_EQ(Res()->Gold(), 550);
    EXPECT_EQ(Record().gold, 550) << "saved with the level";
    EXPECT_EQ(Record().list_player_level_info[0], 5);
    EXPECT_EQ(Row("hero_upgrade", 0)["price"], "540") << "100 x 6 less 10 %";

    // Short of the price: the button refuses, and a click that slips through is refused too.
    SetGold(539);
    Open(0);
    EXPECT_EQ(Row("hero_upgrade", 0)["upgrade"], json({{"shown", true}, {"clickable", false}}));
    auto* panel =
        dynamic_cast<Tavrin::Panel_HeroUpgrade*>(Tavrin::GameUIManager::Instance()->arr_UIPanelBase[0]);
    ASSERT_NE(panel, nullptr);
    // Calling the handler directly goes past the button's clickable state, so the handler's own
    // price check is what keeps gold and level as they were.
    panel->list_UIHeroPanel[0]->OnClickUpgradeButton();
    EXPECT_EQ(Res()->Gold(), 539);
    EXPECT_EQ(Record().list_player_level_info[0], 5);
}

TEST_F(Spending, LevelNinetyNineThenMaxOpensTranscendenceOrEvolution) {
    Gain(1);
    Gain(46);
    // The two grades start at the edge: grade 1 is one step short of the stored maximum of 99, and
    // grade 46, which has an evolved form, is already there.
    Record().list_player_level_info[1] = 98;
    Record().list_player_level_info[46] = 99;
    SetGold(100000000);
    SetMana(100000);
    Open(0);
    // Stored 98 shows as Lv.99; the next step stores 99, which shows as Lv.Max and not as Lv.100.
    EXPECT_EQ(Row("hero_upgrade", 1)["level_label"], "Lv.99");
    ASSERT_EQ(Press("HeroRow_1/UpgradeButton"), "");
    json r = Row("hero_upgrade", 1);
    EXPECT_EQ(r["level_label"], "Lv.Max");
    EXPECT_EQ(r["upgrade"]["shown"], false);
    EXPECT_EQ(r["transcendence"], json({{"shown", true}, {"clickable", true}}));
    EXPECT_EQ(r["evolve"]["shown"], false) << "grade 1 has no evolved form";
    const int mana = Res()->Mana_Stone();
    const int tprice = std::stoi(r["trans_price"].get<std::string>());
    ASSERT_EQ(Press("HeroRow_1/TranscendenceButton"), "");
    EXPECT_EQ(Res()->Mana_Stone(), mana - tprice);
    EXPECT_EQ(Record().list_player_transcendence_level_info[1], 1);

    // An upgradable grade at the maximum waits for its evolution: transcendence shown but refused.
    json u = Row("hero_upgrade", 46);
    EXPECT_EQ(u["transcendence"], json({{"shown", true}, {"clickable", false}}));
    EXPECT_EQ(u["evolve"], json({{"shown", true}, {"clickable", true}}));

    // Both maxima: every preview line ends in Max, and the stamp shows.
    Record().list_player_transcendence_level_info[1] = 99;
    Open(0);
    r = Row("hero_upgrade", 1);
    EXPECT_EQ(r["transcendence"]["shown"], false);
    const std::string preview = r["preview"];
    size_t maxes = 0;
    // Counts the preview lines that end in Max. The search resumes one character past the last
    // hit, so no hit is counted twice.
    for (size_t at = preview.find("-> Max\n"); at != std::string::npos; at = preview.find("-> Max\n", at + 1))
        ++maxes;
    EXPECT_EQ(maxes, 3u) << preview;
}

TEST_F(Spending, EvolvingGrade45StartsItAgainAtLevelOneWithNewPricesAndNewLooks) {
    Gain(45);
    Record().list_player_level_info[45] = 99;
    // The order of these calls gives the Hero indexes used below: 0 and 1 are grade 45, and 2 is
    // the special one.
    Make(45, false, -500, 0);
    Make(45, false, 500, 0);
    Make(4, true, 0, 800);  // a special hero: another kind, untouched
    const std::string before = Hero(0)->res_name, special = Hero(2)->res_name;
    Open(0);
    ASSERT_EQ(Press("HeroRow_45/EvolveButton"), "") << "scrolled into view and tapped";
    // Evolution sets the upgraded level to 1 and takes the stored level from 99 back to 0, which
    // the row shows as Lv.1.
    EXPECT_EQ(Record().list_player_upgraded_level_info[45], 1);
    EXPECT_EQ(Record().list_player_level_info[45], 0);
    const json r = Row("hero_upgrade", 45);
    EXPECT_EQ(r["level_label"], "Lv.1");
    EXPECT_EQ(r["price"], "4340000") << "the evolved price column";
    EXPECT_EQ(r["trans_price"], "1940");
    EXPECT_EQ(r["evolve"]["shown"], false);
    EXPECT_NE(r["res_name"], before);
    // Both grade 45 heroes already on the field change their looks at once, and the field dump has
    // to agree with the row.
    EXPECT_EQ(Hero(0)->res_name, r["res_name"].get<std::string>());
    EXPECT_EQ(Hero(1)->res_name, r["res_name"].get<std::string>());
    EXPECT_EQ(Hero(2)->res_name, special);
    const json field = Dump("field");
    EXPECT_EQ(field[0]["res_name"], r["res_name"]);
    EXPECT_EQ(Dump("popups"), json::array({"GetHeroAtFirstPopup"}));
    // Once only: a second evolution is refused.
    EXPECT_FALSE(GM()->UpgradeHero(45));
    EXPECT_FALSE(GM()->UpgradeHero(3)) << "grade 3 is not upgradable";
    EXPECT_EQ(Record().list_player_upgraded_level_info[3], 0);
}

TEST_F(Spending, SpecialLevelsArePaidInManaStonesAndNeverOverdrawn) {
    Record().list_special_player_gain_count[0] = 1;
    Open(1);
    const json r = Row("special_upgrade", 0);
    // The price is read from the row, so the test follows the table. It must be above 1 for price
    // - 1 to be a real amount that still falls short.
    const int price = std::stoi(r["price"].get<std::string>());
    ASSERT_GT(price, 1);
    SetMana(price - 1);
    Open(1);
    EXPECT_EQ(Row("special_upgrade", 0)["upgrade"], json({{"shown", true}, {"clickable", false}}));
    auto* panel = dynamic_cast<Tavrin::Panel_SpecialHeroUpgrade*>(
        Tavrin::GameUIManager::Instance()->arr_UIPanelBase[1]);
    ASSERT_NE(panel, nullptr);
    panel->list_UISpecialHeroPanel[0]->OnClickUpgradeButton();  // a stale click
    panel->list_UISpecialHeroPanel[0]->OnClickTranscendenceUpgradeButton();
    EXPECT_EQ(Res()->Mana_Stone(), price - 1);
    EXPECT_EQ(Record().list_special_player_level_info[0], 0);
    SetMana(price);
    Open(1);
    ASSERT_EQ(Press("SpecialRow_0/UpgradeButton"), "");
    EXPECT_EQ(Res()->Mana_Stone(), 0);
    EXPECT_EQ(Record().list_special_player_level_info[0], 1);
    EXPECT_EQ(Row("special_upgrade", 0)["level_label"], "Lv.2");
    // A locked row offers nothing and its overlay takes the touch.
    EXPECT_TRUE(Row("special_upgrade", 1)["locked"].get<bool>());
    EXPECT_EQ(Row("special_upgrade", 1)["upgrade"]["clickable"], false);
}

TEST_F(Spending, ThePreviewShowsTheBattleValuesOfTheLevelAndTheNext) {
    Gain(2);
    Record().list_player_level_info[2] = 3;
    Record().list_player_transcendence_level_info[2] = 2;
    Open(0);
    // The battle level is the stored level plus the transcendence level: 3 + 2 = 5.
    const int level = Tavrin::ReturnHeroBattleLevel(2, false);
    EXPECT_EQ(level, 5);
    const auto now = Tavrin::ReturnHeroStats(2, false, level, GM()->Special_hero_count());
    const auto next = Tavrin::ReturnHeroStats(2, false, level + 1, GM()->Special_hero_count());
    const std::string preview = Row("hero_upgrade", 2)["preview"];
    // A preview line reads "now -> next". For a healer the value is the recovery worked out from
    // attack, and the cast to int cuts off the fraction.
    const std::string first =
        std::to_string(
            static_cast<int>(now.is_healer ? Tavrin::ReturnHealerRecovery(now.attack) : now.attack)) +
        " -> " +
        std::to_string(
            static_cast<int>(next.is_healer ? Tavrin::ReturnHealerRecovery(next.attack) : next.attack));
    EXPECT_EQ(preview.substr(0, preview.find('\n')), first);
    EXPECT_GT(next.attack, now.attack);
}

TEST_F(Spending, ABattleHeroTakesTheValuesItsSpecialRowPromisesTranscendenceIncluded) {
    Record().list_special_player_gain_count[0] = 1;
    Record().list_special_player_level_info[0] = 2;
    Record().list_special_player_transcendence_level_info[0] = 3;
    Open(1);
    Tavrin::PlayerObject* hero = Make(0, true);
    ASSERT_NE(hero, nullptr);
    // 2 stored levels plus 3 of transcendence make battle level 5, so the battle attack must equal
    // that of level 5 and exceed that of level 2.
    const auto battle = Tavrin::ReturnHeroBattleStats(0, true, hero->e_StatusJob, 0);
    EXPECT_FLOAT_EQ(battle.attack, Tavrin::ReturnHeroStats(0, true, 5, 0).attack);
    EXPECT_GT(battle.attack, Tavrin::ReturnHeroStats(0, true, 2, 0).attack)
        << "the three transcendence levels count";
    // The row's first preview value is that attack (specials keep decimals).
    const std::string preview = Row("special_upgrade", 0)["preview"];
    const float shown = std::stof(preview.substr(0, preview.find(' ')));
    EXPECT_NEAR(shown, battle.attack, 0.01f) << preview;
}

// One row of a table-driven test: amount and level go into the record, and value and price are
// what must come out. The text in what is traced, so a failure names its row.
struct ArtifactCase {
    const char* what;
    Tavrin::StatusArtifactType kind;
    int amount, level;
    float value;
    int price;
    const char* label;
};

TEST_F(Spending, ArtifactValuesPricesAndTheMaximum) {
    using K = Tavrin::StatusArtifactType;
    // The prices fit a base times level + 1: for base 40, level 0 costs 40 and level 2 costs 120.
    // In the coin rows a level is worth 2 and owning the artifact once is worth 10, so level 2
    // without owning it gives 4.
    const ArtifactCase cases[] = {
        {"equipment at level 0 is worth nothing", K::Normal_Attack, 1, 0, 0, 500, "Lv.0"},
        {"equipment at level 1", K::Normal_Attack, 1, 1, 2, 1000, "Lv.1"},
        {"an artifact owned once at level 0", K::Add_Coin_At_Monster, 1, 0, 10, 40, "Lv.0"},
        {"an artifact not owned at level 2 keeps its level part", K::Add_Coin_At_Monster, 0, 2, 4, 120,
         "Lv.2"},
    };
    for (const ArtifactCase& c : cases) {
        SCOPED_TRACE(c.what);
        Record().list_artifact_amount[static_cast<size_t>(c.kind)] = c.amount;
        Record().list_artifact_level[static_cast<size_t>(c.kind)] = c.level;
        EXPECT_FLOAT_EQ(Tavrin::GameArtifactsStatusManager::Instance()->ReturnArtifactValue(c.kind), c.value);
        EXPECT_EQ(Tavrin::CSVArtifactTable::Instance()->ReturnPriceByLevel(static_cast<int>(c.kind), c.level),
                  c.price);
    }
    // The last step to the maximum pays first, levels up, counts for the four quests, then refuses.
    const K pouch = K::Add_Coin_At_Monster;
    const auto& row = Tavrin::CSVArtifactTable::Instance()->List_ArtifactInfo()[static_cast<size_t>(pouch)];
    Record().list_artifact_level[static_cast<size_t>(pouch)] = row.max_grade - 1;
    // The price is looked up by the level before the step, so the last step is priced at max_grade
    // - 1.
    const int price =
        Tavrin::CSVArtifactTable::Instance()->ReturnPriceByLevel(static_cast<int>(pouch), row.max_grade - 1);
    // The 5 stones on top must be left over, which pins the payment to the exact price.
    SetMana(price + 5);
    // Reports from before are cleared, so the four counted below come from this upgrade.
    Tavrin::roster::ClearReportedQuests();
    Open(3);
    ASSERT_EQ(Press("ArtifactRow_6/UpgradeButton"), "");
    EXPECT_EQ(Res()->Mana_Stone(), 5);
    EXPECT_EQ(Record().list_artifact_level[static_cast<size_t>(pouch)], row.max_grade);
    EXPECT_EQ(Tavrin::roster::ReportedQuests().size(), 4u);
    json a;
    for (auto& r : Dump("artifacts"))
        if (r["index"] == 6) a = r;
    EXPECT_EQ(a["level_label"], "Max Level");
    EXPECT_EQ(a["clickable"], false);
    EXPECT_EQ(a["currency"], "ManaStone");
    // With plenty of stones the price cannot be the reason for a refusal, so the maximum has to
    // be.
    SetMana(1000000);
    auto* panel =
        dynamic_cast<Tavrin::Panel_ArtifactList*>(Tavrin::GameUIManager::Instance()->arr_UIPanelBase[3]);
    for (auto* r : panel->list_UIArtifactPanel)
        if (r->my_idx == 6) r->OnClickUpgradeButton();
    EXPECT_EQ(Record().list_artifact_level[static_cast<size_t>(pouch)], row.max_grade)
        << "never past max_grade";
    EXPECT_EQ(Res()->Mana_Stone(), 1000000);
}

TEST_F(Spending, TheTwoDrawsCostTheirPricesAndEveryArtifactOwnedIsSaid) {
    // Enough for exactly one draw of each kind: 150 cash in the panel and 200 mana stones through
    // the side button, so a balance of 0 confirms the price.
    SetCash(150);
    SetMana(200);
    Open(3);
    ASSERT_EQ(Press("ArtifactDrawButton"), "");
    Frames(15);
    ASSERT_EQ(Dump("popups"), json::array({"ArtifactGachaPopup"}));
    ASSERT_EQ(Press("ArtifactGachaPopup/Window/ConfirmButton"), "");
    EXPECT_EQ(Res()->Cash(), 0);
    EXPECT_EQ(Dump("popups"), json::array({"GetArtifactAtFirstPopup"}));
    // The amounts are summed because the test does not fix which artifact is drawn; the second
    // draw must raise the sum by exactly one.
    int owned = 0;
    for (int a : Record().list_artifact_amount) owned += a;
    Frames(60);
    ASSERT_EQ(Press("GetArtifactAtFirstPopup/BackGround"), "");
    EXPECT_TRUE(Dump("popups").empty());

    Run("press", {"PanelSub/BackButton"});
    ASSERT_EQ(Press("SideButton_7"), "");
    Frames(15);
    ASSERT_EQ(Press("ArtifactGachaPopup/Window/ConfirmButton"), "");
    EXPECT_EQ(Res()->Mana_Stone(), 0);
    int owned2 = 0;
    for (int a : Record().list_artifact_amount) owned2 += a;
    EXPECT_EQ(owned2, owned + 1);
    Frames(60);
    Press("GetArtifactAtFirstPopup/BackGround");

    // Everything owned: the price stays, the popup stays, the player is told.
    const auto& rows = Tavrin::CSVArtifactTable::Instance()->List_ArtifactInfo();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].e_StatusItemType == Tavrin::StatusArtifactItemType::Artifact)
            Record().list_artifact_amount[i] = 1;
    SetMana(200);
    ASSERT_EQ(Press("SideButton_7"), "");
    Frames(15);
    ASSERT_EQ(Press("ArtifactGachaPopup/Window/ConfirmButton"), "");
    EXPECT_EQ(Res()->Mana_Stone(), 200);
    EXPECT_EQ(Dump("popups"), json::array({"ArtifactGachaPopup"}));
    EXPECT_FALSE(Dump("alerts").empty());
}

TEST_F(Spending, AShopPackIsPaidOnceAndFliesInTwentyPickups) {
    SetCash(10);
    const int gold = Res()->Gold();
    Open(4);
    EXPECT_EQ(Row("shop", 0), json({{"price_label", "10"}, {"clickable", true}}));
    ASSERT_EQ(Press("ShopRow_0/BuyButton"), "");
    ASSERT_EQ(Press("ConfirmPurchasePopup/Window/ConfirmButton"), "");
    EXPECT_EQ(Res()->Cash(), 0);
    // The gold is credited in full at once, while the shown counter catches up as the pickups
    // land: 20 x 500 = 10000.
    EXPECT_EQ(Res()->Gold(), gold + 10000);
    const json flying = Dump("pickups");
    ASSERT_EQ(flying.size(), 20u);
    for (auto& p : flying) EXPECT_EQ(p["amount"], 500);
    EXPECT_EQ(Row("shop", 0)["clickable"], false) << "every row re-checked after the purchase";
    ASSERT_TRUE(RunUntil([&] { return Landed(); }, 600));
    EXPECT_EQ(Res()->ShownGold(), gold + 10000);
}

TEST_F(Spending, APackPricedInMoneyIsRefusedWithAnAlert) {
    ReloadWith<Tavrin::CSVShopTable>("_Data/CSV/CSVShopTable", "1,Gold,10000,Jewel,10",
                                     "1,Gold,10000,Money,1200");
    const int gold = Res()->Gold(), cash = Res()->Cash();
    Open(4);
    // The row stays clickable with a Money price; the refusal comes from the press, with an alert
    // and no change in gold or cash.
    EXPECT_EQ(Row("shop", 0)["clickable"], true);
    EXPECT_NE(Row("shop", 0)["price_label"].get<std::string>().find("1200"), std::string::npos);
    ASSERT_EQ(Press("ShopRow_0/BuyButton"), "");
    EXPECT_EQ(Res()->Gold(), gold);
    EXPECT_EQ(Res()->Cash(), cash);
    EXPECT_TRUE(Dump("pickups").empty());
    EXPECT_FALSE(Dump("alerts").empty());
}

TEST_F(Spending, TheFirstPlayGiftIsTakenOnceAlsoAcrossARestartInMidFlight) {
    const int cash = Res()->Cash();
    ASSERT_EQ(Press("SideButton_1"), "");
    EXPECT_EQ(Dump("mailbox")["gift_shown"], true);
    ASSERT_EQ(Press("MailBoxPopup/Window/GiftRow/RewardButton"), "");
    EXPECT_EQ(Dump("mailbox")["gift_shown"], false);
    EXPECT_EQ(Dump("pickups").size(), 10u);
    EXPECT_EQ(Res()->ShownCash(), cash) << "the counter waits for the pickups";
    Frames(30);
    // Restarting with the pickups in the air shows that the 100 cash are saved without waiting for
    // them to land; afterwards the counter starts at the full amount.
    game->Restart();  // quit while they fly
    ASSERT_TRUE(EnterHome());
    EXPECT_EQ(Res()->Cash(), cash + 100);
    EXPECT_EQ(Res()->ShownCash(), cash + 100);
    ASSERT_EQ(Press("SideButton_1"), "");
    // The gift's taken state is saved as well, so the row stays hidden after the restart.
    EXPECT_EQ(Dump("mailbox")["gift_shown"], false);
}

}  // namespace

namespace {

// Every text of the spending rows and windows stays readable in every language: shrunk, if at all, to no
// less than 13 px.
TEST_F(Spending, EveryRowAndWindowTextFitsInEveryLanguage) {
    Gain(0);
    Record().list_special_player_gain_count[0] = 1;
    auto* lang = Tavrin::GlobalLanguageManager::Instance();
    ASSERT_NE(lang, nullptr);
    // Every equipment, artifact and shop row (their texts differ row by row), a few hero rows (their
    // texts differ only by name), and the three windows.
    std::vector<engine::Object*> roots;
    auto* ui = Tavrin::GameUIManager::Instance();
    // Adds the first active rows of a panel's grid to roots, up to the given limit. The count n
    // grows for active rows alone, because && stops at an inactive one.
    auto rows = [&](int panel, size_t most) {
        engine::Transform* grid =
            ui->arr_UIPanelBase[static_cast<size_t>(panel)]->transform()->Find("View/Grid");
        ASSERT_NE(grid, nullptr);
        size_t n = 0;
        for (engine::Transform* r : grid->children())
            if (r->gameObject()->activeSelf() && n++ < most) roots.push_back(r->gameObject());
    };
    rows(0, 4);
    rows(1, 2);
    rows(2, 100);
    rows(3, 100);
    rows(4, 100);
    auto* pm = ZuvFramework::UI::PopupManager::Instance();
    for (auto s :
         {ZuvFramework::UI::StatusPopup::ArtifactGachaPopup, ZuvFramework::UI::StatusPopup::MailBoxPopup,
          ZuvFramework::UI::StatusPopup::GetArtifactAtFirstPopup})
        roots.push_back(pm->ReturnNowPopup(s));
    // Guards against a pass that checks nothing: with no rows collected, the loops below would
    // succeed without testing a label.
    ASSERT_GT(roots.size(), 60u);
    for (int l = 0; l < Tavrin::kLanguageCount; ++l) {
        lang->ChangeLanguage(l);
        for (engine::Object* root : roots)
            for (widgets::Label* label : root->GetComponentsInChildren<widgets::Label>(true)) {
                // The label's own active flag is what counts here: one under a hidden parent, such
                // as a window that is not open, is still measured.
                if (label->text().empty() || !label->gameObject()->activeSelf()) continue;
                // The limit is the smaller of 13 and the label's set size, so a label set at 11
                // passes at 11 but may not shrink further.
                EXPECT_GE(label->FitFontSize(), std::min(13, label->fontSize))
                    << "language " << l << ": " << label->gameObject()->Path() << " [" << label->text()
                    << "]";
            }
    }
}

}  // namespace
