/*
 * Finds sprites by resource name and remembers the answers. Animation sets are probed frame by
 * frame from path patterns, while bullets, portraits and artifacts are searched by partial name in
 * lists that are already loaded. Each kind has its own cache, filled on the first request, and
 * misses are remembered too. PreLoadResources only queues names, and Update works the queue off by
 * calling the same lookup methods, so a set requested early and a set loaded in turn end up in the
 * same cache.
 */
#include "presentation/CharacterSpriteManager.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "engine/Atlas.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "tables/CSVBossDungeonTable.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "tables/CSVCharacterTable.h"
#include "tables/CSVSpecialCharacterTable.h"

namespace Tavrin {
namespace {

// A resource name from the tables becomes part of a path: it must stay one plain name.
bool IsPlainName(const std::string& name) {
    // Separators and ".." could lead the built path out of the character folders, and an empty
    // name would leave a path without a character.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

// Returns the first sprite in list order whose name contains the given text, so the order of the
// list decides between several matches. The result is cached even when it is null, so the list has
// to be filled before the first request for a name. References into an unordered_map stay valid
// when it grows, which makes returning one possible.
template <class Value>
const Value& ContainsLookup(std::unordered_map<std::string, Value>& dic, const SpriteList& list,
                            const std::string& name) {
    if (auto it = dic.find(name); it != dic.end()) return it->second;
    Value found{};
    for (const engine::Sprite* s : list)
        if (s && s->name.find(name) != std::string::npos) {
            found = s;
            break;
        }
    return dic.emplace(name, found).first->second;
}

}  // namespace

const SpriteList& CharacterSpriteManager::LoadFrames(SpriteDic& dic, const std::string& name,
                                                     const char* pattern, const char* second_pattern) {
    // Also hit by names that gave no frames, so a missing set is probed, and a bad name is warned
    // about, once per cache.
    if (auto it = dic.find(name); it != dic.end()) return it->second;
    SpriteList frames;
    if (IsPlainName(name)) {
        // Frames count from 1 and the first gap ends the set: with files 1, 2 and 4 present, two
        // frames come back. The patterns hold two fixed zeros before the number, so frame 1 ends
        // in 001 and frame 10 in 0010.
        for (int n = 1;; ++n) {
            // The pattern arrives as a parameter, and fmt checks format strings at compile time
            // unless they are wrapped in fmt::runtime.
            const engine::Sprite* s =
                engine::Resources::LoadSprite(fmt::format(fmt::runtime(pattern), name, n));
            // The other spelling is tried for each frame, not once for the set, so a set that
            // mixes both spellings still loads whole.
            if (!s && second_pattern)
                s = engine::Resources::LoadSprite(fmt::format(fmt::runtime(second_pattern), name, n));
            if (!s) break;
            frames.push_back(s);
        }
    } else {
        engine::Log::Warning("sprites: resource name \"{}\" is not a plain name; no frames", name);
    }
    return dic.emplace(name, std::move(frames)).first->second;
}

// The idle, walk, attack and skill sets exist with "ani" or "Ani" in the file name, so both
// patterns are passed. They must differ in nothing else, or frames of another set would be mixed
// in.
const SpriteList& CharacterSpriteManager::ReturnFrontIdleSprite(const std::string& n) {
    return LoadFrames(dic_front_idle_sprites, n, "Character/Front/Idle/{0}_Front_Idle_ani00{1}",
                      "Character/Front/Idle/{0}_Front_Idle_Ani00{1}");
}
const SpriteList& CharacterSpriteManager::ReturnBackIdleSprite(const std::string& n) {
    return LoadFrames(dic_back_idle_sprites, n, "Character/Back/Idle/{0}_Back_Idle_ani00{1}",
                      "Character/Back/Idle/{0}_Back_Idle_Ani00{1}");
}
const SpriteList& CharacterSpriteManager::ReturnFrontWalkSprite(const std::string& n) {
    return LoadFrames(dic_front_walk_sprites, n, "Character/Front/Walk/{0}_Front_Walk_ani00{1}",
                      "Character/Front/Walk/{0}_Front_Walk_Ani00{1}");
}
// The side view uses the caches without a direction in their name, here and for attack, skill and
// their effects.
const SpriteList& CharacterSpriteManager::ReturnSideWalkSprite(const std::string& n) {
    return LoadFrames(dic_walk_sprites, n, "Character/Side/Walk/{0}_Side_Walk_ani00{1}",
                      "Character/Side/Walk/{0}_Side_Walk_Ani00{1}");
}
const SpriteList& CharacterSpriteManager::ReturnBackWalkSprite(const std::string& n) {
    return LoadFrames(dic_back_walk_sprites, n, "Character/Back/Walk/{0}_Back_Walk_ani00{1}",
                      "Character/Back/Walk/{0}_Back_Walk_Ani00{1}");
}
const SpriteList& CharacterSpriteManager::ReturnFrontAttackSprite(const std::string& n) {
    return LoadFrames(dic_front_attack_sprites, n, "Character/Front/Attack/{0}_Front_Attack_ani00{1}",
                      "Character/Front/Attack/{0}_Front_Attack_Ani00{1}");
}
const SpriteList& CharacterSpriteManager::ReturnSideAttackSprite(const std::string& n) {
    return LoadFrames(dic_attack_sprites, n, "Character/Side/Attack/{0}_Side_Attack_ani00{1}",
                      "Character/Side/Attack/{0}_Side_Attack_Ani00{1}");
}
const SpriteList& CharacterSpriteManager::ReturnBackAttackSprite(const std::string& n) {
    return LoadFrames(dic_back_attack_sprites, n, "Character/Back/Attack/{0}_Back_Attack_ani00{1}",
                      "Character/Back/Attack/{0}_Back_Attack_Ani00{1}");
}
const SpriteList& CharacterSpriteManager::ReturnFrontSkillSprite(const std::string& n) {
    return LoadFrames(dic_front_skill_sprites, n, "Character/Front/Skill/{0}_Front_Skill_ani00{1}",
                      "Character/Front/Skill/{0}_Front_Skill_Ani00{1}");
}
const SpriteList& CharacterSpriteManager::ReturnSideSkillSprite(const std::string& n) {
    return LoadFrames(dic_skill_sprites, n, "Character/Side/Skill/{0}_Side_Skill_ani00{1}",
                      "Character/Side/Skill/{0}_Side_Skill_Ani00{1}");
}
const SpriteList& CharacterSpriteManager::ReturnBackSkillSprite(const std::string& n) {
    return LoadFrames(dic_back_skill_sprites, n, "Character/Back/Skill/{0}_Back_Skill_ani00{1}",
                      "Character/Back/Skill/{0}_Back_Skill_Ani00{1}");
}
// Effect frames have a single spelling. The null second pattern ends the set at the first miss
// without another lookup.
const SpriteList& CharacterSpriteManager::ReturnFrontAttackFXSprite(const std::string& n) {
    return LoadFrames(dic_front_attack_fx_sprites, n, "Character/Front/Attack/{0}_Front_Attack_FX00{1}",
                      nullptr);
}
const SpriteList& CharacterSpriteManager::ReturnSideAttackFXSprite(const std::string& n) {
    return LoadFrames(dic_attack_fx_sprites, n, "Character/Side/Attack/{0}_Side_Attack_FX00{1}", nullptr);
}
const SpriteList& CharacterSpriteManager::ReturnBackAttackFXSprite(const std::string& n) {
    return LoadFrames(dic_back_attack_fx_sprites, n, "Character/Back/Attack/{0}_Back_Attack_FX00{1}",
                      nullptr);
}
const SpriteList& CharacterSpriteManager::ReturnFrontSkillFXSprite(const std::string& n) {
    return LoadFrames(dic_front_skill_fx_sprites, n, "Character/Front/Skill/{0}_Front_Skill_FX00{1}",
                      nullptr);
}
const SpriteList& CharacterSpriteManager::ReturnSideSkillFXSprite(const std::string& n) {
    return LoadFrames(dic_skill_fx_sprites, n, "Character/Side/Skill/{0}_Side_Skill_FX00{1}", nullptr);
}
const SpriteList& CharacterSpriteManager::ReturnBackSkillFXSprite(const std::string& n) {
    return LoadFrames(dic_back_skill_fx_sprites, n, "Character/Back/Skill/{0}_Back_Skill_FX00{1}", nullptr);
}

// Unlike the portrait and artifact lookups this keeps every match, in the order of the bullet
// list. An empty result is cached as well, so the list must be filled before a name is first asked
// for.
const SpriteList& CharacterSpriteManager::ReturnBulletSprite(const std::string& name) {
    if (auto it = dic_bullet.find(name); it != dic_bullet.end()) return it->second;
    SpriteList found;
    for (const engine::Sprite* s : list_all_of_bullet)
        if (s && s->name.find(name) != std::string::npos) found.push_back(s);
    return dic_bullet.emplace(name, std::move(found)).first->second;
}

// Null when no portrait name contains the text.
const engine::Sprite* CharacterSpriteManager::ReturnUICharacter(const std::string& name) {
    return ContainsLookup(dic_ui_character, list_all_of_ui_character, name);
}

const engine::Sprite* CharacterSpriteManager::ReturnArtifact(const std::string& name) {
    return ContainsLookup(dic_artifact, list_all_of_artifact, name);
}

SpriteList CharacterSpriteManager::SpritesUnder(const std::string& prefix) {
    // Mounting comes before the generation is read, so that the index below is built over the
    // mounted sprites.
    engine::Atlas::MountResourceRoots();
    // Every sprite sorted by name, made again when the sprite set changes: the scene build asks for a
    // dozen folders, and a pass over ten thousand names for each was a visible part of the start-up.
    static std::vector<const engine::Sprite*> byName;
    // The largest size_t stands for "not built yet", which makes the first call build the index.
    static size_t indexed = static_cast<size_t>(-1);
    // The index holds plain pointers into the atlas, so it must be rebuilt as soon as the
    // generation differs.
    if (indexed != engine::Atlas::Generation()) {
        byName.clear();
        engine::Atlas::ForEachSprite([&](const engine::Sprite& s) { byName.push_back(&s); });
        std::sort(byName.begin(), byName.end(),
                  [](const engine::Sprite* a, const engine::Sprite* b) { return a->name < b->name; });
        indexed = engine::Atlas::Generation();
    }
    // In sorted order all names with the prefix stand next to each other, starting at the first
    // name not below it. For A/1, B/1, B/2, C/1 and the prefix B/ the search lands on B/1 and the
    // loop stops at C/1. An empty prefix returns every sprite.
    auto it = std::lower_bound(byName.begin(), byName.end(), prefix,
                               [](const engine::Sprite* s, const std::string& p) { return s->name < p; });
    SpriteList out;
    for (; it != byName.end() && (*it)->name.compare(0, prefix.size(), prefix) == 0; ++it) out.push_back(*it);
    return out;
}

// Called only to fill the caches; the returned lists are ignored. The skill sets and their effects
// are left out and load when first asked for. Repeating a name costs only cache lookups.
void CharacterSpriteManager::LoadElevenSets(const std::string& n) {
    ReturnFrontIdleSprite(n);
    ReturnFrontAttackSprite(n);
    ReturnFrontAttackFXSprite(n);
    ReturnFrontWalkSprite(n);
    ReturnBackIdleSprite(n);
    ReturnBackAttackSprite(n);
    ReturnBackAttackFXSprite(n);
    ReturnBackWalkSprite(n);
    ReturnSideAttackSprite(n);
    ReturnSideAttackFXSprite(n);
    ReturnSideWalkSprite(n);
    preloaded_.push_back(n);
}

void CharacterSpriteManager::PreLoadResources() {
    auto* res = CSVCharacterResourcesTable::Instance();
    if (!res) {
        engine::Log::Error("sprites: preload without the character resource table");
        return;
    }
    // The sets are what the first frames never draw: with a window they are loaded a few a frame
    // while the intro plays (from the second frame, so the first is shown without them); headless runs
    // have no frame to keep smooth and load each set when it is first asked for. A set asked for
    // before its turn loads then, and the same frames come back either way.
    const bool window = engine::Render::IsInitialised() && !engine::Render::IsHeadless();
    // The row check runs without a window too, so missing table rows are logged in headless runs,
    // although only a window run queues the name.
    auto load = [&](const CharacterResourceInfo* info, const char* what, int32_t id) {
        if (!info) {
            engine::Log::Error("sprites: preload: no character resource row for {} {}", what, id);
            return;
        }
        if (window) to_preload_.push_back(info->res_name);
    };
    if (auto* chars = CSVCharacterTable::Instance())
        for (const auto& row : chars->List_CharacterTable())
            load(res->ReturnCharacterResourceInfoByCharID(row.char_id), "char_id", row.char_id);
    if (auto* specials = CSVSpecialCharacterTable::Instance())
        for (const auto& row : specials->List_SpecialCharacterTable())
            load(res->ReturnCharacterResourceInfoByCharID(row.char_id), "char_id", row.char_id);
    // Boss entries hold resource ids, so they are looked up by resource id and not by character id
    // like the heroes above.
    if (auto* raids = CSVBossDungeonTable::Instance())
        for (const auto& raid : raids->List_BossDungeonInfo())
            for (int32_t id : raid.boss_id) load(res->ReturnCharacterResourceInfoByResID(id), "res_id", id);
    // Removes repeats within arr_preload_id only. A name the tables queued already may be queued
    // again, which the caches absorb.
    std::set<int32_t> taken;
    for (int32_t id : arr_preload_id)
        if (taken.insert(id).second) load(res->ReturnCharacterResourceInfoByResID(id), "res_id", id);
    // With a window, decode the atlas pages while the intro plays (the renderer uploads them a page a
    // frame), so the first battle does not stall on them; the workers start once the first frame is
    // shown, which waits only for the small page it draws.
    if (window) engine::Atlas::DecodeInBackgroundAfterPresent();
}

void CharacterSpriteManager::Update() {
    constexpr size_t kSetsPerFrame = 4;  // about a millisecond; 100 names take well under the intro
    // The frame counter moves only while names are waiting, because the first test ends the
    // condition early. The first call with work returns and loading starts with the second.
    if (next_preload_ >= to_preload_.size() || ++frames_seen_ < 2) return;
    // next_preload_ carries the position from frame to frame and the queue itself is never
    // shortened here. Ten names load as 4, 4 and 2 on the second, third and fourth call.
    for (size_t n = 0; n < kSetsPerFrame && next_preload_ < to_preload_.size(); ++n)
        LoadElevenSets(to_preload_[next_preload_++]);
}

}  // namespace Tavrin
