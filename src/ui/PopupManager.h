#pragma once
// Knows every popup by its slot, opens and closes them, and remembers the one opened last.
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "framework/core/Singleton.h"
#include "ui/StatusPopup.h"
#include "ui/UIPopupBase.h"

namespace ZuvFramework::UI {

class PopupManager : public SingletoneMonoClass<PopupManager> {
public:
    // One entry per slot, in enumeration order; null while the popup of a slot does not exist yet.
    std::vector<UIPopupBase*> com_UIPopupBase = std::vector<UIPopupBase*>(kStatusPopupCount, nullptr);
    engine::Ref<engine::Object> obj_opened_UIPopupBase;

    engine::Object* ReturnOpenedPopop() const { return obj_opened_UIPopupBase.get(); }

    void SetPopup(StatusPopup status, UIPopupBase* popup);

    void OpenPopup(StatusPopup status);
    template <class... Args>
    void OpenPopup(StatusPopup status, Args... values);
    void ClosePopup(StatusPopup status);
    void CloseOpenedPopup();
    void SetOpenPopupNoneSave(StatusPopup status);
    void ResetOpenedPopup() { obj_opened_UIPopupBase.Reset(); }
    engine::Object* ReturnNowPopup(StatusPopup status) const;
    UIPopupBase* ReturnPopupBase(StatusPopup status) const;
    // Whether the slot has a popup (its feature exists).
    bool HasPopup(StatusPopup status) const { return ReturnPopupBase(status) != nullptr; }

    // Slots whose popup is shown, in the order they were opened (oldest first).
    std::vector<StatusPopup> ShownPopups() const;

private:
    UIPopupBase* Slot(StatusPopup status) const;
};

template <class... Args>
void PopupManager::OpenPopup(StatusPopup status, Args... values) {
    UIPopupBase* base = Slot(status);
    if (!base) return;
    auto* typed = dynamic_cast<UIPopupBaseWith<Args...>*>(base);
    if (!typed) {
        engine::Log::Error("popup {} does not take these arguments", ZuvFramework::EnumName(status));
        return;
    }
    obj_opened_UIPopupBase.Reset(base->gameObject());
    typed->OpenPopup(values...);
}

}  // namespace ZuvFramework::UI
