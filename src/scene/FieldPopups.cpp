// Layouts of the roster popups: full field, merge choice, purchase, first hero, locker, tutorial.
#include "engine/Animator.h"
#include "engine/Particle.h"
#include "engine/Resources.h"
#include "presentation/GamePrefabManager.h"
#include "roster/GameManager.h"
#include "scene/Field.h"
#include "scene/HudWidgets.h"
#include "ui/LockerPopup.h"
#include "ui/PopupManager.h"
#include "ui/RosterPopups.h"
#include "ui/TutorialPopup.h"
#include "widgets/Layout.h"
#include "widgets/ScrollView.h"
#include "widgets/Tween.h"

namespace Tavrin::scene {

using namespace hud;
using engine::Color;
using engine::Object;
using engine::Transform;
using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;
using T = StatusGameTextType;

namespace {

const Color kInk{0.25f, 0.17f, 0.1f, 1};

// A parchment window with a ribbon title; returns the window's transform.
Transform* Window(Object* popup, float cy, float h, T title) {
    // Children are placed in absolute layout coordinates on a 720 by 1280 screen, not relative to
    // the window, which is why the back repeats the window's own centre.
    Blocker(popup->transform());
    Object* win = ObjAt("Window", popup->transform(), 360, cy);
    Transform* w = win->transform();
    Sprite(w, "Back", "UI/Skin/popup_bg", 360, cy, 600, h, true, 0);
    // Title and ribbon hang from the window's top edge, cy - h / 2. For cy 640 and h 340 the edge
    // is at 470, the ribbon's centre at 480 and the title's at 478.
    Sprite(w, "Ribbon", "UI/Skin/ribbon", 360, cy - h / 2 + 10, 400, 68, true, 1);
    auto* lb = Text(w, "Title", 360, cy - h / 2 + 8, 360, 46, 30, Color::white(), true, 2);
    lb->multiLine = false;
    BindText(lb, title);
    return w;
}

void BuildMaxCharacter(Transform* root, PopupManager* pm) {
    Object* o = Obj("ConfirmMaxCharacterPopup", root, false);
    AddPanel(o, 62);
    auto* popup = o->AddComponent<ConfirmMaxCharacterPopup>();
    Transform* w = Window(o, 640, 340, T::CONFIRM);
    BindText(Text(w, "Text", 360, 620, 520, 120, 30, kInk, false, 2), T::CHARACTER_NOT_TAKEN);
    auto* ok = Button(w, "ConfirmButton", 360, 740, 220, 80, "UI/Skin/button_green");
    Caption(ok, T::CONFIRM, 180, 44, 0, 30);
    // The handler holds a plain pointer to the popup component, so the button must not outlive it;
    // the button sits under the popup's own object. The other popups here wire their buttons the
    // same way.
    ok->AddEvent([popup] { popup->OnClickConfirm(); });
    pm->SetPopup(StatusPopup::ConfirmMaxCharacterPopup, popup);
}

void BuildCombineSelect(Transform* root, PopupManager* pm) {
    Object* o = Obj("ConfirmCombineSelectPopup", root, false);
    AddPanel(o, 62);
    auto* popup = o->AddComponent<ConfirmCombineSelectPopup>();
    Transform* w = Window(o, 640, 420, T::CONFIRM_COMBINE);
    BindText(Text(w, "Question", 360, 600, 540, 130, 28, kInk, false, 2), T::ASK_SPECIAL_CHARACTER_COMBINE);
    auto* special =
        Button(w, "SpecialButton", 240, 750, 220, 84, "UI/Skin/button_purple", "UI/Icon/Star", 36);
    // Moves the icon left to make room for the caption. The button spans x 130 to 350; the 36 wide
    // icon then covers 142 to 178 and the 150 wide caption, centred at 262, covers 187 to 337. The
    // child must be named "Icon", as the lookup result is used unchecked.
    special->transform()->Find("Icon")->SetPosition(widgets::ScreenToUI({160, 750}));
    Caption(special, T::SELECT_SPECIAL_CHARACTER, 150, 44, 0, 26)
        ->transform()
        ->SetPosition(widgets::ScreenToUI({262, 750}));
    special->AddEvent([popup] { popup->OnClickConfirmSpecial(); });
    auto* normal = Button(w, "NormalButton", 480, 750, 220, 84, "UI/Skin/button_blue");
    Caption(normal, T::SELECT_NORMAL_CHARACTER, 190, 44, 0, 26);
    normal->AddEvent([popup] { popup->OnClickConfirmNormal(); });
    // Sits on the window's top right corner, which is at 660, 430: the 64 unit button covers x 598
    // to 662 and y 418 to 482. Depth 3 puts it over the window's back and ribbon.
    auto* close = Button(w, "CloseButton", 630, 450, 64, 64, "UI/Skin/round_button", "UI/Icon/Close", 40, 3);
    close->AddEvent([popup] { popup->ClosePopup(); });
    close->status_sfx_key = SoundType::ButtonCancel;
    pm->SetPopup(StatusPopup::ConfirmCombineSelectPopup, popup);
}

void BuildPurchase(Transform* root, PopupManager* pm) {
    Object* o = Obj("ConfirmPurchasePopup", root, false);
    AddPanel(o, 66);
    auto* popup = o->AddComponent<ConfirmPurchasePopup>();
    Transform* w = Window(o, 640, 440, T::CONFIRM_PURCHASE);
    // The name, question, price and icon are kept in the popup's fields because their content
    // depends on what is being bought; unlike the fixed texts, none of these labels is bound to a
    // game text here.
    popup->lb_name = Text(w, "Name", 360, 540, 520, 44, 30, kInk, false, 2);
    popup->lb_ask = Text(w, "Question", 360, 625, 540, 110, 28, kInk, false, 2);
    Sprite(w, "PriceBack", "UI/Skin/slot", 360, 705, 200, 50, true, 2);
    popup->spr_icon = Sprite(w, "PriceIcon", "UI/Icon/Jewel01", 300, 705, 44, 44, false, 3);
    popup->lb_price = Text(w, "Price", 385, 705, 100, 40, 28, Color::white(), true, 3);
    auto* buy = Button(w, "ConfirmButton", 360, 790, 220, 80, "UI/Skin/button_yellow");
    Caption(buy, T::DO_PURCHASE, 180, 44, 0, 30);
    buy->AddEvent([popup] { popup->OnClickConfirm(); });
    buy->status_sfx_key = SoundType::Buy;
    auto* close = Button(w, "CloseButton", 630, 440, 64, 64, "UI/Skin/round_button", "UI/Icon/Close", 40, 3);
    close->AddEvent([popup] { popup->ClosePopup(); });
    close->status_sfx_key = SoundType::ButtonCancel;
    pm->SetPopup(StatusPopup::ConfirmPurchasePopup, popup);
}

// Has no parchment window or buttons: a dark sheet over the whole layout is the only control, and
// a tap anywhere on it goes to the popup.
void BuildFirstHero(Transform* root, PopupManager* pm) {
    Object* o = Obj("GetHeroAtFirstPopup", root, false);
    AddPanel(o, 64);
    auto* popup = o->AddComponent<GetHeroAtFirstPopup>();
    auto* back = Rect(o->transform(), "BackGround", 360, 640, 720, 1280, {0.02f, 0.02f, 0.08f, 0.75f}, -10);
    // The sheet needs a collider to be hit by touches; the button component next to it turns the
    // hit into the event.
    back->gameObject()->AddComponent<widgets::BoxCollider>();
    auto* touch = back->gameObject()->AddComponent<ZuvFramework::NGUI::NGUIButtonExtension>();
    touch->AddEvent([popup] { popup->OnClickBackGround(); });
    // Groups the glow, portrait, ribbon and name so that the clip can scale them as one. The dark
    // sheet stays outside the group and keeps its full size.
    Object* show = ObjAt("Show", o->transform(), 360, 600);
    auto* glow = Sprite(show->transform(), "Glow", "Effect/Particle/SoftGlow", 360, 600, 360, 360, false, 0);
    glow->color = {1, 0.9f, 0.5f, 0.8f};
    auto* portrait = Sprite(show->transform(), "Portrait", "", 360, 600, 224, 224, false, 2);
    popup->arr_spren_character.push_back(portrait);
    Sprite(show->transform(), "Ribbon", "UI/Skin/ribbon", 360, 790, 460, 72, true, 3);
    popup->lb_name = Text(show->transform(), "Name", 360, 788, 420, 48, 32, Color::white(), true, 4);
    popup->lb_name->multiLine = false;
    // "GetHero": the picture grows in with a little overshoot, then the event lets taps through.
    auto* an = o->AddComponent<engine::Animator>();
    // Runs the clip on real time, so a slowed or stopped game clock does not hold up the event
    // that ends it.
    an->unscaledTime = true;
    // The scale goes 0.2, 1.15, 0.95, 1. The last key and the event share the clip's length of
    // 0.7, so the picture is at full size when the event fires; a changed length needs all three
    // moved together.
    an->AddClip("GetHero", 0.7f)
        .LocalScale(
            show->transform(),
            {{0, {0.2f, 0.2f, 1}}, {0.35f, {1.15f, 1.15f, 1}}, {0.55f, {0.95f, 0.95f, 1}}, {0.7f, {1, 1, 1}}})
        .Event(0.7f, "OnAnimEndGetHero");
    pm->SetPopup(StatusPopup::GetHeroAtFirstPopup, popup);
}

// Builds one complete row of five slots plus its locked cover. It is used for the template and
// also given to it as its builder, so it must depend on nothing but the parent. Positions are
// local because the row is placed by its parent.
Object* BuildLockerRow(Transform* parent) {
    Object* row = Object::Create("UILockerContainer", parent);
    auto* c = row->AddComponent<UILockerContainer>();
    // The prefab manager is handed this component from the template, so the row must carry it.
    row->AddComponent<ZuvFramework::PrefabComponent>();
    for (int j = 0; j < 5; ++j) {
        // Gives -228, -114, 0, 114 and 228. Slots are 106 wide, so 8 units stay free between
        // neighbours and the row spans 562.
        float x = -228 + 114.f * j;
        Object* slot = Object::Create("LockerSlot", row->transform());
        slot->transform()->SetLocalPosition({x, 0, 0});
        auto* bg = slot->AddComponent<widgets::UISprite>();
        bg->SetSpriteName("UI/Skin/slot");
        bg->type = widgets::UISprite::Type::Sliced;
        bg->SetSize(106, 118);
        bg->depth = 1;
        slot->AddComponent<widgets::BoxCollider>();
        auto* b = slot->AddComponent<ZuvFramework::NGUI::NGUIButtonExtension>();
        auto* p = slot->AddComponent<UILockerPanel>();
        // The pointer is captured by value, so each slot's tap reaches its own panel.
        b->AddEvent([p] { p->OnClick(); });
        Object* pic = Object::Create("Portrait", slot->transform());
        // In a slot reaching from -59 to 59, the portrait covers -30 to 54 and the name -56 to
        // -28, so they overlap by just 2 units.
        pic->transform()->SetLocalPosition({0, 12, 0});
        auto* ps = pic->AddComponent<widgets::UISprite>();
        ps->SetSize(84, 84);
        ps->depth = 2;
        p->ex2ds_character = ps;
        Object* name = Object::Create("Name", slot->transform());
        name->transform()->SetLocalPosition({0, -42, 0});
        auto* lb = name->AddComponent<widgets::Label>();
        lb->SetSize(104, 28);
        lb->fontSize = 18;
        lb->color = Color::white();
        lb->outline = true;
        lb->multiLine = false;
        lb->depth = 3;
        p->lb_name = lb;
        // Pushed in column order, so the list index is the slot's column.
        c->list_UILockerPanel.push_back(p);
    }
    // The cover for a row that is not open yet. At 580 by 122 it is larger than the five slots
    // together, and its depths 5 and 6 lie above their 1 to 3. Its tap goes to the container
    // instead of a slot.
    Object* locked = Object::Create("Locked", row->transform());
    auto* dim = locked->AddComponent<widgets::ColorRect>();
    dim->SetSize(580, 122);
    dim->color = {0.05f, 0.04f, 0.08f, 0.72f};
    dim->depth = 5;
    locked->AddComponent<widgets::BoxCollider>();
    auto* buy = locked->AddComponent<ZuvFramework::NGUI::NGUIButtonExtension>();
    buy->AddEvent([c] { c->OnClickLockerLevel(); });
    Object* lock = Object::Create("Lock", locked->transform());
    auto* li = lock->AddComponent<widgets::UISprite>();
    li->SetSpriteName("UI/Icon/Lock");
    li->SetSize(48, 48);
    li->depth = 6;
    // Lets the container show or hide the cover along with its lock icon and button, which all
    // hang on this one object.
    c->obj_locked_panel = locked;
    return row;
}

LockerPopup* BuildLocker(Transform* root, PopupManager* pm) {
    Object* o = Obj("LockerPopup", root, false);
    AddPanel(o, 58);
    auto* popup = o->AddComponent<LockerPopup>();
    Transform* w = Window(o, 640, 820, T::LOCKER);
    Object* view = ObjAt("View", w, 360, 660);
    // The view has its own panel, one depth above the popup's, so that clipping cuts the rows but
    // not the title or close button. It shows y 330 to 990 inside a window that spans 230 to 1050.
    auto* panel = AddPanel(view, 59);
    panel->clipping = true;
    panel->clipSize = {600, 660};
    auto* sv = view->AddComponent<widgets::ScrollView>();
    Object* grid = ObjAt("Grid", view->transform(), 360, 400);
    auto* g = grid->AddComponent<widgets::Grid>();
    g->arrangement = widgets::Grid::Arrangement::Vertical;
    // Rows are spaced 128 apart, which leaves 6 units between locked covers that are 122 high.
    g->cellHeight = 128;
    g->pivot = widgets::Pivot::Top;
    // The scroll view moves the grid object, so rows must be placed under the grid to scroll with
    // it.
    sv->content = grid->transform();
    popup->grid_UILockerContainer = g;
    popup->scroll_view = sv;
    auto* close = Button(w, "CloseButton", 630, 250, 64, 64, "UI/Skin/round_button", "UI/Icon/Close", 40, 3);
    close->AddEvent([popup] { popup->ClosePopup(); });
    close->status_sfx_key = SoundType::ButtonCancel;
    pm->SetPopup(StatusPopup::LockerPopup, popup);

    // The template hangs under the popup rather than the grid, so it does not take a place among
    // the rows, and it is switched off so that it is not shown.
    Object* tmpl = BuildLockerRow(o->transform());
    tmpl->name = "UILockerContainerTemplate";
    tmpl->SetActive(false);
    // The handlers in a row capture pointers to that row's own container and panels. A further row
    // needs a fresh run of the builder, or its taps would reach the template's components.
    tmpl->SetBuilder(BuildLockerRow);
    if (auto* prefabs = GamePrefabManager::Instance())
        prefabs->SetUILockerContainer(tmpl->GetComponent<ZuvFramework::PrefabComponent>());
    return popup;
}

void BuildTutorial(Transform* root, PopupManager* pm, LockerPopup* locker) {
    Object* o = Obj("TutorialPopup", root, false);
    // Depth 46 is below the 58 to 66 of the other popups built here.
    AddPanel(o, 46);
    auto* popup = o->AddComponent<TutorialPopup>();
    popup->com_LockerPopup = locker;
    // Blocks the HUD but lets touches reach the field.
    auto* block = Rect(o->transform(), "Block", 360, 640, 720, 1280, {0, 0, 0, 0}, -10);
    block->gameObject()->AddComponent<widgets::BoxCollider>();
    block->gameObject()->tag = "FieldPassThrough";
    popup->obj_block = block->gameObject();
    // Over the bottom buttons only: the locker button above them stays reachable.
    auto* bottom = Rect(o->transform(), "BottomBlock", 360, 1175, 720, 210, {0, 0, 0, 0.35f}, -9);
    bottom->gameObject()->AddComponent<widgets::BoxCollider>();
    popup->obj_bottom_block = bottom->gameObject();
    Object* textBox = ObjAt("TextBox", o->transform(), 360, 250);
    AddPanel(textBox, 47);
    popup->obj_text_box = textBox;
    // The 130 high box then covers y 1095 to 1225, clear of the locker window, whose lower edge is
    // at 1050.
    popup->v3_text_box_locker_pos = widgets::ScreenToUI({360, 1160});  // below the locker window
    // The arrow's tip beside the hero's body (a hero's place is at its feet).
    popup->maker_local_offset = {30, 40, 0};
    Sprite(textBox->transform(), "Back", "UI/Skin/tooltip", 360, 250, 640, 130, true, 0)->color = {
        0.1f, 0.08f, 0.16f, 0.85f};
    popup->lb_text =
        Text(textBox->transform(), "Text", 360, 250, 600, 116, 28, {1, 0.96f, 0.86f, 1}, true, 1);
    // The drag pointers loop, restarting from the beginning to show a movement in one direction.
    // The click pointer swings back and forth with a much shorter duration, like a repeated press.
    popup->obj_drag = Pointer(o->transform(), "DragPointer", widgets::Tweener::Style::Loop, 1.4f);
    popup->obj_click = Pointer(o->transform(), "ClickPointer", widgets::Tweener::Style::PingPong, 0.25f);
    popup->obj_drag_to_locker = Pointer(o->transform(), "LockerPointer", widgets::Tweener::Style::Loop, 1.4f);
    for (auto* tw : popup->obj_drag_to_locker->GetComponentsInChildren<widgets::TweenPosition>(true))
        popup->array_tween_locker.push_back(tw);
    // Shares its place and size with the highlight below, but this one carries the collider and
    // the tag, while the highlight has no collider and is there to be seen. Both start hidden.
    Object* area = ObjAt("LockerDropArea", o->transform(), 60, 1000);
    auto* ring = area->AddComponent<widgets::UISprite>();
    ring->SetSpriteName("UI/Skin/frame");
    ring->type = widgets::UISprite::Type::Sliced;
    ring->SetSize(124, 124);
    ring->color = {1, 0.9f, 0.3f, 1};
    ring->depth = 6;
    auto* col = area->AddComponent<widgets::BoxCollider>();
    area->tag = "FieldPassThrough";
    (void)col;
    area->SetActive(false);
    popup->obj_locker_collider = area;
    // Over the locker button; the tutorial moves it onto the stored hero's slot while the locker is open.
    Object* hl = ObjAt("LockerHighlight", o->transform(), 60, 1000);
    // Its own panel, one depth above the tutorial's, keeps the frame over the blocks.
    AddPanel(hl, 47);
    auto* hs = hl->AddComponent<widgets::UISprite>();
    hs->SetSpriteName("UI/Skin/frame");
    hs->type = widgets::UISprite::Type::Sliced;
    hs->SetSize(124, 124);
    hs->color = {1, 0.85f, 0.2f, 1};
    hs->depth = 1;
    // Fades the frame from full to 0.35 opacity and back, 0.6 seconds each way.
    auto* pulse = hl->AddComponent<widgets::TweenAlpha>();
    pulse->from = 1;
    pulse->to = 0.35f;
    pulse->duration = 0.6f;
    pulse->style = widgets::Tweener::Style::PingPong;
    hl->SetActive(false);
    popup->obj_locker = hl;
    pm->SetPopup(StatusPopup::TutorialPopup, popup);
    // Gives other code access to the tutorial popup; the "tutorial_phase" dump section reads its
    // phase through this pointer.
    if (GameManager* gm = GameManager::Instance()) gm->com_TutorialPopup = popup;
}

}  // namespace

// Needs the popup manager to exist already; without it nothing is built. The locker must come
// before the tutorial, which keeps a pointer to it, while the first four do not depend on each
// other. Nothing guards against a second call, which would build another full set.
void BuildRosterPopups(Transform* popupsRoot) {
    PopupManager* pm = PopupManager::Instance();
    if (!pm) return;
    BuildMaxCharacter(popupsRoot, pm);
    BuildCombineSelect(popupsRoot, pm);
    BuildPurchase(popupsRoot, pm);
    BuildFirstHero(popupsRoot, pm);
    LockerPopup* locker = BuildLocker(popupsRoot, pm);
    BuildTutorial(popupsRoot, pm, locker);
}

}  // namespace Tavrin::scene
