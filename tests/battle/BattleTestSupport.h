#pragma once
// The real game, headless and in-process, with a party of heroes on the home field and helpers to
// enter a dungeon row, reach units and look at the popups.
#include <string>

#include "../game/RosterTestSupport.h"
#include "battle/GameResultInfo.h"
#include "battle/MonsterObject.h"
#include "battle/PlayerObject.h"
#include "presentation/GamePrefabManager.h"
#include "ui/BattlePopups.h"
#include "ui/PopupManager.h"

namespace battletest {

class Battlefield : public rostertest::HomeField {
protected:
    // Heroes of grades 0..n-1 on the field, picked for battle.
    void Party(int n) {
        for (int i = 0; i < n; ++i) Make(i % 12, false, -3000.f + 500.f * static_cast<float>(i % 12), -1000.f);
        GM()->SetPickedCharacter();
    }
    // As the dungeon row's enter button does.
    void Enter(int row) {
        GM()->EnterBattleStatus();
        GM()->BattleStart(10 * row);
    }
    Tavrin::MonsterObject* Monster(size_t i) { return GM()->list_MonsterObject.at(i); }
    Tavrin::PlayerObject* Fighter(size_t i) { return GM()->list_battle_PlayerObject.at(i); }
    bool Shown(ZuvFramework::UI::StatusPopup s) {
        auto* pm = ZuvFramework::UI::PopupManager::Instance();
        auto* p = pm ? pm->ReturnPopupBase(s) : nullptr;
        return p && p->IsShown();
    }
    Tavrin::GameResultPopup* Result() {
        auto* pm = ZuvFramework::UI::PopupManager::Instance();
        return dynamic_cast<Tavrin::GameResultPopup*>(pm->ReturnPopupBase(ZuvFramework::UI::StatusPopup::GameResultPopup));
    }
    // A hit of the given share of a unit's maximum health, as the driver's battle-hit makes it.
    static bool Hit(Tavrin::CharacterObjectBase* u, float fraction) {
        Tavrin::DamageInfo hit(nullptr, Tavrin::StatusAttackType::None, Tavrin::StatusDamageType::Physical, 0, false, 1);
        return u->SetHealthMaxRate(hit, fraction);
    }
    void KillAllMonsters() {
        const auto monsters = GM()->list_MonsterObject;
        for (auto* m : monsters) Hit(m, 2.f);
    }
    void KillAllHeroes() {
        const auto heroes = GM()->list_battle_PlayerObject;
        for (auto* h : heroes) Hit(h, 2.f);
    }
    float Health(Tavrin::CharacterObjectBase* u) {
        return u->Com_CharacterStatusBase().ReturnStatusValue(Tavrin::StatusType::Health);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }
};

}  // namespace battletest
