// Driver commands and dump sections of the battle.
#include <cmath>
#include <string>
#include <vector>

#include "battle/BossObject.h"
#include "battle/BulletObject.h"
#include "battle/ChestObject.h"
#include "battle/DamageTextObject.h"
#include "battle/GameResultInfo.h"
#include "battle/MonsterObject.h"
#include "battle/NavMover.h"
#include "battle/PlayerObject.h"
#include "battle/UIBattleBuffGage.h"
#include "engine/Automation.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "roster/GameManager.h"
#include "scene/Battle.h"
#include "ui/BattleTutorialPopup.h"
#include "ui/GameUIManager.h"
#include "ui/UIBattleGage.h"
#include "widgets/Label.h"
#include "widgets/Widget.h"

namespace Tavrin::scene {

namespace {

using J = nlohmann::ordered_json;

// Every unit of the fight: heroes in party order, then the floor's monsters.
std::vector<CharacterObjectBase*> Units() {
    // The list is rebuilt on each call and is empty outside the battle phase, so callers get no
    // units there rather than leftovers from the lists.
    std::vector<CharacterObjectBase*> out;
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsBattlePhase()) return out;
    // Null entries are copied too. That keeps positions lined up with the source lists, and it
    // means users of the result must test each pointer before reading it.
    for (PlayerObject* h : gm->list_battle_PlayerObject) out.push_back(h);
    for (MonsterObject* m : gm->list_MonsterObject) out.push_back(m);
    return out;
}

// Position of a unit in the Units() order, found by pointer comparison. With 3 heroes and 2
// monsters, the second monster gives 4. A unit that is not in the list gives -1.
int IndexOf(CharacterObjectBase* u) {
    const auto all = Units();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == u) return static_cast<int>(i);
    return -1;
}

// Rounds to three decimals, halves away from zero. The value is widened to double before scaling
// so the result is the double nearest the short decimal: 1.23456 becomes 1234.56, then 1235, then
// 1.235.
J Round3(float v) {
    return J(std::round(static_cast<double>(v) * 1000.0) / 1000.0);
}

std::string Hex(engine::Color c) {
    char buf[8];
    auto b = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.f, 1.f) * 255.f)); };
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", b(c.r), b(c.g), b(c.b));
    return buf;
}

// Without a game manager the section is an empty object. With one, every key below is written,
// whatever else is absent.
J BattleSection() {
    GameManager* gm = GameManager::Instance();
    J j = J::object();
    if (!gm) return j;
    j["stage_type"] = std::string(ZuvFramework::EnumName(gm->e_StatusStageType));
    j["stage"] = gm->stage;
    GameUIManager* ui = GameUIManager::Instance();
    j["floor_label"] = ui && ui->lb_floor ? ui->lb_floor->text() : "";
    J r = J::object();
    // Default-built values stand in when there is no result yet, so the result keys stay present.
    // It is a named local because g may refer to it until the end of the function.
    const GameResultInfo empty;
    const GameResultInfo& g = gm->my_GameResultInfo ? *gm->my_GameResultInfo : empty;
    r["floor"] = g.floor;
    r["gold"] = g.gold;
    r["mana_stone"] = g.mana_stone;
    r["cash"] = g.cash;
    r["battle_time"] = Round3(g.battle_time);
    r["is_clear"] = g.is_clear;
    r["is_get_reward"] = g.is_get_reward;
    j["result"] = r;
    j["player_dead_count"] = gm->player_dead_count;
    j["monster_dead_count"] = gm->monster_dead_count;
    j["is_last_clear"] = gm->is_last_clear;
    j["over"] = gm->Is_battle_over();
    return j;
}

// One entry per element of Units(), in the same order, so an entry's place in the array is the
// index that tap-unit takes and that the target, shooter and similar fields refer to.
J UnitsSection() {
    J arr = J::array();
    for (CharacterObjectBase* u : Units()) {
        J j = J::object();
        // An empty object holds the place of a null unit. Skipping it would shift every later
        // entry away from its index.
        if (!u) {
            arr.push_back(j);
            continue;
        }
        j["side"] = u->e_StatusCharacterType == StatusCharacterType::Player ? "hero" : "monster";
        j["res_name"] = u->res_name;
        j["job"] = std::string(ZuvFramework::EnumName(u->e_StatusJob));
        j["state"] = std::string(ZuvFramework::EnumName(u->e_StatusBattle));
        const auto& st = u->Com_CharacterStatusBase();
        j["health"] = Round3(st.ReturnStatusValue(StatusType::Health));
        j["max_health"] = Round3(st.ReturnStatusValue(StatusType::MaxHealth));
        j["attack"] = std::string(ZuvFramework::EnumName(u->e_StatusAttackType));
        // -1 covers both no target and a target that Units() does not list.
        j["target"] = u->Target() ? IndexOf(u->Target()) : -1;
        const engine::Vector3 p = u->transform()->position();
        j["x"] = Round3(p.x);
        j["z"] = Round3(p.z);
        // A unit with no mover reads as not enabled and stopped.
        j["agent"] = {{"enabled", u->nav && u->nav->agentEnabled()},
                      {"stopped", !u->nav || u->nav->isStopped()}};
        // Only heroes carry the buff keys; monster entries leave them out. A hero without a gage
        // reports 0 and not shown.
        if (auto* h = dynamic_cast<PlayerObject*>(u)) {
            const UIBattleBuffGage* g = h->ui_buff_gage;
            j["buff"] = {{"kind", std::string(ZuvFramework::EnumName(h->e_StatusBuffType))},
                         {"gage", Round3(g ? g->Gage_value() : 0.f)},
                         {"shown", g && g->Shown()}};
        }
        arr.push_back(j);
    }
    return arr;
}

// The value comes from the gage object and the fill from the widget that draws it, so a dump can
// show the two side by side. Any missing piece of the UI reads as 0.
J BattleGageSection() {
    GameUIManager* ui = GameUIManager::Instance();
    const UIBattleGage* g = ui ? ui->com_UIBattleGage : nullptr;
    return {{"value", Round3(g ? g->Gage_value() : 0.f)},
            {"fill", Round3(g && g->ui_gage ? g->ui_gage->fillAmount : 0.f)},
            {"damage_rate", Round3(ui ? ui->ReturnDamageRate() : 0.f)}};
}

J ChestsSection() {
    J arr = J::array();
    GameManager* gm = GameManager::Instance();
    if (!gm) return arr;
    for (ChestObject* c : gm->list_ChestObject) {
        // Must stay the same filter as the one in tap-chest: a chest's place in this array is the
        // index that command takes.
        if (!c || c->Is_pooled()) continue;
        const engine::Vector3 p = c->transform()->position();
        arr.push_back({{"kind", std::string(ZuvFramework::EnumName(c->eStatusDropItemType))},
                       {"reward", c->reward},
                       {"opened", c->is_clicked},
                       {"x", Round3(p.x)},
                       {"z", Round3(p.z)}});
    }
    return arr;
}

// Declared ahead of its body because TapWorld runs frames.
void Frames(int n);

// A tap where a world point shows, through the input layer.
std::string TapWorld(engine::Vector3 world) {
    // Returns an empty string once the tap has been played, or the reason it was not. Nothing is
    // queued in the failing cases.
    engine::Camera* cam = DamageTextObject::s_camera.get();
    if (!cam) return "no battle camera";
    const engine::Vector3 s = cam->WorldToScreenPoint(world);
    const engine::Vector2 p{s.x, s.y};
    // Edges count as inside. Writing the test as a negated range also turns away NaN coordinates,
    // which fail every comparison.
    if (!(p.x >= 0 && p.x <= 720 && p.y >= 0 && p.y <= 1280)) return "out of view";
    // The press and the release are queued with a frame between them, so they reach the game in
    // different frames. The last frame lets the release be handled before the command returns.
    engine::Input::QueuePointerMove(p);
    engine::Input::QueuePointerDown(0, p);
    Frames(1);
    engine::Input::QueuePointerUp(0, p);
    Frames(1);
    return {};
}

J ProjectilesSection() {
    J arr = J::array();
    GameManager* gm = GameManager::Instance();
    if (!gm) return arr;
    for (ZuvFramework::PooledObjectBase* o : gm->list_PooledObjectBase) {
        // The cast gives null for a null entry as well as for pooled objects of other kinds, so
        // one test drops both. Bullets back in the pool are dropped too.
        auto* b = dynamic_cast<BulletObject*>(o);
        if (!b || b->Is_pooled()) continue;
        const engine::Vector3 p = b->transform()->position();
        arr.push_back({{"res_name", b->my_BulletInfo.res_name},
                       {"shooter", IndexOf(b->my_CharacterObjectBase.get())},
                       {"target", IndexOf(b->target_CharacterObjectBase.get())},
                       {"critical", b->my_DamageInfo.is_critical},
                       {"x", Round3(p.x)},
                       {"z", Round3(p.z)}});
    }
    return arr;
}

J FloatingTextsSection() {
    J arr = J::array();
    for (const auto& s : DamageTextObject::Recent())
        arr.push_back({{"text", s.text}, {"colour", Hex(s.colour)}, {"critical", s.critical}});
    return arr;
}

// Steps the engine n times, synchronously. Does nothing when there is no current engine or n is
// not positive.
void Frames(int n) {
    engine::Engine* e = engine::Engine::Current();
    for (int i = 0; e && i < n; ++i) e->Frame();
}

// Usages for `tavrin --help`, which lists them without building the game.
const engine::Automation::Usage kUsages[] = {
    {"battle-hit",
     "battle-hit SIDE I FRACTION  hit unit I of SIDE (hero|monster|boss) for FRACTION of its max health"},
    {"tap-unit", "tap-unit I             tap unit I of the battle's units (heroes, then monsters)"},
    {"tap-chest", "tap-chest I            tap chest I of the floor's chests (the dump's chests)"},
};

}  // namespace

// Commands answer with an empty string on success and a message otherwise. The callbacks capture
// nothing and look up the game objects on each call, so registering needs no battle to exist.
void RegisterBattleAutomation() {
    using engine::Automation;
    Automation::RegisterCommand(
        "battle-hit",
        "battle-hit SIDE I FRACTION  hit unit I of SIDE (hero|monster|boss) for FRACTION of its max health",
        [](const std::vector<std::string>& a) -> std::string {
            if (a.size() != 3) return "usage: battle-hit SIDE I FRACTION";
            GameManager* gm = GameManager::Instance();
            if (!gm || !gm->IsBattlePhase()) return "not in battle";
            // The lower bound of 0 makes the later cast to size_t lossless; the upper end is
            // checked against the chosen list.
            const auto idx = engine::Automation::Whole(a[1], 0, 1'000'000);
            if (!idx) return "bad index " + a[1];
            const auto frac = engine::Automation::Real(a[2], -1000, 1000);
            if (!frac) return "bad fraction " + a[2] + " (at most 1000 either way)";
            CharacterObjectBase* u = nullptr;
            const auto i = static_cast<size_t>(*idx);
            // Each side counts from 0 in its own list, unlike tap-unit. With 3 heroes, monster 0
            // here is unit 3 there.
            if (a[0] == "hero") {
                if (i >= gm->list_battle_PlayerObject.size()) return "no hero " + a[1];
                u = gm->list_battle_PlayerObject[i];
            } else if (a[0] == "monster") {
                if (i >= gm->list_MonsterObject.size()) return "no monster " + a[1];
                u = gm->list_MonsterObject[i];
            } else if (a[0] == "boss") {
                // Boss numbers count bosses alone. If the monster list is normal, boss, boss, then
                // boss 1 is the third monster.
                std::vector<CharacterObjectBase*> bosses;
                for (MonsterObject* m : gm->list_MonsterObject)
                    if (dynamic_cast<BossObject*>(m)) bosses.push_back(m);
                if (i >= bosses.size()) return "no boss " + a[1];
                u = bosses[i];
            } else {
                return "side is hero, monster or boss, not " + a[0];
            }
            // The hero and monster lists may hold null entries, so an index within range can still
            // name no unit.
            if (!u) return "no unit";
            DamageInfo hit(nullptr, StatusAttackType::None, StatusDamageType::Physical, 0, false, 1);
            u->SetHealthMaxRate(hit, static_cast<float>(*frac));
            return {};
        });
    Automation::RegisterCommand(
        "tap-unit", "tap-unit I             tap unit I of the battle's units (heroes, then monsters)",
        [](const std::vector<std::string>& a) -> std::string {
            if (a.size() != 1) return "usage: tap-unit I";
            const auto idx = engine::Automation::Whole(a[0], 0, 1'000'000);
            if (!idx) return "bad index " + a[0];
            const auto all = Units();
            const auto i = static_cast<size_t>(*idx);
            if (i >= all.size() || !all[i]) return "no unit " + a[0];
            engine::Camera* cam = DamageTextObject::s_camera.get();
            if (!cam) return "no battle camera";
            // The unit is read only before the frames run, since they execute game code that may
            // change the lists the pointers came from.
            const engine::Vector3 s = cam->WorldToScreenPoint(all[i]->transform()->position());
            const engine::Vector2 p{s.x, s.y - 20.f};
            engine::Input::QueuePointerMove(p);
            engine::Input::QueuePointerDown(0, p);
            Frames(1);
            engine::Input::QueuePointerUp(0, p);
            Frames(1);
            return {};
        });
    Automation::RegisterDumpSection("battle", [] { return BattleSection(); });
    Automation::RegisterDumpSection("units", [] { return UnitsSection(); });
    Automation::RegisterCommand(
        "tap-chest", "tap-chest I            tap chest I of the floor's chests (the dump's chests)",
        [](const std::vector<std::string>& a) -> std::string {
            if (a.size() != 1) return "usage: tap-chest I";
            const auto idx = engine::Automation::Whole(a[0], 0, 1'000'000);
            if (!idx) return "bad index " + a[0];
            GameManager* gm = GameManager::Instance();
            std::vector<ChestObject*> chests;
            // With no manager the list stays empty and any index is answered with "no chest". For
            // pooled, A, null, B the indexes are A 0 and B 1.
            if (gm)
                for (ChestObject* c : gm->list_ChestObject)
                    if (c && !c->Is_pooled()) chests.push_back(c);
            const auto i = static_cast<size_t>(*idx);
            if (i >= chests.size()) return "no chest " + a[0];
            // The middle of the chest's body, where its touch area is.
            const engine::Vector3 w = chests[i]->transform()->position();
            const std::string why = TapWorld({w.x, w.y, w.z + 0.25f});
            // An empty reason is passed on as success; otherwise the chest is named first, as in
            // "chest 2 out of view".
            return why.empty() ? why : "chest " + a[0] + " " + why;
        });
    Automation::RegisterDumpSection("chests", [] { return ChestsSection(); });
    // The running flag depends on the manager alone, so it can be true while there is no popup;
    // the other two are then false.
    Automation::RegisterDumpSection("battle_tutorial", []() -> J {
        GameManager* gm = GameManager::Instance();
        const BattleTutorialPopup* p = gm ? gm->com_battle_tutorialPopup : nullptr;
        return {{"running", gm && gm->is_battle_tutorial},
                {"pointer_shown", p && p->PointerShown()},
                {"shown", p && p->gameObject()->activeInHierarchy()}};
    });
    Automation::RegisterDumpSection("battle_gage", [] { return BattleGageSection(); });
    Automation::RegisterDumpSection("projectiles", [] { return ProjectilesSection(); });
    Automation::RegisterDumpSection("floating_texts", [] { return FloatingTextsSection(); });
}

}  // namespace Tavrin::scene
