/*
 * Checks how the language is picked on a first start, stored, changed and turned into a font face.
 * Each test builds a small world with a GlobalLanguageManager over a memory store. The store, the
 * LocalData instance and LC_ALL are shared by the whole process, so a test sets a new store and
 * then resets LocalData before it builds anything. Tests of the first start go through FirstStart,
 * the others call ChangeLanguage directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Prefs.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "framework/store/LocalData.h"
#include "lang/GlobalLanguageManager.h"

using namespace Tavrin;
using ZuvFramework::LocalData;
using ZuvFramework::StatusLocalDataKey;

namespace {
// Counts its ChangeLabel calls, so a test can tell a refresh from a change that was ignored.
struct CountingLabel : GlobalLabel {
    int changes = 0;
    void ChangeLabel() override { ++changes; }
};

// Plays one start of the game under the given locale. The world lives only for this call while the
// store outlives it, so calling it twice acts as two starts of one installation. The locale is set
// before the manager exists, and the result is copied out before the world goes.
int FirstStart(const char* locale) {
    setenv("LC_ALL", locale, 1);
    engine::World world;
    world.BeginBuild();
    auto* m = engine::Object::Create("Lang")->AddComponent<GlobalLanguageManager>();
    world.EndBuild();
    m->CheckGlobalTextData();
    return m->selected_language;
}
}  // namespace

TEST(Language, FirstStartPicksEnglishOrStaysAtZeroAndRunsOnce) {
    struct Case {
        const char* locale;
        int expect;
    } cases[] = {{"en_US.UTF-8", 1}, {"ko_KR.UTF-8", 0}, {"fr_FR.UTF-8", 0}};
    for (auto& c : cases) {
        // Without a new store per case, the mark left by the first one would stop the later
        // locales from being looked at.
        engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
        LocalData::ResetForRestart();
        EXPECT_EQ(FirstStart(c.locale), c.expect) << c.locale;
        EXPECT_EQ(LocalData::Instance()->LoadStringData(StatusLocalDataKey::Data_FirstLanguage_Check),
                  "True");
    }
    // The player's own choice survives later starts, whatever the device says.
    engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
    LocalData::ResetForRestart();
    FirstStart("en_US.UTF-8");
    LocalData::Instance()->SaveStringData(StatusLocalDataKey::Data_Language, "6");
    // Dropping the instance makes the next start read the "6" back from the store; a Korean locale
    // would otherwise give 0.
    LocalData::ResetForRestart();
    EXPECT_EQ(FirstStart("ko_KR.UTF-8"), 6);
    unsetenv("LC_ALL");
}

TEST(Language, TheStoredFirstStartMarkIsReadWithoutRegardToCase) {
    // A start already made keeps language 0 on an English device; only a missing or false mark
    // lets the device pick.
    struct Case {
        // A null entry stands for no mark saved at all; "yes" is not taken as true, so the device
        // still picks.
        const char* stored;
        int expect;
    } cases[] = {{"True", 0},  {"true", 0},  {"TRUE", 0}, {"tRuE", 0},
                 {"False", 1}, {"FALSE", 1}, {"yes", 1},  {nullptr, 1}};
    for (auto& c : cases) {
        engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
        LocalData::ResetForRestart();
        if (c.stored)
            LocalData::Instance()->SaveStringData(StatusLocalDataKey::Data_FirstLanguage_Check, c.stored);
        EXPECT_EQ(FirstStart("en_US.UTF-8"), c.expect) << (c.stored ? c.stored : "(none)");
    }
    unsetenv("LC_ALL");
}

TEST(Language, ChoosingTheSelectedLanguageRefreshesNothing) {
    engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
    LocalData::ResetForRestart();
    engine::World world;
    world.BeginBuild();
    auto* m = engine::Object::Create("Lang")->AddComponent<GlobalLanguageManager>();
    auto* label = engine::Object::Create("Label")->AddComponent<CountingLabel>();
    world.EndBuild();
    // A new manager already stands at 0, so this asks for no change and the label must stay
    // untouched.
    m->ChangeLanguage(0);
    EXPECT_EQ(label->changes, 0);
    m->ChangeLanguage(3);
    EXPECT_EQ(label->changes, 1);
    EXPECT_EQ(LocalData::Instance()->LoadStringData(StatusLocalDataKey::Data_Language), "3");
    m->ChangeLanguage(42);  // no such column
    EXPECT_EQ(m->selected_language, 3);
}

// Han characters take the forms of the language shown: a Japanese caption of kanji alone is not drawn
// with the Chinese face, nor Korean Hanja.
TEST(Language, HanCharactersTakeTheFaceOfTheLanguageShown) {
    engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
    LocalData::ResetForRestart();
    engine::World world;
    world.BeginBuild();
    auto* m = engine::Object::Create("Lang")->AddComponent<GlobalLanguageManager>();
    world.EndBuild();
    using engine::Text::Face;
    // Language 2 comes first and last, so the face has to follow each change and not stick to an
    // earlier one. English, 1, has no Han forms of its own and is expected to use the Traditional
    // Chinese face.
    const struct {
        int language;
        Face face;
    } cases[] = {{2, Face::CjkJP}, {0, Face::CjkKR}, {9, Face::CjkTC}, {1, Face::CjkTC}, {2, Face::CjkJP}};
    for (const auto& c : cases) {
        m->ChangeLanguage(c.language);
        EXPECT_EQ(engine::Text::FaceOf(U'\u6483'), c.face) << "language " << c.language;  // 撃
        EXPECT_EQ(engine::Text::FaceOf(U'\u3042'), Face::CjkJP);  // kana stay Japanese
    }
}
