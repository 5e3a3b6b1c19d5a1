// Driver commands and dump sections of raids: the bosses with their behaviour records, the speech
// bubble, the defence countdown and waves, and whether the heroes wear a boss's look.
#include <cmath>
#include <string>
#include <vector>

#include "battle/BossAIBase.h"
#include "battle/BossObject.h"
#include "battle/DamageTextObject.h"
#include "engine/Automation.h"
#include "roster/GameManager.h"
#include "scene/Battle.h"
#include "tables/CSVBossDungeonTable.h"
#include "widgets/Label.h"

namespace Tavrin::scene {

namespace {

using J = nlohmann::ordered_json;

// Works in double, because a float widened to JSON would print its binary tail. For example
// 12.34567 becomes 12345.67, rounds to 12346 and is dumped as 12.346.
J Round3(float v) {
    return J(std::round(static_cast<double>(v) * 1000.0) / 1000.0);
}

// Picks the bosses out of the battle's monster list with a dynamic_cast, keeping the list's order.
// Empty outside the battle phase or without a game manager, so the "bosses" section is then an
// empty array. The pointers are borrowed and meant for immediate use.
std::vector<BossObject*> Bosses() {
    std::vector<BossObject*> out;
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsBattlePhase()) return out;
    for (MonsterObject* m : gm->list_MonsterObject)
        if (auto* b = dynamic_cast<BossObject*>(m)) out.push_back(b);
    return out;
}

// One object per boss, pooled ones included: those report "Pooled" instead of their battle status.
J BossesSection() {
    J arr = J::array();
    for (BossObject* b : Bosses()) {
        J j = J::object();
        j["res_name"] = b->res_name;
        const auto& st = b->Com_CharacterStatusBase();
        j["health"] = Round3(st.ReturnStatusValue(StatusType::Health));
        j["max_health"] = Round3(st.ReturnStatusValue(StatusType::MaxHealth));
        j["state"] =
            b->Is_pooled() ? std::string("Pooled") : std::string(ZuvFramework::EnumName(b->e_StatusBattle));
        j["rebirth_count"] = b->rebirth_count;
        J flags = J::array();
        // Only conditions that hold are pushed, so an idle boss has an empty array rather than a
        // row of false values.
        auto flag = [&flags](bool on, const char* name) {
            if (on) flags.push_back(name);
        };
        flag(b->is_unmoved, "unmoved");
        flag(b->is_sleep, "sleep");
        flag(b->is_none_attack, "none_attack");
        flag(b->is_movetoward_position, "moving");
        flag(b->is_rush_position, "rushing");
        flag(!b->list_ignore_attack_CharacterObjectBase.empty(), "ignoring");
        // A kind can stay in the map with an empty list, which does not count as active. A kind
        // with several entries is still named once.
        for (const auto& [kind, list] : b->dic_status)
            if (!list.empty()) flags.push_back(std::string(ZuvFramework::EnumName(kind)));
        j["flags"] = flags;
        J ai = J::array();
        if (BossAIBase* a = b->Com_BossAIBase()) {
            j["is_check_ai"] = a->is_check_ai;
            const auto& kids = a->transform()->children();
            // Asks for the whole hierarchy, so a child switched on under a hidden behaviour object
            // still counts as not shown.
            j["first_child_shown"] = !kids.empty() && kids[0]->gameObject()->activeInHierarchy();
            const auto& fired = a->FiredCounts();
            // The fired counts are matched to the records by index. Their list may be shorter than
            // the records, and a record without a count reads as 0.
            for (size_t i = 0; i < a->list_AIData.size(); ++i) {
                const AIData& d = a->list_AIData[i];
                ai.push_back({{"timing", std::string(ZuvFramework::EnumName(d.e_StatusAICheckTiming))},
                              {"type", std::string(ZuvFramework::EnumName(d.e_StatusAIType))},
                              {"fired", i < fired.size() ? fired[i] : 0}});
            }
        } else {
            // The same keys are written for a boss without behaviour, so a reader of the dump need
            // not test for them.
            j["is_check_ai"] = false;
            j["first_child_shown"] = false;
        }
        j["ai"] = ai;
        arr.push_back(j);
    }
    return arr;
}

// The text is given only while the bubble is visible; words left in a hidden bubble are dumped as
// an empty string.
J ChatBubbleSection() {
    GameManager* gm = GameManager::Instance();
    ChatBubbleObject* cb = gm ? gm->com_ChatBubbleObject : nullptr;
    const bool shown = cb && cb->gameObject()->activeInHierarchy();
    return {{"shown", shown}, {"text", shown && cb->lb_text ? cb->lb_text->text() : std::string()}};
}

J DefenceSection() {
    GameManager* gm = GameManager::Instance();
    J j = J::object();
    // Remaining time and wave count are read only in a defence battle and are 0 elsewhere.
    // "active" asks for more: the countdown must also be running.
    const bool on = gm && gm->IsBattlePhase() && gm->e_StatusStageType == StatusStageType::Defence;
    j["active"] = on && gm->is_check_defence_mode_remain_time;
    j["remain"] = on ? Round3(gm->defence_mode_remain_time) : J(0);
    j["waves"] = on ? gm->defence_wave_count : 0;
    return j;
}

constexpr const char* kBattleBossUsage =
    "battle-boss K           enter raid row K (0-based) as its list row does";
const engine::Automation::Usage kUsage{"battle-boss", kBattleBossUsage};

}  // namespace

void RegisterBossAutomation() {
    using engine::Automation;
    // An empty reply means the raid was started; any other reply is the reason it was not.
    Automation::RegisterCommand("battle-boss", kBattleBossUsage,
                                [](const std::vector<std::string>& a) -> std::string {
                                    if (a.size() != 1) return "usage: battle-boss K";
                                    GameManager* gm = GameManager::Instance();
                                    if (!gm) return "no game";
                                    if (gm->IsBattlePhase()) return "already in battle";
                                    auto* table = CSVBossDungeonTable::Instance();
                                    const int64_t rows = table ? table->ReturnLength() : 0;
                                    // With 16 rows K may be 0 to 15. A missing table counts as
                                    // zero rows, which leaves the bounds 0 to -1, a range with no
                                    // number in it.
                                    const auto k = Automation::Whole(a[0], 0, rows - 1);
                                    if (!k)
                                        return "no raid " + a[0] + " (0.." + std::to_string(rows - 1) + ")";
                                    if (!gm->Is_battle_able()) return "no hero is picked for battle";
                                    // Every refusal comes before this point, so a refused command
                                    // leaves the game as it was. The battle status is entered
                                    // first, then the raid is started in it.
                                    gm->EnterBattleStatus();
                                    gm->BattleBoss(static_cast<int32_t>(*k));
                                    return {};
                                });
    Automation::RegisterDumpSection("bosses", [] { return BossesSection(); });
    Automation::RegisterDumpSection("chat_bubble", [] { return ChatBubbleSection(); });
    Automation::RegisterDumpSection("defence", [] { return DefenceSection(); });
    Automation::RegisterDumpSection("is_changed", [] {
        GameManager* gm = GameManager::Instance();
        return J(gm && gm->is_changed);
    });
}

}  // namespace Tavrin::scene
