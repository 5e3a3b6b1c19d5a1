#include "scene/Sound.h"

#include <string>

#include "audio/SoundManager.h"
#include "engine/Automation.h"
#include "engine/Resources.h"
#include "framework/core/EnumReflection.h"

namespace Tavrin::scene {

void BuildSound(engine::Transform* parent) {
    engine::Object* root = engine::Object::Create("SoundManager", parent);
    auto* mgr = root->AddComponent<SoundManager>();
    mgr->m_MuteSound = ReadEffectChk() == 1;  // the settings' effect switch, stored
    mgr->m_MuteBGM = false;
    // Effect clips by type; the generated sound set names each file after its type.
    for (const auto& e : ZuvFramework::EnumNames<SoundType>::Entries()) {
        // The two music types share the music loops instead of keeping copies.
        std::string path = e.value == SoundType::HomeBGM     ? "Sound/BGM/bgm_main"
                           : e.value == SoundType::BattleBGM ? "Sound/BGM/bgm_battle"
                                                             : "Sound/Effect/" + std::string(e.name);
        mgr->m_AudioClips.push_back(engine::Resources::LoadAudio(path));
    }

    // The music player lives on "BGM" so that the music switch can hide it.
    engine::Object* bgm = engine::Object::Create("BGM", root->transform());
    bgm->AddComponent<engine::AudioSource>()->loop = true;
    mgr->BGMPlayer = bgm->AddComponent<ZuvFramework::Sound::BGMSoundPlayer>();
    if (ReadSoundChk() == 1) bgm->SetActive(false);
    engine::Object::Create("SFX", root->transform())->AddComponent<ZuvFramework::Sound::SFXSoundPlayer>();

    engine::Automation::RegisterDumpSection("sounds", [] {
        nlohmann::ordered_json j = nlohmann::ordered_json::array();
        if (SoundManager* m = SoundManager::Instance())
            for (auto& s : m->RecentRequests()) j.push_back(s);
        return j;
    });
}

}  // namespace Tavrin::scene
