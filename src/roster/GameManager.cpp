/*
 * Starts the home field, then each frame checks touch, the back key and the battle clocks. Every
 * press also restarts a 10 s idle wait, which ends by setting is_leaving and telling the UI.
 */
#include "roster/GameManager.h"

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "ui/GameUIManager.h"
#include "ui/PopupManager.h"

namespace Tavrin {

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

// ---- Core: start and frame step ----

void GameManager::Start() {
    CreatePlayerAtStart();
}

void GameManager::Update() {
    CheckPointerDown();
    CheckBackKey();
    CheckBattleTime();
    CheckDefenceCountdown();
}

void GameManager::CheckPointerDown() {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    // Only the home phase tells the UI that the player is back, but the idle wait restarts in
    // every phase.
    if (e_StatusPhase == StatusPhase::Home) {
        if (GameUIManager* ui = GameUIManager::Instance()) ui->CheckLeavingUI(false);
    }
    CheckLeavingStatus();
}

void GameManager::CheckBackKey() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (auto* pm = ZuvFramework::UI::PopupManager::Instance())
        pm->OpenPopup(ZuvFramework::UI::StatusPopup::ExitPopoup);
}

void GameManager::CheckBattleTime() {
    // Raids count too, since IsBattlePhase covers both Battle and BossBattle.
    if (IsBattlePhase()) AddBattleTime(engine::Time::deltaTime());
}

void GameManager::CheckDefenceCountdown() {
    if (e_StatusStageType == StatusStageType::Defence && is_check_defence_mode_remain_time)
        RunDefenceCountdown(engine::Time::deltaTime());
}

// ---- Roster: idle watch ----

void GameManager::CheckLeavingStatus() {
    is_leaving = false;
    // The old wait must stop first, or it would still end on its own time: after presses at 0 s
    // and 8 s, idling should begin at 18 s, not 10 s.
    engine::StopRoutine(crt_WaitRetouchTime);
    crt_WaitRetouchTime = engine::StartRoutine(*this, WaitRetouchTime());
}

engine::Routine GameManager::WaitRetouchTime() {
    co_await engine::WaitForSeconds(10.f);
    is_leaving = true;
    if (GameUIManager* ui = GameUIManager::Instance()) ui->CheckLeavingUI(true);
}

// ---- Interim bodies: the owning subsystem replaces each with its own definition (and deletes it
// here) when it lands. ----

}  // namespace Tavrin
