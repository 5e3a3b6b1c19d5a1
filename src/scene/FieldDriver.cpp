// The driver's field commands (real pointer events over as many frames as a gesture needs) and the
// field's dump sections.
#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/PlayerObject.h"
#include "engine/Automation.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "framework/time/TimeCheckManager.h"
#include "roster/GameManager.h"
#include "roster/GameRayManager.h"
#include "roster/RosterCommon.h"
#include "roster/RosterTimers.h"
#include "scene/Field.h"
#include "ui/GameUIManager.h"
#include "ui/TutorialPopup.h"
#include "widgets/UIRoot.h"
#include "widgets/Widget.h"

namespace Tavrin::scene {

namespace {

using J = nlohmann::ordered_json;

// Used as the outer range bound where a caller wants to tell text that is not a number from a
// number that is merely too large; the tighter limit is then tested separately with its own
// message.
constexpr double kAnyFinite = std::numeric_limits<double>::max();

// The gestures call this between queued pointer events so that press, move and release fall in
// separate frames. Without a current engine, or with n at zero or below, it does nothing.
void Frames(int n) {
    engine::Engine* e = engine::Engine::Current();
    for (int i = 0; e && i < n; ++i) e->Frame();
}

engine::Camera* FieldCamera() {
    GameRayManager* r = GameRayManager::Instance();
    return r ? r->cam_object : nullptr;
}

// Drops the depth the camera returns. With no camera the result is a default vector rather than an
// error, so callers get no signal of it.
engine::Vector2 ScreenOfWorld(engine::Vector3 w) {
    engine::Camera* cam = FieldCamera();
    if (!cam) return {};
    engine::Vector3 s = cam->WorldToScreenPoint(w);
    return {s.x, s.y};
}

// The hero at index I of the field list, or an error text.
std::string HeroArg(const std::string& word, PlayerObject*& out) {
    GameManager* gm = GameManager::Instance();
    // The range refuses negatives and the floor test refuses fractions such as 1.5. The empty
    // result must be tested first, because the floor test reads the value.
    auto v = engine::Automation::Real(word, 0, kAnyFinite);
    if (!v || *v != std::floor(*v)) return "hero index must be a whole number from 0: " + word;
    // Compared before the conversion: an index past the list is refused whatever its size.
    if (!gm || *v >= static_cast<double>(gm->list_PlayerObject.size()))
        return "no hero " + word + " (the field holds " +
               std::to_string(gm ? gm->list_PlayerObject.size() : 0) + ")";
    // Here the value is whole, not negative and below the list size, so the cast is exact. The
    // output pointer is written only on this success path, which returns empty text.
    out = gm->list_PlayerObject[static_cast<size_t>(*v)];
    return {};
}

// Aims at the click bound when the hero has one, otherwise at the hero's own position. The point
// is a snapshot and does not follow a hero that moves afterwards.
engine::Vector2 HeroPoint(PlayerObject* h) {
    engine::Vector3 w =
        h->my_click_bound ? h->my_click_bound->transform()->position() : h->transform()->position();
    return ScreenOfWorld(w);
}

// Takes two frames: one sees the pointer down, the next sees it up. Queuing both before a single
// frame would leave no frame in which the pointer is held.
void Tap(engine::Vector2 p) {
    engine::Input::QueuePointerMove(p);
    engine::Input::QueuePointerDown(0, p);
    Frames(1);
    engine::Input::QueuePointerUp(0, p);
    Frames(1);
}

// Down at a, a glide of several frames, up at b.
void Drag(engine::Vector2 a, engine::Vector2 b) {
    constexpr int kSteps = 12;
    engine::Input::QueuePointerMove(a);
    engine::Input::QueuePointerDown(0, a);
    Frames(1);
    for (int i = 1; i <= kSteps; ++i) {
        // The cast keeps this from being an integer division, which would give 0 until the last
        // step. From x 100 to x 220 the pointer moves 10 per frame, and step 12 gives t = 1, so it
        // reaches b before the release. The whole drag runs 14 frames.
        const float t = static_cast<float>(i) / kSteps;
        engine::Input::QueuePointerMove({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        Frames(1);
    }
    engine::Input::QueuePointerUp(0, b);
    Frames(1);
}

constexpr double kMaxWorld = 100;  // the field spans a few units; more is a typo

// Appends one screen point per X Z pair. An error stops at the first bad pair and may leave
// earlier points in the list, so callers must drop the list when the text is not empty.
std::string WorldPoints(const std::vector<std::string>& args, std::vector<engine::Vector2>& pts) {
    // An even count is what keeps the read of the second word of each pair inside the list.
    if (args.size() % 2 != 0) return "world points come in pairs X Z";
    for (size_t i = 0; i < args.size(); i += 2) {
        // This wide check comes first only to pick the message: "abc" is reported as not a number,
        // while 250 passes here and is refused below as outside the field.
        if (!engine::Automation::Real(args[i], -kAnyFinite, kAnyFinite) ||
            !engine::Automation::Real(args[i + 1], -kAnyFinite, kAnyFinite))
            return "coordinates must be numbers";
        auto x = engine::Automation::Real(args[i], -kMaxWorld, kMaxWorld);
        auto z = engine::Automation::Real(args[i + 1], -kMaxWorld, kMaxWorld);
        if (!x || !z)
            return "world point " + args[i] + " " + args[i + 1] +
                   " is far outside the field (at most 100 either way)";
        // Both coordinates lie on the plane at height 0.
        pts.push_back(ScreenOfWorld({static_cast<float>(*x), 0, static_cast<float>(*z)}));
    }
    return {};
}

// Usages for `tavrin --help`, which lists them without building the game.
const engine::Automation::Usage kUsages[] = {
    {"tap-hero", "tap-hero I             tap the hero at index I of the field list"},
    {"double-tap-hero", "double-tap-hero I      two quick taps on hero I"},
    {"drag-hero", "drag-hero I J          drag hero I onto hero J"},
    {"drag-hero-to-locker", "drag-hero-to-locker I  drag hero I onto the locker button"},
    {"hold", "hold PATH SECONDS      press the control PATH, keep it down, release over it"},
    {"tap-world", "tap-world X Z          tap the field at world X Z"},
    {"drag-world", "drag-world X1 Z1 X2 Z2 drag across the field between world points"},
};

}  // namespace

// Each command returns empty text on success and an error text otherwise, and checks its arguments
// before queuing input, so a refused command sends no pointer events. The handlers capture nothing
// and look the managers up when they run, so registration does not need them to exist.
void RegisterFieldAutomation() {
    using engine::Automation;
    Automation::RegisterCommand("tap-hero", [](const std::vector<std::string>& a) -> std::string {
        if (a.size() != 1) return "usage: tap-hero I";
        PlayerObject* h = nullptr;
        if (auto e = HeroArg(a[0], h); !e.empty()) return e;
        Tap(HeroPoint(h));
        return {};
    });
    Automation::RegisterCommand("double-tap-hero", [](const std::vector<std::string>& a) -> std::string {
        if (a.size() != 1) return "usage: double-tap-hero I";
        PlayerObject* h = nullptr;
        if (auto e = HeroArg(a[0], h); !e.empty()) return e;
        // Taken once so that both taps land on the same screen point even if the hero moves in
        // between.
        const engine::Vector2 p = HeroPoint(h);
        Tap(p);
        // With the two frames of the first tap, the second press is queued four frames after the
        // first.
        Frames(2);
        Tap(p);
        return {};
    });
    Automation::RegisterCommand("drag-hero", [](const std::vector<std::string>& a) -> std::string {
        if (a.size() != 2) return "usage: drag-hero I J";
        PlayerObject *h = nullptr, *t = nullptr;
        if (auto e = HeroArg(a[0], h); !e.empty()) return e;
        // Both heroes are resolved before anything is pressed. The same index twice is accepted
        // and gives a drag that starts and ends at one point.
        if (auto e = HeroArg(a[1], t); !e.empty()) return e;
        Drag(HeroPoint(h), HeroPoint(t));
        return {};
    });
    Automation::RegisterCommand("drag-hero-to-locker", [](const std::vector<std::string>& a) -> std::string {
        if (a.size() != 1) return "usage: drag-hero-to-locker I";
        PlayerObject* h = nullptr;
        if (auto e = HeroArg(a[0], h); !e.empty()) return e;
        GameUIManager* ui = GameUIManager::Instance();
        engine::Transform* b = ui ? ui->transform()->Find("RosterControls/LockerButton") : nullptr;
        // Also refuses when the button itself is active but one of its parents is hidden.
        if (!b || !b->gameObject()->activeInHierarchy()) return "the locker button is not shown";
        // The hero's point comes through the field camera, while the button sits in UI coordinates
        // and needs its own conversion.
        Drag(HeroPoint(h), widgets::UIToScreen(b->position()));
        return {};
    });
    Automation::RegisterCommand("hold", [](const std::vector<std::string>& a) -> std::string {
        if (a.size() != 2) return "usage: hold PATH SECONDS";
        auto secs = engine::Automation::Real(a[1], 0, 3600);
        if (!secs) return "seconds must be 0 to 3600: " + a[1];
        engine::Object* o = widgets::FindByPathSuffix(a[0]);
        if (!o) return "no control " + a[0];
        engine::Vector2 p;
        std::string why;
        // Gives the point to press, or fills in the reason why the control cannot be tapped.
        if (!widgets::UICamera::TapPoint(o, p, &why)) return a[0] + " " + why;
        engine::Input::QueuePointerMove(p);
        engine::Input::QueuePointerDown(0, p);
        // Counts 60 frames to a second and rounds up: 0.51 s is 30.6, so 31 frames. The tiny
        // subtraction stops a product a hair above a whole number from costing an extra frame, and
        // the minimum of 1 makes a hold of 0 seconds still last a frame.
        Frames(std::max(1, static_cast<int>(std::ceil(*secs * 60 - 1e-9))));
        engine::Input::QueuePointerUp(0, p);
        Frames(1);
        return {};
    });
    Automation::RegisterCommand("tap-world", [](const std::vector<std::string>& a) -> std::string {
        if (a.size() != 2) return "usage: tap-world X Z";
        std::vector<engine::Vector2> p;
        if (auto e = WorldPoints(a, p); !e.empty()) return e;
        Tap(p[0]);
        return {};
    });
    Automation::RegisterCommand("drag-world", [](const std::vector<std::string>& a) -> std::string {
        if (a.size() != 4) return "usage: drag-world X1 Z1 X2 Z2";
        std::vector<engine::Vector2> p;
        if (auto e = WorldPoints(a, p); !e.empty()) return e;
        // Four words passed the count check, so there are exactly two points.
        Drag(p[0], p[1]);
        return {};
    });

    // Entries keep the order of the field list, so an entry's position in this array is the index
    // the hero commands take.
    Automation::RegisterDumpSection("field", [] {
        J arr = J::array();
        if (GameManager* gm = GameManager::Instance())
            for (PlayerObject* h : gm->list_PlayerObject) {
                const engine::Vector3 p = h->transform()->localPosition();
                J j;
                j["grade"] = h->grade;
                j["is_special"] = h->is_special;
                j["res_name"] = h->res_name;
                j["x"] = p.x;
                j["z"] = p.z;
                j["picked"] = h->IsPicked();
                j["selected"] = h->is_clicked;
                j["is_upgrade_moving"] = h->is_upgrade_moving;
                j["is_sort_moving"] = h->is_sort_moving;
                arr.push_back(std::move(j));
            }
        return arr;
    });
    Automation::RegisterDumpSection("party", [] {
        J arr = J::array();
        if (GameManager* gm = GameManager::Instance())
            for (PlayerObject* h : gm->list_battle_PlayerObject) {
                // Party members are written as their index in the field list: the third hero there
                // appears as 2. A member not found in that list is left out.
                auto it = std::find(gm->list_PlayerObject.begin(), gm->list_PlayerObject.end(), h);
                if (it != gm->list_PlayerObject.end()) arr.push_back(it - gm->list_PlayerObject.begin());
            }
        return arr;
    });
    Automation::RegisterDumpSection("charges", [] {
        GameUIManager* ui = GameUIManager::Instance();
        UICreatePlayerTimeChecker* t = ui ? ui->com_UICreatePlayerTimeChecker : nullptr;
        return J(t ? t->now_creatable_count : 0);
    });
    Automation::RegisterDumpSection("charge_remain", [] {
        GameUIManager* ui = GameUIManager::Instance();
        UICreatePlayerTimeChecker* t = ui ? ui->com_UICreatePlayerTimeChecker : nullptr;
        // Reports zero while no countdown runs; the maximum below keeps a negative remainder from
        // showing.
        if (!t || !t->is_time_check) return J(0.0);
        return J(std::max(
            0.0, ZuvFramework::TimeCheckManager::Instance()->ReturnRemainDateTime(t->eStatusLocalDataKey)));
    });
    // Ids and special flags are parallel lists. The flag list may be shorter: with three ids and
    // two flags, the third entry reports false.
    Automation::RegisterDumpSection("locker", [] {
        J arr = J::array();
        if (GameManager* gm = GameManager::Instance())
            for (size_t i = 0; i < gm->list_saved_char_id.size(); ++i)
                arr.push_back(J{{"id", gm->list_saved_char_id[i]},
                                {"is_special", i < gm->list_saved_char_is_special.size() &&
                                                   gm->list_saved_char_is_special[i]}});
        return arr;
    });
    Automation::RegisterDumpSection("tutorial_phase", [] {
        GameManager* gm = GameManager::Instance();
        // The popup pointer is set when the tutorial popup is built, so before that the phase
        // reads "Off" even if the tutorial flag is on.
        if (!gm || !gm->is_tutorial || !gm->com_TutorialPopup) return J("Off");
        return J(std::string(ZuvFramework::EnumName(gm->com_TutorialPopup->e_StatusTutorialPhase)));
    });
    Automation::RegisterDumpSection("quests_reported", [] {
        J arr = J::array();
        for (StatusQuestType q : roster::ReportedQuests())
            arr.push_back(std::string(ZuvFramework::EnumName(q)));
        return arr;
    });
}

}  // namespace Tavrin::scene
