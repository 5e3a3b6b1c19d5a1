/*
 * Builds the interface below the game screen in one pass and hands the finished parts to
 * GameUIManager, whose fields and panel lists drive them later. Button callbacks run the other
 * way, from a touch into GameUIManager, and BottomTabs polls the open panel index to choose the
 * tab skins. That index ties together the panel list, the bottom buttons and the tabs, so all
 * three must be filled in the same order. The language and popup managers are created before any
 * bound text or popup. The driver's command and state dumps are registered last and look the
 * managers up when they run.
 */
#include <string>

#include "engine/Automation.h"
#include "engine/Log.h"
#include "lang/GlobalLanguageManager.h"
#include "scene/Comeback.h"
#include "scene/Hud.h"
#include "scene/HudWidgets.h"
#include "ui/GameUIManager.h"
#include "ui/PopupManager.h"
#include "ui/Popups.h"
#include "ui/UIAlerts.h"
#include "ui/UIPanels.h"
#include "widgets/Layout.h"
#include "widgets/Tween.h"
#include "widgets/UIRoot.h"

namespace Tavrin::scene {

using namespace hud;
using engine::Color;
using engine::Object;
using engine::Transform;
using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;
using T = StatusGameTextType;

void BuildPopups(Transform* parent, PopupManager* pm);  // PopupsBuild.cpp

namespace {

const Color kCream{1.f, 0.96f, 0.86f, 1};

// Attaches a pop effect that starts at 1.35 times the size and settles to 1 in a quarter of a
// second. The tween is left disabled so that nothing pops at start-up; whoever wants the effect
// has to start it through the returned pointer.
widgets::TweenScale* Bounce(Object* o) {
    auto* t = o->AddComponent<widgets::TweenScale>();
    t->from = {1.35f, 1.35f, 1};
    t->to = {1, 1, 1};
    t->duration = 0.25f;
    t->ease = widgets::Tweener::Ease::EaseOut;
    t->SetEnabled(false);
    return t;
}

// One currency counter: a dark pill with the icon on the left and the amount.
widgets::Label* Counter(Transform* parent, const std::string& name, const std::string& icon, float cx,
                        float cy, widgets::TweenScale** bounce) {
    // The children take absolute screen points, not offsets from this object. For Gold at cx 125
    // the pill spans x 37 to 237, the icon 15 to 75 and the right-aligned amount box 90 to 220.
    // The icon overhangs the pill by 22 pixels, so neighbouring counters need more than the pill's
    // 200 pixels between their centres; the top bar uses 235.
    Object* o = ObjAt(name, parent, cx, cy);
    Sprite(o->transform(), "Back", "UI/Skin/slot", cx + 12, cy, 200, 52, true, 0)->color = {0.35f, 0.3f,
                                                                                            0.45f, 1};
    // Only the icon gets the pop tween, so the amount stays still and readable while it plays.
    auto* ic = Sprite(o->transform(), "Icon", icon, cx - 80, cy, 60, 60, false, 2);
    *bounce = Bounce(ic->gameObject());
    auto* lb = Text(o->transform(), "Amount", cx + 30, cy, 130, 40, 28, Color::white(), true, 3);
    lb->alignment = widgets::Label::Alignment::Right;
    lb->multiLine = false;
    lb->SetText("0");
    return lb;
}

class BottomPanel : public UIPanelBase {};

// The tab of the open panel shows the active skin.
class BottomTabs : public engine::Component {
public:
    GameUIManager* ui = nullptr;
    // The position in this vector is the panel index, so tabs must be added in the order of the
    // panels.
    std::vector<ZuvFramework::NGUI::NGUIButtonExtension*> tabs;

protected:
    // Polls instead of being told, so it catches a panel change from whichever path made it. A tab
    // that already has the wanted skin is skipped, which keeps the usual frame free of sprite
    // work. Writing normalSprite alone changes only the stored name; setting the button to the
    // state it is already in makes it apply the new skin. With no ui set, the tabs all get the
    // plain skin.
    void LateUpdate() override {
        for (size_t i = 0; i < tabs.size(); ++i) {
            const char* want =
                ui && ui->now_opened_panel == static_cast<int>(i) ? "UI/Skin/tab_active" : "UI/Skin/tab";
            if (tabs[i]->normalSprite == want) continue;
            tabs[i]->normalSprite = want;
            tabs[i]->SetState(tabs[i]->state());
        }
    }
};

const engine::Automation::Usage kOpenPopupUsage{
    "open-popup", "open-popup NAME [TEXT...]  open a popup by its slot name (TEXT for the alert popup)"};

}  // namespace

void BuildHudAndPopups(Transform* gameRoot) {
    // Kept outside the game screen, so switching that screen off does not switch the managers off
    // with it. They come first because the labels below are bound to text keys while being built
    // and BuildPopups takes the popup manager as an argument.
    Object* managers = Object::Create("Interface");
    Obj("GlobalLanguageManager", managers->transform())->AddComponent<GlobalLanguageManager>();
    auto* pm = Obj("PopupManager", managers->transform())->AddComponent<PopupManager>();

    Object* hudObj = Obj("HUD", gameRoot);
    auto* ui = hudObj->AddComponent<GameUIManager>();
    AddPanel(hudObj, 10);
    Transform* hudT = hudObj->transform();

    // ---- top: currencies and the hero counter ----
    Object* top = Obj("TopBar", hudT);
    // The panels of the top bar, side buttons, roster controls, tip line and bottom bar are
    // collected in this list so they can be handled as one group. The panel frame, the five
    // panels, the battle layer and the alert layer stay out of it.
    ui->arr_panel_base_ui.push_back(AddPanel(top, 10));
    // Centred at 360 and 728 wide, the bar runs from x -4 to 724, so its border falls just outside
    // the 720 pixel reference width. Depth -2 keeps it under the counters.
    Sprite(top->transform(), "Back", "UI/Skin/panel_dark", 360, 44, 728, 96, true, -2)->color = {1, 1, 1,
                                                                                                 0.92f};
    ui->lb_gold = Counter(top->transform(), "Gold", "UI/Icon/Gold", 125, 44, &ui->twsca_gold);
    ui->lb_jewel = Counter(top->transform(), "Jewel", "UI/Icon/Jewel", 360, 44, &ui->twsca_jewel);
    ui->lb_mana_stone =
        Counter(top->transform(), "ManaStone", "UI/Icon/ManaStone", 595, 44, &ui->twsca_mana_stone);
    Object* heroes = ObjAt("HeroCount", top->transform(), 110, 124);
    Sprite(heroes->transform(), "Back", "UI/Skin/tooltip", 110, 124, 190, 48, true, 0)->color = {0.2f, 0.18f,
                                                                                                 0.3f, 0.9f};
    Sprite(heroes->transform(), "Icon", "UI/Icon/HeroCount", 42, 124, 48, 48, false, 2);
    ui->lb_player_character_count =
        Text(heroes->transform(), "Count", 125, 124, 120, 36, 26, kCream, true, 3);
    ui->lb_player_character_count->multiLine = false;
    ui->lb_player_character_count->SetText("0/25");

    // ---- side buttons (right column), each after its now_idx ----
    Object* side = Obj("SideButtons", hudT);
    ui->arr_panel_base_ui.push_back(AddPanel(side, 10));
    // The position in this array becomes now_idx, so moving an icon without its action would put
    // the wrong picture on a button.
    const char* sideIcons[8] = {"UI/Icon/Ranking", "UI/Icon/Mail",         "UI/Icon/Dictionary",
                                "UI/Icon/Star",    "UI/Icon/Setting",      "UI/Icon/Quest",
                                "UI/Icon/Mission", "UI/Icon/ArtifactGacha"};
    for (int i = 0; i < 8; ++i) {
        // Buttons are 72 high at a pitch of 84, which leaves 12 pixels between them: the first is
        // centred at y 190 and the last at 778.
        Object* o = ObjAt("SideButton_" + std::to_string(i), side->transform(), 660, 190 + 84.f * i);
        auto* bg = o->AddComponent<widgets::UISprite>();
        bg->SetSpriteName("UI/Skin/round_button");
        bg->SetSize(72, 72);
        o->AddComponent<widgets::BoxCollider>();
        auto* b = o->AddComponent<ButtonSideContents>();
        b->now_idx = i;
        Sprite(o->transform(), "Icon", sideIcons[i], 660, 190 + 84.f * i, 48, 48, false, 1);
        if (i == 5 || i == 6) {
            // The mark sits 24 pixels right of and above the button's centre, on its upper right
            // corner. It starts hidden, and GameUIManager keeps the pointer through which it can
            // be reached.
            Object* mark = ObjAt("New", o->transform(), 684, 166 + 84.f * i);
            Sprite(mark->transform(), "Mark", "UI/Icon/New", 684, 166 + 84.f * i, 32, 32, false, 3);
            auto* n = mark->AddComponent<UINewObject>();
            (i == 5 ? ui->quest_UINewObject : ui->mission_UINewObject) = n;
            mark->SetActive(false);
        }
    }

    // ---- places of the roster controls (their features bring them to life) ----
    Object* roster = Obj("RosterControls", hudT);
    ui->arr_panel_base_ui.push_back(AddPanel(roster, 10));
    struct Place {
        const char* name;
        const char* icon;
        float x, y;
    };
    const Place places[] = {{"CreateHeroButton", "UI/Icon/CreateHero", 360, 1000},
                            {"AutoCombineButton", "UI/Icon/AutoCombine", 200, 1000},
                            {"SortButton", "UI/Icon/Sort", 520, 1000},
                            {"LockerButton", "UI/Icon/Locker", 60, 1000},
                            {"DungeonButton", "UI/Icon/Dungeon", 660, 940},
                            {"RaidButton", "UI/Icon/Raid", 660, 860}};
    for (const Place& p : places) {
        auto* b =
            Button(roster->transform(), p.name, p.x, p.y, 96, 96, "UI/Skin/round_button_gold", p.icon, 56);
        // Each control starts hidden and has to be activated elsewhere before the player can use
        // it.
        b->gameObject()->SetActive(false);
    }
    // These lookups run after the buttons were deactivated and use the result directly, so each
    // name must match an entry in places and Find has to return inactive children as well.
    roster->transform()
        ->Find("LockerButton")
        ->gameObject()
        ->GetComponent<ZuvFramework::NGUI::NGUIButtonExtension>()
        ->AddEvent([ui] { ui->OnClickLocker(); });
    roster->transform()
        ->Find("DungeonButton")
        ->gameObject()
        ->GetComponent<ZuvFramework::NGUI::NGUIButtonExtension>()
        ->AddEvent([ui] { ui->OnClickEnterDungeon(); });
    roster->transform()
        ->Find("RaidButton")
        ->gameObject()
        ->GetComponent<ZuvFramework::NGUI::NGUIButtonExtension>()
        ->AddEvent([ui] { ui->OnClickEnterBossDungeon(); });
    Object* leftBottom = ObjAt("LeftBottomGrid", roster->transform(), 60, 800);
    ui->grid_leftbottom_ui = leftBottom->AddComponent<widgets::Grid>();
    ui->grid_leftbottom_ui->arrangement = widgets::Grid::Arrangement::Vertical;
    // Entries added to this grid stack downwards or upwards at a pitch of 96, the height of the
    // roster buttons.
    ui->grid_leftbottom_ui->cellHeight = 96;
    // The coin belongs to the home controls that a battle fades away.
    BuildComebackHud(top->transform(), leftBottom->transform(), ui);
    ui->obj_test_get_hero = nullptr;

    // ---- drop targets in the world (top of the field) ----
    Object* drops = Obj("DropTargets", nullptr);
    // These points have no parent and use world units, not screen pixels, so they do not move with
    // the interface. Gold is on the left and mana stone on the right, as in the top bar.
    drops->transform()->SetPosition({0, 0, 0});
    auto target = [&](const char* n, float x) {
        Object* o = Obj(n, drops->transform());
        o->transform()->SetPosition({x, 0, 4.5f});
        return o->transform();
    };
    ui->t_target_drop_item_gold = target("TargetDropGold", -2.8f);
    ui->t_target_drop_item_cash = target("TargetDropCash", 0.f);
    ui->t_target_drop_item_mana_stone = target("TargetDropManaStone", 2.8f);

    // ---- tip line ----
    Object* tip = ObjAt("TipLine", hudT, 360, 1100);
    auto* tipPanel = AddPanel(tip, 11);
    // Clipping belongs to a panel, so the tip line needs one of its own. The label may grow as
    // wide as its text, and whatever passes the 680 by 44 window is cut off instead of running
    // across the screen.
    tipPanel->clipping = true;
    tipPanel->clipSize = {680, 44};
    ui->arr_panel_base_ui.push_back(tipPanel);
    Sprite(tip->transform(), "Back", "UI/Skin/tooltip", 360, 1100, 690, 46, true, 0)->color = {0.1f, 0.08f,
                                                                                               0.16f, 0.75f};
    auto* tipLabel = Text(tip->transform(), "Text", 360, 1100, 100, 36, 24, kCream, false, 2);
    tipLabel->overflow = widgets::Label::Overflow::ResizeFreely;
    tipLabel->pivot = widgets::Pivot::Left;
    tipLabel->bold = false;
    // The sprite and label are on child objects, so there is no widget here to take the touch area
    // from; it is given explicitly and matches the clip window.
    tip->AddComponent<widgets::BoxCollider>()->useWidgetRect = false;
    tip->GetComponent<widgets::BoxCollider>()->size = {680, 44};
    auto* tipText = tip->AddComponent<UITipText>();
    tipText->lb_text = tipLabel;
    auto* tipRelabel = tip->AddComponent<GlobalTableLabel>();
    // The callback holds a raw pointer, which works because both components sit on the same object
    // and share its lifetime.
    tipRelabel->onChanged.push_back([tipText] { tipText->UpdateText(); });

    // ---- the frame behind an open panel, and the five panels ----
    Object* sub = Obj("PanelSub", hudT, false);
    AddPanel(sub, 12);
    ui->obj_panel_sub = sub;
    Sprite(sub->transform(), "Frame", "UI/Skin/popup_bg", 360, 735, 708, 790, true, 0);
    // The panels are drawn above this button, so it must stay clear of their contents. It spans x
    // 618 to 682 and y 343 to 407, right of the ribbon ending at 540 and above the list area
    // starting at 420.
    auto* back = Button(sub->transform(), "BackButton", 650, 375, 64, 64, "UI/Skin/round_button",
                        "UI/Icon/Close", 40, 4);
    back->AddEvent([ui] { ui->OnClickBackButton(); });
    // Used for the panel titles and again for the bottom captions, so a tab and its panel cannot
    // show different names.
    const T titles[5] = {T::CHARACTER_UPGRADE, T::SPECIAL_CHARACTER_UPGRADE, T::EQUIPMENT_UPGRADE,
                         T::ARTIFACT, T::SHOP};
    const char* panelNames[5] = {"HeroUpgradePanel", "SpecialHeroUpgradePanel", "EquipmentPanel",
                                 "ArtifactPanel", "ShopPanel"};
    Object* panels = Obj("Panels", hudT);
    AddPanel(panels, 13);
    for (int i = 0; i < 5; ++i) {
        Object* p = Obj(panelNames[i], panels->transform(), false);
        auto* pb = p->AddComponent<BottomPanel>();
        pb->widget_panel = AddPanel(p, 13);
        auto* slide = p->AddComponent<widgets::TweenPosition>();
        // The panel object stays at its parent's origin while its children hold the screen
        // positions, so ending at zero puts everything where it was laid out. The tween is
        // disabled until a panel is opened.
        slide->from = {0, -120, 0};
        slide->to = {0, 0, 0};
        slide->duration = 0.18f;
        slide->ease = widgets::Tweener::Ease::EaseOut;
        slide->SetEnabled(false);
        Sprite(p->transform(), "Ribbon", "UI/Skin/ribbon", 360, 378, 360, 64, true, 1);
        auto* title = Text(p->transform(), "Title", 360, 376, 320, 44, 30, Color::white(), true, 2);
        title->multiLine = false;
        BindText(title, titles[i]);
        // The rows of each panel come with its feature; the list area waits for them.
        Sprite(p->transform(), "ListArea", "UI/Skin/panel_light", 360, 760, 660, 680, true, 1)->color = {
            1, 1, 1, 0.35f};
        ui->arr_UIPanelBase.push_back(pb);
    }

    // ---- bottom buttons, each after the panel index it passes ----
    Object* bottom = Obj("BottomBar", hudT);
    ui->arr_panel_base_ui.push_back(AddPanel(bottom, 14));
    Sprite(bottom->transform(), "Back", "UI/Skin/panel_dark", 360, 1210, 728, 148, true, -2);
    const char* icons[5] = {"UI/Icon/Upgrade", "UI/Icon/Star", "UI/Icon/Sword", "UI/Icon/ArtifactGacha",
                            "UI/Icon/Gold"};
    // The five captions share one size, so a long name does not leave its tab looking smaller.
    auto* captions = bottom->AddComponent<widgets::LabelSizeGroup>();
    auto* tabs = bottom->AddComponent<BottomTabs>();
    tabs->ui = ui;
    for (int i = 0; i < 5; ++i) {
        // Tabs are 136 wide at a pitch of 143, so their centres are 74, 217, 360, 503 and 646,
        // with 7 pixels between them.
        float x = 74 + 143.f * i;
        auto* b = Button(bottom->transform(), "BottomButton_" + std::to_string(i), x, 1208, 136, 124,
                         "UI/Skin/tab", "", 0);
        // The button is built without its own icon because that would be centred. Here the icon is
        // raised to 1190 and ends at 1222, leaving room for the caption box, which starts at 1232.
        Sprite(b->transform(), "Icon", icons[i], x, 1190, 64, 64, false, 3);
        captions->labels.push_back(Caption(b, titles[i], 128, 32, 40, 22));
        // The index is captured by value, so each button keeps its own panel number after the loop
        // ends.
        b->AddEvent([ui, i] { ui->OnClickBottomButton(i); });
        tabs->tabs.push_back(b);
    }

    // ---- battle layer ----
    Object* battle = Obj("BattleLayer", hudT, false);
    AddPanel(battle, 15);
    ui->obj_battle = battle;
    Sprite(battle->transform(), "FloorBack", "UI/Skin/ribbon", 360, 140, 240, 56, true, 0);
    ui->lb_floor = Text(battle->transform(), "Floor", 360, 138, 200, 40, 30, Color::white(), true, 1);
    ui->lb_floor->multiLine = false;
    ui->lb_remain_time =
        Text(battle->transform(), "RemainTime", 360, 200, 240, 40, 30, {1, 0.9f, 0.3f, 1}, true, 1);
    ui->lb_remain_time->multiLine = false;

    Object* alerts = Obj("AlertLayer", hudT);
    AddPanel(alerts, 40);
    alerts->transform()->SetPosition(widgets::ScreenToUI({360, 560}));

    // Popups live beside the screens so the exit question shows on every screen and in every phase.
    BuildPopups(gameRoot->parent() ? gameRoot->parent() : gameRoot, pm);

    // ---- driver ----
    RegisterTouchAutomation();
    engine::Automation::RegisterCommand("open-popup",
                                        [](const std::vector<std::string>& args) -> std::string {
                                            if (args.empty()) return "usage: open-popup NAME [TEXT...]";
                                            StatusPopup s{};
                                            // Two different refusals follow: a name that is no
                                            // StatusPopup value, and a valid value for which no
                                            // popup is registered. An empty reply means the popup
                                            // was asked to open.
                                            if (!ZuvFramework::TryEnumFromName(args[0], s))
                                                return "unknown popup " + args[0];
                                            auto* m = PopupManager::Instance();
                                            if (!m || !m->HasPopup(s))
                                                return "popup " + args[0] + " is not in this build";
                                            if (s == StatusPopup::AlertPopup) {
                                                std::string text;
                                                // Joins the remaining words with single spaces, so
                                                // the arguments AlertPopup, Not, enough give the
                                                // text "Not enough". With a name alone the text is
                                                // empty.
                                                for (size_t i = 1; i < args.size(); ++i)
                                                    text += (i > 1 ? " " : "") + args[i];
                                                m->OpenPopup(s, text);
                                            } else {
                                                m->OpenPopup(s);
                                            }
                                            return "";
                                        });
    // The dumps fetch the manager on each call instead of capturing the pointers above, so they
    // still answer when there is none: an empty array here, -1 for the panel and false for its
    // frame.
    engine::Automation::RegisterDumpSection("popups", [] {
        nlohmann::ordered_json j = nlohmann::ordered_json::array();
        if (auto* m = PopupManager::Instance())
            for (StatusPopup s : m->ShownPopups()) j.push_back(std::string(ZuvFramework::EnumName(s)));
        return j;
    });
    engine::Automation::RegisterDumpSection("panel", [] {
        auto* u = GameUIManager::Instance();
        return nlohmann::ordered_json(u ? u->now_opened_panel : -1);
    });
    engine::Automation::RegisterDumpSection("panel_frame", [] {
        auto* u = GameUIManager::Instance();
        return nlohmann::ordered_json(u && u->obj_panel_sub && u->obj_panel_sub->activeSelf());
    });
    engine::Automation::RegisterDumpSection("alerts", [] {
        nlohmann::ordered_json j = nlohmann::ordered_json::array();
        for (auto& t : UIAlerts::Recent(10.f)) j.push_back(t);
        return j;
    });
}

}  // namespace Tavrin::scene
