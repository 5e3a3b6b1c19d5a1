/*
 * Switches screens by turning the current root off before the next is turned on; play starts at
 * the intro, whose end message leads to the title.
 */
#include "framework/core/SceneManager.h"

#include "engine/Log.h"

namespace Tavrin {

engine::Object* SceneManager::Root(StatusScene s) const {
    const int i = ZuvFramework::EnumInt(s);
    if (i < 0 || i >= static_cast<int>(obj_scenes.size())) return nullptr;
    return obj_scenes[static_cast<size_t>(i)];
}

void SceneManager::Awake() {
    e_StatusScene = StatusScene::Intro;
    for (engine::Object* root : obj_scenes)
        if (root) root->SetActive(false);
    if (engine::Object* intro = Root(StatusScene::Intro)) intro->SetActive(true);
}

void SceneManager::LoadScene(StatusScene s) {
    // Checked before anything changes, so a missing root leaves the current screen showing.
    if (!Root(s)) {
        engine::Log::Error("LoadScene: no screen root for {}", ZuvFramework::EnumName(s));
        return;
    }
    if (engine::Object* cur = Root(e_StatusScene)) cur->SetActive(false);
    // Set before activation, so code that runs on activation already reads the new scene.
    e_StatusScene = s;
    Root(s)->SetActive(true);
}

IntroScene::IntroScene() {
    RegisterMessage("OnEndTwinLogo", [this] { OnEndTwinLogo(); });
}

void IntroScene::OnEndTwinLogo() {
    if (SceneManager* sm = SceneManager::Instance()) sm->LoadScene(StatusScene::Title);
}

}  // namespace Tavrin
