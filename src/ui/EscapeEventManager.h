#pragma once
// The register of the back-key action. Nothing polls it: the game's back key is handled by
// GameManager, which always opens the exit question.
#include <functional>

#include "framework/core/Singleton.h"

namespace ZuvFramework::Event {

class EscapeEventManager : public SingletoneNoneMonoClass<EscapeEventManager> {
public:
    std::function<void()> ua_escape;
    bool is_escapable = true;

    EscapeEventManager();
    void AddEscapeEvent(std::function<void()> action) { ua_escape = std::move(action); }
    void RemoveEscapeEvent();
    bool Is_Escapable() const { return is_escapable; }
    void Is_Escapable(bool v) { is_escapable = v; }
    // The resting action: does nothing.
    static void OpenExitPopup() {}
};

}  // namespace ZuvFramework::Event
