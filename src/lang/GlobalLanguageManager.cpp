/*
 * Holds the selected language index and brings registered labels up to date when it changes.
 * CheckGlobalTextData settles the index from the stored value, the device language on a first run,
 * and a launch option, in that order. ChangeLanguage stores a new index, and ChangeGlobalText then
 * sets the Han face before each label fetches its text again. Tables read the index through a
 * callback that lives from Awake to OnDestroy.
 */
#include "lang/GlobalLanguageManager.h"

#include <algorithm>
#include <cctype>

#include "engine/World.h"

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "framework/store/LocalData.h"
#include "tables/CSVGameTextTable.h"
#include "tables/TableContext.h"
#include "widgets/Label.h"

namespace Tavrin {

using ZuvFramework::LocalData;
using ZuvFramework::StatusLocalDataKey;

void GlobalLanguageManager::Awake() {
    TableContext::SetLanguageSource([] {
        // The manager is looked up on each call instead of captured, so the callback holds no
        // pointer to it and answers 0 when there is none.
        auto* m = GlobalLanguageManager::Instance();
        return m ? m->selected_language : 0;
    });
}

void GlobalLanguageManager::OnDestroy() {
    TableContext::SetLanguageSource(nullptr);
}

void GlobalLanguageManager::CheckGlobalTextData() {
    LocalData* ld = LocalData::Instance();
    std::string stored = ld->LoadStringData("0", StatusLocalDataKey::Data_Language);
    try {
        // Text without a leading number and numbers too large for an int both throw and end as 0;
        // "2abc" reads as 2.
        selected_language = std::stoi(stored);
    } catch (...) {
        engine::Log::Warning("stored language '{}' is not a number; using 0", stored);
        selected_language = 0;
    }
    if (selected_language < 0 || selected_language >= kLanguageCount) selected_language = 0;
    // Stored booleans are read without regard to case, as everywhere else.
    std::string check = ld->LoadStringData("false", StatusLocalDataKey::Data_FirstLanguage_Check);
    for (char& c : check) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    is_first_language_check = check == "true";
    if (!is_first_language_check) {
        is_first_language_check = true;
        // Saved before the device language is looked at, so that language is consulted once and
        // never overrides a later choice by the player.
        ld->SaveStringData(StatusLocalDataKey::Data_FirstLanguage_Check, "True");
        std::string sys = engine::Device::SystemLanguage();
        if (sys == "en")
            ChangeLanguage(1);
        else if (sys == "ko")
            ChangeLanguage(0);
    }
    if (auto lang = engine::LaunchOptions::Get().lang; lang && *lang >= 0 && *lang < kLanguageCount) {
        // Assigned directly instead of through ChangeLanguage, so the launch option is not stored
        // and the saved choice returns on a start without it.
        selected_language = *lang;
        ChangeGlobalText();
    }
    // Needed when the stored index was simply kept, since no ChangeGlobalText call has then set
    // the face.
    ApplyHanFace();
}

void GlobalLanguageManager::ApplyHanFace() const {
    // Kanji in Japanese, Hanja in Korean take their own language's forms; elsewhere Traditional Chinese's
    // (the only other language written in Han characters).
    using engine::Text::Face;
    engine::Text::SetHanFace(selected_language == 0   ? Face::CjkKR
                             : selected_language == 2 ? Face::CjkJP
                                                      : Face::CjkTC);
}

void GlobalLanguageManager::ChangeLanguage(int32_t index) {
    if (index == selected_language || index < 0 || index >= kLanguageCount) return;
    // Must be set before the labels refresh, because the tables' language source reads it.
    selected_language = index;
    LocalData::Instance()->SaveStringData(StatusLocalDataKey::Data_Language, std::to_string(index));
    ChangeGlobalText();
}

void GlobalLanguageManager::ChangeGlobalText() {
    ApplyHanFace();
    // Loops over a copy, so a label that registers or removes one during ChangeLabel does not
    // invalidate the iteration.
    auto labels = list_all_of_GlobalLabel;
    for (GlobalLabel* l : labels)
        if (l) l->ChangeLabel();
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

void GlobalLabel::Awake() {
    if (auto m = engine::World::Current()->FindObjectsOfType<GlobalLanguageManager>(true); !m.empty())
        m.front()->AddGlobalTextLabel(this);
}

// A destroyed label must not stay registered.
void GlobalLabel::OnDestroy() {
    // The world may already be gone during teardown, and then there is no list to leave.
    if (auto* w = engine::World::Current())
        for (auto* m : w->FindObjectsOfType<GlobalLanguageManager>(true)) m->RemoveGlobalTextLabel(this);
}

void GlobalTextLabel::Awake() {
    GlobalLabel::Awake();
    // A target assigned beforehand is kept; otherwise the label on the same object is used. This
    // comes before ChangeLabel, which does nothing without a target.
    if (!lb_target) lb_target = GetComponent<widgets::Label>();
    ChangeLabel();
}

void GlobalTextLabel::ChangeLabel() {
    if (!lb_target) return;
    if (auto* t = CSVGameTextTable::Instance()) lb_target->SetText(t->ReturnTextData(eStatusGameTextType));
}

}  // namespace Tavrin
