// Layouts of coming back to the game: the hero draws, the leaving coin, quests and missions, the
// dictionary, the settings with their language list and credits, and the local game-services views.
#include <cmath>

#include "audio/SoundManager.h"
#include "engine/Animator.h"
#include "lang/GlobalLanguageManager.h"
#include "presentation/GamePrefabManager.h"
#include "progression/GameAchievementManager.h"
#include "roster/RosterCommon.h"
#include "scene/Comeback.h"
#include "scene/HudWidgets.h"
#include "scene/PopupWindow.h"
#include "services/GPGSManager.h"
#include "tables/CSVQuestTable.h"
#include "ui/GameUIManager.h"
#include "ui/HeroGacha.h"
#include "ui/QuestPopups.h"
#include "ui/ServicesPopups.h"
#include "ui/SettingPopups.h"
#include "ui/UILeavingCoin.h"
#include "ui/UIPanels.h"
#include "widgets/Button.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/ScrollView.h"
#include "widgets/Tween.h"
#include "widgets/Widget.h"

// Layouts name only the fields they set; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace Tavrin::scene {

using namespace hud;
using engine::Color;
using engine::Object;
using engine::Transform;
using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;
using T = StatusGameTextType;

namespace {

// Text set straight on a window's light ground; the rows use the pale colours below.
const Color kInk{0.25f, 0.17f, 0.1f, 1};
// Text on the dark list cells.
const Color kCell{1, 0.95f, 0.85f, 1};
// Secondary lines in the rows: quest and mission progress, and leaderboard dates.
const Color kCellBlue{0.62f, 0.8f, 1, 1};
// Reward amounts, the claimed mark and achievement states.
const Color kCellGreen{0.55f, 1, 0.6f, 1};

// ---- pieces placed in a parent's own space (UI units, y up): list rows and templates ----

Object* Local(const std::string& name, Transform* parent, float x, float y) {
    // The position is relative to the parent, so a row can be laid out around its own centre and
    // moved as a whole by its grid. The helpers ObjAt, Sprite and Text used for windows take
    // screen positions instead, with y growing downwards; mixing the two puts a piece in the wrong
    // place.
    Object* o = Object::Create(name, parent);
    o->transform()->SetLocalPosition({x, y, 0});
    return o;
}
// Pass sliced as false for icons, and for gauges whose type the caller then changes to Filled.
widgets::UISprite* LSprite(Transform* parent, const std::string& name, const std::string& path, float x,
                           float y, float w, float h, int depth, bool sliced = true) {
    auto* s = Local(name, parent, x, y)->AddComponent<widgets::UISprite>();
    s->SetSpriteName(path);
    s->type = sliced ? widgets::UISprite::Type::Sliced : widgets::UISprite::Type::Simple;
    s->SetSize(w, h);
    s->depth = depth;
    return s;
}
// Always bold and on a single line. The outline colour is set even when the outline is off.
// Alignment keeps its default, so callers that want left or right set it on the returned label.
widgets::Label* LText(Transform* parent, const std::string& name, float x, float y, float w, float h,
                      int size, Color c, int depth, bool outline = false) {
    auto* l = Local(name, parent, x, y)->AddComponent<widgets::Label>();
    l->SetSize(w, h);
    l->fontSize = size;
    l->color = c;
    l->outline = outline;
    l->outlineColor = {0.12f, 0.08f, 0.05f, 1};
    l->bold = true;
    l->depth = depth;
    l->multiLine = false;
    return l;
}
// Background, collider and button share one object. The pressed picture is found by name:
// "UI/Skin/button_green" needs "UI/Skin/button_green_pressed" beside it, so a new skin must bring
// both. The disabled look is common to all.
ZuvFramework::NGUI::NGUIButtonExtension* LButton(Transform* parent, const std::string& name, float x, float y,
                                                 float w, float h, const std::string& skin, int depth) {
    Object* o = Local(name, parent, x, y);
    auto* bg = o->AddComponent<widgets::UISprite>();
    bg->SetSpriteName(skin);
    bg->type = widgets::UISprite::Type::Sliced;
    bg->SetSize(w, h);
    bg->depth = depth;
    o->AddComponent<widgets::BoxCollider>();
    auto* b = o->AddComponent<ZuvFramework::NGUI::NGUIButtonExtension>();
    b->normalSprite = skin;
    b->pressedSprite = skin + "_pressed";
    b->disabledSprite = "UI/Skin/button_disabled";
    b->disabledColor = {0.8f, 0.8f, 0.8f, 1};
    return b;
}
// A caption inside a local button, relabelled with the language.
widgets::Label* LCaption(ZuvFramework::NGUI::NGUIButtonExtension* b, T key, float w, float h, int size) {
    // Depth 6 keeps the words above the button's own picture, which the rows here draw at depth 4.
    auto* l = LText(b->transform(), "Caption", 0, 0, w, h, size, Color::white(), 6, true);
    BindText(l, key);
    return l;
}

// A clipped, vertically scrolling list; returns the grid its rows go under.
widgets::Grid* ScrollList(Transform* window, float cx, float cy, float w, float h, int depth, float cellW,
                          float cellH, int perLine, widgets::ScrollView** view_out = nullptr) {
    // Here cx and cy are the centre of the visible area on screen, and w and h its size; whatever
    // lies outside is clipped. The depth should be above the window's own, as with 59 over 58 in
    // the lists below.
    Object* view = ObjAt("View", window, cx, cy);
    auto* panel = AddPanel(view, depth);
    panel->clipping = true;
    panel->clipSize = {w, h};
    auto* sv = view->AddComponent<widgets::ScrollView>();
    // The grid's origin is the centre of its first cell. The dictionary passes cx 360 and four
    // columns of 142, so x is 360 - 213 = 147 and the columns stand at 147, 289, 431 and 573,
    // centred on 360. For y, 675 - 430 + 87 + 4 = 336, which leaves 4 units between the top of the
    // view and the first cell.
    Object* grid = ObjAt("Grid", view->transform(), perLine > 1 ? cx - (perLine - 1) * cellW / 2 : cx,
                         cy - h / 2 + cellH / 2 + 4);
    auto* g = grid->AddComponent<widgets::Grid>();
    // Several columns fill a line and then wrap after perLine cells. A single column runs
    // downwards, and its maximum of 0 means that it does not wrap.
    g->arrangement =
        perLine > 1 ? widgets::Grid::Arrangement::Horizontal : widgets::Grid::Arrangement::Vertical;
    g->maxPerLine = perLine > 1 ? perLine : 0;
    g->cellWidth = cellW;
    g->cellHeight = cellH;
    g->pivot = widgets::Pivot::TopLeft;
    // The view scrolls this transform, so rows must go under the grid to move with the list.
    sv->content = grid->transform();
    if (view_out) *view_out = sv;
    return g;
}

// Rows drag their list.
void Draggable(Object* row, Transform* listRoot) {
    (void)listRoot;
    // The collider gives the row an area to touch, and the drag component passes the movement on
    // to the scroll view.
    row->AddComponent<widgets::BoxCollider>();
    row->AddComponent<widgets::DragScrollView>();
}

// A label whose text comes from code, refilled when the language changes.
void OnLanguage(Object* o, std::function<void()> fill) {
    // The hook sits on the object it is given. Callers pass the popup that the callback captures,
    // so the hook and the pointer it uses belong to the same object.
    o->AddComponent<GlobalTableLabel>()->onChanged.push_back(std::move(fill));
}

// ================= hero draws =================

void BuildHeroGachaPopup(Transform* root, PopupManager* pm) {
    // Filled by the factory inside BuildWindow, which captures it by reference. Until that call
    // returns it is null, so a handler that copies the pointer must be made afterwards.
    HeroGachaPopup* popup = nullptr;
    WindowLayout l;
    l.name = "HeroGachaPopup";
    l.depth = 62;
    l.cy = 640;
    l.h = 420;
    l.buttons = {{.name = "ConfirmButton",
                  .x = 360,
                  .y = 760,
                  .w = 240,
                  .h = 84,
                  .skin = "UI/Skin/button_green",
                  .caption = T::CONFIRM,
                  .captionSize = 30,
                  .onClick = [&popup] {},
                  .sfx = SoundType::ButtonConfirm}};
    BuiltWindow b =
        BuildWindow(root, l, [&](Object* o) { return popup = o->AddComponent<HeroGachaPopup>(); });
    // The layout could only carry an empty handler, since the popup did not exist yet. It is
    // replaced here by one that copies the pointer, now set, and so stays valid after this
    // function returns.
    b.buttons[0]->RemoveAllEvents();
    b.buttons[0]->AddEvent([popup] { popup->OnClickConfirmGacha(); });
    // The layout names no title text. Title and question are both handed to the popup, whose
    // Refill is called again at each language change.
    popup->lb_title = b.title;
    Sprite(b.window, "Icon", "UI/Icon/HeroGacha", 360, 560, 72, 72, false, 2);
    popup->lb_contents = Text(b.window, "Question", 360, 645, 520, 110, 28, kInk, false, 2);
    OnLanguage(b.popup, [popup] { popup->Refill(); });
    pm->SetPopup(StatusPopup::HeroGachaPopup, popup);
}

// Builds one draw button with its cool-down shade, time and "new" mark, all around the screen
// point sx, sy. The mark is handed out through marker_out, which must not be null, and the
// returned checker is what ties the parts together.
UIGachaTimeChecker* DrawButton(Transform* parent, const std::string& name, float sx, float sy, bool premium,
                               UINewObject** marker_out) {
    auto* btn =
        Button(parent, name, sx, sy, 84, 84, premium ? "UI/Skin/round_button_gold" : "UI/Skin/round_button",
               "UI/Icon/HeroGacha", 52, 2);
    if (premium) Sprite(btn->transform(), "Star", "UI/Icon/Star", sx + 26, sy - 26, 28, 28, false, 4);
    // Depths 4 to 7 stack the star, the shade, the time and the mark. The shade therefore dims the
    // icon and the star but leaves the time and the mark readable.
    auto* fill = Sprite(btn->transform(), "CoolDown", "UI/Skin/dim", sx, sy, 84, 84, false, 5);
    fill->type = widgets::UISprite::Type::Filled;
    fill->fillDirection = widgets::UISprite::FillDirection::Radial360;
    fill->color = {0, 0, 0, 0.55f};
    // An empty radial fill shows nothing, so the button looks ready until the checker sets an
    // amount.
    fill->fillAmount = 0;
    auto* time = Text(btn->transform(), "Time", sx, sy + 28, 84, 24, 18, Color::white(), true, 6);
    time->multiLine = false;
    Object* mark = ObjAt("New", btn->transform(), sx + 30, sy - 30);
    Sprite(mark->transform(), "Mark", "UI/Icon/New", sx + 30, sy - 30, 30, 30, false, 7);
    auto* n = mark->AddComponent<UINewObject>();
    // Hidden at first; the checker and the caller both receive the component, so either can bring
    // the mark up.
    mark->SetActive(false);
    *marker_out = n;
    auto* t = btn->gameObject()->AddComponent<UIGachaTimeChecker>();
    t->btn_this = btn;
    t->spr_this = fill;
    t->lb_time = time;
    t->avail_UINewObject = n;
    t->is_premium = premium;
    // Each draw has its own storage key, so the waiting time of one does not overwrite that of the
    // other.
    t->eStatusLocalDataKey = premium ? ZuvFramework::StatusLocalDataKey::Data_Premium_Gacha
                                     : ZuvFramework::StatusLocalDataKey::Data_Normal_Gacha;
    // An hour for the premium draw and ten minutes for the normal one, in seconds.
    t->added_second = premium ? 3600.f : 600.f;
    // The click goes to the checker rather than straight to a popup, so the object that knows the
    // waiting time decides what a touch does.
    btn->AddEvent([t] { t->OnClickGachaButton(); });
    return t;
}

// ================= leaving coin =================

UILeavingCoin* BuildLeavingCoin(Transform* parent) {
    // Every part is placed from this one screen point, so moving the coin means changing only
    // these two numbers.
    const float sx = 360, sy = 196;
    Object* o = ObjAt("LeavingCoin", parent, sx, sy);
    AddPanel(o, 11);
    auto* glow = Sprite(o->transform(), "Highlight", "Effect/Particle/Glow", sx, sy, 170, 170, false, 0);
    glow->color = {1, 0.85f, 0.3f, 0.9f};
    // The glow's fade is prepared but switched off, and its object is hidden as well. Showing it
    // takes both: activating ui_highlight and starting tween_highlight.
    auto* fade = glow->gameObject()->AddComponent<widgets::TweenAlpha>();
    fade->from = 0;
    fade->to = 1;
    fade->duration = 0.6f;
    fade->SetEnabled(false);
    glow->gameObject()->SetActive(false);
    // The round background, the collider and the button are on the root itself, so the whole disc
    // takes the touch. The coin and the gauge are only pictures above it.
    auto* bg = o->AddComponent<widgets::UISprite>();
    bg->SetSpriteName("UI/Skin/round_button_gold");
    bg->SetSize(100, 100);
    bg->depth = 1;
    o->AddComponent<widgets::BoxCollider>();
    auto* btn = o->AddComponent<ZuvFramework::NGUI::NGUIButtonExtension>();
    btn->status_sfx_key = SoundType::GetCoin;
    auto* coin = Sprite(o->transform(), "Coin", "UI/Icon/Gold", sx, sy - 6, 60, 60, false, 2);
    auto* bounce = coin->gameObject()->AddComponent<widgets::TweenScale>();
    bounce->from = {1, 1, 1};
    bounce->to = {1.18f, 1.18f, 1};
    bounce->duration = 0.5f;
    // Swings between full size and 1.18 times, half a second each way, so one beat lasts a second.
    // It sits on the coin alone, leaving gauge and number still.
    bounce->style = widgets::Tweener::Style::PingPong;
    bounce->SetEnabled(false);
    Sprite(o->transform(), "GaugeBack", "UI/Skin/gauge_bg", sx, sy + 62, 120, 16, true, 3);
    auto* gauge =
        Sprite(o->transform(), "Gauge", "UI/Skin/gauge_fill_yellow", sx, sy + 62, 116, 12, false, 4);
    // The fill is 116 by 12 on a back of 120 by 16, which leaves a rim of 2 units all round. It
    // starts empty and is driven through uispr_gage.
    gauge->type = widgets::UISprite::Type::Filled;
    gauge->fillAmount = 0;
    auto* count = Text(o->transform(), "Count", sx, sy + 30, 120, 30, 22, Color::white(), true, 5);
    count->multiLine = false;
    auto* c = o->AddComponent<UILeavingCoin>();
    // The component gets the root as its background object, so hiding ui_bg hides the coin with
    // all its parts, this component's own object included.
    c->ui_bg = o;
    c->button_bg = btn;
    c->uispr_gage = gauge;
    c->lb_count = count;
    c->ui_coin = coin;
    c->tween_coin = bounce;
    c->ui_highlight = glow->gameObject();
    c->tween_highlight = fade;
    // The key names the stored time the coin counts from, kept apart from those of the two draws.
    // The 60 below is its step in seconds.
    c->eStatusLocalDataKey = ZuvFramework::StatusLocalDataKey::Data_LeavingGoldTime;
    c->added_second = 60;
    btn->AddEvent([c] { c->OnClickGetLeavingGold(); });
    return c;
}

// ================= quests =================

Object* BuildQuestRow(Transform* parent) {
    // Used twice: once to make the template and again as the template's builder. Every handler
    // therefore captures the panel made in the same call, and a new row never answers for the
    // template.
    Object* row = Object::Create("UIQuestPanel", parent);
    row->AddComponent<ZuvFramework::PrefabComponent>();
    auto* p = row->AddComponent<UIQuestPanel>();
    auto* back = LSprite(row->transform(), "Back", "UI/Skin/slot", 0, 0, 584, 122, 1);
    (void)back;
    // A pulse between full and 0.55 opacity on the whole row. It stays off until the panel starts
    // it through twalp_this.
    auto* flash = row->AddComponent<widgets::TweenAlpha>();
    flash->from = 1;
    flash->to = 0.55f;
    flash->duration = 0.5f;
    flash->style = widgets::Tweener::Style::PingPong;
    flash->SetEnabled(false);
    p->twalp_this = flash;
    p->lb_name = LText(row->transform(), "Name", -120, 38, 320, 32, 24, kCell, 3, true);
    p->lb_name->alignment = widgets::Label::Alignment::Left;
    p->lb_now_progress_amount = LText(row->transform(), "Progress", 120, 38, 120, 30, 22, kCellBlue, 3, true);
    p->lb_now_progress_amount->alignment = widgets::Label::Alignment::Right;
    LSprite(row->transform(), "GaugeBack", "UI/Skin/gauge_bg", -50, 6, 444, 22, 2);
    // The fill is 440 wide around -50, so it runs from -270 to 170. The marker positions below are
    // worked out from these two ends.
    p->spr_gage = LSprite(row->transform(), "Gauge", "UI/Skin/gauge_fill_green", -50, 6, 440, 18, 3, false);
    p->spr_gage->type = widgets::UISprite::Type::Filled;
    for (int k = 0; k < 5; ++k) {
        // Places the markers at equal fifths of the gauge, whatever amounts the steps stand for,
        // and draws each 4 units to the left. The first is at -270 + 88 - 4 = -186 and the last at
        // -270 + 440 - 4 = 166, just inside the right end. Changing the gauge's width or centre
        // means changing this line too.
        const float x = -270 + 440.f * static_cast<float>(k + 1) / 5.f - 4;
        Object* mark = Local("Marker_" + std::to_string(k), row->transform(), x, 6);
        auto* ms = mark->AddComponent<widgets::UISprite>();
        ms->SetSpriteName("UI/Icon/ManaStone");
        ms->SetSize(26, 26);
        ms->depth = 5;
        // Markers, step labels and reward labels are pushed in the same pass, so index k means the
        // same step in all three lists.
        p->arr_obj_reward_marker.push_back(mark);
        p->arr_lb_step.push_back(
            LText(row->transform(), "Step_" + std::to_string(k), x, -20, 80, 22, 17, kCell, 4));
        auto* reward =
            LText(row->transform(), "Reward_" + std::to_string(k), x, -43, 80, 22, 17, kCellGreen, 4);
        p->arr_lb_reward.push_back(reward);
    }
    auto* claim = LButton(row->transform(), "RewardButton", 238, 0, 104, 72, "UI/Skin/button_green", 4);
    LCaption(claim, T::QUEST_GET_REWARD, 90, 44, 24);
    claim->AddEvent([p] { p->OnClickGetRewardButton(); });
    claim->status_sfx_key = SoundType::GetJewel;
    p->btn_get_reward = claim;
    return row;
}

void BuildQuestPopup(Transform* root, PopupManager* pm) {
    QuestPopup* popup = nullptr;
    WindowLayout l;
    l.name = "QuestPopup";
    l.depth = 58;
    l.cy = 640;
    l.h = 900;
    l.title = T::QUEST;
    // The pointer is set during this call, so the handlers below may copy it.
    BuiltWindow b = BuildWindow(root, l, [&](Object* o) { return popup = o->AddComponent<QuestPopup>(); });
    // The window spans 190 to 1090 on screen. The list takes 280 to 940, which leaves room for the
    // title above and the "get all" button below.
    popup->grid_UIQuestPanel = ScrollList(b.window, 360, 610, 600, 660, 59, 600, 130, 1);
    // Added after the window instead of through its layout, so that the handler can capture the
    // finished popup directly.
    ButtonLayout all{.name = "GetAllButton",
                     .x = 360,
                     .y = 1010,
                     .w = 300,
                     .h = 84,
                     .skin = "UI/Quest/Tavrin_Quest_allaccept01",
                     .caption = T::QUEST_GET_ALL_REWARD,
                     .captionSize = 30,
                     .onClick = [popup] { popup->OnClickAllAcceptReward(); },
                     .sfx = SoundType::GetJewel};
    popup->btn_get_all = AddButton(b.window, all);
    // This button has its own pair of pictures, so the shared disabled skin would not match it.
    popup->btn_get_all->disabledSprite = "UI/Quest/Tavrin_Quest_Cantallaccept01";
    // A closed popup is left alone when the language changes; only an open one has its rows set
    // again.
    OnLanguage(b.popup, [popup] {
        if (popup->gameObject()->activeSelf()) popup->SetPanel();
    });
    pm->SetPopup(StatusPopup::QuestPopup, popup);
    // The template hangs under the popup and not under the grid, so it never takes up a cell. It
    // is made inactive, given its builder, and then registered as the prefab for quest rows.
    Object* tmpl = BuildQuestRow(b.popup->transform());
    tmpl->name = "UIQuestPanelTemplate";
    tmpl->SetActive(false);
    tmpl->SetBuilder(BuildQuestRow);
    if (auto* prefabs = GamePrefabManager::Instance())
        prefabs->SetUIQuestPanel(tmpl->GetComponent<ZuvFramework::PrefabComponent>());
    // Works only if the achievement manager already exists, so BuildComebackManagers has to run
    // before the popups are built.
    if (auto* am = GameAchievementManager::Instance()) am->com_QuestPopup = popup;
}

// ================= missions =================

Object* BuildMissionRow(Transform* parent) {
    // Like the quest row, both the template and its builder. The back is 96 high in cells of 100,
    // which leaves a gap of 4 between rows.
    Object* row = Object::Create("UIMissionPanel", parent);
    row->AddComponent<ZuvFramework::PrefabComponent>();
    auto* p = row->AddComponent<UIMissionPanel>();
    LSprite(row->transform(), "Back", "UI/Skin/slot", 0, 0, 584, 96, 1);
    Draggable(row, parent);
    p->lb_name = LText(row->transform(), "Name", -90, 18, 380, 32, 24, kCell, 3, true);
    p->lb_name->alignment = widgets::Label::Alignment::Left;
    p->lb_progress = LText(row->transform(), "Progress", -90, -20, 380, 26, 20, kCellBlue, 3);
    p->lb_progress->alignment = widgets::Label::Alignment::Left;
    p->spr_reward_icon = LSprite(row->transform(), "RewardIcon", "UI/Icon/Jewel", 122, 0, 34, 34, 3, false);
    p->lb_reward = LText(row->transform(), "Reward", 176, 0, 60, 28, 20, kCellGreen, 3, true);
    p->lb_reward->alignment = widgets::Label::Alignment::Left;
    auto* claim = LButton(row->transform(), "RewardButton", 240, 0, 100, 66, "UI/Skin/button_green", 4);
    LCaption(claim, T::QUEST_GET_REWARD, 86, 40, 24);
    claim->AddEvent([p] { p->OnClickGetRewardButton(); });
    claim->status_sfx_key = SoundType::GetJewel;
    p->btn_get_reward = claim;
    // Stands exactly where the claim button is. The panel holds both, and the two are meant to
    // take turns: the button while the reward waits, this mark after it was taken.
    Object* done = Local("Claimed", row->transform(), 240, 0);
    auto* check = LSprite(done->transform(), "Check", "UI/Icon/Check", -34, 0, 30, 30, 4, false);
    (void)check;
    BindText(LText(done->transform(), "Text", 14, 0, 70, 28, 20, kCellGreen, 4, true), T::MISSION_CLAIMED);
    done->SetActive(false);
    p->obj_claimed = done;
    return row;
}

void BuildMissionPopup(Transform* root, PopupManager* pm) {
    MissionPopup* popup = nullptr;
    WindowLayout l;
    l.name = "MissionPopup";
    l.depth = 58;
    l.cy = 640;
    l.h = 900;
    l.title = T::MISSION;
    BuiltWindow b = BuildWindow(root, l, [&](Object* o) { return popup = o->AddComponent<MissionPopup>(); });
    // The popup needs the scroll view itself as well as the grid, so it is fetched through the
    // optional last argument.
    widgets::ScrollView* sv = nullptr;
    popup->grid_UIMissionPanel = ScrollList(b.window, 360, 660, 600, 780, 59, 600, 100, 1, &sv);
    popup->scroll_view = sv;
    // Each existing row renews its own texts; no rows are added or removed on a language change.
    OnLanguage(b.popup, [popup] {
        for (auto* r : popup->list_UIMissionPanel) r->CheckStatus();
    });
    pm->SetPopup(StatusPopup::MissionPopup, popup);
    // Kept outside the grid and inactive, as the quest template is, so it is neither laid out nor
    // seen.
    Object* tmpl = BuildMissionRow(b.popup->transform());
    tmpl->name = "UIMissionPanelTemplate";
    tmpl->SetActive(false);
    tmpl->SetBuilder(BuildMissionRow);
    if (auto* prefabs = GamePrefabManager::Instance())
        prefabs->SetUIMissionPanel(tmpl->GetComponent<ZuvFramework::PrefabComponent>());
}

void BuildClearQuestPopup(Transform* root, PopupManager* pm) {
    // A banner and not a window: it has no frame and no buttons. Its depth of 72 puts it above all
    // the other panels built here, the highest of which is 67.
    Object* o = Obj("ClearQuestPopup", root, false);
    AddPanel(o, 72);
    auto* popup = o->AddComponent<ClearQuestPopup>();
    Object* banner = ObjAt("Banner", o->transform(), 360, 330);
    Sprite(banner->transform(), "Back", "UI/Skin/tooltip", 360, 330, 520, 130, true, 0)->color = {
        0.1f, 0.08f, 0.16f, 0.9f};
    Sprite(banner->transform(), "Ribbon", "UI/Skin/ribbon", 360, 290, 380, 60, true, 1);
    auto* title = Text(banner->transform(), "Title", 360, 288, 340, 42, 28, Color::white(), true, 2);
    title->multiLine = false;
    BindText(title, T::QUEST_CLEAR);
    popup->lb_name = Text(banner->transform(), "Name", 360, 352, 480, 44, 30, {1, 0.9f, 0.45f, 1}, true, 2);
    popup->lb_name->multiLine = false;
    auto* an = o->AddComponent<engine::Animator>();
    // Runs on unscaled time, so the banner still plays out while the game's time is slowed or
    // stopped.
    an->unscaledTime = true;
    // The banner jumps from 0.3 to 1.08 of its size in 0.2 seconds, settles at 1 by 0.3, and is
    // held for another 1.5 seconds. The last key repeats the size, and the closing event comes at
    // that same moment, at 1.8.
    an->AddClip("Play", 1.8f)
        .LocalScale(banner->transform(),
                    {{0, {0.3f, 0.3f, 1}}, {0.2f, {1.08f, 1.08f, 1}}, {0.3f, {1, 1, 1}}, {1.8f, {1, 1, 1}}})
        .Event(1.8f, "OnAnimEnd");
    popup->ani_this = an;
    pm->SetPopup(StatusPopup::ClearQuestPopup, popup);
}

// ================= dictionary =================

Object* BuildDictionaryRow(Transform* parent) {
    Object* row = Object::Create("UIDicCharacterPanel", parent);
    row->AddComponent<ZuvFramework::PrefabComponent>();
    auto* p = row->AddComponent<UIDicCharacterPanel>();
    Draggable(row, parent);
    // Two complete looks lie on the same spot, and the panel chooses which is active. The picture
    // and the name belong to the row itself, so they stay in place whichever look is shown.
    Object* open = Local("Open", row->transform(), 0, 0);
    LSprite(open->transform(), "Back", "UI/Skin/slot_special", 0, 0, 136, 166, 1);
    Object* closed = Local("Close", row->transform(), 0, 0);
    LSprite(closed->transform(), "Back", "UI/Skin/slot", 0, 0, 136, 166, 1)->color = {0.7f, 0.7f, 0.75f, 1};
    LSprite(closed->transform(), "Lock", "UI/Icon/Lock", 0, 14, 44, 44, 2, false)->color = {1, 1, 1, 0.6f};
    p->obj_open = open;
    p->obj_close = closed;
    p->ex2ds_character = LSprite(row->transform(), "Picture", "", 0, 14, 104, 104, 3, false);
    p->lb_name = LText(row->transform(), "Name", 0, -62, 126, 30, 19, kCell, 4, true);
    return row;
}

void BuildDictionaryPopup(Transform* root, PopupManager* pm) {
    DictionaryPopup* popup = nullptr;
    WindowLayout l;
    l.name = "DictionaryPopup";
    l.depth = 58;
    l.cy = 640;
    l.h = 980;
    l.title = T::CHAR_DICTIONARY;
    BuiltWindow b =
        BuildWindow(root, l, [&](Object* o) { return popup = o->AddComponent<DictionaryPopup>(); });
    // Four columns of 142 make 568, which fits the view's width of 580. A cell is 6 wider and 8
    // higher than the slot inside it, which gives the gaps.
    popup->grid_UIDicCharacterPanel = ScrollList(b.window, 360, 675, 580, 860, 59, 142, 174, 4);
    // Cells are put in alphabetical order, not in the order they were added.
    popup->grid_UIDicCharacterPanel->sorting = widgets::Grid::Sorting::Alphabetic;
    OnLanguage(b.popup, [popup] {
        for (auto* r : popup->list_UIDicCharacterPanel) r->Relabel();
    });
    pm->SetPopup(StatusPopup::DictionaryPopup, popup);
    Object* tmpl = BuildDictionaryRow(b.popup->transform());
    tmpl->name = "UIDicCharacterPanelTemplate";
    tmpl->SetActive(false);
    tmpl->SetBuilder(BuildDictionaryRow);
    if (auto* prefabs = GamePrefabManager::Instance())
        prefabs->SetUIDicCharacterPanel(tmpl->GetComponent<ZuvFramework::PrefabComponent>());
}

// ================= settings =================

widgets::Label* RowLabel(Transform* w, const std::string& name, float y, T key) {
    // Centred on 270 and 220 wide, so the left-aligned text starts at 160. The icons at 128 end at
    // 150, which keeps 10 units between them.
    auto* l = Text(w, name, 270, y, 220, 44, 28, kInk, false, 2);
    l->multiLine = false;
    l->alignment = widgets::Label::Alignment::Left;
    BindText(l, key);
    return l;
}

void BuildSettingPopup(Transform* root, PopupManager* pm) {
    SettingPopup* popup = nullptr;
    WindowLayout l;
    l.name = "SettingPopup";
    l.depth = 58;
    l.cy = 640;
    l.h = 960;
    l.title = T::SETTING;
    // The handlers reach the popup through this pointer, filled once the component exists.
    auto ptr = std::make_shared<SettingPopup*>(nullptr);
    // Turns a member function into a click handler. The shared pointer is copied into each
    // handler, so the slot it reads outlives this function; capturing the local variable by
    // reference would leave the buttons with a dead one.
    auto call = [ptr](void (SettingPopup::*fn)()) { return [ptr, fn] { ((*ptr)->*fn)(); }; };
    // The number tells the popup which page to open; the language button passes 1 and the credit
    // button 5.
    auto contents = [ptr](int n) { return [ptr, n] { (*ptr)->OnClickContentsButton(n); }; };
    // The order matters, since the code below reaches the buttons by index: 0 sign-in, 1 music, 2
    // sound, 3 language, 4 credit, 5 contact, 6 help. Add new buttons at the end or renumber those
    // uses. The first four have no caption here because their words depend on the current state.
    l.buttons = {
        {.name = "SignInButton",
         .x = 480,
         .y = 330,
         .w = 220,
         .h = 70,
         .skin = "UI/Skin/button_blue",
         .onClick = call(&SettingPopup::OnClickSignIn)},
        {.name = "MusicToggle",
         .x = 500,
         .y = 440,
         .w = 180,
         .h = 70,
         .skin = "UI/Skin/button_default",
         .onClick = call(&SettingPopup::OnClickMusic)},
        {.name = "SoundToggle",
         .x = 500,
         .y = 530,
         .w = 180,
         .h = 70,
         .skin = "UI/Skin/button_default",
         .onClick = call(&SettingPopup::OnClickSound)},
        {.name = "LanguageButton",
         .x = 480,
         .y = 620,
         .w = 220,
         .h = 70,
         .skin = "UI/Skin/button_yellow",
         .onClick = contents(1)},
        {.name = "CreditButton",
         .x = 360,
         .y = 740,
         .w = 420,
         .h = 76,
         .skin = "UI/Skin/button_purple",
         .caption = T::CREDIT,
         .onClick = contents(5)},
        {.name = "ContactButton",
         .x = 360,
         .y = 836,
         .w = 420,
         .h = 76,
         .skin = "UI/Skin/button_green",
         .caption = T::SETTING_QUESTION},
        {.name = "HelpButton",
         .x = 360,
         .y = 932,
         .w = 420,
         .h = 76,
         .skin = "UI/Skin/button_green",
         .caption = T::SETTING_HOWTO},
    };
    // One assignment fills both the local pointer and the shared slot, which makes the handlers in
    // the layout usable from here on.
    BuiltWindow b =
        BuildWindow(root, l, [&](Object* o) { return *ptr = popup = o->AddComponent<SettingPopup>(); });
    Transform* w = b.window;
    popup->lb_profile = Text(w, "Profile", 240, 330, 250, 60, 22, kInk, false, 2);
    popup->lb_profile->alignment = widgets::Label::Alignment::Left;
    auto caption = [](ZuvFramework::NGUI::NGUIButtonExtension* btn, float width) {
        // Text wants a screen position, while the button's transform holds a UI one. Converting it
        // back keeps the caption centred on its button even if the layout moves it.
        engine::Vector2 c = widgets::UIToScreen(btn->transform()->position());
        auto* lb = Text(btn->transform(), "Caption", c.x, c.y, width, 44, 26, Color::white(), true, 6);
        lb->multiLine = false;
        return lb;
    };
    popup->lb_sign_in = caption(b.buttons[0], 196);
    RowLabel(w, "MusicLabel", 440, T::SETTING_MUSIC);
    Sprite(w, "MusicIcon", "UI/Icon/Music", 128, 440, 44, 44, false, 2);
    popup->lb_music_state = caption(b.buttons[1], 120);
    RowLabel(w, "SoundLabel", 530, T::SETTING_SOUND);
    Sprite(w, "SoundIcon", "UI/Icon/Sound", 128, 530, 44, 44, false, 2);
    popup->lb_sound_state = caption(b.buttons[2], 120);
    RowLabel(w, "LanguageLabel", 620, T::SETTING_LANGUAGE);
    Sprite(w, "LanguageIcon", "UI/Icon/Language", 128, 620, 44, 44, false, 2);
    popup->lb_select_language = caption(b.buttons[3], 200);
    for (float y : {395.f, 675.f}) Sprite(w, "Divider", "UI/Skin/divider", 360, y, 520, 4, false, 1);
    // The music switch's two looks, and the components that store it and show or hide the music.
    Transform* musicT = b.buttons[1]->transform();
    engine::Vector2 mc = widgets::UIToScreen(musicT->position());
    Object* onLook = ObjAt("OnLook", musicT, mc.x, mc.y);
    // Set 62 units left of the centre: with the button at 500 the switch stands at 438, near the
    // left edge at 410. The state caption is centred and 120 wide.
    Sprite(onLook->transform(), "Switch", "UI/Skin/toggle_on", mc.x - 62, mc.y, 40, 40, false, 5);
    Object* offLook = ObjAt("OffLook", musicT, mc.x, mc.y);
    Sprite(offLook->transform(), "Switch", "UI/Skin/toggle_off", mc.x - 62, mc.y, 40, 40, false, 5);
    // Stays null when there is no sound manager or it has no music player. The three components
    // below are then given null.
    engine::Object* bgm = nullptr;
    if (SoundManager* sm = SoundManager::Instance(); sm && sm->BGMPlayer) bgm = sm->BGMPlayer->gameObject();
    auto* off = b.buttons[1]->gameObject()->AddComponent<Sound_Off>();
    off->BGM = bgm;
    // The field names run against the looks: in both components the one ending in "On" holds the
    // off look, and the one ending in "Off" the on look. Keep the two assignments alike when
    // changing either.
    off->SSoundOn = offLook;
    off->SSoundOff = onLook;
    auto* on = b.buttons[1]->gameObject()->AddComponent<Sound_On>();
    on->BGM = bgm;
    on->ESoundOn = offLook;
    on->ESoundOff = onLook;
    popup->com_SounOnOff = b.popup->AddComponent<SounOnOff>();
    popup->com_SounOnOff->BGM = bgm;
    // A stored value of 1 means that the music is off, and anything else that it is on. The two
    // tests are opposites, so exactly one look is visible from the start.
    offLook->SetActive(ReadSoundChk() == 1);
    onLook->SetActive(ReadSoundChk() != 1);
    popup->com_Sound_On = on;
    popup->com_Sound_Off = off;
    // Contact mail and help page.
    auto* mail = b.buttons[5]->gameObject()->AddComponent<EmailSender>();
    // Contact and help got no handler in the layout; theirs belong to components that are first
    // added to the finished buttons.
    b.buttons[5]->AddEvent([mail] { mail->OnClick(); });
    auto* help = b.buttons[6]->gameObject()->AddComponent<Gameplay>();
    b.buttons[6]->AddEvent([help] { help->OnClick(); });
    // A button with no address to open is hidden, not left without effect. The others keep their
    // places, so a gap remains.
    if (Gameplay::HelpAddress().empty()) b.buttons[6]->gameObject()->SetActive(false);
    if (EmailSender::MailtoAddress().empty()) b.buttons[5]->gameObject()->SetActive(false);
    OnLanguage(b.popup, [popup] { popup->Refill(); });
    pm->SetPopup(StatusPopup::SettingPopup, popup);
}

void BuildLanguagePopup(Transform* root, PopupManager* pm) {
    LanguageSelectPopup* popup = nullptr;
    WindowLayout l;
    l.name = "LanguageSelectPopup";
    l.depth = 64;
    l.cy = 640;
    l.h = 700;
    l.title = T::SETTING_LANGUAGE;
    BuiltWindow b =
        BuildWindow(root, l, [&](Object* o) { return popup = o->AddComponent<LanguageSelectPopup>(); });
    // Needs the settings popup to be registered already, so BuildSettingPopup must run first.
    // Otherwise the cast yields null and every row is left without a popup to report to.
    auto* setting = dynamic_cast<SettingPopup*>(pm->ReturnPopupBase(StatusPopup::SettingPopup));
    for (int i = 0; i < kLanguageCount; ++i) {
        // Two columns, filled from left to right. The integer division gives the line: rows 0 and
        // 1 are at y 400, rows 2 and 3 at 492, and row 5 at x 505, y 584.
        const float x = i % 2 == 0 ? 215 : 505, y = 400 + 92.f * static_cast<float>(i / 2);
        Object* o = ObjAt("LanguageRow_" + std::to_string(i), b.window, x, y);
        auto* bg = o->AddComponent<widgets::UISprite>();
        bg->SetSpriteName("UI/Skin/slot");
        bg->type = widgets::UISprite::Type::Sliced;
        bg->SetSize(272, 80);
        bg->depth = 2;
        o->AddComponent<widgets::BoxCollider>();
        auto* tg = o->AddComponent<widgets::Toggle>();
        // All rows share this group number, which makes them a single choice: turning one on turns
        // the others off.
        tg->group = 7;
        Object* check = ObjAt("Check", o->transform(), x - 106, y);
        auto* cs = check->AddComponent<widgets::UISprite>();
        cs->SetSpriteName("UI/Skin/check_on");
        cs->SetSize(40, 40);
        cs->depth = 4;
        Sprite(o->transform(), "Box", "UI/Skin/check_off", x - 106, y, 40, 40, false, 3);
        // The toggle shows and hides the check alone. The empty box is drawn one depth lower and
        // is always there, so an unchosen row still shows where the mark goes.
        tg->activeObject = check;
        auto* lb = Text(o->transform(), "Text", x + 22, y, 210, 40, 24, kCell, true, 4);
        lb->multiLine = false;
        lb->nameFonts = true;  // each name in its own script: small fonts cut at build time
        auto* row = o->AddComponent<UILanguagePanel>();
        // The row knows its language only by this index, which follows the order of the language
        // list. The popup's list is filled in the same order.
        row->my_idx = i;
        row->lb_text = lb;
        row->my_UIToggle = tg;
        row->com_SettingPopup = setting;
        tg->onClick.Add([row] { row->OnClickLanguage(); });
        popup->list_UILanguagePanel.push_back(row);
    }
    pm->SetPopup(StatusPopup::LanguageSelectPopup, popup);
}

void BuildCreditPopup(Transform* root, PopupManager* pm) {
    Object* o = Obj("CreditPopup", root, false);
    AddPanel(o, 66);
    auto* popup = o->AddComponent<CreditPopup>();
    // Covers the full 720 by 1280 screen and has a collider, so a touch anywhere reaches the popup
    // and not what lies behind.
    auto* back = Rect(o->transform(), "BackGround", 360, 640, 720, 1280, {0.03f, 0.02f, 0.08f, 1}, -10);
    back->gameObject()->AddComponent<widgets::BoxCollider>();
    auto* touch = back->gameObject()->AddComponent<ZuvFramework::NGUI::NGUIButtonExtension>();
    touch->AddEvent([popup] { popup->OnClickBackGround(); });
    Sprite(o->transform(), "Logo", "Logo/Tavrin", 360, 150, 360, 150, false, 2);
    Object* view = ObjAt("View", o->transform(), 360, 690);
    // The text has its own clipped panel, one depth above the popup's. The roll is cut at 640 by
    // 900 while the logo and the hint stay whole.
    auto* panel = AddPanel(view, 67);
    panel->clipping = true;
    panel->clipSize = {640, 900};
    Object* roll = ObjAt("Roll", view->transform(), 360, 690);
    auto* text = Text(roll->transform(), "Text", 360, 690, 600, 1100, 30, {1, 0.95f, 0.85f, 1}, true, 2);
    // The height of 1100 is only a start; the label grows with its text, whose length differs
    // between languages.
    text->overflow = widgets::Label::Overflow::ResizeHeight;
    BindText(text, T::CREDIT_TEXT);
    auto* scroll = roll->AddComponent<widgets::TweenPosition>();
    // The roll moves around the place where it was built. It goes from 1000 units below to 1000
    // above, since local y points up, and covers the 2000 units in 8 seconds, or 250 a second.
    const engine::Vector3 start = roll->transform()->localPosition();
    scroll->from = {start.x, start.y - 1000, 0};
    scroll->to = {start.x, start.y + 1000, 0};
    scroll->duration = 8;
    scroll->ignoreTimeScale = false;
    scroll->onFinished.Add([popup] { popup->OnEndTween(); });
    // Off until the popup starts it through twpos_this; otherwise the credits would roll before
    // anyone opened them.
    scroll->SetEnabled(false);
    popup->twpos_this = scroll;
    auto* hint = Text(o->transform(), "CloseHint", 360, 1200, 600, 44, 28, {1, 0.9f, 0.45f, 1}, true, 3);
    hint->multiLine = false;
    BindText(hint, T::TOUCH_TO_CLOSE);
    // Hidden at first and handed to the popup, which decides when to show it.
    hint->gameObject()->SetActive(false);
    popup->obj_close_hint = hint->gameObject();
    pm->SetPopup(StatusPopup::CreditPopup, popup);
}

// ================= local game services =================

void BuildServicesPopups(Transform* root) {
    using ZuvFramework::UI::UIPopupBase;
    // These two popups are not registered under a StatusPopup value. They are reached only through
    // the callbacks given to the game services at the end of this function.
    LeaderboardPopup* boards = nullptr;
    WindowLayout lb;
    lb.name = "LeaderboardPopup";
    lb.depth = 64;
    lb.cy = 640;
    lb.h = 560;
    lb.title = T::LEADERBOARD;
    BuiltWindow b =
        BuildWindow(root, lb, [&](Object* o) { return boards = o->AddComponent<LeaderboardPopup>(); });
    for (int i = 0; i < 3; ++i) {
        const float y = 500 + 120.f * static_cast<float>(i);
        LeaderboardPopup::Row r;
        // The frame is 540 by 108 and lies under a slot of 530 by 100, so only a thin rim of it
        // shows. The row keeps its object, so the rim can be switched for one row at a time.
        auto* hl =
            Sprite(b.window, "Highlight_" + std::to_string(i), "UI/Skin/frame", 360, y, 540, 108, true, 1);
        hl->color = {1, 0.85f, 0.3f, 1};
        r.highlight = hl->gameObject();
        Sprite(b.window, "Row_" + std::to_string(i), "UI/Skin/slot", 360, y, 530, 100, true, 2);
        Sprite(b.window, "Icon_" + std::to_string(i), "UI/Icon/Ranking", 130, y, 48, 48, false, 3);
        r.name = Text(b.window, "Name_" + std::to_string(i), 290, y - 18, 280, 36, 26, kCell, true, 3);
        r.name->alignment = widgets::Label::Alignment::Left;
        r.name->multiLine = false;
        r.date = Text(b.window, "Date_" + std::to_string(i), 290, y + 22, 280, 30, 20, kCellBlue, false, 3);
        r.date->alignment = widgets::Label::Alignment::Left;
        r.score =
            Text(b.window, "Score_" + std::to_string(i), 530, y, 180, 44, 30, {1, 0.9f, 0.45f, 1}, true, 3);
        r.score->alignment = widgets::Label::Alignment::Right;
        r.score->multiLine = false;
        // The row is stored as a copy, but its pointers still lead to the same labels in the
        // window.
        boards->rows.push_back(r);
    }
    OnLanguage(b.popup, [boards] { boards->Refill(); });

    AchievementPopup* ach = nullptr;
    WindowLayout la;
    la.name = "AchievementPopup";
    la.depth = 64;
    la.cy = 640;
    la.h = 760;
    la.title = T::ACHIEVEMENT;
    BuiltWindow a =
        BuildWindow(root, la, [&](Object* o) { return ach = o->AddComponent<AchievementPopup>(); });
    // Five rows, matching the five achievement types that BuildComebackManagers walks through.
    // Keep the counts together when adding one.
    for (int i = 0; i < 5; ++i) {
        const float y = 400 + 112.f * static_cast<float>(i);
        AchievementPopup::Row r;
        Sprite(a.window, "Row_" + std::to_string(i), "UI/Skin/slot", 360, y, 530, 100, true, 2);
        Sprite(a.window, "Locked_" + std::to_string(i), "UI/Icon/StarEmpty", 130, y, 48, 48, false, 3);
        // The filled star covers the empty one, which is always drawn beneath it. Switching this
        // single object is enough to change the look.
        r.unlocked =
            Sprite(a.window, "Unlocked_" + std::to_string(i), "UI/Icon/Star", 130, y, 48, 48, false, 4)
                ->gameObject();
        r.name = Text(a.window, "Name_" + std::to_string(i), 360, y - 18, 380, 36, 24, kCell, true, 3);
        r.name->alignment = widgets::Label::Alignment::Left;
        r.name->multiLine = false;
        r.state =
            Text(a.window, "State_" + std::to_string(i), 360, y + 22, 380, 30, 20, kCellGreen, false, 3);
        r.state->alignment = widgets::Label::Alignment::Left;
        r.state->multiLine = false;
        ach->rows.push_back(r);
    }
    OnLanguage(a.popup, [ach] { ach->Refill(); });

    // The services open their views as popups of this scene.
    auto* pm = PopupManager::Instance();
    // Records the popup as the opened one and then shows it. A popup that is already active is not
    // opened again; its OnOpenPopup is called, so it takes up the new board or span. Without a
    // popup manager only the recording is skipped.
    auto show = [pm](UIPopupBase* p) {
        if (pm) pm->obj_opened_UIPopupBase.Reset(p->gameObject());
        if (p->gameObject()->activeSelf())
            p->OnOpenPopup();
        else
            p->OpenPopup();
    };
    LocalGameServices* services = LocalGameServices::Instance();
    services->showAchievements = [ach, show] { show(ach); };
    // Clears what an earlier call for a single board left behind, so the full list opens with no
    // board picked out and for all time.
    services->showAllLeaderboards = [boards, show] {
        boards->focus_board.clear();
        boards->span = LeaderboardTimeSpanType::AllTime;
        show(boards);
    };
    services->showLeaderboard = [boards, show](const std::string& id, LeaderboardTimeSpanType span) {
        // Board and span are set before the popup is shown, so they are in place when its opening
        // code runs.
        boards->focus_board = id;
        boards->span = span;
        show(boards);
    };
}

}  // namespace

// ================= entry points =================

void BuildComebackManagers() {
    // Both managers are created here because later steps look them up through Instance(): the
    // quest popup is handed to the achievement manager while the popups are built.
    Object* o = Object::Create("Progression");
    auto* am = o->AddComponent<GameAchievementManager>();
    Object* s = Object::Create("GameServices");
    auto* gpgs = s->AddComponent<GPGSManager>();
    (void)gpgs;
    // Quest progress the roster reports is applied from now on.
    roster::SetQuestReceiver([](StatusQuestType kind, int32_t amount) {
        // The manager is looked up at each report, not captured, so a report that comes when there
        // is none is dropped.
        if (auto* a = GameAchievementManager::Instance()) a->AddAchievementProgress(kind, amount);
    });
    // Missions that stand for an achievement unlock it (reported when signed in, and at each sign-in).
    am->onMissionReached = [](StatusQuestType kind) {
        GPGSManager* g = GPGSManager::Instance();
        // The loop does not stop at the first match, so several achievements that stand for the
        // same kind of quest are all reported. Without a services manager it does not run at all.
        for (int i = 0; g && i < 5; ++i)
            if (AchievementQuestKind(static_cast<GPGSIdAchievementType>(i)) == kind)
                g->ReportAchievement(static_cast<GPGSIdAchievementType>(i), 100);
    };
    // Catches up on missions reached while signed out. It goes through all five achievements at
    // each sign-in, so one that was already reported is reported again.
    gpgs->onSignedIn = [] {
        GPGSManager* g = GPGSManager::Instance();
        GameAchievementManager* a = GameAchievementManager::Instance();
        for (int i = 0; g && a && i < 5; ++i) {
            // The first step alone decides: with steps of 10 and 50, a progress of 12 is enough.
            // The emptiness test must stay before front(), which is undefined on an empty list.
            const AchievementInfo* info =
                a->Find(AchievementQuestKind(static_cast<GPGSIdAchievementType>(i)));
            if (info && info->my_QuestInfo && !info->my_QuestInfo->list_step_count.empty() &&
                info->progress_count >= info->my_QuestInfo->list_step_count.front())
                g->ReportAchievement(static_cast<GPGSIdAchievementType>(i), 100);
        }
    };
}

void BuildComebackHud(Transform* homeUi, Transform* leftBottom, GameUIManager* ui) {
    // The draw buttons are placed by screen position, so the grid's place is converted first.
    engine::Vector2 g = widgets::UIToScreen(leftBottom->position());
    // The "new" marks are written straight into the fields of the UI manager, which must therefore
    // exist by now. The premium button is placed 96 further down; at a height of 84 this leaves 12
    // between the two.
    DrawButton(leftBottom, "NormalGachaButton", g.x, g.y, false, &ui->normal_gacha_UINewObject);
    auto* premium =
        DrawButton(leftBottom, "PremiumGachaButton", g.x, g.y + 96, true, &ui->premium_gacha_UINewObject);
    // The UI manager keeps the whole premium button, so it can show or hide it apart from the
    // normal one.
    ui->obj_premium_gacha = premium->gameObject();
    ui->com_UILeavingCoin = BuildLeavingCoin(homeUi);
}

void BuildComebackPopups(Transform* popupsRoot) {
    PopupManager* pm = PopupManager::Instance();
    // Without a popup manager nothing is built, and the driver commands registered at the end are
    // left out too.
    if (!pm) return;
    BuildHeroGachaPopup(popupsRoot, pm);
    BuildQuestPopup(popupsRoot, pm);
    BuildMissionPopup(popupsRoot, pm);
    BuildClearQuestPopup(popupsRoot, pm);
    BuildDictionaryPopup(popupsRoot, pm);
    // Has to come before the language popup, which looks up the settings popup while it is being
    // built.
    BuildSettingPopup(popupsRoot, pm);
    BuildLanguagePopup(popupsRoot, pm);
    BuildCreditPopup(popupsRoot, pm);
    BuildServicesPopups(popupsRoot);
    RegisterComebackDriver();
}

}  // namespace Tavrin::scene
