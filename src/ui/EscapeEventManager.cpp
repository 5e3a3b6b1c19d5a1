/*
 * Starts and resets the stored back-key action with the same do-nothing function, so ua_escape is
 * callable from construction.
 */
#include "ui/EscapeEventManager.h"

namespace ZuvFramework::Event {

EscapeEventManager::EscapeEventManager() : ua_escape(&EscapeEventManager::OpenExitPopup) {}

void EscapeEventManager::RemoveEscapeEvent() {
    ua_escape = &EscapeEventManager::OpenExitPopup;
}

}  // namespace ZuvFramework::Event
