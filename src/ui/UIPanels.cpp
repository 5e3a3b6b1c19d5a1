/*
 * Drives small pieces of the home screen: panels that slide in, a blinking marker, a scrolling tip
 * and the side buttons. Markers add themselves to GameUIManager while enabled, and ToggleNotify
 * takes the blink phase from its caller. The tip moves itself each frame and asks for a new text
 * once it passes its left limit. Side buttons map an index to a popup or a game-services call;
 * Start uses that mapping to hide a button without an action, and OnClick to run it.
 */
#include "ui/UIPanels.h"

#include "player/PlayerInfo.h"
#include "roster/RosterCommon.h"
#include "services/GPGSManager.h"

#include "audio/SoundManager.h"
#include "engine/Log.h"
#include "framework/core/EnumReflection.h"
#include "player/PurchaseInfo.h"
#include "tables/CSVTipTextTable.h"
#include "ui/GameUIManager.h"
#include "ui/PopupManager.h"
#include "ui/UIAlerts.h"
#include "widgets/Label.h"
#include "widgets/Tween.h"

namespace Tavrin {

using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;

void UIPanelBase::OpenPanel() {
    gameObject()->SetActive(true);
    // A panel slides in when it carries a position tween.
    if (auto* tw = GetComponent<widgets::TweenPosition>()) {
        // Rewound first, as the panel may have been opened before and its tween left at the end.
        tw->ResetToBeginning();
        tw->PlayForward();
    }
    OnOpenPanel();
}

void UIPanelBase::ClosePanel() {
    gameObject()->SetActive(false);
}

// ---- new-marker ----

widgets::UISprite* UINewObject::Spr_new() {
    // Looked up on first use, inactive children included, and kept; a miss is tried again at the
    // next call.
    if (!spr_new) spr_new = gameObject()->GetComponentInChildren<widgets::UISprite>(true);
    return spr_new;
}

void UINewObject::OnEnable() {
    if (is_flicking) ActiveNotify(true);
    if (auto* ui = GameUIManager::Instance()) ui->AddNewNotify(this);
}

void UINewObject::OnDisable() {
    if (auto* ui = GameUIManager::Instance()) ui->RemoveNewNotify(this);
}

void UINewObject::ActiveNotify(bool on) {
    // Switching on runs OnEnable, which may call back in here; the test against activeSelf then
    // stops a second switch.
    if (gameObject()->activeSelf() != on) gameObject()->SetActive(on);
    is_flicking = on;
    // The blink may have left the sprite in its hidden phase.
    if (auto* s = Spr_new()) s->SetEnabled(true);
}

void UINewObject::ToggleNotify(bool phase) {
    // A marker that is not flicking stays lit in both phases.
    if (auto* s = Spr_new()) s->SetEnabled(!is_flicking || phase);
}

// ---- tip line ----

void UITipText::Start() {
    SetText();
}

void UITipText::SetText() {
    if (!lb_text) return;
    if (auto* t = CSVTipTextTable::Instance()) lb_text->SetText(t->ReturnRandomText(now_selected_idx));
    // The line returns to the right even when there was no table to give a new text.
    engine::Vector3 p = lb_text->transform()->localPosition();
    lb_text->transform()->SetLocalPosition({660, p.y, p.z});
}

// Refreshes the words for the current index and leaves the scroll position alone.
void UITipText::UpdateText() {
    if (!lb_text) return;
    if (auto* t = CSVTipTextTable::Instance()) lb_text->SetText(t->ReturnTextData(now_selected_idx));
}

void UITipText::Update() {
    if (!lb_text) return;
    engine::Vector3 p = lb_text->transform()->localPosition();
    p.x += speed;  // per frame, not scaled by time
    lb_text->transform()->SetLocalPosition(p);
    // A text 400 wide runs from 660 to -1060; at the default -2.25 a frame that takes 765 frames.
    if (p.x <= -lb_text->printedSize().x - 660) SetText();
}

// ---- side buttons ----

namespace {
// The popup a side button opens, or -1 when it opens none.
int SidePopup(int idx) {
    // 0 and 3 are left out because they call game services; HasAction and OnClick treat them
    // apart.
    switch (idx) {
        case 1:
            return static_cast<int>(StatusPopup::MailBoxPopup);
        case 2:
            return static_cast<int>(StatusPopup::DictionaryPopup);
        case 4:
            return static_cast<int>(StatusPopup::SettingPopup);
        case 5:
            return static_cast<int>(StatusPopup::QuestPopup);
        case 6:
            return static_cast<int>(StatusPopup::MissionPopup);
        case 7:
            return static_cast<int>(StatusPopup::ArtifactGachaPopup);
        default:
            return -1;
    }
}
}  // namespace

bool ButtonSideContents::HasAction() const {
    if (now_idx == 0 || now_idx == 3)
        return GPGSManager::Instance() != nullptr;  // leaderboards, achievements
    int p = SidePopup(now_idx);
    if (p < 0) return false;
    auto* pm = PopupManager::Instance();
    return pm && pm->HasPopup(static_cast<StatusPopup>(p));
}

void ButtonSideContents::Start() {
    // Tested once, so the managers and the popup must be there by the time Start runs.
    if (!HasAction()) gameObject()->SetActive(false);
}

void ButtonSideContents::OnClick() {
    if (!isEnabled()) return;
    NGUIButtonExtension::OnClick();
    auto* pm = PopupManager::Instance();
    if (!pm) return;
    switch (now_idx) {
        case 0: {
            GPGSManager* g = GPGSManager::Instance();
            if (!g) break;
            // On this computer signing in is one tap, so the board button signs the local profile in
            // rather than doing nothing.
            if (!g->IsLogined()) g->SignIn();
            const PlayerInfo* rec = roster::Record();
            if (!rec) break;
            g->ReportScore(GPGSIdBoardType::LEAD_COMBINE_SCORE, rec->combine_score, nullptr);
            g->ReportScore(GPGSIdBoardType::LEAD_DUNGEON_FLOOR, rec->cleared_dungeon_level, nullptr);
            // Set before the report, since the callback reads it. Only this third report carries a
            // callback, so the results of the first two are not shown.
            report_board = GPGSIdBoardType::LEAD_HERO_HIGHEST_SCORE;
            // The answer may come after the button is destroyed.
            engine::Ref<ButtonSideContents> self(this);
            g->ReportScore(GPGSIdBoardType::LEAD_HERO_HIGHEST_SCORE, rec->total_score, [self](bool ok) {
                if (self) self->OnLeaderboardCallback(ok);
            });
            break;
        }
        case 3:
            if (GPGSManager* g = GPGSManager::Instance()) {
                if (!g->IsLogined()) g->SignIn();
                g->ShowAchievement();
            }
            break;
        case 7:
            // Kept out of the default branch because this popup also takes a price, 200 ManaStone.
            pm->OpenPopup(StatusPopup::ArtifactGachaPopup, PurchaseInfo(StatusPriceType::ManaStone, 200));
            break;
        default:
            if (int p = SidePopup(now_idx); p >= 0) pm->OpenPopup(static_cast<StatusPopup>(p));
            break;
    }
}

void ButtonSideContents::OnLeaderboardCallback(bool success) {
    const int board = static_cast<int>(report_board);
    if (board == 0)
        UIAlerts::ShowAlertLine(StatusAlertType::Error,
                                fmt::format("첫 콜백- {0} 결과:{1}", board, success ? "True" : "False"));
    else
        UIAlerts::ShowAlertLine(StatusAlertType::Warning,
                                fmt::format("두번째 콜백- {0} 결과:{1}", board, success ? "True" : "False"));
    report_board = GPGSIdBoardType::LEAD_HERO_HIGHEST_SCORE;
    if (success)
        if (GPGSManager* g = GPGSManager::Instance()) g->ShowLeaderboard();
}

}  // namespace Tavrin
