#include "roster/GameManager.h"

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace Tavrin {

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

// ---- Core: start and frame step ----

void GameManager::Start() { CreatePlayerAtStart(); }

void GameManager::Update() {
    CheckPointerDown();
    CheckBackKey();
    CheckBattleTime();
    CheckDefenceCountdown();
}

void GameManager::CheckPointerDown() {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    if (e_StatusPhase == StatusPhase::Home) {
        // GameUIManager::CheckLeavingUI(false): the home display's offline-income factor back to 1.
        // Wired in by the home HUD when GameUIManager lands.
    }
    CheckLeavingStatus();
}

void GameManager::CheckBackKey() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    // PopupManager::OpenPopup(StatusPopup::ExitPopoup) once the popups land.
    engine::Log::Info("Back key: exit popup");
}

void GameManager::CheckBattleTime() {
    if (IsBattlePhase()) AddBattleTime(engine::Time::deltaTime());
}

void GameManager::CheckDefenceCountdown() {
    if (e_StatusStageType == StatusStageType::Defence && is_check_defence_mode_remain_time)
        RunDefenceCountdown(engine::Time::deltaTime());
}

// ---- Roster: idle watch ----

void GameManager::CheckLeavingStatus() {
    is_leaving = false;
    engine::StopRoutine(crt_WaitRetouchTime);
    crt_WaitRetouchTime = engine::StartRoutine(*this, WaitRetouchTime());
}

engine::Routine GameManager::WaitRetouchTime() {
    co_await engine::WaitForSeconds(10.f);
    is_leaving = true;
}

// ---- Interim bodies: the owning subsystem replaces each with its own definition (and deletes it
// here) when it lands. ----

void GameManager::CreatePlayerAtStart() {}
void GameManager::AddBattleTime(float) {}
void GameManager::RunDefenceCountdown(float) {}

}  // namespace Tavrin
