/*
 * Exercises how Resources checks paths and finds files. Table tests pass strings to the
 * validators, while fixture tests point an asset root and a generated root at a temporary tree,
 * write files there and ask Locate or LoadText what they find. The roots, the cached text and the
 * folder listings are shared by the whole process, so the fixture puts the earlier roots back. A
 * test that changes files after a lookup must call ClearCache before the change shows.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/Resources.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(ResourcePaths, ValidationTable) {
    // The path is a std::string because one case carries a NUL in the middle; it is built with an
    // explicit length of 3, or the text would end at "a" and pass as a valid name.
    struct Case {
        std::string path;
        bool ok;
    } cases[] = {
        {"_Data/Json/JsonCSVDataPath", true},
        {"Character/Front/Idle/HeroKnight01_Front_Idle_ani001", true},
        {"name.with.dots", true},
        {"a..b", true},  // dots inside a name are fine, only a ".." segment climbs
        {"", false},
        {"/etc/passwd", false},
        {"../secret", false},
        {"a/../../b", false},
        {"a/..", false},
        {"./a", false},
        {"a//b", false},
        {"a/", false},
        {"a\\b", false},
        {"..\\..\\b", false},
        {std::string("a\nb"), false},
        {std::string("a\0b", 3), false},
    };
    int refused = 0;
    // Counts log messages by the word "refused", so rewording that message in Resources breaks
    // this test even if the checks still work.
    auto prev = Log::SetSink([&](Log::Level, const std::string& m) {
        if (m.find("refused") != std::string::npos) ++refused;
    });
    int expectRefused = 0;
    for (auto& c : cases) {
        EXPECT_EQ(Resources::IsSafePath(c.path), c.ok) << '"' << c.path << '"';
        expectRefused += !c.ok;
    }
    // The sink captures a local by reference, so it has to be gone before the test returns. Twelve
    // of the sixteen cases are refused, so twelve messages are expected.
    Log::SetSink(prev);
    EXPECT_EQ(refused, expectRefused) << "every refusal is logged";
}

TEST(ResourcePaths, NamesMayNotCarrySeparators) {
    EXPECT_TRUE(Resources::IsSafeName("HeroKnight01"));
    EXPECT_FALSE(Resources::IsSafeName("Hero/Knight"));
    EXPECT_FALSE(Resources::IsSafeName(".."));
    EXPECT_FALSE(Resources::IsSafeName(""));
    EXPECT_FALSE(Resources::IsSafeName("a\\b"));
}

class ResourceRoots : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's tree;
        // remove_all then clears leftovers from an earlier process with the same id.
        base = fs::temp_directory_path() / ("tavrin_res_" + std::to_string(getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "assets" / "_Data" / "Json");
        fs::create_directories(base / "gen" / "_Data" / "Json");
        oldAsset = Resources::AssetRoot();
        oldGen = Resources::GenRoot();
        Resources::SetRoots((base / "assets").string(), (base / "gen").string());
    }
    void TearDown() override {
        Resources::SetRoots(oldAsset, oldGen);
        fs::remove_all(base);
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and a
    // lookup on the next line sees it. Binary mode keeps the bytes as given. The parent folder
    // must already exist, because the stream does not create it.
    void Write(const fs::path& rel, const std::string& text) { std::ofstream(base / rel, std::ios::binary) << text; }
    fs::path base;
    std::string oldAsset, oldGen;
};

TEST_F(ResourceRoots, AssetRootWinsAndExtensionsAreTriedInOrder) {
    Write("assets/_Data/Json/A.json", "asset json");
    Write("assets/_Data/Json/A.txt", "asset txt");
    Write("gen/_Data/Json/A.json", "gen json");
    Write("gen/_Data/Json/OnlyGen.csv", "gen csv");
    Write("assets/_Data/Json/Bare", "bare");
    EXPECT_EQ(Resources::LoadText("_Data/Json/A"), "asset json");
    EXPECT_EQ(Resources::LoadText("_Data/Json/OnlyGen"), "gen csv");
    EXPECT_EQ(Resources::LoadText("_Data/Json/Bare"), "bare");
    // An explicit extension list replaces the default order: A.txt is found here although A.json
    // comes first for LoadText.
    EXPECT_EQ(Resources::Locate("_Data/Json/A", {".txt"}), (base / "assets/_Data/Json/A.txt").string());
    EXPECT_EQ(Resources::Locate("_Data/Json/A", {".png"}), std::nullopt);
}

TEST_F(ResourceRoots, MissingAndUnsafePathsGiveNothing) {
    // This file really exists one level above both roots, so "../secret" would reach it if the
    // path were simply joined. The empty results below therefore come from refusing the path, not
    // from a missing file.
    Write("secret.json", "outside the roots");
    EXPECT_EQ(Resources::LoadText("_Data/Json/Nope"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("../secret"), std::nullopt);
    EXPECT_EQ(Resources::Locate("../secret", {".json"}), std::nullopt);
}

TEST_F(ResourceRoots, TextIsCachedAndLosesItsByteOrderMark) {
    Write("assets/_Data/Json/T.csv", "\xEF\xBB\xBFkey,value\n");
    EXPECT_EQ(Resources::LoadText("_Data/Json/T"), "key,value\n");
    Write("assets/_Data/Json/T.csv", "changed");
    EXPECT_EQ(Resources::LoadText("_Data/Json/T"), "key,value\n");
    Resources::ClearCache();
    EXPECT_EQ(Resources::LoadText("_Data/Json/T"), "changed");
}

// Each folder is listed once; what changes under the roots afterwards is seen after ClearCache (or
// SetRoots), as cached text is.
TEST_F(ResourceRoots, FolderListingsAnswerMissesUntilTheCacheIsCleared) {
    // These misses come first on purpose: they make Resources look at the folders before the files
    // exist.
    EXPECT_EQ(Resources::Locate("_Data/Json/Late", {".json"}), std::nullopt);
    EXPECT_EQ(Resources::Locate("No/Such/Folder/Late", {".json"}), std::nullopt);
    Write("gen/_Data/Json/Late.json", "late");
    Write("assets/Top.png", "at the root");
    fs::create_directories(base / "assets" / "_Data" / "Json" / "Dir.json");  // a folder is not a file
    Resources::ClearCache();
    EXPECT_EQ(Resources::Locate("_Data/Json/Late", {".json"}), (base / "gen/_Data/Json/Late.json").string());
    EXPECT_EQ(Resources::Locate("Top", {".png"}), (base / "assets/Top.png").string());
    EXPECT_EQ(Resources::Locate("_Data/Json/Dir", {".json"}), std::nullopt);
    EXPECT_EQ(Resources::LoadText("_Data/Json/Late"), "late");
}
