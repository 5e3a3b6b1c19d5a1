// Driver commands and dump sections of the draws, leaving gold, quests, missions, dictionary,
// language, sound switches and local game services.
#include <string>

#include "audio/SoundManager.h"
#include "engine/Automation.h"
#include "engine/Device.h"
#include "framework/core/EnumReflection.h"
#include "framework/time/TimeCheckManager.h"
#include "lang/GlobalLanguageManager.h"
#include "player/PlayerInfo.h"
#include "progression/GameAchievementManager.h"
#include "roster/RosterCommon.h"
#include "scene/Comeback.h"
#include "services/GPGSManager.h"
#include "tables/CSVQuestTable.h"
#include "tables/TavrinGameConstants.h"
#include "ui/GameUIManager.h"
#include "ui/HeroGacha.h"
#include "ui/PopupManager.h"
#include "ui/QuestPopups.h"
#include "ui/SettingPopups.h"
#include "ui/UILeavingCoin.h"
#include "widgets/Label.h"
#include "widgets/UIRoot.h"

namespace Tavrin::scene {

using engine::Automation;
using json = nlohmann::ordered_json;
using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;

namespace {

const engine::Automation::Usage kQuestAddUsage{
    "quest-add", "quest-add KIND N  add N progress to a quest kind (its name or number)"};

// Returns null in three cases that callers need not tell apart: no PopupManager, no popup held
// under this status, or a popup whose real type is not P. The dynamic_cast covers the last two, so
// one null test at the call site is enough.
template <class P>
P* Slot(StatusPopup s) {
    auto* pm = PopupManager::Instance();
    return pm ? dynamic_cast<P*>(pm->ReturnPopupBase(s)) : nullptr;
}

// Builds the entry for one draw. A null pointer is accepted and becomes a JSON null, so the result
// of FindDraw can be passed in unchecked.
json DrawState(UIGachaTimeChecker* t) {
    if (!t) return nullptr;
    // The time manager is asked only while a time check is running; otherwise the remainder is 0.
    // Clamping with max keeps a deadline that has already passed from showing as a negative
    // number.
    const double remain =
        t->is_time_check ? std::max(0.0, ZuvFramework::TimeCheckManager::Instance()->ReturnRemainDateTime(
                                             t->eStatusLocalDataKey))
                         : 0.0;
    // Rounding up means a wait that is not over never reads as 0: a remainder of 0.2 is reported
    // as 1, and 0 appears only when nothing is left.
    return json{{"available", t->IsAvailable()}, {"remain", static_cast<int64_t>(std::ceil(remain))}};
}

// Scans the current world on every call and keeps no pointer between calls, so a scene change
// cannot leave a stale one behind. The first checker with the matching premium flag wins; no world
// or no match gives null.
UIGachaTimeChecker* FindDraw(bool premium) {
    engine::World* w = engine::World::Current();
    if (!w) return nullptr;
    for (auto* t : w->FindObjectsOfType<UIGachaTimeChecker>(true))
        if (t->is_premium == premium) return t;
    return nullptr;
}

}  // namespace

// The handlers registered here capture nothing and look up their managers each time they run, so a
// manager that is created or replaced later is still picked up. Each one has to cope with a
// manager or popup that is absent at that moment.
void RegisterComebackDriver() {
    Automation::RegisterCommand("quest-add",
                                "quest-add KIND N  add N progress to a quest kind (its name or number)",
                                [](const std::vector<std::string>& args) -> std::string {
                                    // The returned string carries the outcome: text explains why
                                    // the command was refused, and the empty string at the end
                                    // means the progress was added.
                                    if (args.size() != 2) return "usage: quest-add KIND N";
                                    GameAchievementManager* am = GameAchievementManager::Instance();
                                    if (!am || !am->IsLoaded()) return "quests are not loaded";
                                    StatusQuestType kind{};
                                    // A name is tried first, and only when that fails is the
                                    // argument read as a number. The range 0 to kQuestTypeCount -
                                    // 1 keeps the later cast within the known quest kinds.
                                    if (!ZuvFramework::TryEnumFromName(args[0], kind)) {
                                        const auto v = Automation::Whole(args[0], 0, kQuestTypeCount - 1);
                                        if (!v) return "unknown quest kind " + args[0];
                                        kind = static_cast<StatusQuestType>(*v);
                                    }
                                    // Progress only grows: a negative count would run a quest backwards.
                                    const auto n = Automation::Whole(args[1], 0, 1'000'000);
                                    // This tests whether a value came back, not the value itself,
                                    // so N = 0 is accepted. The upper limit of 1000000 also fits
                                    // int32_t, so the cast below loses nothing.
                                    if (!n) return "N must be a whole number from 0 to 1000000: " + args[1];
                                    am->AddAchievementProgress(kind, static_cast<int32_t>(*n));
                                    return "";
                                });

    Automation::RegisterDumpSection("gacha", [] {
        // Both keys are present even when a draw is not found; its value is then null.
        return json{{"normal", DrawState(FindDraw(false))}, {"premium", DrawState(FindDraw(true))}};
    });
    Automation::RegisterDumpSection("leaving", [] {
        GameUIManager* ui = GameUIManager::Instance();
        UILeavingCoin* c = ui ? ui->com_UILeavingCoin : nullptr;
        // The explicit json type matters: a lambda with a deduced return type needs the same type
        // from each return, and a bare nullptr would not match the object returned below.
        if (!c) return json(nullptr);
        const double remain =
            c->is_time_check ? std::max(0.0, ZuvFramework::TimeCheckManager::Instance()->ReturnRemainDateTime(
                                                 c->eStatusLocalDataKey))
                             : 0.0;
        // "amount" comes from the coin object, while "shown" is the text its label holds now, so a
        // dump can reveal a label that lags behind the value. A missing label gives an empty
        // string.
        return json{{"amount", c->Amount()},
                    {"cap", c->Cap()},
                    {"rate", c->leaving_gold_rate},
                    {"remain", static_cast<int64_t>(std::ceil(remain))},
                    {"shown", c->lb_count ? c->lb_count->text() : ""},
                    {"full", c->IsReturnComplete()}};
    });
    Automation::RegisterDumpSection("quests", [] {
        json arr = json::array();
        // Rows are read from the popup's own list, so without that popup the section is an empty
        // array, not null.
        auto* popup = Slot<QuestPopup>(StatusPopup::QuestPopup);
        if (!popup) return arr;
        for (UIQuestPanel* row : popup->list_UIQuestPanel) {
            const bool claimable = row->IsGetableReward();
            // The gauge is rounded to the nearest ten-thousandth, so a fill of 0.33333 becomes
            // about 0.3333 and tiny float differences do not clutter comparisons.
            arr.push_back(
                {{"row", row->gameObject()->name},
                 {"type", std::string(ZuvFramework::EnumName(row->my_kind))},
                 {"name", row->lb_name ? row->lb_name->text() : ""},
                 {"progress", row->Progress()},
                 {"progress_label", row->lb_now_progress_amount ? row->lb_now_progress_amount->text() : ""},
                 {"gauge", std::round(row->GaugeFill() * 10000.f) / 10000.f},
                 {"claimable", claimable}});
        }
        return arr;
    });
    Automation::RegisterDumpSection("missions", [] {
        json arr = json::array();
        GameAchievementManager* am = GameAchievementManager::Instance();
        const PlayerInfo* rec = roster::Record();
        if (!am || !rec) return arr;
        for (auto& [kind, info] : am->dic_mission_info) {
            // Entries without quest info are left out, so the array can be shorter than the
            // mission map.
            if (!info->my_QuestInfo) continue;
            int32_t P, S, R, C;
            // The four locals hold no value until this call fills them, so it must come before
            // ComputeMissionRow and the dump entry that reads them.
            UIMissionPanel::MissionValues(static_cast<int32_t>(kind), P, S, R, C);
            // The row state is computed from manager data instead of being read from a panel, so
            // unlike "quests" this section does not depend on a popup.
            MissionRowState st = ComputeMissionRow(info->e_StatusAchievementType, P, S, R, C);
            // The row name pads the kind to two digits: kind 3 gives MissionRow_03 and kind 12
            // gives MissionRow_12. "type" names the map key, while "kind" names the achievement
            // type stored in the entry.
            arr.push_back({{"row", fmt::format("MissionRow_{:02}", static_cast<int>(kind))},
                           {"type", std::string(ZuvFramework::EnumName(kind))},
                           {"kind", std::string(ZuvFramework::EnumName(info->e_StatusAchievementType))},
                           {"name", GameAchievementManager::QuestName(kind)},
                           {"progress", P},
                           {"progress_label", st.progress_label},
                           {"reward", st.reward},
                           {"claimable", st.claimable},
                           {"claimed", st.claimed_marker},
                           {"claims", C}});
        }
        return arr;
    });
    Automation::RegisterDumpSection("dictionary", [] {
        json arr = json::array();
        auto* popup = Slot<DictionaryPopup>(StatusPopup::DictionaryPopup);
        if (!popup) return arr;
        for (UIDicCharacterPanel* row : popup->list_UIDicCharacterPanel)
            arr.push_back({{"object_name", row->gameObject()->name},
                           {"name", row->lb_name ? row->lb_name->text() : ""},
                           {"open", row->Is_opened()},
                           {"special", row->Is_special()},
                           {"index", row->My_idx()}});
        return arr;
    });
    Automation::RegisterDumpSection("language", [] {
        GlobalLanguageManager* lang = GlobalLanguageManager::Instance();
        // Without a language manager, index 0 is used and the first code in the table is reported.
        // The index is also the subscript below, so selected_language must be a valid position in
        // arr_language_name.
        const int32_t i = lang ? lang->selected_language : 0;
        return json{{"index", i},
                    {"code", std::string(TavrinGameConstants::arr_language_name[static_cast<size_t>(i)])}};
    });
    Automation::RegisterDumpSection("opened_url", [] { return json(engine::Device::LastOpenedURL()); });
    Automation::RegisterDumpSection("services", [] {
        GPGSManager* g = GPGSManager::Instance();
        json boards = json::object();
        const auto& ids = ServiceIds::Boards();
        // Each board id gets a key, with null where no best score exists, so a reader can tell an
        // unplayed board from an unknown id.
        for (const std::string& id : ids) {
            auto best = LocalGameServices::Instance()->Best(id);
            boards[id] = best ? json{{"score", best->score}, {"date", best->date}} : json(nullptr);
        }
        json ach = json::object();
        for (const std::string& id : ServiceIds::Achievements()) {
            auto when = LocalGameServices::Instance()->UnlockedAt(id);
            ach[id] = when ? json(*when) : json(nullptr);
        }
        // A view that cannot be found counts as not shown, so the result is a plain true or false.
        auto shown = [](const char* name) {
            engine::Object* o = widgets::FindByPathSuffix(name);
            return o && o->activeSelf();
        };
        return json{{"signed_in", g && g->IsLogined()},
                    {"player", g ? g->Google_ID() : ""},
                    {"boards", boards},
                    {"achievements", ach},
                    {"leaderboard_view", shown("LeaderboardPopup")},
                    {"achievement_view", shown("AchievementPopup")}};
    });
    Automation::RegisterDumpSection("sound_on", [] {
        SoundManager* sm = SoundManager::Instance();
        // Each pointer is derived from the one before, so a missing manager, player or audio
        // source ends as null and "music_playing" becomes false.
        engine::Object* bgm = sm && sm->BGMPlayer ? sm->BGMPlayer->gameObject() : nullptr;
        engine::AudioSource* src = bgm ? bgm->GetComponent<engine::AudioSource>() : nullptr;
        // A stored value of 0 means on. "music" is the setting and "music_playing" the actual
        // state, so they can differ: a setting of 0 with no player gives true and false. "effects"
        // prefers the manager's live mute flag and falls back to the stored value only without a
        // manager.
        return json{{"music", ReadSoundChk() == 0},
                    {"music_playing", bgm && bgm->activeInHierarchy() && src && src->isPlaying()},
                    {"effects", sm ? !sm->m_MuteSound : ReadEffectChk() == 0}};
    });
}

}  // namespace Tavrin::scene
