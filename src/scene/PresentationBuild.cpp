/*
 * Creates the sprite and prefab managers, the field camera and the background. The background has
 * a root of its own outside the game screen, so it does not inherit that screen's visibility; a
 * small follower component copies it across each frame.
 */
#include "scene/Presentation.h"

#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "presentation/CharacterSpriteManager.h"
#include "presentation/GamePrefabManager.h"
#include "presentation/MapSpriteManager.h"
#include "presentation/ObjectSpriteManager.h"
#include "widgets/UIRoot.h"
#include "widgets/Widget.h"

namespace Tavrin::scene {
namespace {

// The background is drawn under the field by its own root; it follows the game screen's visibility.
class FieldBackgroundFollower : public engine::Component {
public:
    engine::Ref<engine::Object> screen, background;

protected:
    void LateUpdate() override {
        // Compares first, so SetActive is called only on a change. The follower sits on the map
        // manager's object, not on the background it switches off, so it can also switch it on
        // again.
        if (screen && background && background->activeSelf() != screen->activeInHierarchy())
            background->SetActive(screen->activeInHierarchy());
    }
};

}  // namespace

void BuildPresentation(engine::Transform* game) {
    auto* chars = engine::Object::Create("CharacterSpriteManager")->AddComponent<CharacterSpriteManager>();
    chars->List_all_of_bullet(CharacterSpriteManager::SpritesUnder("Bullet/"));
    chars->List_all_of_ui_character(CharacterSpriteManager::SpritesUnder("UI/Character/"));
    chars->List_all_of_artifact(CharacterSpriteManager::SpritesUnder("UI/Artifact/"));

    engine::Object::Create("GamePrefabManager")->AddComponent<GamePrefabManager>();

    auto* markers = engine::Object::Create("ObjectSpriteManager")->AddComponent<ObjectSpriteManager>();
    markers->spr_maker_normal = engine::Resources::LoadSprite("Marker/Normal");
    markers->spr_maker_special = engine::Resources::LoadSprite("Marker/Special");

    // Looking down on the field: 720 reference pixels span 9 world units.
    engine::Object* camObj = engine::Object::Create("FieldCamera");
    camObj->tag = "MainCamera";
    camObj->transform()->SetPosition({0, 10, 0});
    // 720 pixels over 9 units is 80 pixels a unit; a half height of 8 gives 16 units, or 1280
    // pixels.
    camObj->AddComponent<engine::Camera>()->orthographicSize(8.f);

    engine::Object* bgRoot = engine::Object::Create("FieldBackground");
    bgRoot->AddComponent<widgets::UIRoot>()->overlayOrder = -100;
    engine::Object* bgObj = engine::Object::Create("Map", bgRoot->transform());
    auto* bg = bgObj->AddComponent<widgets::UI2DSprite>();
    bg->SetSize(widgets::kScreenWidth, widgets::kScreenHeight);
    // Sets the right state at once, before the follower's first update. Without a game screen the
    // background starts hidden and the follower leaves it so.
    bgRoot->SetActive(game && game->gameObject()->activeInHierarchy());

    engine::Object* mapObj = engine::Object::Create("MapSpriteManager");
    auto* maps = mapObj->AddComponent<MapSpriteManager>();
    maps->list_spr_map_texture = CharacterSpriteManager::SpritesUnder("Map/");
    maps->spr_map = bg;
    // The texture list and the target sprite are assigned before the first map is requested.
    maps->ReturnMapSprite("StartBG");
    auto* follow = mapObj->AddComponent<FieldBackgroundFollower>();
    follow->screen = game ? game->gameObject() : nullptr;
    follow->background = bgRoot;
}

}  // namespace Tavrin::scene
