#include "lang/GlobalLanguageManager.h"

#include <algorithm>
#include <string>

#include "engine/Device.h"
#include "engine/Log.h"
#include "framework/store/LocalData.h"
#include "tables/CSVGameTextTable.h"
#include "tables/TableContext.h"
#include "widgets/Label.h"

namespace Tavrin {

using ZuvFramework::LocalData;
using ZuvFramework::StatusLocalDataKey;

void GlobalLanguageManager::Awake() {
    TableContext::SetLanguageSource([] {
        auto* m = GlobalLanguageManager::Instance();
        return m ? m->selected_language : 0;
    });
}

void GlobalLanguageManager::OnDestroy() { TableContext::SetLanguageSource(nullptr); }

void GlobalLanguageManager::CheckGlobalTextData() {
    LocalData* data = LocalData::Instance();
    std::string stored = data->LoadStringData("0", StatusLocalDataKey::Data_Language);
    int32_t lang = 0;
    try {
        lang = std::stoi(stored);
    } catch (...) {
        engine::Log::Warning("stored language \"{}\" is not a number; using 0", stored);
    }
    // A tampered value must not index outside the twelve language columns.
    selected_language = (lang >= 0 && lang < kLanguageCount) ? lang : 0;

    std::string first = data->LoadStringData("False", StatusLocalDataKey::Data_FirstLanguage_Check);
    std::transform(first.begin(), first.end(), first.begin(), [](unsigned char c) { return std::tolower(c); });
    is_first_language_check = first == "true";
    if (is_first_language_check) return;
    is_first_language_check = true;
    data->SaveStringData(StatusLocalDataKey::Data_FirstLanguage_Check, "True");

    std::string sys = engine::Device::SystemLanguage();
    if (sys == "en")
        ChangeLanguage(1);
    else if (sys == "ko")
        ChangeLanguage(0);
}

void GlobalLanguageManager::ChangeLanguage(int32_t index) {
    if (index == selected_language) return;
    if (index < 0 || index >= kLanguageCount) {
        engine::Log::Error("language {} does not exist", index);
        return;
    }
    selected_language = index;
    LocalData::Instance()->SaveStringData(StatusLocalDataKey::Data_Language, std::to_string(index));
    ChangeGlobalText();
}

void GlobalLanguageManager::ChangeGlobalText() {
    auto labels = list_all_of_GlobalLabel;
    for (GlobalLabel* l : labels) l->ChangeLabel();
}

void GlobalLanguageManager::AddGlobalTextLabel(GlobalLabel* label) {
    if (std::find(list_all_of_GlobalLabel.begin(), list_all_of_GlobalLabel.end(), label) ==
        list_all_of_GlobalLabel.end())
        list_all_of_GlobalLabel.push_back(label);
}

bool GlobalLanguageManager::RemoveGlobalTextLabel(GlobalLabel* label) {
    auto it = std::find(list_all_of_GlobalLabel.begin(), list_all_of_GlobalLabel.end(), label);
    if (it == list_all_of_GlobalLabel.end()) return false;
    list_all_of_GlobalLabel.erase(it);
    return true;
}

void GlobalLanguageManager::ChangeFont(const void* font) { active_font = font; }

void GlobalLabel::Awake() {
    if (auto* m = GlobalLanguageManager::Instance()) m->AddGlobalTextLabel(this);
}

void GlobalLabel::OnDestroy() {
    if (auto* m = GlobalLanguageManager::Instance()) m->RemoveGlobalTextLabel(this);
}

void GlobalTextLabel::Awake() {
    GlobalLabel::Awake();
    if (!lb_target) lb_target = GetComponent<widgets::Label>();
    ChangeLabel();
}

void GlobalTextLabel::ChangeLabel() {
    auto* table = CSVGameTextTable::Instance();
    if (!lb_target || !table) return;
    lb_target->SetText(table->ReturnTextData(eStatusGameTextType));
}

void GlobalTableLabel::ChangeLabel() {
    auto callbacks = onChanged;
    for (auto& cb : callbacks)
        if (cb) cb();
}

}  // namespace Tavrin
