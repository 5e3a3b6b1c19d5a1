// The raid list: a window of raid rows in a vertical scroll list, each row a boss picture on a band
// of its ground, the raid's name, the three rewards and the entry button.
#include "engine/Log.h"
#include "engine/World.h"
#include "lang/GlobalLanguageManager.h"
#include "presentation/GamePrefabManager.h"
#include "scene/HudWidgets.h"
#include "scene/Raids.h"
#include "ui/GameUIManager.h"
#include "ui/NGUIExtensions.h"
#include "ui/PopupManager.h"
#include "ui/RaidPopups.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/ScrollView.h"
#include "widgets/UIRoot.h"
#include "widgets/Widget.h"

namespace Tavrin::scene {

using namespace hud;
using engine::Color;
using engine::Object;
using engine::Transform;
using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;
using T = StatusGameTextType;

namespace {

constexpr Color kInk{0.25f, 0.17f, 0.1f, 1};
constexpr float kRowHeight = 196;
constexpr float kViewHeight = 780;

// A reward: its currency icon and the amount beside it.
widgets::Label* Reward(Transform* row, const char* name, const char* icon, float x, float w) {
    Sprite(row, std::string(name) + "Icon", icon, x, 642, 34, 34, false, 3);
    auto* lb = Text(row, name, x + 22 + w / 2, 642, w, 32, 22, kInk, false, 3);
    lb->multiLine = false;
    lb->alignment = widgets::Label::Alignment::Left;
    return lb;
}

Object* BuildRaidRow(Transform* parent) {
    Object* row = Object::Create("UIBossRaidPanel", parent);
    // Built around screen point (360, 640) so the parts sit on the row wherever the grid puts it.
    row->transform()->SetPosition(widgets::ScreenToUI({360, 640}));
    row->AddComponent<ZuvFramework::PrefabComponent>();
    auto* p = row->AddComponent<UIBossRaidPanel>();
    row->AddComponent<GlobalTableLabel>()->onChanged.push_back([p] { p->RefreshTexts(); });
    Transform* r = row->transform();
    Sprite(r, "Back", "UI/Skin/panel_light", 360, 640, 584, 184, true, 1);

    // The boss stands on a band of the raid's ground inside a frame.
    Object* map = ObjAt("Ground", r, 168, 640);
    p->spr2d_map = map->AddComponent<widgets::UI2DSprite>();
    p->spr2d_map->SetSize(184, 160);
    p->spr2d_map->depth = 2;
    Object* portrait = ObjAt("Portrait", r, 168, 636);
    Object* boss = Object::Create("Boss", portrait->transform());
    p->spr2d_character = boss->AddComponent<widgets::UI2DSprite>();
    p->spr2d_character->SetSize(150, 150);
    p->spr2d_character->depth = 3;
    Sprite(r, "Frame", "UI/Skin/frame", 168, 640, 192, 168, true, 4);
    Sprite(r, "Badge", "UI/Skin/round_button_gold", 94, 574, 48, 48, false, 5);
    p->lb_number = Text(r, "Number", 94, 572, 44, 36, 24, Color::white(), true, 6);
    p->lb_number->multiLine = false;

    p->lb_boss_name = Text(r, "Name", 440, 582, 300, 44, 30, kInk, false, 3);
    p->lb_boss_name->multiLine = false;
    p->lb_boss_name->alignment = widgets::Label::Alignment::Left;
    Sprite(r, "Divider", "UI/Skin/divider", 440, 612, 300, 6, true, 2);
    p->lb_reward_gold = Reward(r, "RewardGold", "UI/Icon/Gold", 300, 118);
    p->lb_reward_cash = Reward(r, "RewardCash", "UI/Icon/Jewel", 455, 50);
    p->lb_reward_mana_stone = Reward(r, "RewardManaStone", "UI/Icon/ManaStone", 540, 58);

    Object* open = ObjAt("Open", r, 440, 696);
    p->obj_open = open;
    p->uispr_enterable =
        Sprite(open->transform(), "State", "UI/Dungeon/ui_dungeon_enterable", 306, 696, 52, 52, false, 3);
    // The button is the row's own child so a script reaches it as RaidRow_<i>/EnterButton.
    auto* enter = Button(r, "EnterButton", 500, 696, 210, 66, "UI/Skin/button_green", "UI/Icon/Sword", 40, 3);
    if (Transform* icon = enter->transform()->Find("Icon"))
        icon->SetPosition(widgets::ScreenToUI({428, 696}));
    p->lb_enterable = Text(enter->transform(), "Caption", 520, 694, 140, 44, 28, Color::white(), true, 5);
    p->lb_enterable->multiLine = false;
    enter->AddEvent([p] { p->OnClickEnter(); });

    // Shown over the row when it cannot be entered; it takes the taps meant for the button.
    Object* close = ObjAt("Close", r, 360, 640);
    Rect(close->transform(), "Shade", 360, 640, 584, 184, {0.05f, 0.04f, 0.08f, 0.55f}, 7)
        ->gameObject()
        ->AddComponent<widgets::BoxCollider>();
    Sprite(close->transform(), "Lock", "UI/Icon/Lock", 500, 696, 56, 56, false, 8);
    close->SetActive(false);
    p->obj_close = close;
    return row;
}

Transform* Window(Object* popup, float cy, float h) {
    Blocker(popup->transform());
    Object* win = ObjAt("Window", popup->transform(), 360, cy);
    Transform* w = win->transform();
    Sprite(w, "Back", "UI/Skin/popup_bg", 360, cy, 640, h, true, 0);
    Sprite(w, "Ribbon", "UI/Skin/ribbon", 360, cy - h / 2 + 10, 420, 68, true, 1);
    auto* lb = Text(w, "Title", 360, cy - h / 2 + 8, 380, 46, 30, Color::white(), true, 2);
    lb->multiLine = false;
    BindText(lb, T::BOSS_STAGE);
    Sprite(w, "TitleIcon", "UI/Icon/Raid", 196, cy - h / 2 + 6, 52, 52, false, 3);
    return w;
}

}  // namespace

void BuildRaidList(Transform* game) {
    auto* pm = PopupManager::Instance();
    auto* prefabs = GamePrefabManager::Instance();
    Transform* popups = (game->parent() ? game->parent() : game)->Find("Popups");
    if (!pm || !prefabs || !popups) {
        engine::Log::Error("raids: no popups root or managers; the raid list is missing");
        return;
    }
    Object* o = Obj("BossDungeonPopup", popups, false);
    AddPanel(o, 58);
    auto* popup = o->AddComponent<BossDungeonPopup>();
    Transform* w = Window(o, 660, 900);
    Object* view = ObjAt("View", w, 360, 690);
    auto* panel = AddPanel(view, 59);
    panel->clipping = true;
    panel->clipSize = {600, kViewHeight};
    auto* sv = view->AddComponent<widgets::ScrollView>();
    sv->movement = widgets::ScrollView::Movement::Vertical;
    view->AddComponent<widgets::BoxCollider>()->useWidgetRect = false;
    view->GetComponent<widgets::BoxCollider>()->size = {600, kViewHeight};
    view->AddComponent<widgets::DragScrollView>()->scrollView = sv;
    // The first row's centre half a cell below the clip's top edge, so it shows whole.
    Object* grid = ObjAt("Grid", view->transform(), 360, 690 - kViewHeight / 2 + kRowHeight / 2 + 2);
    auto* g = grid->AddComponent<widgets::Grid>();
    g->arrangement = widgets::Grid::Arrangement::Vertical;
    g->cellHeight = kRowHeight;
    g->pivot = widgets::Pivot::Top;
    sv->content = grid->transform();
    popup->grid_panel = g;
    auto* close = Button(w, "CloseButton", 650, 228, 64, 64, "UI/Skin/round_button", "UI/Icon/Close", 40, 3);
    close->AddEvent([popup] { popup->ClosePopup(); });
    close->status_sfx_key = SoundType::ButtonCancel;
    pm->SetPopup(StatusPopup::BossDungeonInfoPopup, popup);

    Object* tmpl = BuildRaidRow(o->transform());
    tmpl->name = "UIBossRaidPanelTemplate";
    tmpl->SetActive(false);
    tmpl->SetBuilder(BuildRaidRow);
    prefabs->SetUIBossRaidPanel(tmpl->GetComponent<ZuvFramework::PrefabComponent>());

    // The raid list exists, so its HUD button comes to life.
    if (auto* ui = GameUIManager::Instance())
        if (Transform* b = ui->transform()->Find("RosterControls/RaidButton"))
            b->gameObject()->SetActive(true);
}

}  // namespace Tavrin::scene
