#pragma once
// Switches between the three screen roots (intro, title, game); exactly one is active.
#include <array>

#include "engine/Object.h"
#include "framework/core/Singleton.h"
#include "framework/core/StatusTypes.h"

namespace Tavrin {

class SceneManager : public ZuvFramework::SingletoneMonoClass<SceneManager> {
public:
    StatusScene e_StatusScene = StatusScene::Intro;
    // Indexed by StatusScene; set when the scene is built.
    std::array<engine::Object*, 3> obj_scenes{};

    StatusScene statusScene() const { return e_StatusScene; }
    // Switches the shown screen at once (showing the current one again re-activates it).
    void LoadScene(StatusScene s);

protected:
    void Awake() override;

private:
    engine::Object* Root(StatusScene s) const;
};

// The intro screen: its logo animation calls OnEndTwinLogo when it ends.
class IntroScene : public engine::Component {
public:
    IntroScene();
    void OnEndTwinLogo();
};

}  // namespace Tavrin
