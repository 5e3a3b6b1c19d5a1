/*
 * Keeps popups in a table indexed by their StatusPopup value and routes opening and closing
 * through it. Slot logs an error for an empty entry while ReturnPopupBase stays quiet, so a
 * request to open a missing popup ends with a log line. One popup at a time is remembered as
 * opened; opening another replaces it without closing the first.
 */
#include "ui/PopupManager.h"

#include <algorithm>

namespace ZuvFramework::UI {

void PopupManager::SetPopup(StatusPopup status, UIPopupBase* popup) {
    int i = EnumInt(status);
    if (i < 0 || i >= static_cast<int>(com_UIPopupBase.size())) return;
    com_UIPopupBase[static_cast<size_t>(i)] = popup;
}

UIPopupBase* PopupManager::ReturnPopupBase(StatusPopup status) const {
    int i = EnumInt(status);
    if (i < 0 || i >= static_cast<int>(com_UIPopupBase.size())) return nullptr;
    return com_UIPopupBase[static_cast<size_t>(i)];
}

UIPopupBase* PopupManager::Slot(StatusPopup status) const {
    UIPopupBase* p = ReturnPopupBase(status);
    if (!p) engine::Log::Error("popup slot {} is empty", EnumInt(status));
    return p;
}

void PopupManager::OpenPopup(StatusPopup status) {
    UIPopupBase* p = Slot(status);
    if (!p) return;
    // Remembered before opening, so code that runs during the opening already finds this popup,
    // and a popup opened from there replaces it.
    obj_opened_UIPopupBase.Reset(p->gameObject());
    p->OpenPopup();
}

void PopupManager::ClosePopup(StatusPopup status) {
    if (UIPopupBase* p = Slot(status)) p->ClosePopup();
    obj_opened_UIPopupBase.Reset();
}

void PopupManager::CloseOpenedPopup() {
    if (engine::Object* o = obj_opened_UIPopupBase.get())
        if (auto* p = o->GetComponent<UIPopupBase>()) p->ClosePopup();
    obj_opened_UIPopupBase.Reset();
}

void PopupManager::SetOpenPopupNoneSave(StatusPopup status) {
    // The remembered popup stays as it was, so CloseOpenedPopup still closes the earlier one.
    if (UIPopupBase* p = Slot(status)) p->OpenPopup();
}

engine::Object* PopupManager::ReturnNowPopup(StatusPopup status) const {
    UIPopupBase* p = ReturnPopupBase(status);
    return p ? p->gameObject() : nullptr;
}

std::vector<StatusPopup> PopupManager::ShownPopups() const {
    std::vector<std::pair<uint64_t, StatusPopup>> shown;
    for (size_t i = 0; i < com_UIPopupBase.size(); ++i) {
        UIPopupBase* p = com_UIPopupBase[i];
        if (p && p->gameObject()->activeInHierarchy())
            shown.push_back({p->OpenSequence(), static_cast<StatusPopup>(static_cast<int32_t>(i))});
    }
    // Slots 2 and 5 with sequences 9 and 4 come out as 5, 2.
    std::stable_sort(shown.begin(), shown.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<StatusPopup> out;
    for (auto& s : shown) out.push_back(s.second);
    return out;
}

}  // namespace ZuvFramework::UI
