#pragma once
// Frame lists of every unit animation, built from image resources by a fixed path scheme, and the
// portrait, artifact icon and projectile look-ups. Every answer is cached for the scene's life.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/Singleton.h"
#include "presentation/SpriteAnimation.h"

namespace Tavrin {

class CharacterSpriteManager : public ZuvFramework::SingletoneMonoClass<CharacterSpriteManager> {
public:
    using SpriteDic = std::unordered_map<std::string, SpriteList>;

    // Start-up: the eleven body and effect sets of every hero, special hero, raid boss and extra unit.
    void PreLoadResources();

    const SpriteList& ReturnFrontIdleSprite(const std::string& name);
    const SpriteList& ReturnBackIdleSprite(const std::string& name);
    const SpriteList& ReturnFrontWalkSprite(const std::string& name);
    const SpriteList& ReturnSideWalkSprite(const std::string& name);
    const SpriteList& ReturnBackWalkSprite(const std::string& name);
    const SpriteList& ReturnFrontAttackSprite(const std::string& name);
    const SpriteList& ReturnSideAttackSprite(const std::string& name);
    const SpriteList& ReturnBackAttackSprite(const std::string& name);
    const SpriteList& ReturnFrontSkillSprite(const std::string& name);
    const SpriteList& ReturnSideSkillSprite(const std::string& name);
    const SpriteList& ReturnBackSkillSprite(const std::string& name);
    const SpriteList& ReturnFrontAttackFXSprite(const std::string& name);
    const SpriteList& ReturnSideAttackFXSprite(const std::string& name);
    const SpriteList& ReturnBackAttackFXSprite(const std::string& name);
    const SpriteList& ReturnFrontSkillFXSprite(const std::string& name);
    const SpriteList& ReturnSideSkillFXSprite(const std::string& name);
    const SpriteList& ReturnBackSkillFXSprite(const std::string& name);

    const SpriteList& ReturnBulletSprite(const std::string& name);
    const engine::Sprite* ReturnUICharacter(const std::string& name);
    const engine::Sprite* ReturnArtifact(const std::string& name);

    const SpriteList& List_all_of_bullet() const { return list_all_of_bullet; }
    void List_all_of_bullet(SpriteList v) { list_all_of_bullet = std::move(v); }
    const SpriteList& List_all_of_ui_character() const { return list_all_of_ui_character; }
    void List_all_of_ui_character(SpriteList v) { list_all_of_ui_character = std::move(v); }
    const SpriteList& List_all_of_artifact() const { return list_all_of_artifact; }
    void List_all_of_artifact(SpriteList v) { list_all_of_artifact = std::move(v); }

    // Every sprite of the atlas whose path starts with the prefix, in path order (the scene fills the
    // three lists with this).
    static SpriteList SpritesUnder(const std::string& prefix);

    // Fields, in declaration order.
    std::vector<int32_t> arr_preload_id;
    SpriteList list_all_of_bullet;
    std::unordered_map<std::string, SpriteList> dic_bullet;
    SpriteList list_all_of_ui_character;
    std::unordered_map<std::string, const engine::Sprite*> dic_ui_character;
    SpriteList list_all_of_artifact;
    std::unordered_map<std::string, const engine::Sprite*> dic_artifact;
    SpriteDic dic_front_idle_sprites, dic_back_idle_sprites;
    SpriteDic dic_front_walk_sprites, dic_walk_sprites, dic_back_walk_sprites;
    SpriteDic dic_front_attack_sprites, dic_attack_sprites, dic_back_attack_sprites;
    SpriteDic dic_front_skill_sprites, dic_skill_sprites, dic_back_skill_sprites;
    SpriteDic dic_front_attack_fx_sprites, dic_attack_fx_sprites, dic_back_attack_fx_sprites;
    SpriteDic dic_front_skill_fx_sprites, dic_skill_fx_sprites, dic_back_skill_fx_sprites;

    // Resource names whose sets were loaded by the preload, in load order (diagnostics, dump).
    const std::vector<std::string>& PreloadedNames() const { return preloaded_; }
    // Names the preload has still to load (a few a frame from the second frame on, with a window).
    size_t PreloadsLeft() const { return to_preload_.size() - next_preload_; }

protected:
    void Update() override;

private:
    const SpriteList& LoadFrames(SpriteDic& dic, const std::string& name, const char* pattern,
                                 const char* second_pattern);
    void LoadElevenSets(const std::string& res_name);
    std::vector<std::string> preloaded_;
    std::vector<std::string> to_preload_;
    size_t next_preload_ = 0;
    int frames_seen_ = 0;
};

}  // namespace Tavrin
