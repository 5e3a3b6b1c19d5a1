// The driver's `press`: a real tap on a control's centre, queued through the input layer like any
// touch, so whatever lies on top of the control takes it.
#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "scene/Hud.h"
#include "widgets/ScrollView.h"
#include "widgets/UIRoot.h"

namespace Tavrin::scene {

namespace {
const engine::Automation::Usage kPressUsage{
    "press", "press PATH  tap the centre of the control whose object path ends with PATH"};
}  // namespace

void RegisterTouchAutomation() {
    engine::Automation::RegisterCommand("press", [](const std::vector<std::string>& args) -> std::string {
        if (args.size() != 1) return "usage: press PATH";
        engine::Object* o = widgets::FindByPathSuffix(args[0]);
        if (!o) return "no control " + args[0];
        // A row scrolled out of its list is scrolled back in first, as a finger would.
        if (auto* list = widgets::ScrollView::Holding(o)) list->ScrollIntoView(o);
        engine::Vector2 at;
        std::string why;
        bool refused = false;
        if (!widgets::UICamera::TapPoint(o, at, &why, &refused)) {
            if (refused) {  // a switched-off control: the tap does nothing, as a player's would
                engine::Log::Warning("press {}: {}", args[0], why);
                return "";
            }
            return args[0] + " " + why;
        }
        engine::Engine* e = engine::Engine::Current();
        engine::Input::QueuePointerMove(at);
        engine::Input::QueuePointerDown(0, at);
        if (e) e->Frame();
        engine::Input::QueuePointerUp(0, at);
        if (e) e->Frame();
        return "";
    });
}

}  // namespace Tavrin::scene
