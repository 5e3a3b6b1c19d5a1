/*
 * Plays the game for a number of days as a player with fixed daily sittings would, and reports the
 * progress of each day. Run moves time to each sitting, and PlaySession then alternates home steps
 * (claim, create and merge, spend) with dungeon runs. Home steps and the daily raid go through the
 * game's own managers and popups, while floors are predicted by Fight unless real_floors is set.
 * clock_ holds the simulated seconds and floor_ the number of floors cleared, both carried from
 * day to day. MarkStalls sets the flags that both report writers read, so it has to run before
 * them, as Run does.
 */
#include "balance/Simulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "battle/GameResultInfo.h"
#include "battle/PlayerObject.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/WallClock.h"
#include "engine/World.h"
#include "framework/core/StatusTypes.h"
#include "player/GameResourceManager.h"
#include "player/PlayerStatusManager.h"
#include "player/PurchaseInfo.h"
#include "roster/GameManager.h"
#include "roster/HeroStats.h"
#include "roster/RosterCommon.h"
#include "roster/RosterTimers.h"
#include "tables/CSVArtifactTable.h"
#include "tables/CSVBossDungeonTable.h"
#include "tables/CSVCharacterTable.h"
#include "tables/CSVDungeonTable.h"
#include "tables/CSVShopTable.h"
#include "tables/CSVSpecialCharacterTable.h"
#include "ui/BattlePopups.h"
#include "ui/EconomyPanels.h"
#include "ui/GameUIManager.h"
#include "ui/HeroGacha.h"
#include "ui/PopupManager.h"
#include "ui/QuestPopups.h"
#include "ui/UILeavingCoin.h"

namespace Tavrin::balance {

using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;

namespace {

// A level value above this is the grade's maximum (the upgrade panel's rule).
constexpr int32_t kMaxHeroLevel = 98;
// Seconds of home play between fights: creating, merging and spending take a player about this.
constexpr double kHomeSeconds = 20;
// Twenty creation charges of twelve seconds: a run is left when they are full again.
constexpr double kRunSeconds = 240;
// Frames after the focus comes back: more than the countdowns' poll of 0.05 s.
constexpr int kSettleFrames = 5;
// A raid not over after three minutes is left (a player would give up on it).
constexpr int kRaidGiveUpFrames = 60 * 180;

// An index outside the list reads as 0, the same as a level not raised or a hero not gained, so
// callers need no size checks of their own.
int32_t At(const std::vector<int32_t>& v, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : 0;
}

PlayerStatusManager* Player() {
    return PlayerStatusManager::Instance();
}
GameResourceManager* Res() {
    return GameResourceManager::Instance();
}

// The last popup listed is closed first, and the list is read again each time because closing one
// may change it. The limit of 16 ends the loop if a popup stays open.
void CloseAllPopups() {
    PopupManager* pm = PopupManager::Instance();
    if (!pm) return;
    for (int i = 0; i < 16; ++i) {
        const std::vector<StatusPopup> shown = pm->ShownPopups();
        if (shown.empty()) return;
        pm->ClosePopup(shown.back());
    }
}

// Turns a time such as 8:05 into minutes since midnight, here 8 * 60 + 5 = 485. minute is written
// only when the text is accepted.
bool ParseClock(const std::string& s, int32_t& minute) {
    int h = 0, m = 0;
    char c = 0;
    std::istringstream in(s);
    if (!(in >> h >> c >> m) || c != ':' || h < 0 || h > 23 || m < 0 || m > 59) return false;
    minute = h * 60 + m;
    return true;
}

}  // namespace

// ---- play patterns ----

std::optional<PlayPattern> PlayPattern::Parse(const std::string& text, std::string* error) {
    // The caller may pass no error string, so the reason is stored only when there is a place for
    // it.
    auto fail = [&](const std::string& why) -> std::optional<PlayPattern> {
        if (error) *error = why;
        return std::nullopt;
    };
    PlayPattern p;
    p.name = text;
    if (text == "three-20") {
        // Start times are in minutes since midnight, followed by the length in minutes: 480, 780
        // and 1200, each lasting 20.
        p.sessions = {{8 * 60, 20}, {13 * 60, 20}, {20 * 60, 20}};
        return p;
    }
    if (text == "evening-90") {
        p.sessions = {{19 * 60 + 30, 90}};
        return p;
    }
    std::istringstream in(text);
    std::string part;
    int32_t end_of_last = -1;
    while (std::getline(in, part, ',')) {
        const size_t plus = part.find('+');
        if (plus == std::string::npos) return fail("a sitting is HH:MM+MINUTES, not \"" + part + "\"");
        Session s;
        if (!ParseClock(part.substr(0, plus), s.start_minute))
            return fail("not a time of day: \"" + part + "\"");
        try {
            size_t used = 0;
            const std::string mins = part.substr(plus + 1);
            s.minutes = std::stoi(mins, &used);
            // stoi stops at the first character that is not a digit, so "20min" would pass as 20.
            // Comparing the characters used with the length rejects it, and the throw leads to the
            // same message as text with no number or one too large.
            if (used != mins.size()) throw std::invalid_argument(mins);
        } catch (const std::exception&) {
            return fail("not a number of minutes: \"" + part + "\"");
        }
        // Ending exactly at midnight is allowed: 23:30+30 gives 1410 + 30 = 1440, while 23:30+31
        // is refused.
        if (s.minutes <= 0 || s.start_minute + s.minutes > 24 * 60)
            return fail("a sitting must last at least a minute and end by midnight: \"" + part + "\"");
        // One sitting may begin the minute the last one ends: after 08:00+20, a start at 08:20 is
        // 500 against 500 and passes.
        if (s.start_minute < end_of_last) return fail("sittings must come in order and not overlap");
        end_of_last = s.start_minute + s.minutes;
        p.sessions.push_back(s);
    }
    if (p.sessions.empty()) return fail("no sittings (three-20, evening-90, or HH:MM+MIN,...)");
    return p;
}

// ---- the player ----

struct Simulator::Totals {
    // Made afresh for each day, so raid_tries at 0 also tells PlaySession that the day's raid is
    // still to come.
    DayReport r;
};

Simulator::Simulator(engine::Engine& game, SimOptions options) : game_(game), opt_(std::move(options)) {}

// Moves the wall clock and clock_ together, so that sitting times and the game's timers agree.
// Time spent in real frames must not come through here as well, or it would be counted twice.
void Simulator::Pass(double seconds) {
    // The timers count the time by the wall clock; a jump of many seconds is counted in whole periods
    // when the game gets its focus back (the creation charges, the leaving coin and the draws all
    // catch up there), as when a player switches apps.
    if (seconds <= 0) return;
    engine::Device::NotifyFocus(false);
    engine::WallClock::Advance(seconds);
    clock_ += seconds;
    engine::Device::NotifyFocus(true);
    // A catch-up leaves the last period's end in the store for the countdown's first poll (0.05 s of
    // game time later) to count and move on; without these frames the next catch-up would count the
    // same periods again.
    for (int i = 0; i < kSettleFrames; ++i) game_.Frame();
}

void Simulator::Away(double seconds) {
    Pass(seconds);
}

// Gives a 1-based grade from the highest index with a gain, so counts of 3, 0, 2 give 3. The
// result is 0 when no hero was gained or there is no player.
int32_t Simulator::HighestGrade() const {
    const PlayerStatusManager* p = Player();
    if (!p) return 0;
    const auto& gained = p->Com_PlayerInfo().list_player_gain_count;
    for (int32_t g = static_cast<int32_t>(gained.size()) - 1; g >= 0; --g)
        if (gained[static_cast<size_t>(g)] > 0) return g + 1;
    return 0;
}

// Mana arrives in fractions, so whole stones are paid and the rest waits in mana_carry_: 7 kills
// bring 0.7 and pay nothing, 8 more make 1.5, which pays 1 and keeps 0.5. Gold beyond the int32
// range is cut to its maximum before the cast, which could not hold it.
void Simulator::Pay(int64_t gold, double mana) {
    GameResourceManager* res = Res();
    if (!res) return;
    res->AddGold(static_cast<int32_t>(std::min<int64_t>(gold, std::numeric_limits<int32_t>::max())));
    mana_carry_ += mana;
    const auto whole = static_cast<int32_t>(mana_carry_);
    if (whole > 0) {
        res->AddManaStone(whole);
        mana_carry_ -= whole;
    }
}

// Takes the hero draws that are ready through the button and popup a player would use. The hero
// limit is asked again before each draw, because the draw before may have filled the last place.
void Simulator::DrawHeroes() {
    engine::World* w = engine::World::Current();
    PopupManager* pm = PopupManager::Instance();
    if (!w || !pm) return;
    for (UIGachaTimeChecker* t : w->FindObjectsOfType<UIGachaTimeChecker>()) {
        if (!t->IsAvailable() || (Res() && Res()->IsMaxCount())) continue;
        t->OnClickGachaButton();
        if (auto* popup = dynamic_cast<HeroGachaPopup*>(pm->ReturnPopupBase(StatusPopup::HeroGachaPopup)))
            popup->OnClickConfirmGacha();
        CloseAllPopups();
    }
}

// Repeats whole passes until one brings no merge, since a merged hero may pair with another. A
// merge is recognised by list_PlayerObject getting shorter, so a pair that is refused does not
// keep the loop going.
void Simulator::MergeAll(Totals& day) {
    GameManager* gm = GameManager::Instance();
    PopupManager* pm = PopupManager::Instance();
    if (!gm) return;
    for (bool again = true; again;) {
        again = false;
        std::vector<std::pair<PlayerObject*, PlayerObject*>> pairs;
        // Pairs are collected first and merged afterwards, because a merge may change the very
        // lists being walked.
        for (const auto& [g, heroes] : gm->dic_grade_PlayerObject) {
            (void)g;
            PlayerObject* normal = nullptr;
            PlayerObject* special = nullptr;
            for (PlayerObject* h : heroes) {
                if (!h || h->is_upgrade_moving) continue;
                // A reference to one of two waiting places, so normal and special heroes are not
                // paired with each other. Five normal heroes of one grade give two pairs and leave
                // the fifth waiting.
                PlayerObject*& waiting = h->is_special ? special : normal;
                if (waiting) {
                    pairs.emplace_back(waiting, h);
                    waiting = nullptr;
                } else {
                    waiting = h;
                }
            }
        }
        for (auto [a, b] : pairs) {
            // An earlier merge of this pass may have removed a hero or changed its grade.
            // IsOnField comes first because the grade may be read only from a hero that is still
            // there.
            if (!gm->IsOnField(a) || !gm->IsOnField(b) || a->grade != b->grade) continue;
            const size_t before = gm->list_PlayerObject.size();
            gm->UpgradePlayer(a, b);
            // Offered a special hero: a player takes it (worth about two grades more).
            if (pm) {
                auto* ask = pm->ReturnPopupBase(StatusPopup::ConfirmCombineSelectPopup);
                if (ask && ask->IsShown()) {
                    gm->UpgradeSelectCallback(true);
                    pm->ClosePopup(StatusPopup::ConfirmCombineSelectPopup);
                }
            }
            if (gm->list_PlayerObject.size() < before) {
                ++day.r.merges;
                again = true;
            }
        }
        CloseAllPopups();
    }
    gm->SetPickedCharacter();
}

// Draws and merges first to make room, then uses the creation charges one at a time and merges
// after each. It stops when the charges are gone, when merging leaves the field full, or when the
// button adds no hero.
void Simulator::CreateAndMerge(Totals& day) {
    GameUIManager* ui = GameUIManager::Instance();
    UICreatePlayerTimeChecker* timer = ui ? ui->com_UICreatePlayerTimeChecker : nullptr;
    GameResourceManager* res = Res();
    GameManager* gm = GameManager::Instance();
    if (!timer || !res || !gm) return;
    DrawHeroes();
    MergeAll(day);
    while (timer->now_creatable_count > 0) {
        if (res->IsMaxCount()) {
            MergeAll(day);
            // A full field of heroes that pair with nothing: the weakest go, as a player would
            // drop them for new ones (the game has no selling; merging them up is what they are for).
            if (res->IsMaxCount()) break;
        }
        const size_t before = gm->list_PlayerObject.size();
        timer->OnClickCreatePlayer();
        // A press that adds no hero may leave the charge count as it was, and without this exit
        // the loop could then run without end.
        if (gm->list_PlayerObject.size() == before) break;
        ++day.r.heroes_created;
        MergeAll(day);
    }
    CloseAllPopups();
}

// Evolves the grades that are ready, then makes one purchase a round. The offers are built anew
// each round, because a purchase changes the balance and can change the next price. r refers to
// the live player record, so each round sees the levels bought before it. Grades come from the
// battle field, so a grade with no hero there gets no levels.
void Simulator::Spend(Totals& /*day*/) {
    PlayerStatusManager* p = Player();
    GameResourceManager* res = Res();
    GameManager* gm = GameManager::Instance();
    auto* chars = CSVCharacterTable::Instance();
    auto* arts = CSVArtifactTable::Instance();
    if (!p || !res || !gm || !chars || !arts) return;
    PlayerInfo& r = p->Com_PlayerInfo();

    // Evolve a grade that has reached its maximum (levels start again, stronger).
    for (const PlayerObject* h : gm->list_battle_PlayerObject) {
        if (!h || h->is_special) continue;
        const auto& rows = chars->List_CharacterTable();
        const int32_t g = h->grade;
        if (g < static_cast<int32_t>(rows.size()) &&
            rows[static_cast<size_t>(g)].e_StatusPlayerCharacterType ==
                StatusPlayerCharacterType::Upgradable &&
            At(r.list_player_upgraded_level_info, g) == 0 && At(r.list_player_level_info, g) > kMaxHeroLevel)
            gm->UpgradeHero(g);
    }

    // Buys, cheapest first, in each currency until the cheapest is out of reach.
    struct Buy {
        // One possible purchase: what it costs, and a function that carries it out. Level offers
        // capture the level they were priced at, so take must run in the round that built them.
        StatusPriceType currency = StatusPriceType::Gold;
        int64_t price = 0;
        std::function<void()> take;
    };
    // The loop usually ends at the break below, when nothing offered can be paid. The cap ends it
    // if the balance stays high enough for that many purchases.
    for (int rounds = 0; rounds < 20000; ++rounds) {
        std::vector<Buy> buys;
        std::vector<int32_t> grades, special_grades;
        for (const PlayerObject* h : gm->list_battle_PlayerObject) {
            if (!h) continue;
            // Levels belong to a grade and not to a single hero, so a grade is listed once however
            // many heroes share it.
            auto& list = h->is_special ? special_grades : grades;
            if (std::find(list.begin(), list.end(), h->grade) == list.end()) list.push_back(h->grade);
        }
        for (int32_t g : grades) {
            if (At(r.list_player_gain_count, g) == 0) continue;
            // Levels up to 98 are raised with gold, and from 99 on the grade is offered
            // transcendence levels for mana stones instead.
            const int32_t v = At(r.list_player_level_info, g);
            if (v <= kMaxHeroLevel) {
                buys.push_back({StatusPriceType::Gold, ReturnHeroLevelPrice(g, false, v), [p, res, g, v] {
                                    res->AddGold(-ReturnHeroLevelPrice(g, false, v));
                                    p->AddPlayerCharacterLevel(g);
                                }});
                continue;
            }
            const int32_t w = At(r.list_player_transcendence_level_info, g);
            const auto& rows = chars->List_CharacterTable();
            // A grade that can evolve but has not yet done so is offered no transcendence levels.
            // The evolving step runs once, before the purchases, so a grade that reaches its
            // maximum in this loop waits for the next call of Spend.
            const bool waiting = g < static_cast<int32_t>(rows.size()) &&
                                 rows[static_cast<size_t>(g)].e_StatusPlayerCharacterType ==
                                     StatusPlayerCharacterType::Upgradable &&
                                 At(r.list_player_upgraded_level_info, g) == 0;
            if (w <= kMaxHeroLevel && !waiting)
                buys.push_back(
                    {StatusPriceType::ManaStone, ReturnHeroTranscendencePrice(g, false, w), [p, res, g, w] {
                         res->AddManaStone(-ReturnHeroTranscendencePrice(g, false, w));
                         p->AddTranscendenceLevel(g);
                     }});
        }
        // Special heroes are levelled with mana stones from the first level on, and have no
        // transcendence offers here.
        for (int32_t g : special_grades) {
            if (At(r.list_special_player_gain_count, g) == 0) continue;
            const int32_t v = At(r.list_special_player_level_info, g);
            if (v <= kMaxHeroLevel)
                buys.push_back({StatusPriceType::ManaStone, ReturnHeroLevelPrice(g, true, v), [p, res, g, v] {
                                    res->AddManaStone(-ReturnHeroLevelPrice(g, true, v));
                                    p->AddSpecialPlayerCharacterLevel(g);
                                }});
        }
        // Equipment and artifacts owned, below their maximum.
        const auto& rows = arts->List_ArtifactInfo();
        for (size_t i = 0; i < rows.size(); ++i) {
            const ArtifactInfo& a = rows[i];
            const auto idx = static_cast<int32_t>(i);
            if (p->ReturnArtifactAmount(idx) == 0) continue;
            const int32_t level = p->ReturnArtifactLevel(idx);
            // The maximum itself is the end: with max_grade 10, level 9 still gets an offer and
            // level 10 does not.
            if (level >= a.max_grade) continue;
            buys.push_back(
                {a.e_StatusPriceType, arts->ReturnPriceByLevel(idx, level), [p, res, arts, idx, &a] {
                     // The level is read again when the offer is taken, and the price is paid
                     // before the level goes up, since afterwards the same lookup would use the
                     // next level.
                     const int32_t lv = p->ReturnArtifactLevel(idx);
                     res->AddResource(a.e_StatusPriceType, -arts->ReturnPriceByLevel(idx, lv));
                     p->LevelUpArtifact(idx);
                     if (a.e_StatusArtifactType == StatusArtifactType::Hero_Max_Count)
                         res->UpdateMaxPlayerCharacterCount();
                     if (a.e_StatusArtifactType == StatusArtifactType::Hero_Keep_Count)
                         res->UpdateMaxCreatablePlayerCharacterCount();
                 }});
        }
        // The artifact draw, by jewels or by mana stones, while anything is left to draw.
        if (arts->IsExistNotGainedArtifact(StatusArtifactItemType::Artifact)) {
            for (const PurchaseInfo& draw :
                 {PurchaseInfo(StatusPriceType::Jewel, 150), PurchaseInfo(StatusPriceType::ManaStone, 200)}) {
                // Unlike the other offers, this one takes no payment itself: it hands the price to
                // the popup and confirms there.
                buys.push_back({draw.e_StatusPriceType, draw.price, [draw] {
                                    PopupManager* pm = PopupManager::Instance();
                                    if (!pm) return;
                                    pm->OpenPopup(StatusPopup::ArtifactGachaPopup, draw);
                                    if (auto* popup = dynamic_cast<ArtifactGachaPopup*>(
                                            pm->ReturnPopupBase(StatusPopup::ArtifactGachaPopup)))
                                        popup->OnClickConfirm();
                                    CloseAllPopups();
                                }});
            }
        }
        // The shop: gold the upgrades cannot use (all at their maximum, or many times the cheapest
        // level) buys jewels; jewels the draw does not need buy mana stones. The same exchange as
        // UIShopPanel::ConfirmPurchase (paid, then the amount booked).
        int64_t cheapest_gold = 0;
        // Worked out before the shop rows join the list, so it is the cheapest upgrade and not a
        // shop price. 0 means that no upgrade asks for gold.
        for (const Buy& b : buys)
            if (b.currency == StatusPriceType::Gold && (cheapest_gold == 0 || b.price < cheapest_gold))
                cheapest_gold = b.price;
        if (auto* shop = CSVShopTable::Instance()) {
            // With the cheapest upgrade at 300 gold, jewels are offered from 1500 gold on. This
            // only adds the offer; the lowest price is still taken first.
            const bool gold_spare = cheapest_gold == 0 || res->Gold() >= 5 * cheapest_gold;
            for (const ShopInfo& row : shop->List_ShopInfo()) {
                const bool jewels_for_gold = row.e_StatusShopItem == StatusShopItem::Jewel &&
                                             row.e_StatusPriceType == StatusPriceType::Gold;
                const bool mana_for_jewels =
                    row.e_StatusShopItem == StatusShopItem::ManaStone &&
                    row.e_StatusPriceType == StatusPriceType::Jewel &&
                    !arts->IsExistNotGainedArtifact(StatusArtifactItemType::Artifact);
                if (!(jewels_for_gold && gold_spare) && !mana_for_jewels) continue;
                const ShopInfo* info = &row;
                buys.push_back({row.e_StatusPriceType, row.price, [res, info] {
                                    res->AddResource(info->e_StatusPriceType, -info->price);
                                    res->AddResource(info->e_StatusShopItem == StatusShopItem::Jewel
                                                         ? StatusPriceType::Jewel
                                                         : StatusPriceType::ManaStone,
                                                     info->purchase_amount);
                                }});
            }
        }
        const Buy* best = nullptr;
        // Prices are compared as plain numbers across currencies, so an affordable offer at 30
        // mana stones goes before one at 40 gold. Offers at 0 or less are passed over, since a
        // free one could win round after round. On a tie the earlier offer stays.
        for (const Buy& b : buys)
            if (b.price > 0 && res->IsEnoughResource(b.currency, static_cast<int32_t>(b.price)) &&
                (!best || b.price < best->price))
                best = &b;
        if (!best) break;
        best->take();
    }
    gm->SetPickedCharacter();
}

// Each popup is opened before its buttons are used and closed before the next one. Quests have one
// button for everything, while missions are claimed row by row.
void Simulator::ClaimRewards() {
    PopupManager* pm = PopupManager::Instance();
    if (!pm) return;
    if (pm->HasPopup(StatusPopup::QuestPopup)) {
        pm->OpenPopup(StatusPopup::QuestPopup);
        if (auto* q = dynamic_cast<QuestPopup*>(pm->ReturnPopupBase(StatusPopup::QuestPopup)))
            q->OnClickAllAcceptReward();
        CloseAllPopups();
    }
    if (pm->HasPopup(StatusPopup::MissionPopup)) {
        pm->OpenPopup(StatusPopup::MissionPopup);
        if (auto* m = dynamic_cast<MissionPopup*>(pm->ReturnPopupBase(StatusPopup::MissionPopup)))
            for (UIMissionPanel* row : m->list_UIMissionPanel)
                if (row) row->OnClickGetRewardButton();
        CloseAllPopups();
    }
}

// The order matters: claimed rewards can be spent in the same step, and merging comes before
// spending because Spend looks at the heroes then on the field.
void Simulator::HomeStep(Totals& day) {
    ClaimRewards();
    CreateAndMerge(day);
    Spend(day);
}

// Returns the run's length in seconds and leaves the clock alone, so the caller has to pass that
// time. With real_floors the run goes to RealDungeonRun instead, which keeps the time itself and
// returns 0. The party's values are read once, and each floor starts them at full health.
double Simulator::DungeonRun(double budget, Totals& day) {
    GameManager* gm = GameManager::Instance();
    auto* dungeon = CSVDungeonTable::Instance();
    if (!gm || !dungeon || gm->list_battle_PlayerObject.empty()) return 0;
    const std::vector<ModelHero> party = PartyFromField();
    // The search below starts from floor_: 23 cleared floors give block start 20, which the list
    // shows as floor 21. It is held to the table's last block, so with 50 floors and all of them
    // cleared the start is 40.
    const int32_t floors = dungeon->ReturnLength();
    // The highest block start (the dungeon list enters at floors 1, 11, 21, ...) whose first floor
    // the party clears; block 0 when none is.
    int32_t start = std::min(floor_ / 10 * 10, std::max(0, (floors - 1) / 10 * 10));
    while (start > 0 && !Fight(party, FloorMonsters(start), opt_.timing).cleared) start -= 10;
    if (opt_.real_floors) return RealDungeonRun(start, budget, day);
    ++day.r.runs;
    roster::ReportQuest(StatusQuestType::BattleCount);
    double spent = 0;
    int64_t gold = 0;
    int32_t kills = 0;
    // The budget is tested before a floor and not during it, so the last one may run over: with
    // 235 of 240 seconds spent, another floor is still fought in full.
    for (int32_t f = start; f < floors && spent < budget; ++f) {
        for (const PlayerObject* h : gm->list_battle_PlayerObject) {
            // The quest's name is put together from the job's name, and a job without a matching
            // quest is skipped. The report is made per hero and floor, so two heroes of one job
            // count twice.
            StatusQuestType by_job{};
            if (h && ZuvFramework::TryEnumFromName(
                         "BattleCountByJob_" + std::string(ZuvFramework::EnumName(h->e_StatusJob)), by_job))
                roster::ReportQuest(by_job);
        }
        const FloorOutcome o = Fight(party, FloorMonsters(f), opt_.timing);
        // Added before the test for a loss, so a lost floor still costs its time and still pays
        // for the monsters that fell.
        spent += o.seconds + opt_.timing.floor_overhead;
        gold += o.gold;
        kills += o.kills;
        ++day.r.floors_fought;
        if (!o.cleared) break;
        // f counts from 0 and floor_ is a number of floors, so clearing index 10 makes it 11,
        // while SetStageHighestLevel is given the index.
        floor_ = std::max(floor_, f + 1);
        if (PlayerStatusManager* p = Player()) p->SetStageHighestLevel(f);
    }
    if (kills > 0) {
        roster::ReportQuest(StatusQuestType::KillMonster, kills);
        if (PlayerStatusManager* p = Player()) p->AddKillMonster(kills);
    }
    // Each kill drops a mana stone one time in ten (MonsterObject::Dead).
    Pay(gold, 0.1 * kills);
    day.r.gold_earned += gold;
    return spent;
}

// Fights the floors in the game itself, frame by frame. The frames move the wall clock, so only
// clock_ is advanced here, and the result is 0 so that PlaySession does not pass the same time
// again.
double Simulator::RealDungeonRun(int32_t start, double budget, Totals& day) {
    GameManager* gm = GameManager::Instance();
    GameResourceManager* res = Res();
    if (!gm || !res) return 0;
    ++day.r.runs;
    // Earnings are taken as the difference in the balance, because the battle pays its gold
    // directly.
    const int32_t gold_before = res->Gold();
    // The dungeon list's Enter button (UIDungeonPanel::OnClickEnter).
    gm->EnterBattleStatus();
    gm->BattleStart(start);
    int frames = 0;
    // stage counts from 0, so when it moves from 10 to 11, eleven floors are behind the party and
    // the number can go into floor_ as it is.
    int32_t fighting = gm->stage;
    ++day.r.floors_fought;
    // The budget is turned into frames at 60 a second, so 240 seconds allow 14400.
    while (gm->IsBattlePhase() && !gm->Is_battle_over() && frames < static_cast<int>(budget * 60)) {
        game_.Frame();
        ++frames;
        if (gm->stage != fighting) {
            // The floor before this one was cleared.
            floor_ = std::max(floor_, gm->stage);
            fighting = gm->stage;
            ++day.r.floors_fought;
        }
    }
    PopupManager* pm = PopupManager::Instance();
    auto* result =
        pm ? dynamic_cast<GameResultPopup*>(pm->ReturnPopupBase(StatusPopup::GameResultPopup)) : nullptr;
    if (result && result->IsShown())
        result->OnClickExitButton();
    else if (gm->IsBattlePhase())
        gm->ExitToHomeCallback(true);  // the sitting is over, or the charges are full: the player leaves
    for (int i = 0; i < kSettleFrames; ++i) game_.Frame();
    frames += kSettleFrames;
    CloseAllPopups();
    day.r.gold_earned += res->Gold() - gold_before;
    clock_ += frames / 60.0;
    return 0;
}

// Fights one raid in real frames and adds the time to clock_ itself, so the returned seconds must
// not be passed again. Without heroes or raids it returns before counting a try.
double Simulator::RaidTry(Totals& day) {
    GameManager* gm = GameManager::Instance();
    PlayerStatusManager* p = Player();
    auto* raids = CSVBossDungeonTable::Instance();
    if (!gm || !p || !raids || raids->ReturnLength() == 0 || gm->list_battle_PlayerObject.empty()) return 0;
    const int32_t cleared = p->Com_PlayerInfo().cleared_boss_dungeon_level;
    // The number of cleared raids is also the index of the next one: 3 cleared gives index 3. With
    // all 10 cleared the index is held at 9, so the last raid is repeated.
    const int32_t k = std::clamp(cleared, 0, raids->ReturnLength() - 1);
    ++day.r.raid_tries;
    // The raid list's Enter button: the real raid, bosses, behaviour and all. The heroes fight on
    // their own; a raid that has not ended after kRaidGiveUp seconds is left.
    gm->EnterBattleStatus();
    gm->BattleBoss(k);
    int frames = 0;
    while (gm->IsBattlePhase() && !gm->Is_battle_over() && frames < kRaidGiveUpFrames) {
        game_.Frame();
        ++frames;
    }
    // Both the end of the battle and the clear flag are needed, so a raid left at the time limit
    // is not a win.
    const bool won = gm->Is_battle_over() && gm->my_GameResultInfo && gm->my_GameResultInfo->is_clear;
    PopupManager* pm = PopupManager::Instance();
    auto* result =
        pm ? dynamic_cast<GameResultPopup*>(pm->ReturnPopupBase(StatusPopup::GameResultPopup)) : nullptr;
    if (result && result->IsShown())
        result->OnClickExitButton();
    else if (gm->IsBattlePhase())
        gm->ExitToHomeCallback(true);
    for (int i = 0; i < kSettleFrames; ++i) game_.Frame();
    frames += kSettleFrames;
    CloseAllPopups();
    if (won) ++day.r.raid_clears;
    // The frames moved the wall clock themselves.
    const double seconds = frames / 60.0;
    clock_ += seconds;
    return seconds;
}

// Plays one sitting: collects the coins of the absence, tries the day's raid if it is still open,
// then alternates home steps and runs until the time is up. A last home step uses what the final
// run brought in.
void Simulator::PlaySession(const Session& s, Totals& day) {
    GameUIManager* ui = GameUIManager::Instance();
    if (ui && ui->com_UILeavingCoin) {
        const int32_t before = Res() ? Res()->Gold() : 0;
        ui->com_UILeavingCoin->OnClickGetLeavingGold();
        if (Res()) day.r.gold_earned += Res()->Gold() - before;
    }
    // Measured from the present clock_ and not from the planned start, so a sitting that begins
    // late still gets its full length.
    const double end = clock_ + 60.0 * s.minutes;
    // One raid a day, in the day's first sitting, after spending what came in overnight.
    if (day.r.raid_tries == 0) {
        // If the raid cannot start, raid_tries stays 0 and the day's next sitting tries again.
        HomeStep(day);
        RaidTry(day);
    }
    while (clock_ < end) {
        HomeStep(day);
        // Home time is cut to what the sitting has left: with 12 seconds to go, 12 pass and not
        // 20.
        Pass(std::min(kHomeSeconds, end - clock_));
        if (clock_ >= end) break;
        // A run lasts until the party falls, the sitting ends or the creation charges are full again
        // (a player leaves the dungeon then, rather than waste them).
        const double took = DungeonRun(std::min(end - clock_, kRunSeconds), day);
        // At least one second passes even when a run returns 0, either because there was no party
        // or because the real frames have already been counted.
        Pass(std::max(took, 1.0));
    }
    HomeStep(day);
    if (ui && ui->com_UILeavingCoin) ui->com_UILeavingCoin->OnClickGetLeavingGold();
}

// Plays the days in order on the same game, so heroes, balances and cleared floors carry over. The
// grade at the start is noted first, so that grades owned beforehand do not count as progress on
// day 1.
Report Simulator::Run() {
    Report rep;
    rep.pattern = opt_.pattern.name;
    rep.days = opt_.days;
    rep.wall_days = opt_.wall_days;
    const int32_t start_grade = HighestGrade();
    for (int32_t d = 1; d <= opt_.days; ++d) {
        Totals day;
        day.r.day = d;
        const double day_start = 86400.0 * (d - 1);
        for (const Session& s : opt_.pattern.sessions) {
            // Seconds on the scale of clock_: day 2 at 08:00 is 86400 + 28800 = 115200. If the
            // sitting before ran past this moment, nothing is skipped and play goes on at once.
            const double at = day_start + 60.0 * s.start_minute;
            if (at > clock_) Away(at - clock_);
            PlaySession(s, day);
        }
        GameResourceManager* res = Res();
        day.r.floor = floor_;
        day.r.grade = HighestGrade();
        // The balances are those held at the day's end, after spending, while gold_earned was
        // added up during the sittings.
        day.r.gold = res ? res->Gold() : 0;
        day.r.jewels = res ? res->Cash() : 0;
        day.r.mana_stones = res ? res->Mana_Stone() : 0;
        if (PlayerStatusManager* p = Player())
            day.r.raids_cleared = p->Com_PlayerInfo().cleared_boss_dungeon_level;
        rep.per_day.push_back(day.r);
    }
    MarkStalls(rep, 0, start_grade);
    return rep;
}

// Compares each day with the best reached before it, so the days must be in order and a fall
// followed by a recovery is not progress. The lists are emptied first, so it can be run again on
// the same report.
void MarkStalls(Report& r, int32_t start_floor, int32_t start_grade) {
    r.stalled_days.clear();
    r.walls.clear();
    int32_t best_floor = start_floor, best_grade = start_grade, streak = 0, streak_from = 0;
    for (DayReport& d : r.per_day) {
        d.new_floor = d.floor > best_floor;
        d.new_grade = d.grade > best_grade;
        best_floor = std::max(best_floor, d.floor);
        best_grade = std::max(best_grade, d.grade);
        if (!d.new_floor && !d.new_grade) {
            r.stalled_days.push_back(d.day);
            // The first stalled day fixes where the streak begins, and later ones only lengthen
            // it.
            if (streak++ == 0) streak_from = d.day;
            continue;
        }
        // The limit itself is not yet a wall: with wall_days at 3, three stalled days pass and a
        // fourth makes one. It is stored as first day and length.
        if (streak > r.wall_days) r.walls.emplace_back(streak_from, streak);
        streak = 0;
    }
    // A streak still open on the last day has no day of progress to close it, so it is stored
    // here.
    if (streak > r.wall_days) r.walls.emplace_back(streak_from, streak);
}

// ---- the report ----

std::string ReportText(const Report& r) {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "Balance report: %d days, play pattern %s\n\n", r.days,
                  r.pattern.c_str());
    out += line;
    out += " day  floor  grade        gold  jewels   mana  runs  floors  raids  cleared  created  merges\n";
    for (const DayReport& d : r.per_day) {
        // The widths follow the heading above, so a column changed here has to be changed there
        // too. The plus signs take one place whether set or blank, which keeps the rows aligned.
        std::snprintf(line, sizeof line,
                      "%4d  %5d%s %4d%s %11d  %6d  %5d  %4d  %6d  %2d/%-2d  %7d  %7d  %6d\n", d.day, d.floor,
                      d.new_floor ? "+" : " ", d.grade, d.new_grade ? "+" : " ", d.gold, d.jewels,
                      d.mana_stones, d.runs, d.floors_fought, d.raid_clears, d.raid_tries, d.raids_cleared,
                      d.heroes_created, d.merges);
        out += line;
    }
    out += "\n(+ marks a day that reached a new floor or grade)\n";
    out += "stalled days (no new floor or grade):";
    if (r.stalled_days.empty()) out += " none";
    for (int32_t d : r.stalled_days) out += " " + std::to_string(d);
    out += "\n";
    std::snprintf(line, sizeof line, "walls (more than %d stalled days in a row):", r.wall_days);
    out += line;
    if (r.walls.empty()) out += " none";
    // The length is turned into a last day: a wall from day 5 with length 3 is printed as 5-7.
    for (auto [from, len] : r.walls)
        out += " days " + std::to_string(from) + "-" + std::to_string(from + len - 1);
    out += "\n";
    return out;
}

// The values must stay in the order of the heading line, as nothing else ties them to their
// columns.
std::string ReportCsv(const Report& r) {
    std::string out =
        "day,floor,grade,gold,jewels,mana_stones,gold_earned,runs,floors_fought,raid_clears,raid_tries,"
        "raids_cleared,heroes_created,merges,stalled\n";
    for (const DayReport& d : r.per_day) {
        // Worked out from the two flags and not from stalled_days. Both start from what MarkStalls
        // found, so a report it has not handled would give wrong marks.
        const bool stalled = !d.new_floor && !d.new_grade;
        out += std::to_string(d.day) + "," + std::to_string(d.floor) + "," + std::to_string(d.grade) + "," +
               std::to_string(d.gold) + "," + std::to_string(d.jewels) + "," + std::to_string(d.mana_stones) +
               "," + std::to_string(d.gold_earned) + "," + std::to_string(d.runs) + "," +
               std::to_string(d.floors_fought) + "," + std::to_string(d.raid_clears) + "," +
               std::to_string(d.raid_tries) + "," + std::to_string(d.raids_cleared) + "," +
               std::to_string(d.heroes_created) + "," + std::to_string(d.merges) + "," +
               (stalled ? "1" : "0") + "\n";
    }
    return out;
}

}  // namespace Tavrin::balance
