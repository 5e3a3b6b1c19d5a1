#pragma once
// The start-up classes of the game: the title screen and the application's start-up sequence, and the
// build of the three screens.
#include "engine/Object.h"
#include "framework/core/SceneManager.h"
#include "framework/core/Singleton.h"
#include "widgets/Events.h"

namespace widgets {
class Label;
}

namespace Tavrin {

class TitleScene : public engine::Component {
public:
    TitleScene();
    engine::Object* obj_start = nullptr;  // the "touch to start" prompt; nothing touches it
    widgets::Label* lb_version = nullptr;
    bool end_title_animation = false;

    void OnEndTitleAnimation();
    void OnClickTitle();

protected:
    void Awake() override;
};

// The full-screen touch area of the title screen.
class TitleTouchArea : public engine::Component, public widgets::PointerHandler {
public:
    TitleScene* com_TitleScene = nullptr;
    void OnClick() override;
};

// Runs the start-up sequence at creation, after the tables have loaded.
class ApplicationManager : public ZuvFramework::SingletoneMonoClass<ApplicationManager> {
protected:
    void Awake() override;
};

namespace scene {

struct ScreenRoots {
    engine::Object* intro = nullptr;
    engine::Object* title = nullptr;
    engine::Object* game = nullptr;
};

// The UI root with its touch camera, the three screen roots below it, the intro and title screens.
ScreenRoots BuildScreens(engine::Object* uiRoot);

}  // namespace scene
}  // namespace Tavrin
