/*
 * Checks how sprite lists, portraits, bullets, map pictures and object templates are looked up,
 * including what comes back when nothing matches. CatalogueTest points the resource roots at test
 * pictures and gives each test a new CharacterSpriteManager, because answers are cached in the
 * component. Some of its tests use the mounted atlas, others hand in lists of sprites made on the
 * stack. TemplateTest needs no pictures: its templates carry a number that their copies repeat,
 * which shows whether an object came from the expected template, and pointer comparison shows
 * whether it was reused. Both fixtures hold the World in which their objects are created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Atlas.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "framework/pool/ObjectPoolingManager.h"
#include "framework/pool/PooledObjectBase.h"
#include "presentation/CharacterSpriteManager.h"
#include "presentation/GamePrefabManager.h"
#include "presentation/MapSpriteManager.h"
#include "widgets/Widget.h"

using namespace Tavrin;

namespace {

const std::string kData = std::string(TAVRIN_TEST_DATA_DIR) + "/presentation";

// Turns a list into names for comparison. A null entry becomes a visible marker, so a hole in a
// list shows up as a mismatch and not as a crash.
std::vector<std::string> Names(const SpriteList& l) {
    std::vector<std::string> out;
    for (auto* s : l) out.push_back(s ? s->name : "<null>");
    return out;
}

// The world is a member, so it exists before SetUp creates the catalogue in it.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoots(kData + "/assets", kData + "/gen");
        cat = engine::Object::Create("Catalogue")->AddComponent<CharacterSpriteManager>();
    }
    engine::World world;
    CharacterSpriteManager* cat = nullptr;
};

// A folder's list is sorted and follows the sprite set: a sprite added later is listed, and after the
// atlas is forgotten and mounted again the list points at the live sprites, not at the old ones.
TEST_F(CatalogueTest, FolderListsAreSortedAndFollowTheSpriteSet) {
    // SetUp leaves the atlas as it was, so this test empties it to know exactly which sprites are
    // mounted.
    engine::Atlas::Clear();
    ASSERT_TRUE(engine::Atlas::Mount(kData + "/colors/manifest.json"));
    const SpriteList before = CharacterSpriteManager::SpritesUnder("Tst/");
    // With fewer than two names the sorting check would pass whatever the order.
    ASSERT_GE(before.size(), 2u);
    const std::vector<std::string> names = Names(before);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Compares pointers: the list has to hold the atlas's own sprites, not copies of them.
    for (const auto* s : before) EXPECT_EQ(s, engine::Atlas::Find(s->name)) << s->name;
    ASSERT_NE(engine::Atlas::AddImage("Tst/Added", kData + "/colors/colors.png"), nullptr);
    EXPECT_EQ(CharacterSpriteManager::SpritesUnder("Tst/").size(), before.size() + 1);
    EXPECT_TRUE(CharacterSpriteManager::SpritesUnder("Tst/Nothing").empty());
    // From here on the sprites in the first list must not be read, which is why their names were
    // copied to strings earlier.
    engine::Atlas::Clear();
    ASSERT_TRUE(engine::Atlas::Mount(kData + "/colors/manifest.json"));
    const SpriteList after = CharacterSpriteManager::SpritesUnder("Tst/");
    EXPECT_EQ(Names(after), names);
    for (const auto* s : after) EXPECT_EQ(s, engine::Atlas::Find(s->name)) << s->name;
    engine::Atlas::Clear();
}

// Frames 1 and 3 are spelled "ani" and frame 2 "Ani". Each frame is matched in either spelling by
// itself, so the first one does not settle it for the rest.
TEST_F(CatalogueTest, SpellingsMayMixFrameByFrame) {
    EXPECT_EQ(Names(cat->ReturnSideWalkSprite("TstMix")),
              (std::vector<std::string>{"Character/Side/Walk/TstMix_Side_Walk_ani001",
                                        "Character/Side/Walk/TstMix_Side_Walk_Ani002",
                                        "Character/Side/Walk/TstMix_Side_Walk_ani003"}));
}

// Numbers start at 1 and are not padded to a width: frame 9 is "00" plus "9", giving ani009, and
// frame 10 is "00" plus "10", giving ani0010, not ani010. Index 8 is therefore frame 9.
TEST_F(CatalogueTest, FrameNumbersArePlainDecimalAfterTheTwoZeros) {
    const SpriteList& l = cat->ReturnFrontWalkSprite("TstLong");
    ASSERT_EQ(l.size(), 11u);
    EXPECT_EQ(l[8]->name, "Character/Front/Walk/TstLong_Front_Walk_ani009");
    EXPECT_EQ(l[9]->name, "Character/Front/Walk/TstLong_Front_Walk_ani0010");
    EXPECT_EQ(l[10]->name, "Character/Front/Walk/TstLong_Front_Walk_ani0011");
}

// The four frames before the gap are returned. The list is cut there instead of holding a null or
// closing up over the missing number.
TEST_F(CatalogueTest, AMissingFrameEndsTheList) {
    EXPECT_EQ(cat->ReturnBackWalkSprite("TstGap").size(), 4u);
}

// The front effect is found as FX001. Having a front set does not help the side look-up, which
// stays empty and does not fall back on it.
TEST_F(CatalogueTest, EffectSetsHaveOneSpelling) {
    EXPECT_EQ(Names(cat->ReturnFrontAttackFXSprite("TstFx")),
              (std::vector<std::string>{"Character/Front/Attack/TstFx_Front_Attack_FX001"}));
    EXPECT_TRUE(cat->ReturnSideAttackFXSprite("TstFx").empty());
}

TEST_F(CatalogueTest, AnEmptyAnswerIsCachedAndAnswersAreShared) {
    // This ask has to come before the mount, since it is what stores the empty answer.
    EXPECT_TRUE(cat->ReturnFrontIdleSprite("TstLate").empty());
    ASSERT_TRUE(engine::Atlas::Mount(kData + "/late/manifest.json"));  // the pictures appear later
    EXPECT_TRUE(cat->ReturnFrontIdleSprite("TstLate").empty());
    // A new catalogue (a new scene) does find them: the first answer was the cache, not the files.
    auto* fresh = engine::Object::Create("Catalogue2")->AddComponent<CharacterSpriteManager>();
    EXPECT_EQ(fresh->ReturnFrontIdleSprite("TstLate").size(), 1u);
    // The same list object each time, so animators can hold it by reference.
    EXPECT_EQ(&cat->ReturnBackWalkSprite("TstGap"), &cat->ReturnBackWalkSprite("TstGap"));
}

// TstMix does have pictures, as an earlier test shows, so the names with a path in front come back
// empty because of their form. Both kinds of slash and the empty name count as not plain.
TEST_F(CatalogueTest, ANameThatIsNotPlainLoadsNothing) {
    for (const char* bad : {"../TstMix", "a/TstMix", "", "a\\b"}) EXPECT_TRUE(cat->ReturnSideWalkSprite(bad).empty()) << bad;
}

// Name-contained look-ups: the first entry in list order whose name contains the text.
TEST_F(CatalogueTest, PortraitLookupIsByContainedNameInListOrder) {
    engine::Sprite hero1, hero10, other;
    hero1.name = "UI/Character/Hero1";
    hero10.name = "UI/Character/Hero10";
    other.name = "UI/Character/Mage";
    // Portraits and artifacts follow the same rule, so each case gives one list to both and
    // expects one answer. In the third case Mage does not contain the text and is passed over; in
    // the last a null entry is skipped and no match gives null.
    const struct {
        SpriteList list;
        std::string ask;
        const engine::Sprite* want;
    } cases[] = {
        {{&hero10, &hero1}, "Hero1", &hero10},  // a prefix of a name listed earlier finds that one
        {{&hero1, &hero10}, "Hero1", &hero1},
        {{&other, &hero10}, "Hero10", &hero10},
        {{nullptr, &other}, "Knight", nullptr},
    };
    for (const auto& c : cases) {
        // A new component for each case keeps the first case's answer for Hero1, which is hero10,
        // from reaching the second, where the same text must find hero1.
        auto* m = engine::Object::Create("Cat")->AddComponent<CharacterSpriteManager>();
        m->List_all_of_ui_character(c.list);
        m->List_all_of_artifact(c.list);
        EXPECT_EQ(m->ReturnUICharacter(c.ask), c.want) << c.ask;
        EXPECT_EQ(m->ReturnArtifact(c.ask), c.want) << c.ask;
    }
}

// Unlike the portrait look-up, which stops at the first match, this one gathers them all. Arrow
// takes Arrow_1 and Arrow_2 in list order, passing over the null and Bolt_1.
TEST_F(CatalogueTest, BulletFramesAreEveryContainingEntryInOrder) {
    engine::Sprite a1, b1, a2;
    a1.name = "Bullet/Arrow_1";
    b1.name = "Bullet/Bolt_1";
    a2.name = "Bullet/Arrow_2";
    cat->List_all_of_bullet({&a1, nullptr, &b1, &a2});
    EXPECT_EQ(cat->ReturnBulletSprite("Arrow"), (SpriteList{&a1, &a2}));
    EXPECT_TRUE(cat->ReturnBulletSprite("Fire").empty());
}

TEST_F(CatalogueTest, AnAbsentBackgroundShowsNothingAndIsSearchedOnce) {
    engine::Sprite start, forest;
    start.name = "Map/StartBG";
    forest.name = "Map/Forest01";
    auto* maps = engine::Object::Create("Maps")->AddComponent<MapSpriteManager>();
    maps->spr_map = engine::Object::Create("Background")->AddComponent<widgets::UI2DSprite>();
    maps->list_spr_map_texture = {&start};
    // The result is not returned but shown on spr_map, so the checks read the widget's picture.
    maps->ReturnMapSprite("StartBG");
    EXPECT_EQ(maps->spr_map->picture(), &start);
    maps->ReturnMapSprite("Forest");
    // A miss clears the picture; the StartBG shown before must not stay on screen.
    EXPECT_EQ(maps->spr_map->picture(), nullptr);
    maps->list_spr_map_texture.push_back(&forest);  // would match if the list were searched again
    maps->ReturnMapSprite("Forest");
    EXPECT_EQ(maps->spr_map->picture(), nullptr);
    // One entry for the StartBG hit and one for the Forest miss. The repeated ask adds nothing.
    EXPECT_EQ(maps->dic_map_texture.size(), 2u);
}

// ---- templates ----

struct Spawned : ZuvFramework::PooledObjectBase {
    int from = -1;  // which template made it
};

// Builds an inactive template whose copies come from the builder, not from its own components.
// That is why the number is set in both places: on the template and on each object the builder
// makes.
engine::Object* MakeTemplate(int from) {
    auto* t = engine::Object::Create("Template" + std::to_string(from));
    t->SetActive(false);
    t->AddComponent<Spawned>()->from = from;
    // Captures the number by value, because the builder runs long after this function has
    // returned.
    t->SetBuilder([from](engine::Transform* parent) {
        auto* o = engine::Object::Create("Copy" + std::to_string(from), parent);
        o->AddComponent<Spawned>()->from = from;
        return o;
    });
    return t;
}

// The tests do not call the pool directly. Objects enter it through PoolingObject and come back
// through the prefab manager's Return calls.
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        pool = engine::Object::Create("Pool")->AddComponent<ZuvFramework::ObjectPoolingManager>();
        prefabs = engine::Object::Create("Prefabs")->AddComponent<GamePrefabManager>();
        field = engine::Object::Create("Field")->transform();
    }
    engine::World world;
    ZuvFramework::ObjectPoolingManager* pool = nullptr;
    GamePrefabManager* prefabs = nullptr;
    engine::Transform* field = nullptr;
};

// The pool key is the given name followed by the index, so index 2 of "MonsterSpawner" is kept
// under "MonsterSpawner2".
TEST_F(TemplateTest, IndexedKindsCopyTheIndexedTemplateThenReuseFromThePool) {
    using K = ZuvFramework::Status_PoolingObjectType;
    for (int i = 0; i < 3; ++i) prefabs->SetMonsterSpawner(static_cast<size_t>(i), MakeTemplate(i)->GetComponent<Spawned>());
    Spawned* s = prefabs->ReturnMonsterSpawner<Spawned>(2, "MonsterSpawner", field);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->from, 2);
    EXPECT_EQ(s->transform()->parent(), field);
    EXPECT_FALSE(s->gameObject()->IsTemplate());

    // Created gives the object its kind and key, and PoolingObject then parks it under them. The
    // key must match the one the look-up builds, or the object would not be found again.
    s->Created(K::MonsterSpawner, "MonsterSpawner2", true);
    s->PoolingObject();
    // Asks for index 1 while number 2 is parked. Getting a copy of template 1 shows that the
    // parked object was left alone.
    EXPECT_EQ(prefabs->ReturnMonsterSpawner<Spawned>(1, "MonsterSpawner", field)->from, 1);  // other key
    Spawned* again = prefabs->ReturnMonsterSpawner<Spawned>(2, "MonsterSpawner", field);
    EXPECT_EQ(again, s);
    // A reused object has to be put back under the requested parent and switched on again, just
    // like a fresh copy.
    EXPECT_EQ(again->transform()->parent(), field);
    EXPECT_TRUE(again->gameObject()->activeSelf());
    // Nothing left in the pool: a fresh copy again.
    Spawned* third = prefabs->ReturnMonsterSpawner<Spawned>(2, "MonsterSpawner", field);
    EXPECT_NE(third, s);
    EXPECT_EQ(third->from, 2);
    // An index with no template gives nothing instead of a crash.
    EXPECT_EQ(prefabs->ReturnMonsterSpawner<Spawned>(7, "MonsterSpawner", field), nullptr);
}

TEST_F(TemplateTest, PooledKindsAskThePoolUnderTheirKeyFirst) {
    using K = ZuvFramework::Status_PoolingObjectType;
    // One template serves every look. The name passed to ReturnPlayerObject only chooses the queue
    // to search before a copy is made.
    prefabs->SetPlayerObject(MakeTemplate(0)->GetComponent<Spawned>());
    Spawned* knight = prefabs->ReturnPlayerObject<Spawned>("Knight", field);
    knight->Created(K::PlayerObject, "Knight", true);
    knight->PoolingObject();
    Spawned* archer = prefabs->ReturnPlayerObject<Spawned>("Archer", field);
    EXPECT_NE(archer, knight);  // another look's key does not take it
    // The parked knight is still there after the Archer request and goes to the first request with
    // its own key.
    EXPECT_EQ(prefabs->ReturnPlayerObject<Spawned>("Knight", field), knight);
    // Parked under the monster kind, the same key is a different queue.
    knight->Created(K::MonsterObject, "Knight", true);
    knight->PoolingObject();
    EXPECT_NE(prefabs->ReturnPlayerObject<Spawned>("Knight", field), knight);
}

// These calls take only a parent, with no key or index, so two requests in a row must give two
// separate objects, each built from the one template.
TEST_F(TemplateTest, InterfaceRowsAreAlwaysFreshCopies) {
    prefabs->SetUIHeroPanel(MakeTemplate(5)->GetComponent<Spawned>());
    Spawned* a = prefabs->ReturnUIHeroPanel<Spawned>(field);
    Spawned* b = prefabs->ReturnUIHeroPanel<Spawned>(field);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->from, 5);
    EXPECT_EQ(b->transform()->parent(), field);
    EXPECT_EQ(a->gameObject()->components().size(), 1u);  // no extra components
    EXPECT_EQ(prefabs->ReturnUIQuestPanel<Spawned>(field), nullptr);  // no template set
}

}  // namespace
