#pragma once
// Each language's name in its own script, as the language list shows it. The build reads this file
// (tools/namefonts) to cut small fonts holding only these glyphs: keep it a plain list of literals.
#include <array>

#include "tables/TableEnums.h"

namespace Tavrin {

inline constexpr std::array<const char*, kLanguageCount> kLanguageOwnNames = {
    // names-begin
    "한국어", "English", "日本語",     "Русский",  "Deutsch",  "हिन्दी",
    "ไทย",    "Español", "Tiếng Việt", "繁體中文", "Français", "Español",
    // names-end
};

}  // namespace Tavrin
