#include "audio/SoundManager.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "lang/GlobalLanguageManager.h"
#include "player/GameResourceManager.h"
#include "player/PlayerStatusManager.h"
#include "presentation/CharacterSpriteManager.h"
#include "progression/GameAchievementManager.h"
#include "roster/GameManager.h"
#include "scene/Screens.h"
#include "ui/GameUIManager.h"
#include "widgets/Label.h"

namespace Tavrin {

namespace {
template <class T>
T* FindIncludingHidden() {
    if (T* t = T::Instance()) return t;
    engine::World* w = engine::World::Current();
    if (!w) return nullptr;
    auto all = w->FindObjectsOfType<T>(true);
    return all.empty() ? nullptr : all.front();
}
}  // namespace

TitleScene::TitleScene() {
    RegisterMessage("OnEndTitleAnimation", [this] { OnEndTitleAnimation(); });
}

void TitleScene::Awake() {
    if (lb_version) lb_version->SetText(std::string("v") + TAVRIN_VERSION);
}

void TitleScene::OnEndTitleAnimation() {
    end_title_animation = true;
}

void TitleScene::OnClickTitle() {
    if (!end_title_animation) return;
    if (SceneManager* sm = SceneManager::Instance()) sm->LoadScene(StatusScene::Game);
    GameManager* gm = GameManager::Instance();
    if (gm) gm->e_StatusPhase = StatusPhase::Home;
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBGM(ZuvFramework::Sound::StatusBGMKey::bgm_main);
    if (gm) gm->CheckLeavingStatus();
}

void TitleTouchArea::OnClick() {
    if (com_TitleScene) com_TitleScene->OnClickTitle();
}

void ApplicationManager::Awake() {
    // The tables are loaded by now: CSVDataManager is created (and awoken) before this object.
    // Start-up steps, in this order; each subsystem adds its call on its line:
    // 1. First-run language choice.
    if (GlobalLanguageManager* lang = GlobalLanguageManager::Instance())
        lang->CheckGlobalTextData();
    else
        engine::Log::Warning("Start-up: no GlobalLanguageManager in the scene");
    // 2. Read or create the player record.
    if (PlayerStatusManager* player = PlayerStatusManager::Instance())
        player->LoadPlayerData();
    else
        engine::Log::Warning("Start-up: no PlayerStatusManager in the scene");
    // 3. Currency counters and the tap effect pools.
    if (GameResourceManager* resources = GameResourceManager::Instance())
        resources->LoadGameResources();
    else
        engine::Log::Warning("Start-up: no GameResourceManager in the scene");
    // 4. Quest and mission state.
    if (GameAchievementManager* quests = GameAchievementManager::Instance())
        quests->LoadAchievementData();
    else
        engine::Log::Warning("Start-up: no GameAchievementManager in the scene");
    // 5. Hero, special hero and raid boss frame sets.
    if (CharacterSpriteManager* sprites = CharacterSpriteManager::Instance())
        sprites->PreLoadResources();
    else
        engine::Log::Warning("Start-up: no CharacterSpriteManager in the scene");
    // 6. Home panels build their lists (the game screen is still hidden, so look among hidden objects).
    if (GameUIManager* ui = FindIncludingHidden<GameUIManager>())
        ui->PreLoadPanelDatas();
    else
        engine::Log::Warning("Start-up: no GameUIManager in the scene");
    // 7. 60 frames per second.
    engine::Time::SetTargetFrameRate(60);
}

}  // namespace Tavrin
