#pragma once
// The two countdown buttons of the home field: creation charges and the auto-combine cool-down.
#include <cstdint>
#include <string>

#include "engine/Event.h"
#include "framework/time/TimeCheckBase.h"

namespace widgets {
class Label;
class UISprite;
}  // namespace widgets

namespace Tavrin {

class UICreatePlayerTimeChecker : public ZuvFramework::TimeCheckAutoChecked {
public:
    std::string auto_create_method_name = "AutoCreatePlayer";
    widgets::UISprite* uispr_gage = nullptr;  // scene
    widgets::Label* lb_count = nullptr;       // scene
    // The button's long-press event (the scene's listener fires it).
    engine::Event<>* ui_event_listener = nullptr;
    int32_t now_creatable_count = 0;
    bool is_wait_decrease = false;
    bool is_long_pressing = false;
    bool is_auto_create = false;
    float calculated_added_time = 0;

    float CalculatedAddedTime() const { return calculated_added_time; }
    float Added_second() const override {
        return calculated_added_time > 0 ? calculated_added_time : added_second;
    }
    bool IsReturnComplete() const override;

    UICreatePlayerTimeChecker();

    void OnClickCreatePlayer();
    void OnLongPressCreatePlayer();
    void AutoCreatePlayer();
    void CreatePlayer();
    void ResetText();

    void ResetCheckTime() override;
    void UpdateStatus() override;
    void OnCompleteTime() override;

    // Window focus (engine::Device focus listener, registered while enabled).
    void OnApplicationFocus(bool focus);
    // The enable steps (also run again when focus returns): count the periods that passed.
    void CatchUp();

protected:
    void Start() override {}
    void OnEnable() override;
    void OnDisable() override;

private:
    void StoreCharges();
    void StopPress();
    engine::Event<>::Id long_press_id_ = 0;
    int focus_id_ = 0;
    bool long_press_registered_ = false;
    engine::Event<>::Id max_changed_id_ = 0;
    bool max_changed_registered_ = false;
};

class UIAutoCombine : public ZuvFramework::TimeCheckBase {
public:
    widgets::UISprite* spr_gage = nullptr;         // scene
    widgets::Label* lb_remain_duration = nullptr;  // scene

    float Added_second() const override;
    void UpdateStatus() override;
    void OnCompleteTime() override;
    void OnClickAutoCombine();

protected:
    void Start() override;
};

}  // namespace Tavrin
