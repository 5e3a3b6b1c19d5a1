// Spending at home: the rows and lists of the five bottom panels, the artifact draw, the drawn
// artifact, the mail box, and their driver dump keys. Every row and window is a layout table.
#include "engine/Animator.h"
#include "engine/Automation.h"
#include "engine/Log.h"
#include "framework/core/EnumReflection.h"
#include "lang/GlobalLanguageManager.h"
#include "presentation/GamePrefabManager.h"
#include "scene/Economy.h"
#include "scene/HudWidgets.h"
#include "scene/WindowLayout.h"
#include "tables/CSVArtifactTable.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "tables/TavrinGameConstants.h"
#include "ui/EconomyPanels.h"
#include "ui/GameUIManager.h"
#include "ui/PopupManager.h"
#include "widgets/Layout.h"
#include "widgets/ScrollView.h"

namespace Tavrin::scene {

using engine::Color;
using engine::Object;
using engine::Transform;
using layout::Kind;
using layout::Part;
using ZuvFramework::NGUI::NGUIButtonExtension;
using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;
using T = StatusGameTextType;
using A = widgets::Label::Alignment;

namespace {

// Dark brown for text that sits on the light skins; most of the white labels below carry the
// outline flag instead.
const Color kInk{0.25f, 0.17f, 0.1f, 1};
const Color kWhite = Color::white();
const Color kGoldText{1, 0.85f, 0.3f, 1};
// At 0.82 alpha the cover darkens a locked row but leaves its portrait and texts faintly readable
// underneath.
const Color kLock{0.08f, 0.07f, 0.12f, 0.82f};
// Distance between row centres in a list. The hero and artifact backs are 144 high, so a pitch of
// 152 leaves 8 units between neighbours; the shop's 120 and 128 give the same gap. Change a back's
// height and its pitch together.
constexpr float kRowHeight = 152;
constexpr float kShopRowHeight = 128;

// ---- rows ----

// A hero row: portrait with its level, name, the preview, and the purchase buttons on the right.
const Part kHeroRow[] = {
    {Kind::Sliced, "Back", "", 0, 0, 632, 144, "UI/Skin/popup_bg", 1},
    {Kind::Sliced, "PortraitFrame", "", -250, -8, 116, 116, "UI/Skin/frame", 2},
    {Kind::Sprite, "Portrait", "", -250, -8, 100, 100, "", 3},
    {Kind::Sliced, "LevelBack", "", -250, 52, 124, 32, "UI/Skin/ribbon", 4},
    {Kind::Text, "Level", "", -250, 51, 116, 28, "", 5, 20, kWhite, {}, A::Center, true},
    {Kind::Text, "Name", "", -20, -50, 340, 34, "", 3, 22, kWhite, {}, A::Left},
    {Kind::Text, "StatusName", "", -106, 16, 138, 84, "", 3, 17, kInk, {}, A::Left},
    {Kind::Text, "StatusAmount", "", 56, 16, 176, 84, "", 3, 17, kWhite, {}, A::Left},
    {Kind::Button, "UpgradeButton", "", 228, -18, 150, 80, "UI/Skin/button_green", 3},
    {Kind::Text, "Caption", "UpgradeButton", 0, -16, 140, 28, "", 5, 19, kWhite, T::CHAR_NORMAL_UPGRADE,
     A::Center, true},
    {Kind::Sprite, "PriceIcon", "UpgradeButton", -50, 16, 28, 28, "UI/Icon/Gold", 5},
    {Kind::Text, "Price", "UpgradeButton", 12, 16, 104, 28, "", 5, 20, kWhite, {}, A::Center, true},
    {Kind::Button, "TranscendenceButton", "", 228, -18, 150, 80, "UI/Skin/button_purple", 3},
    {Kind::Text, "Caption", "TranscendenceButton", 0, -16, 140, 28, "", 5, 19, kWhite,
     T::CHAR_TRANSCENDENCE_UPGRADE, A::Center, true},
    {Kind::Sprite, "PriceIcon", "TranscendenceButton", -50, 16, 28, 28, "UI/Icon/ManaStone", 5},
    {Kind::Text, "Price", "TranscendenceButton", 12, 16, 104, 28, "", 5, 20, kWhite, {}, A::Center, true},
    {Kind::Button, "EvolveButton", "", 228, 46, 150, 46, "UI/Skin/button_yellow", 3},
    {Kind::Text, "Caption", "EvolveButton", 0, 0, 140, 30, "", 5, 20, kWhite, T::CHAR_CHANGE_UPGRADE,
     A::Center, true},
    {Kind::Text, "Max", "", 228, -18, 150, 60, "", 4, 36, kGoldText, {}, A::Center, true},
    {Kind::Blocker, "Closed", "", 0, 0, 632, 144, "", 10, 0, kLock},
    {Kind::Sprite, "Lock", "Closed", 100, 0, 64, 64, "UI/Icon/Lock", 11},
};

// One layout for both the equipment and the artifact lists. UpgradeButton and MaxLevel are centred
// on the same point (228, 0), so they are alternatives: the row component gets both objects and
// has to show one or the other. Names that BuildArtifactRow looks up without a parent path, such
// as Price and Caption, must stay unique in this table.
const Part kArtifactRow[] = {
    {Kind::Sliced, "Back", "", 0, 0, 632, 144, "UI/Skin/popup_bg", 1},
    {Kind::Sliced, "ItemFrame", "", -250, -8, 116, 116, "UI/Skin/frame", 2},
    {Kind::Sprite, "Item", "", -250, -8, 92, 92, "", 3},
    {Kind::Sliced, "LevelBack", "", -250, 52, 124, 32, "UI/Skin/ribbon", 4},
    {Kind::Text, "Level", "", -250, 51, 116, 28, "", 5, 18, kWhite, {}, A::Center, true},
    {Kind::Text, "Name", "", -8, -50, 320, 32, "", 3, 22, kInk, {}, A::Left},
    {Kind::Text, "Description", "", -8, -10, 320, 48, "", 3, 16, {0.35f, 0.27f, 0.2f, 1}, {}, A::Left},
    {Kind::Text, "Status", "", -8, 40, 320, 30, "", 3, 19, kWhite, {}, A::Left},
    {Kind::Button, "UpgradeButton", "", 228, 0, 150, 96, "UI/Skin/button_green", 3},
    {Kind::Text, "Caption", "UpgradeButton", 0, -20, 140, 30, "", 5, 20, kWhite, T::CONFIRM_ITEM_UPGRADE,
     A::Center, true},
    {Kind::Sprite, "PriceIcon", "UpgradeButton", -50, 18, 28, 28, "UI/Icon/Gold01", 5},
    {Kind::Text, "Price", "UpgradeButton", 12, 18, 104, 28, "", 5, 20, kWhite, {}, A::Center, true},
    {Kind::Node, "MaxLevel", "", 228, 0},
    {Kind::Text, "Max", "MaxLevel", 0, 0, 150, 60, "", 4, 36, kGoldText, {}, A::Center, true},
    {Kind::Rect, "FrontCover", "", 0, 0, 632, 144, "", 10, 0, kLock},
};

// Icon, Item, Bonus and Price hold no content here; BuildShopRow passes them to the row component,
// which fills them per product. The Caption already has its PURCHASE text but is handed over too,
// so the row can replace it.
const Part kShopRow[] = {
    {Kind::Sliced, "Back", "", 0, 0, 632, 120, "UI/Skin/popup_bg", 1},
    {Kind::Sliced, "IconBack", "", -246, 0, 108, 108, "UI/Skin/slot", 2, 0, {1, 1, 1, 0.6f}},
    {Kind::Sprite, "Icon", "", -246, 0, 96, 96, "", 3},
    {Kind::Text, "Item", "", -20, -16, 340, 40, "", 3, 26, kInk, {}, A::Left},
    {Kind::Text, "Bonus", "", -20, 24, 340, 28, "", 3, 18, {0.2f, 0.45f, 0.2f, 1}, {}, A::Left},
    {Kind::Button, "BuyButton", "", 228, 0, 150, 84, "UI/Skin/button_yellow", 3},
    {Kind::Text, "Caption", "BuyButton", 0, -18, 140, 28, "", 5, 20, kWhite, T::PURCHASE, A::Center, true},
    {Kind::Sprite, "PriceIcon", "BuyButton", -50, 16, 28, 28, "UI/Icon/Jewel01", 5},
    {Kind::Text, "Price", "BuyButton", 12, 16, 104, 28, "", 5, 20, kWhite, {}, A::Center, true},
};

// Drags that start on a row (its back or a button) scroll the list.
void Draggable(Object* o, widgets::ScrollView* view) {
    // The row's back is a plain sliced sprite and may lack a collider, while a button may already
    // have one, so a collider is added just where none exists. The drag component is added without
    // such a check, so call this once per object.
    if (!o->GetComponent<widgets::BoxCollider>()) o->AddComponent<widgets::BoxCollider>();
    o->AddComponent<widgets::DragScrollView>()->scrollView = view;
}

// Walks from the given transform itself up to the root and returns the nearest scroll view, or
// null when there is none. A row built outside a list therefore still works but does not scroll.
widgets::ScrollView* ViewOf(Transform* parent) {
    for (Transform* t = parent; t; t = t->parent())
        if (auto* v = t->gameObject()->GetComponent<widgets::ScrollView>()) return v;
    return nullptr;
}

// Common start of the row builders: creates the object with its Row component and the
// PrefabComponent that RowTemplate later fetches, then lays out the table. The built parts come
// back through b, and the calling builder uses them to fill the component's fields. Until it has
// done so those fields are unset, so nothing here may rely on them.
template <class Row>
Row* RowBase(Transform* parent, const char* name, std::span<const Part> parts, layout::Built& b) {
    Object* row = Object::Create(name, parent);
    auto* c = row->AddComponent<Row>();
    row->AddComponent<ZuvFramework::PrefabComponent>();
    // The layout has to exist before the drag setup below, which looks up the back and the buttons
    // in it.
    b = layout::Build(row->transform(), parts);
    if (auto* view = ViewOf(parent)) {
        Draggable(b["Back"], view);
        // Buttons would otherwise swallow the press, and a drag that begins on one would not move
        // the list. Labels and icons get nothing, since the back behind them already takes the
        // drag.
        for (auto& [n, o] : b.objects)
            if (o->template GetComponent<NGUIButtonExtension>()) Draggable(o, view);
    }
    return c;
}

// Besides making the template, this is the builder stored on it, so a copy is laid out and wired
// afresh. The handlers then capture the copy's own component rather than the template's.
Object* BuildHeroRow(Transform* parent) {
    layout::Built b;
    auto* r = RowBase<UIHeroPanel>(parent, "UIHeroPanel", kHeroRow, b);
    r->spr_back = b.Get<widgets::UISprite>("Back");
    r->ex_ui2ds_character = b.Get<widgets::UISprite>("Portrait");
    r->lb_level = b.Get<widgets::Label>("Level");
    r->lb_name = b.Get<widgets::Label>("Name");
    r->lb_status_name = b.Get<widgets::Label>("StatusName");
    r->lb_status_0_amount = b.Get<widgets::Label>("StatusAmount");
    r->btn_upgrade = b.Get<NGUIButtonExtension>("UpgradeButton");
    r->btn_transcendence_upgrade = b.Get<NGUIButtonExtension>("TranscendenceButton");
    r->btn_evolve = b.Get<NGUIButtonExtension>("EvolveButton");
    // The table has two parts named Price, one under each purchase button, so the parent path is
    // needed to tell them apart. The same holds for PriceIcon and Caption.
    r->lb_price = b.Get<widgets::Label>("UpgradeButton/Price");
    r->lb_transcendence_price = b.Get<widgets::Label>("TranscendenceButton/Price");
    r->lb_max = b.Get<widgets::Label>("Max");
    // The table gives this label no language key; its text is set once and does not change with
    // the language.
    r->lb_max->SetText("Max");
    r->obj_closed = b["Closed"];
    // The handlers keep a raw pointer to the row component. That holds because the buttons are
    // children of the row's own object and go away with it.
    r->btn_upgrade->AddEvent([r] { r->OnClickUpgradeButton(); });
    r->btn_transcendence_upgrade->AddEvent([r] { r->OnClickTranscendenceUpgradeButton(); });
    r->btn_evolve->AddEvent([r] { r->OnClickEvolveButton(); });
    r->btn_evolve->status_sfx_key = SoundType::ButtonConfirm;
    return r->gameObject();
}

// Uses the hero table with another component and then adjusts the result: a tinted back, a special
// frame, another price icon and no evolve button. A change to kHeroRow therefore reaches both
// kinds of row, and a part renamed there must be renamed in both builders.
Object* BuildSpecialRow(Transform* parent) {
    layout::Built b;
    auto* r = RowBase<UISpecialHeroPanel>(parent, "UISpecialHeroPanel", kHeroRow, b);
    r->spr_back = b.Get<widgets::UISprite>("Back");
    r->spr_back->color = {0.92f, 0.86f, 1, 1};
    // The frame is reached through the layout result because the row component keeps no field for
    // it; the sprite is swapped once and stays.
    b["PortraitFrame"]->GetComponent<widgets::UISprite>()->SetSpriteName("UI/Skin/slot_special");
    r->ex_ui2ds_character = b.Get<widgets::UISprite>("Portrait");
    r->lb_level = b.Get<widgets::Label>("Level");
    r->lb_name = b.Get<widgets::Label>("Name");
    r->lb_status_name = b.Get<widgets::Label>("StatusName");
    r->lb_status_0_amount = b.Get<widgets::Label>("StatusAmount");
    r->btn_upgrade = b.Get<NGUIButtonExtension>("UpgradeButton");
    r->btn_transcendence_upgrade = b.Get<NGUIButtonExtension>("TranscendenceButton");
    // Special levels are bought with mana stones; there is no evolution.
    b.Get<widgets::UISprite>("UpgradeButton/PriceIcon")->SetSpriteName("UI/Icon/ManaStone");
    // The button stays in the layout but is hidden, and btn_evolve has no counterpart on this row.
    // The rename also means that a search by the name EvolveButton does not land on it.
    b["EvolveButton"]->SetActive(false);
    b["EvolveButton"]->name = "NoEvolution";
    r->lb_price = b.Get<widgets::Label>("UpgradeButton/Price");
    r->lb_transcendence_price = b.Get<widgets::Label>("TranscendenceButton/Price");
    r->lb_max = b.Get<widgets::Label>("Max");
    r->lb_max->SetText("Max");
    // Despite its name this field holds an object: the dark Closed cover with its lock, which the
    // hero row keeps in obj_closed.
    r->com_NGUISpriteExtension = b["Closed"];
    r->btn_upgrade->AddEvent([r] { r->OnClickUpgradeButton(); });
    r->btn_transcendence_upgrade->AddEvent([r] { r->OnClickTranscendenceUpgradeButton(); });
    return r->gameObject();
}

// Rows of the equipment and the artifact panels are both made here. What differs between them,
// such as the item, the price and the currency icon, is left for the component to fill in.
Object* BuildArtifactRow(Transform* parent) {
    layout::Built b;
    auto* r = RowBase<UIArtifactPanel>(parent, "UIArtifactPanel", kArtifactRow, b);
    r->spr_item = b.Get<widgets::UISprite>("Item");
    r->lb_level = b.Get<widgets::Label>("Level");
    r->lb_name = b.Get<widgets::Label>("Name");
    r->lb_description = b.Get<widgets::Label>("Description");
    r->lb_status = b.Get<widgets::Label>("Status");
    // This is the same object as btn_upgrade below. Hiding it takes the caption, price and icon
    // with it and clears the spot for MaxLevel.
    r->obj_upgradable = b["UpgradeButton"];  // the button carries the price
    r->obj_max_level = b["MaxLevel"];
    r->obj_front_cover = b["FrontCover"];
    r->btn_upgrade = b.Get<NGUIButtonExtension>("UpgradeButton");
    // The bare name is enough because this table has a single PriceIcon; a second one would call
    // for the full path, as in the hero row.
    r->spr_price_icon = b.Get<widgets::UISprite>("PriceIcon");
    r->lb_price = b.Get<widgets::Label>("Price");
    b.Get<widgets::Label>("Max")->SetText("Max");
    r->btn_upgrade->AddEvent([r] { r->OnClickUpgradeButton(); });
    return r->gameObject();
}

Object* BuildShopRow(Transform* parent) {
    layout::Built b;
    auto* r = RowBase<UIShopPanel>(parent, "UIShopPanel", kShopRow, b);
    r->uispr_shop_icon = b.Get<widgets::UISprite>("Icon");
    r->lb_purchase_item = b.Get<widgets::Label>("Item");
    r->lb_purchase_bonus = b.Get<widgets::Label>("Bonus");
    r->btn_purchase = b.Get<NGUIButtonExtension>("BuyButton");
    r->uispr_price_icon = b.Get<widgets::UISprite>("PriceIcon");
    r->lb_price = b.Get<widgets::Label>("Price");
    // The caption under the buy button, stored apart from the price so that the row can swap the
    // word without touching the number.
    r->lb_purchase = b.Get<widgets::Label>("Caption");
    r->btn_purchase->AddEvent([r] { r->OnClickUpgrade(); });
    return r->gameObject();
}

// A row template: built under the list it fills (so its drags find the list), kept inactive.
ZuvFramework::PrefabComponent* RowTemplate(Transform* list, Object* (*build)(Transform*)) {
    // Building under the grid lets ViewOf climb to the scroll view. Built elsewhere first and
    // moved later, the row would have no drag components.
    Object* t = build(list);
    // Gives names such as UIHeroPanelTemplate, so the template can be told from its copies in the
    // object tree.
    t->name += "Template";
    t->SetActive(false);
    // Keeps the build function with the template, so that copies are produced by running it again
    // with their own events and field pointers.
    t->SetBuilder(build);
    return t->GetComponent<ZuvFramework::PrefabComponent>();
}

// ---- lists ----

struct ListArea {
    // The two halves of a list: the view does the clipping and scrolling, and the grid under it is
    // the parent of the rows.
    widgets::ScrollView* view;
    widgets::Grid* grid;
};

// A clipped, scrolling list over the panel's list area; `bottom` is the screen y of its lower edge.
ListArea MakeList(Transform* panel, float cell, float bottom = 1096) {
    // Works in screen units, where y grows downwards. With the default bottom of 1096 the height
    // is 672 and the centre 760, which shows about 4.4 rows at a pitch of 152. With a bottom of
    // 1006 the height is 582 and the centre 715.
    const float top = 424, h = bottom - top, cy = (top + bottom) / 2;
    // An area that the panel already had is switched off, not destroyed, so references to it stay
    // valid. A panel without one is fine.
    if (Transform* old = panel->Find("ListArea")) old->gameObject()->SetActive(false);
    hud::Sprite(panel, "ListBack", "UI/Skin/panel_dark", 360, cy, 664, h + 8, true, 1)->color = {1, 1, 1,
                                                                                                 0.55f};
    // The view gets its own UI panel because clipping belongs to the panel; the dark back stays
    // outside it. The back is 664 wide and 8 units taller than the list, the clip 656 wide, which
    // leaves a rim of 4 units on each side.
    Object* view = hud::ObjAt("View", panel, 360, cy);
    auto* clip = hud::AddPanel(view, 14);
    clip->clipping = true;
    clip->clipSize = {656, h};
    auto* sv = view->AddComponent<widgets::ScrollView>();
    sv->movement = widgets::ScrollView::Movement::Vertical;
    Object* g = Object::Create("Grid", view->transform());
    // Local y points up and the view's origin is its centre, so this is the centre of the first
    // row. For height 672 and pitch 152 it is 336 - 76 - 4 = 256: the cell's top edge is at 332, 4
    // units below the clip's edge at 336. The grid's top pivot makes further rows continue
    // downwards.
    g->transform()->SetLocalPosition({0, h / 2 - cell / 2 - 4, 0});
    auto* grid = g->AddComponent<widgets::Grid>();
    grid->arrangement = widgets::Grid::Arrangement::Vertical;
    grid->cellHeight = cell;
    grid->pivot = widgets::Pivot::Top;
    // Scrolling moves the grid, so whatever should scroll has to be under it and whatever should
    // stay still must not be.
    sv->content = g->transform();
    return {sv, grid};
}

// Puts the working panel component on an object the HUD has already made and lets it take over the
// slot in the UI manager's panel array. Returns null, with an error in the log, when the object is
// missing, and the caller then skips that panel. An index beyond the array still yields a
// component, but one that is not registered, so Find below will not see it.
template <class P>
P* ReplacePanel(GameUIManager* ui, int index, const char* name) {
    Transform* t = ui->transform()->Find(std::string("Panels/") + name);
    if (!t) {
        engine::Log::Error("economy: no panel {}", name);
        return nullptr;
    }
    auto* p = t->gameObject()->AddComponent<P>();
    if (static_cast<size_t>(index) < ui->arr_UIPanelBase.size()) {
        // The widget must be taken over from the old entry before the next line overwrites the
        // slot; afterwards the array no longer leads to that component.
        p->widget_panel = ui->arr_UIPanelBase[static_cast<size_t>(index)]->widget_panel;
        ui->arr_UIPanelBase[static_cast<size_t>(index)] = p;
    }
    // Rows follow a language change.
    t->gameObject()->AddComponent<GlobalTableLabel>()->onChanged.push_back([p] {
        // A language change can arrive before the panel has been initialised and has any rows to
        // refresh. The callback sits on the panel's own object, so p lives as long as it does.
        if (p->is_inited) p->RefreshRows();
    });
    return p;
}

// Sets up the five panels one after another. Each index must match both the panel's slot in the UI
// manager and the number that the dump sections pass to Find. A missing panel is skipped without
// stopping the others. The row template is made under the panel's own grid and then given to the
// prefab manager.
void BuildPanels(GameUIManager* ui, GamePrefabManager* prefabs) {
    if (auto* p = ReplacePanel<Panel_HeroUpgrade>(ui, 0, "HeroUpgradePanel")) {
        ListArea l = MakeList(p->transform(), kRowHeight);
        p->grid = l.grid;
        p->scroll_view = l.view;
        prefabs->SetUIHeroPanel(RowTemplate(l.grid->transform(), BuildHeroRow));
    }
    if (auto* p = ReplacePanel<Panel_SpecialHeroUpgrade>(ui, 1, "SpecialHeroUpgradePanel")) {
        ListArea l = MakeList(p->transform(), kRowHeight);
        p->grid = l.grid;
        p->scroll_view = l.view;
        prefabs->SetUISpecialHeroPanel(RowTemplate(l.grid->transform(), BuildSpecialRow));
    }
    if (auto* p = ReplacePanel<Panel_Equipment>(ui, 2, "EquipmentPanel")) {
        ListArea l = MakeList(p->transform(), kRowHeight);
        p->grid = l.grid;
        p->scroll_view = l.view;
        // This is the one place in the function that sets the artifact row template, so the
        // artifact list further down depends on this block having run.
        prefabs->SetUIArtifactPanel(RowTemplate(l.grid->transform(), BuildArtifactRow));
    }
    if (auto* p = ReplacePanel<Panel_Artifact>(ui, 3, "ArtifactPanel")) {
        // The list ends at 1006 to make room for the draw button. Its back reaches 1010, and the
        // button, 72 high around 1058, starts at 1022, which leaves 12 units between them.
        ListArea l = MakeList(p->transform(), kRowHeight, 1006);
        p->grid = l.grid;
        p->scroll_view = l.view;
        // Its rows come from the same template as the equipment's; each list keeps its own copies.
        auto* draw = hud::Button(p->transform(), "ArtifactDrawButton", 360, 1058, 300, 72,
                                 "UI/Skin/button_yellow", "UI/Icon/ArtifactGacha", 48, 3);
        // Icon and caption are moved to sit side by side. The button spans x 210 to 510; the icon,
        // 48 wide at 250, ends at 274, and the caption, 200 wide at 385, starts at 285.
        // SetPosition takes UI space, hence the conversion from screen units.
        draw->transform()->Find("Icon")->SetPosition(widgets::ScreenToUI({250, 1058}));
        hud::Caption(draw, T::ARTIFACT_GACHA, 200, 40, 0, 26)
            ->transform()
            ->SetPosition(widgets::ScreenToUI({385, 1058}));
        draw->AddEvent([ui] { ui->OnClickArtifactGacha(); });
    }
    if (auto* p = ReplacePanel<Panel_Shop>(ui, 4, "ShopPanel")) {
        // With the smaller pitch of 128 the same 672 units show a little over five shop rows.
        ListArea l = MakeList(p->transform(), kShopRowHeight);
        p->grid = l.grid;
        p->scroll_view = l.view;
        prefabs->SetUIShopPanel(RowTemplate(l.grid->transform(), BuildShopRow));
    }
}

// ---- popups ----

Transform* Window(Object* popup, float cy, float w, float h, T title) {
    // Shared frame of the windowed popups. The blocker goes on the popup itself, not on the
    // window, so it is independent of the window's size. The returned transform lies at the
    // window's centre, so tables built under it give offsets from that centre.
    hud::Blocker(popup->transform());
    Object* win = hud::ObjAt("Window", popup->transform(), 360, cy);
    Transform* t = win->transform();
    hud::Sprite(t, "Back", "UI/Skin/popup_bg", 360, cy, w, h, true, 0);
    // Ribbon and title hang on the top edge, which is cy - h / 2. For a window at 640 with height
    // 520 the edge is at 380, the ribbon's centre at 390 and the title's at 388.
    hud::Sprite(t, "Ribbon", "UI/Skin/ribbon", 360, cy - h / 2 + 10, 400, 68, true, 1);
    auto* lb = hud::Text(t, "Title", 360, cy - h / 2 + 8, 360, 46, 30, kWhite, true, 2);
    lb->multiLine = false;
    // Binding to a language key, rather than setting the text, lets the title follow a change of
    // language.
    hud::BindText(lb, title);
    return t;
}

// The position is in screen units, not relative to the window, so it must be adjusted by hand when
// a window is moved or resized. In the draw window, whose top right corner is (660, 380), the
// point (630, 410) lies 30 units inside both edges.
NGUIButtonExtension* CloseButton(Transform* w, float x, float y, ZuvFramework::UI::UIPopupBase* popup) {
    auto* close = hud::Button(w, "CloseButton", x, y, 64, 64, "UI/Skin/round_button", "UI/Icon/Close", 40, 3);
    close->AddEvent([popup] { popup->ClosePopup(); });
    close->status_sfx_key = SoundType::ButtonCancel;
    return close;
}

// Offsets count from the centre of the window that Window returns. The price label is empty here;
// the popup component receives it together with the currency icon.
const Part kGachaWindow[] = {
    {Kind::Sprite, "Glow", "", 0, -70, 220, 220, "Effect/Particle/Glow", 1, 0, {1, 0.9f, 0.5f, 0.7f}},
    {Kind::Sprite, "Picture", "", 0, -70, 136, 136, "UI/Icon/ArtifactGacha", 2},
    {Kind::Text, "Question", "", 0, 40, 520, 50, "", 2, 28, kInk, T::ASK_ARTIFACT_GACHA},
    {Kind::Sliced, "PriceBack", "", 0, 100, 200, 50, "UI/Skin/slot", 2},
    {Kind::Sprite, "PriceIcon", "", -60, 100, 40, 40, "UI/Icon/Jewel01", 3},
    {Kind::Text, "Price", "", 25, 100, 110, 40, "", 3, 28, kWhite, {}, A::Center, true},
    {Kind::Button, "ConfirmButton", "", 0, 180, 240, 80, "UI/Skin/button_yellow", 2},
    {Kind::Text, "Caption", "ConfirmButton", 0, 0, 210, 44, "", 4, 28, kWhite, T::ARTIFACT_GACHA, A::Center,
     true},
};

// Builds the question window shown before a draw and registers it under its popup key. The UI
// panel depths 61, 63 and 65 of the three popups set their stacking: the announcement lies above
// this window, and this one above the mail box.
void BuildArtifactGacha(Transform* root, PopupManager* pm) {
    Object* o = hud::Obj("ArtifactGachaPopup", root, false);
    hud::AddPanel(o, 63);
    auto* popup = o->AddComponent<ArtifactGachaPopup>();
    Transform* w = Window(o, 640, 600, 520, T::ARTIFACT_GACHA);
    layout::Built b = layout::Build(w, kGachaWindow);
    popup->lb_price = b.Get<widgets::Label>("Price");
    popup->spr_price = b.Get<widgets::UISprite>("PriceIcon");
    popup->btn_confirm = b.Get<NGUIButtonExtension>("ConfirmButton");
    popup->btn_confirm->AddEvent([popup] { popup->OnClickConfirm(); });
    popup->btn_confirm->status_sfx_key = SoundType::Buy;
    CloseButton(w, 630, 410, popup);
    pm->SetPopup(StatusPopup::ArtifactGachaPopup, popup);
}

// Shows a drawn artifact over the whole screen. It has no window or close button: the dark
// backdrop is itself the button, and a tap on it goes to the popup's own handler.
void BuildArtifactAnnouncement(Transform* root, PopupManager* pm) {
    Object* o = hud::Obj("GetArtifactAtFirstPopup", root, false);
    hud::AddPanel(o, 65);
    auto* popup = o->AddComponent<GetArtifactAtFirstPopup>();
    // The backdrop covers the full 720 by 1280 screen. Its depth of -10 keeps it behind the glow,
    // which is at 0 and is the rearmost part of the picture.
    auto* back =
        hud::Rect(o->transform(), "BackGround", 360, 640, 720, 1280, {0.02f, 0.02f, 0.08f, 0.78f}, -10);
    // A plain rectangle has no touch area of its own, so it needs the collider for the button on
    // it to receive taps.
    back->gameObject()->AddComponent<widgets::BoxCollider>();
    auto* touch = back->gameObject()->AddComponent<NGUIButtonExtension>();
    touch->AddEvent([popup] { popup->OnClickBackGround(); });
    // Everything that pops up is grouped under this node. The backdrop stays outside, so the
    // animation does not shrink it and bare the screen behind.
    Object* show = hud::ObjAt("Show", o->transform(), 360, 600);
    static const Part kShow[] = {
        {Kind::Sprite, "Glow", "", 0, 0, 380, 380, "Effect/Particle/Glow", 0, 0, {1, 0.85f, 0.4f, 0.85f}},
        {Kind::Sliced, "Frame", "", 0, 0, 200, 200, "UI/Skin/frame", 1},
        {Kind::Sprite, "Picture", "", 0, 0, 168, 168, "", 2},
        {Kind::Sliced, "Ribbon", "", 0, 190, 480, 72, "UI/Skin/ribbon", 3},
        {Kind::Text, "Name", "", 0, 188, 440, 48, "", 4, 30, kWhite, {}, A::Center, true},
        {Kind::Text,
         "Hint",
         "",
         0,
         290,
         500,
         36,
         "",
         4,
         22,
         {1, 0.96f, 0.86f, 0.9f},
         T::TOUCH_TO_CLOSE,
         A::Center,
         true},
    };
    layout::Built b = layout::Build(show->transform(), kShow);
    // The popup keeps a list of pictures; this layout supplies a single one, whose sprite is empty
    // until an artifact is set.
    popup->arr_spr_artifact.push_back(b.Get<widgets::UISprite>("Picture"));
    popup->lb_name = b.Get<widgets::Label>("Name");
    auto* an = o->AddComponent<engine::Animator>();
    // Runs on real time, so the reveal also plays while the game's time scale is zero.
    an->unscaledTime = true;
    // The group grows from 0.2 past full size to 1.15, dips to 0.95 and settles at 1. The end
    // event is raised at 0.7 seconds, together with the last key, so move both when changing the
    // length. The event goes by its name, so that string must match the handler.
    an->AddClip("GetArtifact", 0.7f)
        .LocalScale(
            show->transform(),
            {{0, {0.2f, 0.2f, 1}}, {0.35f, {1.15f, 1.15f, 1}}, {0.55f, {0.95f, 0.95f, 1}}, {0.7f, {1, 1, 1}}})
        .Event(0.7f, "OnAnimEndGetArtifact");
    pm->SetPopup(StatusPopup::GetArtifactAtFirstPopup, popup);
}

const Part kGiftRow[] = {
    {Kind::Sliced, "Back", "", 0, 0, 540, 130, "UI/Skin/panel_light", 2},
    {Kind::Sprite, "Icon", "", -200, 0, 88, 88, "UI/Icon/Gift", 3},
    {Kind::Text, "Title", "", -20, -24, 240, 36, "", 3, 24, kInk, T::FIRST_PLAY_GIFT, A::Left},
    {Kind::Sprite, "RewardIcon", "", -120, 22, 34, 34, "UI/Icon/Jewel", 3},
    {Kind::Text, "Amount", "", -50, 22, 100, 34, "", 3, 24, kInk, {}, A::Left},
    {Kind::Button, "RewardButton", "", 180, 0, 150, 76, "UI/Skin/button_green", 3},
    {Kind::Text, "Caption", "RewardButton", 0, 0, 130, 40, "", 5, 24, kWhite, T::GIFT_BOX_GET_REWARD,
     A::Center, true},
};

// Builds the mail box with its one gift and the notice for an empty box. Both are centred on (360,
// 640), so they are meant to replace each other; the popup gets both objects in order to switch
// between them.
void BuildMailBox(Transform* root, PopupManager* pm) {
    Object* o = hud::Obj("MailBoxPopup", root, false);
    hud::AddPanel(o, 61);
    auto* popup = o->AddComponent<MailBoxPopup>();
    Transform* w = Window(o, 620, 600, 360, T::GIFT_BOX);
    Object* gift = hud::ObjAt("GiftRow", w, 360, 640);
    layout::Built b = layout::Build(gift->transform(), kGiftRow);
    // The figure is written here as plain text and is not read from a table, so the label has to
    // be changed by hand if the gift's size changes.
    b.Get<widgets::Label>("Amount")->SetText("100");
    auto* panel = gift->AddComponent<UIGiftPanel>();
    panel->btn_reward = b.Get<NGUIButtonExtension>("RewardButton");
    panel->btn_reward->AddEvent([panel] { panel->OnClickGetReward(); });
    panel->btn_reward->status_sfx_key = SoundType::ButtonConfirm;
    // The popup switches the whole row, while the reward button reports to the UIGiftPanel on that
    // row.
    popup->obj_gift_first_play = gift;
    auto* empty = hud::Text(w, "Empty", 360, 640, 520, 60, 28, kInk, false, 2);
    hud::BindText(empty, T::EMPTY_GIFT_BOX);
    popup->obj_empty = empty->gameObject();
    CloseButton(w, 630, 450, popup);
    pm->SetPopup(StatusPopup::MailBoxPopup, popup);
}

// ---- driver ----

nlohmann::ordered_json Button(const NGUIButtonExtension* b, bool covered) {
    // Describes a button for the dumps. The flag covered says that a lock cover lies over it,
    // which matters for whether it can be clicked. Null is a valid argument: special rows pass it
    // for the evolve button they do not have, so their entries keep the same keys.
    ButtonState s = StateOf(b, covered);
    return {{"shown", s.shown}, {"clickable", s.clickable}};
}

template <class Panel>
Panel* Find(int index) {
    // Looks the panel up at each call, so a dump sees the current one. The cast to size_t turns a
    // negative index into a huge one, which the range check rejects.
    auto* ui = GameUIManager::Instance();
    if (!ui || static_cast<size_t>(index) >= ui->arr_UIPanelBase.size()) return nullptr;
    // Null when the slot still holds another panel type, for example because ReplacePanel did not
    // find the object; the section is then an empty array.
    return dynamic_cast<Panel*>(ui->arr_UIPanelBase[static_cast<size_t>(index)]);
}

// A row that has no such label dumps an empty string instead of failing.
std::string Text(const widgets::Label* l) {
    return l ? l->text() : std::string();
}

// Registers the sections that let the driver read what the panels show. The lambdas run when a
// dump is taken, not now, so the panels may still be without rows at this point. The key names are
// what the driver reads, so treat them as an interface.
void RegisterDump() {
    engine::Automation::RegisterDumpSection("hero_upgrade", [] {
        nlohmann::ordered_json j = nlohmann::ordered_json::array();
        if (auto* p = Find<Panel_HeroUpgrade>(0))
            for (UIHeroPanel* r : p->list_UIHeroPanel) {
                // One lock state applies to the whole row, because the cover lies over all of its
                // buttons.
                const bool locked = r->IsLocked();
                j.push_back(
                    {{"grade", r->my_idx},
                     {"level_label", Text(r->lb_level)},
                     {"price", Text(r->lb_price)},
                     {"trans_price", Text(r->lb_transcendence_price)},
                     {"upgrade", Button(r->btn_upgrade, locked)},
                     {"transcendence", Button(r->btn_transcendence_upgrade, locked)},
                     {"evolve", Button(r->btn_evolve, locked)},
                     {"locked", locked},
                     {"preview", r->PreviewText()},
                     {"res_name", r->my_CharacterResourceInfo ? r->my_CharacterResourceInfo->res_name : ""}});
            }
        return j;
    });
    engine::Automation::RegisterDumpSection("special_upgrade", [] {
        nlohmann::ordered_json j = nlohmann::ordered_json::array();
        if (auto* p = Find<Panel_SpecialHeroUpgrade>(1))
            for (UISpecialHeroPanel* r : p->list_UISpecialHeroPanel) {
                const bool locked = r->IsLocked();
                j.push_back({{"grade", r->my_idx},
                             {"level_label", Text(r->lb_level)},
                             {"price", Text(r->lb_price)},
                             {"trans_price", Text(r->lb_transcendence_price)},
                             {"upgrade", Button(r->btn_upgrade, locked)},
                             {"transcendence", Button(r->btn_transcendence_upgrade, locked)},
                             {"evolve", Button(nullptr, locked)},
                             {"locked", locked},
                             {"preview", r->PreviewText()}});
            }
        return j;
    });
    // Equipment and artifacts share this dump because both panels are reached through
    // Panel_ArtifactList. Unlike the hero sections it writes the price as the row's own value, not
    // as label text, and the currency as the enum's name, or an empty string when the row has no
    // artifact data.
    auto artifacts = [](int index) {
        nlohmann::ordered_json j = nlohmann::ordered_json::array();
        if (auto* p = Find<Panel_ArtifactList>(index))
            for (UIArtifactPanel* r : p->list_UIArtifactPanel)
                j.push_back({{"index", r->my_idx},
                             {"level_label", Text(r->lb_level)},
                             {"price", r->now_price},
                             {"currency", r->my_ArtifactInfo ? std::string(ZuvFramework::EnumName(
                                                                   r->my_ArtifactInfo->e_StatusPriceType))
                                                             : std::string()},
                             {"status_label", Text(r->lb_status)},
                             {"clickable", StateOf(r->btn_upgrade).clickable}});
        return j;
    };
    // The helper is captured by copy, since the registered callbacks outlive this function and a
    // reference to the local would dangle.
    engine::Automation::RegisterDumpSection("equipment", [artifacts] { return artifacts(2); });
    engine::Automation::RegisterDumpSection("artifacts", [artifacts] { return artifacts(3); });
    engine::Automation::RegisterDumpSection("shop", [] {
        nlohmann::ordered_json j = nlohmann::ordered_json::array();
        if (auto* p = Find<Panel_Shop>(4))
            for (UIShopPanel* r : p->list_UIShopPanel)
                j.push_back(
                    {{"price_label", Text(r->lb_price)}, {"clickable", StateOf(r->btn_purchase).clickable}});
        return j;
    });
    // Reports whether the gift can be seen right now. Without a manager, an open mail box or a
    // gift row the answer is false.
    engine::Automation::RegisterDumpSection("mailbox", [] {
        auto* pm = PopupManager::Instance();
        engine::Object* o = pm ? pm->ReturnNowPopup(StatusPopup::MailBoxPopup) : nullptr;
        auto* box = o ? o->GetComponent<MailBoxPopup>() : nullptr;
        // The active state is tested through the hierarchy, so a gift row that is switched on
        // inside a closed popup does not count as shown.
        const bool shown = box && box->obj_gift_first_play && box->obj_gift_first_play->activeInHierarchy();
        return nlohmann::ordered_json{{"gift_shown", shown}};
    });
}

}  // namespace

// The UI manager, prefab manager and popup manager must exist before this call. Pickups come first
// and do not depend on that check; panels, popups and dump sections do.
void BuildEconomy(Transform* game) {
    (void)game;
    BuildPickups();
    GameUIManager* ui = GameUIManager::Instance();
    GamePrefabManager* prefabs = GamePrefabManager::Instance();
    PopupManager* pm = PopupManager::Instance();
    // If one of the managers is absent, the function stops here and the dump sections are not
    // registered either.
    if (!ui || !prefabs || !pm) return;
    BuildPanels(ui, prefabs);
    Transform* popups = nullptr;
    // Searches for a child named Popups under the UI manager's transform and then under each
    // ancestor in turn, stopping at the first hit. The popups root may therefore be a sibling of
    // the UI manager's object instead of its child.
    for (Transform* t = ui->transform(); t && !popups; t = t->parent()) popups = t->Find("Popups");
    if (popups) {
        BuildArtifactGacha(popups, pm);
        BuildArtifactAnnouncement(popups, pm);
        BuildMailBox(popups, pm);
    } else {
        engine::Log::Error("economy: no popups root; the artifact draw and the mail box are missing");
    }
    // Registered even when the popups root was not found: the mail box section then reports the
    // gift as not shown.
    RegisterDump();
}

}  // namespace Tavrin::scene
