#pragma once
// Short messages to the player: the alert line on the HUD, and the record of recent alerts that
// the driver dumps (alert lines and alert popups, by real time).
#include <string>
#include <vector>

#include "framework/core/EnumReflection.h"

namespace Tavrin {

TAVRIN_ENUM(StatusAlertType, Normal = 0, Warning = 1, Error = 2)

namespace UIAlerts {
// Shows a line over the HUD that rises and fades (red for Error, yellow for Warning, white for Normal).
// Without a HUD the text is only recorded and logged.
void ShowAlertLine(StatusAlertType type, const std::string& text);
// Notes a shown alert text at the current real time.
void Record(const std::string& text);
// Texts shown within the last `seconds` of real time, oldest first.
std::vector<std::string> Recent(float seconds = 10.f);
void Clear();
}  // namespace UIAlerts

}  // namespace Tavrin
