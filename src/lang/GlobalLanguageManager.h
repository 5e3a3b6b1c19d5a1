#pragma once
// The selected language: stored, chosen from the device language on the very first start, and
// pushed to the registered labels when it changes.
#include <cstdint>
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

    // Start-up: read the stored choice; on the first start pick English or Korean from the device.
    // A --lang N launch option then selects N for this run without storing it.
    void CheckGlobalTextData();
    void ChangeLanguage(int32_t index);
    void ChangeGlobalText();
    // Which CJK face draws Han characters, by the language shown.
    void ApplyHanFace() const;
    void AddGlobalTextLabel(GlobalLabel* label);
    bool RemoveGlobalTextLabel(GlobalLabel* label);
    bool CheckAndChangeFont(engine::Object*) { return true; }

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
    StatusGameTextType eStatusGameTextType = StatusGameTextType::GAME_START;
    widgets::Label* lb_target = nullptr;
    void ChangeLabel() override;

protected:
    void Awake() override;
};

class GlobalTableLabel : public GlobalLabel {
public:
    std::vector<std::function<void()>> onChanged;
    void ChangeLabel() override {
        for (auto& f : onChanged)
            if (f) f();
    }
};

}  // namespace Tavrin
