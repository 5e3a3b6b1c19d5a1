#pragma once
// Real headless fights of one floor, for holding the battle model against the game.
#include <memory>

#include "balance/BattleModel.h"
#include "battle/MonsterObject.h"
#include "battle/PlayerObject.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/WallClock.h"
#include "player/PlayerStatusManager.h"
#include "roster/GameManager.h"
#include "scene/SimulationStart.h"
#include "ui/BattlePopups.h"
#include "ui/PopupManager.h"

namespace balancetest {

struct RealOutcome {
    bool cleared = false;
    float seconds = 0;  // from the first swing's chance (after the pause) to the last fall
    int kills = 0;
};

// A game at home with a party of twelve: grades base .. base+4 in turn (so every job of a tier is in
// it), each grade at `level`.
inline std::unique_ptr<engine::Engine> GameWithParty(int base, int level, uint64_t seed = 3) {
    auto game = Tavrin::scene::MakeHomeForSimulation(seed, engine::DateTime::FromCivil(2025, 1, 6, 9, 0, 0));
    if (!game) return game;
    auto* gm = Tavrin::GameManager::Instance();
    auto& rec = Tavrin::PlayerStatusManager::Instance()->Com_PlayerInfo();
    for (int i = 0; i < 12; ++i) {
        const int g = base + i % 5;
        gm->CreatePlayer(g, 0, false, true, false, true, {-3000.f + 500.f * i, 0, -1000});
        if (static_cast<size_t>(g) < rec.list_player_level_info.size())
            rec.list_player_level_info[static_cast<size_t>(g)] = level;
    }
    gm->SetPickedCharacter();
    return game;
}

// Fights `floor` for real and comes home again.
inline RealOutcome FightReal(engine::Engine& game, int floor) {
    auto* gm = Tavrin::GameManager::Instance();
    RealOutcome out;
    gm->EnterBattleStatus();
    gm->BattleStart(floor);
    int frames = 0;
    const int pause = 60;  // BattleStart waits a second before the first swing
    while (frames < 60 * 200 && gm->stage == floor && !gm->Is_battle_over()) {
        game.Frame();
        ++frames;
    }
    out.cleared = gm->stage > floor;
    out.kills = gm->monster_dead_count;
    if (out.cleared) out.kills = static_cast<int>(Tavrin::balance::FloorMonsters(floor).size());
    out.seconds = static_cast<float>(frames - pause) / 60.f;
    gm->ExitToHomeCallback(true);
    if (auto* pm = ZuvFramework::UI::PopupManager::Instance())
        for (auto s : pm->ShownPopups()) pm->ClosePopup(s);
    for (int i = 0; i < 5; ++i) game.Frame();
    return out;
}

}  // namespace balancetest
