#pragma once
// The selected language: stored, chosen from the device on the very first start, and pushed to the
// registered labels when it changes.
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/core/Singleton.h"
#include "tables/TableEnums.h"

namespace widgets {
class Label;
}

namespace Tavrin {

class GlobalLabel;

class GlobalLanguageManager : public ZuvFramework::SingletoneMonoClass<GlobalLanguageManager> {
public:
    int32_t selected_language = 0;
    bool is_first_language_check = false;
    std::vector<GlobalLabel*> list_all_of_GlobalLabel;
    const void* active_font = nullptr;  // not read by the game

    void CheckGlobalTextData();
    void ChangeLanguage(int32_t index);
    void ChangeGlobalText();
    void AddGlobalTextLabel(GlobalLabel* label);
    bool RemoveGlobalTextLabel(GlobalLabel* label);
    void ChangeFont(const void* font);
    bool CheckAndChangeFont(engine::Object* object) { return true; }
    bool CheckAndChangeFont(widgets::Label* label) { return true; }

    static constexpr int32_t kLanguageCount = 12;

protected:
    void Awake() override;
    void OnDestroy() override;
};

class GlobalLabel : public engine::Component {
public:
    virtual void ChangeLabel() {}

protected:
    void Awake() override;
    void OnDestroy() override;
};

class GlobalTextLabel : public GlobalLabel {
public:
    StatusGameTextType eStatusGameTextType{};
    widgets::Label* lb_target = nullptr;
    void ChangeLabel() override;

protected:
    void Awake() override;
};

class GlobalTableLabel : public GlobalLabel {
public:
    std::vector<std::function<void()>> onChanged;
    void ChangeLabel() override;
};

}  // namespace Tavrin
