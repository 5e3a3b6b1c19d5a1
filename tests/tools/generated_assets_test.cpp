// The build-time generators: artgen and sfxgen output is deterministic and complete for the shipped tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace fs = std::filesystem;

namespace {
// parent_path drops one component per call, so a data directory such as root/tests/data gives
// root.
const fs::path kSource = fs::path(TAVRIN_TEST_DATA_DIR).parent_path().parent_path();
const fs::path kBuild = TAVRIN_BINARY_DIR;
// The generators run as separate programs, so both must already be built at these places in the
// build tree.
const fs::path kArtgen = kBuild / "tools/artgen/artgen";
const fs::path kSfxgen = kBuild / "tools/sfxgen/sfxgen";
const fs::path kAssets = kSource / "assets";

// Reads in binary so that comparisons see the exact bytes. A file that cannot be opened gives an
// empty string and no error, so callers notice it through a size check, a byte comparison or a
// parse failure.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Returns an existing, empty directory that the caller must remove. The process id keeps test
// processes running at the same time apart, and the name separates directories within one process.
// Clearing first matters because a process id can come round again.
fs::path scratch(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("tavrin_tools_test_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Yields the raw status of std::system, so callers compare it with 0 only: any other value is not
// a plain exit code. The output is discarded, which leaves the status as the only sign of failure.
int run(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

// Splits at every comma with no quoting rules, so a cell cannot itself hold a comma. The header is
// dropped, blank lines are skipped and cells stay text; callers pick columns by position.
std::vector<std::vector<std::string>> csvRows(const fs::path& p) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(slurp(p));
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream ls(line);
        while (std::getline(ls, cell, ',')) cells.push_back(cell);
        // getline reports no empty cell after a final comma: "a,b," would give two cells. Adding
        // the third keeps the column positions valid for at().
        if (!line.empty() && line.back() == ',') cells.push_back("");
        rows.push_back(cells);
    }
    return rows;
}

// The frame sets the sprite catalogue loads for every look, as path stems without the frame number.
std::vector<std::string> setStems(const std::string& n) {
    // Idle is asked for in two directions and the loop adds five sets in each of three, so one
    // look needs 17 stems.
    std::vector<std::string> s;
    // For HeroBard01, Front and Idle this gives Character/Front/Idle/HeroBard01_Front_Idle_ani00.
    // The frame number is appended later by frames().
    auto body = [&](const char* dir, const char* beh) {
        s.push_back(std::string("Character/") + dir + "/" + beh + "/" + n + "_" + dir + "_" + beh + "_ani00");
    };
    auto fx = [&](const char* dir, const char* beh) {
        s.push_back(std::string("Character/") + dir + "/" + beh + "/" + n + "_" + dir + "_" + beh + "_FX00");
    };
    body("Front", "Idle"), body("Back", "Idle");
    for (const char* d : {"Front", "Side", "Back"}) {
        body(d, "Walk"), body(d, "Attack"), body(d, "Skill"), fx(d, "Attack"), fx(d, "Skill");
    }
    return s;
}

// Counts upwards from frame 1 and stops at the first gap, so frames 1, 2 and 4 count as 2. The
// stem ends in 00 and the number is added unpadded, which makes the first key end in 001.
int frames(const nlohmann::json& sprites, const std::string& stem) {
    int n = 0;
    while (sprites.contains(stem + std::to_string(n + 1))) ++n;
    return n;
}
}  // namespace

class ArtgenOutput : public ::testing::Test {
protected:
    // Runs the generator twice for the whole suite, since the tests only read its output. Failures
    // are recorded in okA and okB rather than asserted here; each test asserts the flags it
    // depends on before it touches the results.
    static void SetUpTestSuite() {
        dirA = scratch("artA");
        dirB = scratch("artB");
        okA = run(kArtgen.string() + " --assets " + kAssets.string() + " --out " + dirA.string()) == 0;
        okB = run(kArtgen.string() + " --assets " + kAssets.string() + " --out " + dirB.string()) == 0;
        // Parsing waits for a successful run because an empty or missing manifest would make parse
        // throw during suite set-up.
        if (okA) manifest = nlohmann::json::parse(slurp(dirA / "manifest.json"));
    }
    static void TearDownTestSuite() {
        fs::remove_all(dirA);
        fs::remove_all(dirB);
    }
    // Static because GoogleTest builds a new fixture object for each test, while these results
    // must survive from one test to the next.
    static inline fs::path dirA, dirB;
    static inline bool okA = false, okB = false;
    static inline nlohmann::json manifest;
};

TEST_F(ArtgenOutput, TwoRunsWriteTheSameBytes) {
    ASSERT_TRUE(okA && okB);
    // The names come from the first run. A file that the second run did not write reads as empty
    // and therefore differs from its counterpart.
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dirA)) names.push_back(e.path().filename().string());
    // The least useful output is the manifest and one page.
    ASSERT_GE(names.size(), 2u);
    for (const std::string& n : names) EXPECT_EQ(slurp(dirA / n), slurp(dirB / n)) << n;
}

TEST_F(ArtgenOutput, ManifestRectanglesLieInsideTheirPages) {
    ASSERT_TRUE(okA);
    EXPECT_EQ(manifest["format"], 1);
    EXPECT_EQ(manifest["ppu"], 100);
    const auto& pages = manifest["pages"];
    ASSERT_FALSE(pages.empty());
    std::vector<std::pair<int, int>> size;
    for (const auto& p : pages) {
        std::string png = slurp(dirA / p.get<std::string>());
        // A PNG holds its width at byte 16 and its height at byte 20, each four bytes long, so the
        // reads below reach byte 23.
        ASSERT_GT(png.size(), 24u);
        // Joins four bytes, highest first: 00 00 08 00 gives 2048. The casts to uint8_t stop a
        // negative char from spreading its sign into the upper bits.
        auto be = [&](size_t o) {
            return (uint8_t(png[o]) << 24) | (uint8_t(png[o + 1]) << 16) | (uint8_t(png[o + 2]) << 8) | uint8_t(png[o + 3]);
        };
        size.push_back({int(be(16)), int(be(20))});
        EXPECT_LE(size.back().first, 2048);
        EXPECT_LE(size.back().second, 2048);
    }
    for (const auto& [path, v] : manifest["sprites"].items()) {
        // An entry starts with page, x, y, width and height. The longer form appends four slice
        // borders at positions 7 to 10, in the order left, top, right, bottom.
        ASSERT_TRUE(v.size() == 7 || v.size() == 11) << path;
        int page = v[0], x = v[1], y = v[2], w = v[3], h = v[4];
        // Fatal, because the page number indexes the size list on the next line.
        ASSERT_LT(page, int(size.size())) << path;
        // A rectangle may touch the page edge: x 2000 with width 48 just fits a page 2048 wide.
        EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= size[page].first && y + h <= size[page].second) << path;
    }
}

TEST_F(ArtgenOutput, SliceBordersLeaveAMiddleToStretch) {
    // Borders that meet or cross leave no middle: the piece then draws as separate strips (a title
    // ribbon split in two bands).
    ASSERT_TRUE(okA);
    int sliced = 0;
    for (const auto& [path, v] : manifest["sprites"].items()) {
        if (v.size() != 11) continue;
        ++sliced;
        const int w = v[3], h = v[4], l = v[7], t = v[8], r = v[9], b = v[10];
        // Strictly less, so at least one pixel stays between the borders: with width 20, borders
        // of 10 and 9 pass while 10 and 10 fail.
        EXPECT_LT(l + r, w) << path;
        EXPECT_LT(t + b, h) << path;
    }
    // Without this a manifest with no sliced sprites would pass, as the loop would have checked
    // nothing.
    EXPECT_GT(sliced, 10);
}

TEST_F(ArtgenOutput, TheLargeGlowIsRoundAndSmooth) {
    // Drawn at 360 pixels behind the first-hero portrait: a banded or square halo shows its steps.
    ASSERT_TRUE(okA);
    const auto& v = manifest["sprites"]["Effect/Particle/SoftGlow"];
    ASSERT_EQ(v.size(), 7u);
    const int page = v[0], x0 = v[1], y0 = v[2], w = v[3], h = v[4];
    ASSERT_GE(w, 96);
    ASSERT_EQ(w, h);
    int pw = 0, ph = 0, n = 0;
    const std::string file = (dirA / manifest["pages"][page].get<std::string>()).string();
    // Asking for 4 channels gives RGBA whatever the file stores, which is why the alpha lookup
    // steps by 4 and adds 3.
    unsigned char* px = stbi_load(file.c_str(), &pw, &ph, &n, 4);
    ASSERT_NE(px, nullptr) << file;
    // Takes coordinates inside the sprite, cuts them to whole pixels and then adds the sprite's
    // corner on the page. Rows are pw wide, the page's width, not the sprite's.
    auto alpha = [&](float x, float y) { return int(px[(size_t(y0 + int(y)) * pw + size_t(x0 + int(x))) * 4 + 3]); };
    const float c = w / 2.f, radius = w / 2.f;
    EXPECT_EQ(alpha(0, 0), 0) << "corners are clear";
    EXPECT_GE(alpha(c, c), 240) << "bright in the middle";
    std::vector<int> levels;
    // Higher than any 8-bit alpha, so the centre pixel passes the first comparison and counts as
    // the first level.
    int last = 256;
    for (int d = 0; d < int(radius); ++d) {
        const int a = alpha(c + d, c);
        EXPECT_LE(a, last) << "fades outward, at " << d;
        // Alpha may only fall along this line, so each change is a level not met before and the
        // list length is the number of distinct levels.
        if (a != last) levels.push_back(a);
        last = a;
        // Round: the same radius along the diagonal holds the same alpha.
        const float k = d / std::sqrt(2.f);
        // At d = 20, k is about 14.1 and pixel offset 14,14 is read, which lies 19.8 from the
        // centre. The margin of 12 absorbs this cutting to whole pixels.
        EXPECT_NEAR(alpha(c + k, c + k), a, 12) << "at radius " << d;
    }
    // A sprite of the smallest allowed width, 96, has 48 steps from centre to edge, so nearly
    // every step must change the alpha.
    EXPECT_GT(levels.size(), 40u) << "a smooth fade, not a few bands";
    stbi_image_free(px);
}

TEST_F(ArtgenOutput, EveryLookHasEverySetTheCatalogueLoads) {
    ASSERT_TRUE(okA);
    const auto& sprites = manifest["sprites"];
    auto rows = csvRows(kAssets / "_Data/CSV/CSVCharacterResourceTable.csv");
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        // Column 2 is res_name, the look name that all the sprite paths are built from.
        const std::string& name = r.at(2);
        for (const std::string& stem : setStems(name)) {
            int n = frames(sprites, stem);
            EXPECT_GE(n, 4) << stem;
            EXPECT_LE(n, 8) << stem;
        }
        // There must be no sideways idle set; setStems asks for Idle in Front and Back only.
        EXPECT_FALSE(sprites.contains("Character/Side/Idle/" + name + "_Side_Idle_ani001")) << name;
        EXPECT_TRUE(sprites.contains("UI/Character/" + name)) << name;
    }
}

TEST_F(ArtgenOutput, EveryTableReferencedPictureExists) {
    ASSERT_TRUE(okA);
    const auto& sprites = manifest["sprites"];
    // Each table keeps its picture name in a different column: 1 for bullets and dungeons, 4 for
    // artifacts, and for boss dungeons 2 for the map and 5 for the portrait.
    for (const auto& r : csvRows(kAssets / "_Data/CSV/CSVBulletTable.csv"))
        EXPECT_TRUE(sprites.contains("Bullet/" + r.at(1) + "_1")) << r.at(1);
    for (const auto& r : csvRows(kAssets / "_Data/CSV/CSVDungeonTable.csv"))
        EXPECT_TRUE(sprites.contains("Map/" + r.at(1))) << r.at(1);
    for (const auto& r : csvRows(kAssets / "_Data/CSV/CSVBossDungeonTable.csv")) {
        EXPECT_TRUE(sprites.contains("Map/" + r.at(2))) << r.at(2);
        EXPECT_TRUE(sprites.contains("UI/Character/" + r.at(5))) << r.at(5);
    }
    auto artifacts = csvRows(kAssets / "_Data/CSV/CSVArtifactTable.csv");
    // An exact count, so adding or removing an artifact row means changing this number as well. An
    // unreadable table would give 0 rows and fail here.
    EXPECT_EQ(artifacts.size(), 43u);
    for (const auto& r : artifacts) EXPECT_TRUE(sprites.contains("UI/Artifact/" + r.at(4))) << r.at(4);
    for (const char* p : {"Map/StartBG", "UI/Icon/Gold", "UI/Icon/Jewel", "UI/Icon/ManaStone", "Marker/Normal",
                          "Marker/Special", "Logo/Tavrin", "Title/Background", "Effect/DeadHero", "Effect/Heal_1",
                          "Effect/Summon4_1", "Object/Chest/ChestObject_1", "UI/Skin/button_yellow",
                          "UI/Buff/Tavrin_Touchicon_AttackSpeed_gauge01", "UI/Shop/Tavrin_Store_Jewel03",
                          "UI/Result/Tavrin_GameResult_Clear01", "UI/Dungeon/ui_dungeon_not_enterable"})
        EXPECT_TRUE(sprites.contains(p)) << p;
}

TEST_F(ArtgenOutput, RaidRowBandsAreTheirMapsBandShrunkToTheFrame) {
    // The raid list draws UI/RaidBand/<map> 1:1 in its 184 x 160 frame: the band of the map from 30 % to
    // 75 % of its height, centred, area-averaged. Every block of the band keeps the mean colour of the
    // map rectangle it shrinks (a shifted band, a wrong map or a stretched one does not).
    ASSERT_TRUE(okA);
    const auto& sprites = manifest["sprites"];
    // Page number to decoded pixels and page width. Several sprites share a page, so each page is
    // decoded once, on first use, and freed at the end of the test.
    std::map<int, std::pair<unsigned char*, int>> pages;
    auto page = [&](int p) {
        auto it = pages.find(p);
        if (it != pages.end()) return it->second;
        int w = 0, h = 0, n = 0;
        const std::string file = (dirA / manifest["pages"][p].get<std::string>()).string();
        unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
        // A failed load is stored as a null pointer too; the assertion on bp and mp catches it
        // before any pixel is read.
        return pages[p] = {px, w};
    };
    auto rows = csvRows(kAssets / "_Data/CSV/CSVBossDungeonTable.csv");
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        const std::string map = r.at(2);
        SCOPED_TRACE(map);
        ASSERT_TRUE(sprites.contains("UI/RaidBand/" + map));
        const auto& b = sprites["UI/RaidBand/" + map];
        const auto& m = sprites["Map/" + map];
        ASSERT_EQ(int(b[3]), 184);
        ASSERT_EQ(int(b[4]), 160);
        const auto [bp, bw] = page(b[0]);
        const auto [mp, mw] = page(m[0]);
        ASSERT_TRUE(bp && mp);
        const int mapW = m[3], mapH = m[4];
        // The rectangle of the map the band shows, in whole map pixels.
        const double h = mapH * 0.45, w = std::min<double>(mapW, h * 184 / 160);
        // For a 720 x 1280 map, h is 576 and w is 662.4. The left edge 28.8 rounds to 29 and the
        // top is 384.
        const double x0 = std::lround((mapW - w) / 2), y0 = std::lround(mapH * 0.3);
        // Map pixels per band pixel, measured between rounded edges. In the same example the right
        // edge 691.2 rounds to 691, so sx is 662 / 184, about 3.598, and sy is 576 / 160 = 3.6.
        const double sx = (std::lround((mapW - w) / 2 + w) - x0) / 184, sy = (std::lround(mapH * 0.3 + h) - y0) / 160;
        // Averages one channel over a block. ox and oy are the sprite's corner on its page, x and
        // y the block's corner inside the sprite, and pw the page width used as row length.
        auto mean = [](unsigned char* px, int pw, int ox, int oy, int x, int y, int bw_, int bh_, int ch) {
            double sum = 0;
            for (int j = y; j < y + bh_; ++j)
                for (int i = x; i < x + bw_; ++i) sum += px[(size_t(oy + j) * pw + size_t(ox + i)) * 4 + ch];
            return sum / (bw_ * bh_);
        };
        // Four rows of four blocks cover the 184 x 160 band completely.
        for (int by = 0; by < 160; by += 40)
            for (int bx = 0; bx < 184; bx += 46) {
                // Band blocks of 46 x 40 cover whole map rectangles of about 165 x 144 pixels.
                const int mx = int(std::lround(x0 + bx * sx)), my = int(std::lround(y0 + by * sy));
                const int mw2 = int(std::lround(46 * sx)), mh2 = int(std::lround(40 * sy));
                for (int ch = 0; ch < 4; ++ch) {
                    const double got = mean(bp, bw, b[1], b[2], bx, by, 46, 40, ch);
                    const double want = mean(mp, mw, m[1], m[2], mx, my, mw2, mh2, ch);
                    // The margin of two levels allows for block edges rounded to whole map pixels
                    // and for band colours stored as 8-bit values.
                    EXPECT_NEAR(got, want, 2.0) << "block " << bx << "," << by << " channel " << ch;
                }
            }
    }
    for (auto& [p, px] : pages) stbi_image_free(px.first);
}

// A look whose job and race the generator does not know is still drawn in full, with a warning only.
TEST(Artgen, UnknownJobAndRaceStillDrawEverySet) {
    fs::path in = scratch("artIn"), out = scratch("artOut");
    fs::create_directories(in / "_Data/CSV");
    // The temporary stream closes at the end of the statement, so the table is on disk before the
    // generator starts.
    std::ofstream(in / "_Data/CSV/CSVCharacterResourceTable.csv")
        << "id,res_id,res_name,bullet_id,job,race,scale,ui_scale,py,uipy\n"
        << "7,7,HeroBard01,0,Bard,Elf,1,1,0,0\n";
    // The char_id 7 is the number of the look written above.
    std::ofstream(in / "_Data/CSV/CSVCharacterTable.csv") << "id,type,char_id,p,ap,tp,atp\n0,Normal,7,1,1,1,1\n";
    // Exit status 0 is part of the check: an unknown job or race must not fail the run.
    ASSERT_EQ(run(kArtgen.string() + " --assets " + in.string() + " --out " + out.string()), 0);
    auto sprites = nlohmann::json::parse(slurp(out / "manifest.json"))["sprites"];
    for (const std::string& stem : setStems("HeroBard01")) EXPECT_GE(frames(sprites, stem), 4) << stem;
    fs::remove_all(in);
    fs::remove_all(out);
}

TEST(Sfxgen, WritesEveryClipTheListsNameAsMonoWav) {
    fs::path out = scratch("sfx");
    ASSERT_EQ(run(kSfxgen.string() + " --out " + out.string()), 0);
    std::vector<std::pair<std::string, bool>> clips;  // path, is music
    for (const char* list : {"JsonSoundBGMClipData", "JsonSoundSFXClipData"}) {
        auto j = nlohmann::json::parse(slurp(kAssets / "_Data/Json" / (std::string(list) + ".json")));
        // Paths and volumes are parallel lists, so their lengths must agree.
        ASSERT_EQ(j["list_path"].size(), j["list_volume"].size());
        // Position 9 is the first letter after "JsonSound": B in the music list, S in the effects
        // list.
        for (const auto& p : j["list_path"]) clips.push_back({p.get<std::string>(), list[9] == 'B'});
    }
    // Effects checked by name in addition to the lists; a clip present in both is merely tested
    // twice.
    for (const char* t : {"CombineNormalCharacter", "CombineSpecialCharacter", "CreateNormalCharacter",
                          "CreateTranscendenceCharacter", "ButtonClick", "Reinforce", "Buy", "Attack", "Dead", "GetCoin",
                          "GetJewel", "ButtonCancel", "ButtonConfirm"})
        clips.push_back({std::string("Sound/Effect/") + t, false});
    for (const auto& [path, music] : clips) {
        std::string wav = slurp(out / (path + ".wav"));
        // A plain PCM WAV header takes 44 bytes, so a longer file holds some sound. Fatal because
        // the reads below use fixed offsets, and a missing clip reads as empty.
        ASSERT_GT(wav.size(), 44u) << path;
        // WAV numbers are stored lowest byte first: the bytes 44 AC in hexadecimal give 44100.
        auto u16 = [&](size_t o) { return uint8_t(wav[o]) | (uint8_t(wav[o + 1]) << 8); };
        auto u32 = [&](size_t o) { return u16(o) | (u16(o + 2) << 16); };
        EXPECT_EQ(wav.substr(0, 4), "RIFF") << path;
        EXPECT_EQ(u16(22), 1) << path;         // mono
        EXPECT_EQ(u32(24), 44100u) << path;    // sample rate
        EXPECT_EQ(u16(34), 16) << path;        // bits
        // Offset 40 holds the size of the sample data in bytes. With two bytes per mono sample,
        // 88200 bytes last one second.
        double seconds = u32(40) / 2.0 / 44100.0;
        if (music) {
            EXPECT_GE(seconds, 30.0) << path;
            EXPECT_LE(seconds, 60.0) << path;
        } else {
            EXPECT_GT(seconds, 0.05) << path;
            EXPECT_LT(seconds, 3.0) << path;
        }
    }
    fs::remove_all(out);
}
