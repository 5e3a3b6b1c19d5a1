#include "engine/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace {
// A texture leaving the renderer leaves its record of the last frame too.
void DestroyTexture(SDL_Texture* t) {
    engine::Render::TextureDestroyed(t);
    SDL_DestroyTexture(t);
}
}  // namespace

namespace engine::Text {
namespace {

constexpr int kFaces = static_cast<int>(Face::Count);
// Text pixels kept beyond those drawn in the current frame. A full screen of captions needs a few
// megabytes; what lies beyond this is the least recently drawn text of closed popups and other
// languages, rebuilt if it comes back.
constexpr size_t kDefaultPixelBudget = size_t{6} << 20;
const char* const kFamilies[kFaces] = {"Noto Sans",        "Noto Sans Devanagari", "Noto Sans Thai",
                                       "Noto Sans CJK KR", "Noto Sans CJK JP",     "Noto Sans CJK TC"};
// Where a face's text goes when that face has no font file.
const Face kFallback[kFaces][3] = {
    {Face::CjkKR, Face::CjkJP, Face::CjkTC}, {Face::Sans, Face::CjkKR, Face::CjkJP},
    {Face::Sans, Face::CjkKR, Face::CjkJP},  {Face::CjkJP, Face::CjkTC, Face::Sans},
    {Face::CjkTC, Face::CjkKR, Face::Sans},  {Face::CjkJP, Face::CjkKR, Face::Sans}};

struct FontFile {
    std::string path;
    int index = 0;
    bool found = false;
    bool synthBold = false;
};

// What fontconfig answers for every face; found on any thread (it touches no other state here).
struct FoundFonts {
    bool started = false;
    std::array<FontFile, kFaces> regular{}, bold{};
};

// One open face per font file, shared by every size, weight and outline: a face costs megabytes (the
// CJK collections most), so sizes are switched on the open face instead of opening one per size.
struct OpenFace {
    TTF_Font* font = nullptr;
    int size = 0, outline = 0, style = TTF_STYLE_NORMAL;
    int64_t lastUsed = 0;  // frame
};

struct State {
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // At exit: cached images first (they may hold pixels), then the open faces.
    ~State() {
        // A lookup still running at exit finishes first: fontconfig is closed after it.
        if (finding.valid()) {
            finding.wait();
            fcDone = true;
        }
        cache.clear();
        for (auto& [key, face] : fonts)
            if (face.font) TTF_CloseFont(face.font);
        fonts.clear();
        if (fcDone) FcFini();
    }
    bool ttfReady = false;
    bool fcDone = false;
    std::future<FoundFonts> finding;  // FindFontsInBackground's worker, until EnsureFonts takes it
    std::array<FontFile, kFaces> regular{}, bold{};
    std::array<bool, kFaces> lookedRegular{}, lookedBold{};  // asked of fontconfig yet
    // The language names' small bold fonts (cut at build time), used while `namesOn`; `namesMissed`
    // records that one of them lacked a character asked of it.
    std::array<FontFile, kFaces> names{};
    std::array<bool, kFaces> lookedNames{};
    std::array<std::u32string, kFaces> namesText{};  // the text each was cut for
    bool namesOn = false, namesMissed = false, lastFromNames = false;
    Face lastFace = Face::Sans;
    std::map<std::pair<std::string, int>, OpenFace> fonts;  // by file and index in the collection
    std::set<std::pair<std::string, int>> unopenable;
    std::unordered_map<std::string, std::unique_ptr<TextImage>> cache;
    std::set<std::string> warned;
    Face hanFace = Face::CjkTC;
    int64_t frame = 0;
    std::string empty;
    size_t residentBytes = 0;  // pixels of every block in memory (surface or texture)
    size_t pixelBudget = kDefaultPixelBudget;
    size_t releasedBytes = 0;  // released since the heap was last trimmed
};

State& S() {
    static State s;
    return s;
}

void WarnOnce(const std::string& key, const std::string& msg) {
    if (S().warned.insert(key).second) Log::Warning("{}", msg);
}

FontFile FindFont(const char* family, bool bold) {
    FontFile out;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, pat, &res);
    if (m) {
        FcChar8* fam = nullptr;
        FcChar8* file = nullptr;
        int index = 0, weight = 0;
        // fontconfig always answers with something; only an exact family counts as found.
        if (FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch &&
            FcStrCmpIgnoreCase(fam, reinterpret_cast<const FcChar8*>(family)) == 0 &&
            FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(m, FC_INDEX, 0, &index);
            FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
            out.path = reinterpret_cast<const char*>(file);
            out.index = index;
            out.found = true;
            out.synthBold = bold && weight < FC_WEIGHT_DEMIBOLD;
        }
        FcPatternDestroy(m);
    }
    FcPatternDestroy(pat);
    return out;
}

FoundFonts FindFonts() {
    FoundFonts f;
    f.started = FcInit() != 0;
    for (int i = 0; i < kFaces; ++i) {
        f.regular[static_cast<size_t>(i)] = FindFont(kFamilies[i], false);
        f.bold[static_cast<size_t>(i)] = FindFont(kFamilies[i], true);
    }
    return f;
}

void WarnMissing(size_t face) {
    WarnOnce(
        std::string("face:") + kFamilies[face],
        fmt::format("text: font \"{}\" not found, its script falls back to another face", kFamilies[face]));
}

void EnsureFonts() {
    auto& s = S();
    if (!s.ttfReady) {
        if (TTF_Init() != 0) Log::Error("text: TTF_Init failed: {}", TTF_GetError());
        s.ttfReady = true;
    }
    if (s.fcDone) return;
    s.fcDone = true;
    bool started = false;
    if (s.finding.valid()) {
        FoundFonts found = s.finding.get();
        started = found.started;
        s.regular = found.regular;
        s.bold = found.bold;
        s.lookedRegular.fill(true);
        s.lookedBold.fill(true);
        for (int i = 0; i < kFaces; ++i) {
            auto& b = s.bold[static_cast<size_t>(i)];
            if (!b.found && s.regular[static_cast<size_t>(i)].found) {
                b = s.regular[static_cast<size_t>(i)];
                b.synthBold = true;
            }
            if (!s.regular[static_cast<size_t>(i)].found) WarnMissing(static_cast<size_t>(i));
        }
    } else {
        started = FcInit() != 0;
    }
    if (!started) Log::Error("text: fontconfig did not start");
}

// A face's font file, looked up the first time it is wanted (a Latin screen never asks fontconfig
// for the CJK, Thai or Devanagari ones); found already when the background lookup ran.
const FontFile& Regular(Face face) {
    auto& s = S();
    const auto i = static_cast<size_t>(face);
    if (!s.lookedRegular[i]) {
        s.lookedRegular[i] = true;
        s.regular[i] = FindFont(kFamilies[i], false);
        if (!s.regular[i].found) WarnMissing(i);
    }
    return s.regular[i];
}

const FontFile& Bold(Face face) {
    auto& s = S();
    const auto i = static_cast<size_t>(face);
    if (!s.lookedBold[i]) {
        s.lookedBold[i] = true;
        s.bold[i] = FindFont(kFamilies[i], true);
        if (!s.bold[i].found && Regular(face).found) {
            s.bold[i] = s.regular[i];
            s.bold[i].synthBold = true;
        }
    }
    return s.bold[i];
}

// The small font cut from the bold face for the language names (<gen>/fonts/names-<face>.ttf), if the
// build made one from the very font file this process would open; otherwise not found.
const FontFile& NameFont(Face face) {
    static const char* const kKeys[kFaces] = {"", "devanagari", "thai", "kr", "jp", "tc"};
    auto& s = S();
    const auto i = static_cast<size_t>(face);
    if (s.lookedNames[i]) return s.names[i];
    s.lookedNames[i] = true;
    if (!*kKeys[i]) return s.names[i];
    const std::string base = Resources::GenRoot() + "/fonts/names-" + kKeys[i];
    const FontFile& full = Bold(face);
    std::string from;
    int index = -1;
    if (FILE* f = std::fopen((base + ".from").c_str(), "rb")) {
        char buf[1024];
        if (std::fgets(buf, sizeof buf, f)) {
            from = buf;
            while (!from.empty() && (from.back() == '\n' || from.back() == '\r')) from.pop_back();
        }
        if (std::fgets(buf, sizeof buf, f)) index = std::atoi(buf);
        std::string text;
        while (std::fgets(buf, sizeof buf, f)) text += buf;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        s.namesText[i] = DecodeUtf8(text);
        std::fclose(f);
    }
    if (from.empty()) {
        WarnOnce("names:" + std::to_string(i),
                 fmt::format("text: no small font for the language names in \"{}\" ({}.ttf); the full face "
                             "draws them",
                             kFamilies[i], base));
        return s.names[i];
    }
    if (!full.found || full.synthBold || from != full.path || index != full.index) {
        WarnOnce(
            "names:" + std::to_string(i),
            fmt::format("text: the language names' font {}.ttf was cut from {}, not the font in use; the "
                        "full face draws them",
                        base, from));
        return s.names[i];
    }
    s.names[i] = FontFile{base + ".ttf", 0, true, false};
    return s.names[i];
}

// The face that really draws text of `want` (the first one with a font file).
Face Resolve(Face want) {
    if (Regular(want).found) return want;
    for (Face f : kFallback[static_cast<int>(want)])
        if (Regular(f).found) return f;
    for (int i = 0; i < kFaces; ++i)
        if (Regular(static_cast<Face>(i)).found) return static_cast<Face>(i);
    return want;
}

// The face of `face` set to this size, weight and outline, ready for one call: the next GetFont may
// change the same face, so a caller never keeps the pointer across another GetFont.
TTF_Font* GetFont(Face face, int size, bool bold, int outline) {
    auto& s = S();
    face = Resolve(face);
    const FontFile* pick = bold ? &Bold(face) : &Regular(face);
    s.lastFromNames = false;
    if (s.namesOn && bold && pick->found) {
        if (const FontFile& nf = NameFont(face); nf.found) {
            pick = &nf;
            s.lastFromNames = true;
            s.lastFace = face;
        }
    }
    const FontFile& ff = *pick;
    if (!ff.found) {
        WarnOnce(
            std::string("open:") + kFamilies[static_cast<int>(face)],
            fmt::format("text: cannot open a font for \"{}\": no file", kFamilies[static_cast<int>(face)]));
        return nullptr;
    }
    const auto key = std::make_pair(ff.path, ff.index);
    auto it = s.fonts.find(key);
    if (it == s.fonts.end()) {
        if (s.unopenable.count(key)) {
            s.namesMissed |= s.lastFromNames;  // the full faces draw the text instead
            return nullptr;
        }
        TTF_Font* f = TTF_OpenFontIndex(ff.path.c_str(), size, ff.index);
        if (!f) {
            s.unopenable.insert(key);
            s.namesMissed |= s.lastFromNames;
            WarnOnce(std::string("open:") + kFamilies[static_cast<int>(face)],
                     fmt::format("text: cannot open a font for \"{}\": {}", kFamilies[static_cast<int>(face)],
                                 TTF_GetError()));
            return nullptr;
        }
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
        it = s.fonts.emplace(key, OpenFace{f, size, 0, TTF_STYLE_NORMAL, s.frame}).first;
    }
    OpenFace& of = it->second;
    of.lastUsed = s.frame;
    // Each change empties the face's glyph cache, so only real changes are made.
    if (of.size != size && TTF_SetFontSize(of.font, size) == 0) of.size = size;
    if (of.outline != outline) {
        TTF_SetFontOutline(of.font, outline);
        of.outline = outline;
    }
    const int style = bold && ff.synthBold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
    if (of.style != style) {
        TTF_SetFontStyle(of.font, style);
        of.style = style;
    }
    return of.font;
}

bool InRange(char32_t c, char32_t a, char32_t b) {
    return c >= a && c <= b;
}

bool IsKana(char32_t c) {
    return InRange(c, 0x3040, 0x30FF) || InRange(c, 0x31F0, 0x31FF) || InRange(c, 0xFF65, 0xFF9F);
}
bool IsHangul(char32_t c) {
    return InRange(c, 0x1100, 0x11FF) || InRange(c, 0x3130, 0x318F) || InRange(c, 0xA960, 0xA97F) ||
           InRange(c, 0xAC00, 0xD7FF);
}
bool IsHan(char32_t c) {
    return InRange(c, 0x2E80, 0x2FDF) || InRange(c, 0x3000, 0x303F) || InRange(c, 0x3400, 0x4DBF) ||
           InRange(c, 0x4E00, 0x9FFF) || InRange(c, 0xF900, 0xFAFF) || InRange(c, 0xFE30, 0xFE4F) ||
           InRange(c, 0xFF00, 0xFF64) || InRange(c, 0xFFA0, 0xFFEF) || c >= 0x20000;
}
// Scripts written without spaces between words: a line may break between any two characters.
// Korean puts spaces between words, so it breaks at spaces like Latin text.
bool BreaksAnywhere(char32_t c) {
    return IsKana(c) || (IsHan(c) && !IsHangul(c));
}
// Characters every face has; they join the run around them so shaping runs stay whole.
bool IsNeutral(char32_t c) {
    return (c < 0x80 && !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) || InRange(c, 0x2000, 0x206F) ||
           c == 0xA0;
}
// Marks that belong to the character before them; no line break may separate them.
bool IsMark(char32_t c) {
    return InRange(c, 0x0300, 0x036F) || c == 0x0E31 || InRange(c, 0x0E34, 0x0E3A) ||
           InRange(c, 0x0E47, 0x0E4E) || InRange(c, 0x0900, 0x0903) || InRange(c, 0x093A, 0x094F) ||
           InRange(c, 0x0951, 0x0957) || InRange(c, 0x0962, 0x0963) || c == 0x200D || c == 0x200C ||
           InRange(c, 0xFE00, 0xFE0F);
}
// CJK punctuation that must not start a line.
bool NoBreakBefore(char32_t c) {
    switch (c) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF09:
        case 0x300D:
        case 0x300F:
        case 0x3009:
        case 0x300B:
        case 0x30FC:
        case 0xFF1A:
        case 0xFF1B:
        case '.':
        case ',':
        case '!':
        case '?':
        case ')':
        case ':':
        case ';':
            return true;
        default:
            return false;
    }
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

const char* ScriptTag(Face f, char32_t first) {
    switch (f) {
        case Face::Devanagari:
            return "Deva";
        case Face::Thai:
            return "Thai";
        case Face::CjkKR:
            return IsHangul(first) ? "Hang" : "Hani";
        case Face::CjkJP:
            return IsKana(first) ? "Kana" : "Hani";
        case Face::CjkTC:
            return "Hani";
        default:
            return InRange(first, 0x0400, 0x052F) ? "Cyrl" : "Latn";
    }
}

struct Glyph {
    char32_t cp;
    uint16_t run;
    Face face;
};

// The font GetFont just gave lacks `cp`. For a names' font that is a miss unless `cp` was in the text it
// was cut for: the cut keeps every such character the full face has, so the full face lacks it too.
void NoteNamesMiss(char32_t cp) {
    auto& s = S();
    if (s.lastFromNames && s.namesText[static_cast<size_t>(s.lastFace)].find(cp) == std::u32string::npos)
        s.namesMissed = true;
}

// Final face of each code point: script first, then neutral characters join their neighbours, then
// characters the face cannot draw move to a face that can. Coverage is asked of the weight that will
// draw the text: asking the regular face for bold text would open a second face (megabytes for CJK)
// that draws nothing.
void AssignFaces(std::vector<Glyph>& g, int size, bool bold) {
    auto& s = S();
    bool hasKana = false, hasHangul = false;
    for (auto& x : g) {
        hasKana |= IsKana(x.cp);
        hasHangul |= IsHangul(x.cp);
    }
    const Face han = hasKana ? Face::CjkJP : hasHangul ? Face::CjkKR : s.hanFace;
    std::vector<bool> neutral(g.size());
    for (size_t i = 0; i < g.size(); ++i) {
        const char32_t c = g[i].cp;
        neutral[i] = IsNeutral(c) || IsMark(c);
        Face f = FaceOf(c);
        if (IsHan(c) && !IsKana(c) && !IsHangul(c)) f = han;
        g[i].face = f;
    }
    // Neutral characters and combining marks take the face before them (or after, at a line start).
    std::vector<bool> leading(g.size(), false);
    Face last = Face::Count;
    for (size_t i = 0; i < g.size(); ++i) {
        if (g[i].cp == U'\n') {
            last = Face::Count;
        } else if (!neutral[i]) {
            last = g[i].face;
        } else if (last != Face::Count) {
            g[i].face = last;
        } else {
            leading[i] = true;
        }
    }
    Face next = Face::Count;
    for (size_t i = g.size(); i-- > 0;) {
        if (g[i].cp == U'\n')
            next = Face::Count;
        else if (!neutral[i])
            next = g[i].face;
        else if (leading[i] && next != Face::Count)
            g[i].face = next;
    }
    // Coverage.
    for (auto& x : g) {
        if (x.cp == U'\n' || x.cp == U' ') continue;
        Face f = Resolve(x.face);
        TTF_Font* font = GetFont(f, size, bold, 0);
        if (font && TTF_GlyphIsProvided32(font, x.cp)) {
            x.face = f;
            continue;
        }
        NoteNamesMiss(x.cp);
        bool placed = false;
        for (int i = 0; i < kFaces && !placed; ++i) {
            Face alt = static_cast<Face>(i);
            if (alt == f || !Regular(alt).found) continue;
            TTF_Font* af = GetFont(alt, size, bold, 0);
            NoteNamesMiss(x.cp);
            if (af && TTF_GlyphIsProvided32(af, x.cp)) {
                x.face = alt;
                placed = true;
            }
        }
        if (!placed) {
            x.face = f;
            if (s.namesOn) {
                s.namesMissed = true;  // the full faces are tried next, and warn if they lack it too
                continue;
            }
            WarnOnce(fmt::format("cp:{}", static_cast<int>(FaceOf(x.cp))),
                     fmt::format("text: no font draws U+{:04X} (and its script); shown as a box",
                                 static_cast<uint32_t>(x.cp)));
        }
    }
}

struct Piece {
    std::string utf8;
    Face face;
    uint16_t run;
    int w = 0;
    char32_t first;
};

struct Line {
    std::vector<Piece> pieces;
    int w = 0;
};

int PieceWidth(const std::string& utf8, Face face, char32_t first, const TextStyle& st) {
    TTF_Font* f = GetFont(face, st.size, st.bold, 0);
    if (!f || utf8.empty()) return 0;
    TTF_SetFontScriptName(f, ScriptTag(face, first));
    int w = 0, h = 0;
    TTF_SizeUTF8(f, utf8.c_str(), &w, &h);
    return w;
}

// Splits glyphs [a, b) into pieces of one face and one run and measures them.
void MakePieces(const std::vector<Glyph>& g, size_t a, size_t b, const TextStyle& st,
                std::vector<Piece>& out) {
    size_t i = a;
    while (i < b) {
        Piece p;
        p.face = g[i].face;
        p.run = g[i].run;
        p.first = g[i].cp;
        size_t j = i;
        while (j < b && g[j].face == p.face && g[j].run == p.run) AppendUtf8(p.utf8, g[j++].cp);
        p.w = PieceWidth(p.utf8, p.face, p.first, st);
        out.push_back(std::move(p));
        i = j;
    }
}

int SpanWidth(const std::vector<Glyph>& g, size_t a, size_t b, const TextStyle& st) {
    std::vector<Piece> tmp;
    MakePieces(g, a, b, st, tmp);
    int w = 0;
    for (auto& p : tmp) w += p.w;
    return w;
}

// Line breaking: greedy over break opportunities (after spaces, around Chinese and Japanese characters), with
// an emergency break between clusters for a word wider than the line.
size_t TrimEnd(const std::vector<Glyph>& g, size_t a, size_t e) {
    while (e > a && g[e - 1].cp == U' ') --e;
    return e;
}

// Pushes full lines of [a, e) while it is wider than the line; returns where the remainder starts.
size_t EmergencyBreak(const std::vector<Glyph>& g, size_t a, size_t e, const TextStyle& st,
                      std::vector<std::pair<size_t, size_t>>& lines) {
    while (a < e && SpanWidth(g, a, e, st) > st.wrapWidth) {
        size_t best = a + 1;
        while (best < e && IsMark(g[best].cp)) ++best;  // at least one whole cluster per line
        size_t b = best;
        while (b < e) {
            size_t nb = b + 1;
            while (nb < e && IsMark(g[nb].cp)) ++nb;
            if (SpanWidth(g, a, nb, st) > st.wrapWidth) break;
            best = b = nb;
        }
        if (best >= e) break;
        lines.emplace_back(a, best);
        a = best;
    }
    return a;
}

std::vector<std::pair<size_t, size_t>> BreakLines(const std::vector<Glyph>& g, const TextStyle& st) {
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    for (size_t i = 0; i <= g.size(); ++i) {
        if (i < g.size() && g[i].cp != U'\n') continue;
        if (st.wrapWidth <= 0) {
            lines.emplace_back(start, i);
            start = i + 1;
            continue;
        }
        std::vector<size_t> bounds;  // where a new line may begin
        for (size_t k = start + 1; k < i; ++k) {
            const char32_t prev = g[k - 1].cp, cur = g[k].cp;
            if (IsMark(cur) || NoBreakBefore(cur) || cur == U' ') continue;
            if (prev == U' ' || BreaksAnywhere(cur) || BreaksAnywhere(prev)) bounds.push_back(k);
        }
        bounds.push_back(i);
        size_t lineStart = start, accepted = start;
        for (size_t b : bounds) {
            if (SpanWidth(g, lineStart, TrimEnd(g, lineStart, b), st) <= st.wrapWidth) {
                accepted = b;
                continue;
            }
            if (accepted > lineStart) {
                lines.emplace_back(lineStart, TrimEnd(g, lineStart, accepted));
                lineStart = accepted;
                if (SpanWidth(g, lineStart, TrimEnd(g, lineStart, b), st) <= st.wrapWidth) {
                    accepted = b;
                    continue;
                }
            }
            lineStart = EmergencyBreak(g, lineStart, TrimEnd(g, lineStart, b), st, lines);
            accepted = b;
        }
        lines.emplace_back(lineStart, TrimEnd(g, lineStart, i));
        start = i + 1;
    }
    return lines;
}

SDL_Color ToSdl(Color c) {
    auto q = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

// Straight-alpha "over" compositing of src onto dst at (x, y); both ARGB8888.
void Composite(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
    SDL_Surface* s = src;
    if (src->format->format != SDL_PIXELFORMAT_ARGB8888)
        s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s) return;
    for (int sy = 0; sy < s->h; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst->h) continue;
        auto* srow =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + sy * s->pitch);
        auto* drow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + dy * dst->pitch);
        for (int sx = 0; sx < s->w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst->w) continue;
            const uint32_t sp = srow[sx];
            const float sa = (sp >> 24) / 255.f;
            if (sa <= 0.f) continue;
            const uint32_t dp = drow[dx];
            const float da = (dp >> 24) / 255.f;
            const float oa = sa + da * (1 - sa);
            auto ch = [&](int shift) {
                const float sc = ((sp >> shift) & 255) / 255.f, dc = ((dp >> shift) & 255) / 255.f;
                const float oc = (sc * sa + dc * da * (1 - sa)) / oa;
                return static_cast<uint32_t>(std::clamp(oc, 0.f, 1.f) * 255.f + 0.5f) << shift;
            };
            drow[dx] = (static_cast<uint32_t>(oa * 255.f + 0.5f) << 24) | ch(16) | ch(8) | ch(0);
        }
    }
    if (s != src) SDL_FreeSurface(s);
}

int OutlineWidth(const TextStyle& st) {
    return st.outline ? std::max(1, (st.size + 8) / 16) : 0;
}

struct Block {
    std::vector<Line> lines;
    std::vector<int> lineH, lineAsc;
    int w = 0, h = 0, pad = 0;
    bool nameFonts = false;  // drawn from the language names' fonts
};

// Bold faces come from the language names' fonts while one lives.
struct NameFontsScope {
    explicit NameFontsScope(bool on) : was(S().namesOn) { S().namesOn = on; }
    ~NameFontsScope() { S().namesOn = was; }
    NameFontsScope(const NameFontsScope&) = delete;
    NameFontsScope& operator=(const NameFontsScope&) = delete;
    bool was;
};

Block Build(const std::vector<TextRun>& runs, const TextStyle& st) {
    EnsureFonts();
    std::vector<Glyph> g;
    for (size_t r = 0; r < runs.size(); ++r)
        for (char32_t c : DecodeUtf8(runs[r].utf8)) {
            if (c == U'\r') continue;
            if (c == U'\t') c = U' ';
            g.push_back({c, static_cast<uint16_t>(r), Face::Sans});
        }
    // The names' fonts draw the text only if they hold every character of it; else the full faces do.
    const bool names = st.nameFonts && st.bold;
    NameFontsScope scope(names);
    bool useNames = false;
    if (names) {
        std::vector<Glyph> tried = g;
        S().namesMissed = false;
        AssignFaces(tried, std::max(1, st.size), st.bold);
        useNames = !S().namesMissed;
        if (useNames) g = std::move(tried);
    }
    if (!useNames) {
        S().namesOn = false;
        AssignFaces(g, std::max(1, st.size), st.bold);
    }
    TextStyle s2 = st;
    s2.size = std::max(1, st.size);
    Block b;
    b.nameFonts = useNames;
    b.pad = OutlineWidth(st);
    for (auto [a, e] : BreakLines(g, s2)) {
        Line ln;
        MakePieces(g, a, e, s2, ln.pieces);
        for (auto& p : ln.pieces) ln.w += p.w;
        int asc = 0, desc = 0;
        for (auto& p : ln.pieces)
            if (TTF_Font* f = GetFont(p.face, s2.size, s2.bold, 0)) {
                asc = std::max(asc, TTF_FontAscent(f));
                desc = std::min(desc, TTF_FontDescent(f));
            }
        if (ln.pieces.empty())
            if (TTF_Font* f = GetFont(Face::Sans, s2.size, s2.bold, 0)) {
                asc = TTF_FontAscent(f);
                desc = TTF_FontDescent(f);
            }
        b.lineAsc.push_back(asc);
        b.lineH.push_back(asc - desc);
        b.w = std::max(b.w, ln.w);
        b.h += asc - desc;
        b.lines.push_back(std::move(ln));
    }
    b.w += 2 * b.pad;
    b.h += 2 * b.pad;
    return b;
}

SDL_Surface* Rasterise(const Block& b, const std::vector<TextRun>& runs, const TextStyle& st) {
    if (b.w <= 0 || b.h <= 0) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, b.w, b.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    NameFontsScope scope(b.nameFonts);
    const int size = std::max(1, st.size);
    int y = b.pad;
    for (size_t li = 0; li < b.lines.size(); ++li) {
        const Line& ln = b.lines[li];
        const int inner = b.w - 2 * b.pad;
        int x = b.pad + (st.align == 1 ? (inner - ln.w) / 2 : st.align == 2 ? inner - ln.w : 0);
        for (const Piece& p : ln.pieces) {
            TTF_Font* f = GetFont(p.face, size, st.bold, 0);
            if (!f || p.utf8.empty()) {
                x += p.w;
                continue;
            }
            const int top = y + b.lineAsc[li] - TTF_FontAscent(f);
            if (b.pad > 0) {
                if (TTF_Font* of = GetFont(p.face, size, st.bold, b.pad)) {
                    TTF_SetFontScriptName(of, ScriptTag(p.face, p.first));
                    if (SDL_Surface* os =
                            TTF_RenderUTF8_Blended(of, p.utf8.c_str(), ToSdl(st.outlineColor))) {
                        Composite(out, os, x - b.pad, top - b.pad);
                        SDL_FreeSurface(os);
                    }
                }
            }
            f = GetFont(p.face, size, st.bold, 0);  // the outline pass changed the shared face
            if (!f) {
                x += p.w;
                continue;
            }
            TTF_SetFontScriptName(f, ScriptTag(p.face, p.first));
            const Color c = p.run < runs.size() ? runs[p.run].color : Color::white();
            if (SDL_Surface* gs = TTF_RenderUTF8_Blended(f, p.utf8.c_str(), ToSdl(c))) {
                Composite(out, gs, x, top);
                SDL_FreeSurface(gs);
            }
            x += p.w;
        }
        y += b.lineH[li];
    }
    return out;
}

std::string KeyOf(const std::vector<TextRun>& runs, const TextStyle& st) {
    std::string k;
    k.reserve(32);
    auto q = [](float v) { return static_cast<char>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    // The Han face is part of the key: the same characters take another face's forms in another language.
    k += fmt::format("{}|{}|{}|{}|{}|{}|{}|", st.size, st.bold ? 1 : 0, st.outline ? 1 : 0, st.wrapWidth,
                     st.align, st.nameFonts ? 1 : 0, static_cast<int>(S().hanFace));
    if (st.outline) {
        k += q(st.outlineColor.r);
        k += q(st.outlineColor.g);
        k += q(st.outlineColor.b);
        k += q(st.outlineColor.a);
    }
    for (auto& r : runs) {
        k += '\x1f';
        k += q(r.color.r);
        k += q(r.color.g);
        k += q(r.color.b);
        k += q(r.color.a);
        k += r.utf8;
    }
    return k;
}

}  // namespace
}  // namespace engine::Text

// A block is laid out (measured) whenever a label asks for it, but rasterised only when it is drawn
// where it can be seen: the rows of a long list outside its scroll view never get pixels.
struct engine::TextImage::Impl {
    std::vector<TextRun> runs;
    TextStyle style;
    std::optional<Text::Block> laid;  // the layout, kept until the first rasterising
    bool nameFonts = false;           // laid out with the language names' fonts
    SDL_Surface* surface = nullptr;   // pixels not yet turned into a texture
    SDL_Texture* texture = nullptr;   // the pixels once drawn; the surface is then freed
    void* owner = nullptr;            // renderer of the texture
    size_t bytes = 0;                 // of the pixels held (surface or texture)
    int64_t lastUsed = 0;             // frame laid out or drawn: the entry goes when unused
    int64_t lastDrawn = -1;           // frame drawn: the pixels go when not drawn
};

engine::TextImage::~TextImage() {
    if (!impl) return;
    // Textures belong to their renderer and are released with it (ReleaseTextures); only plain pixels
    // can be freed at any time.
    if (impl->texture && impl->owner == engine::Render::NativeRenderer()) DestroyTexture(impl->texture);
    if (impl->surface) SDL_FreeSurface(impl->surface);
    auto& s = engine::Text::S();
    s.residentBytes -= std::min(s.residentBytes, impl->bytes);
    delete impl;
}

namespace engine::Text {
namespace {

void ReleasePixels(TextImage::Impl& im) {
    if (im.texture && im.owner == Render::NativeRenderer()) DestroyTexture(im.texture);
    if (im.surface) SDL_FreeSurface(im.surface);
    im.texture = nullptr;
    im.owner = nullptr;
    im.surface = nullptr;
    auto& s = S();
    s.residentBytes -= std::min(s.residentBytes, im.bytes);
    s.releasedBytes += im.bytes;
    im.bytes = 0;
}

// Least recently drawn first, until the pixels not drawn this frame fit the budget. Pixels drawn in
// this frame stay whatever the budget: the frame's draw list uses them.
void EnforceBudget() {
    auto& s = S();
    if (s.residentBytes <= s.pixelBudget) return;
    std::vector<TextImage::Impl*> held;
    for (auto& [key, img] : s.cache)
        if (img->impl->bytes > 0 && img->impl->lastDrawn < s.frame) held.push_back(img->impl);
    std::sort(held.begin(), held.end(),
              [](const TextImage::Impl* a, const TextImage::Impl* b) { return a->lastDrawn < b->lastDrawn; });
    for (TextImage::Impl* im : held) {
        if (s.residentBytes <= s.pixelBudget) break;
        ReleasePixels(*im);
    }
}

void TrimHeap() {
#ifdef __GLIBC__
    // Released text pixels are many small blocks inside the heap: hand the free pages back.
    malloc_trim(0);
#endif
    S().releasedBytes = 0;
}

}  // namespace

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0 || i + static_cast<size_t>(n) >= s.size() + (n == 0 ? 1 : 0)) {
            if (n != 0) {
                out += U'\uFFFD';
                ++i;
                continue;
            }
        }
        char32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            if (i + static_cast<size_t>(k) >= s.size()) {
                ok = false;
                break;
            }
            const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += cp;
        i += static_cast<size_t>(n) + 1;
    }
    return out;
}

Face FaceOf(char32_t c) {
    if (InRange(c, 0x0900, 0x097F) || InRange(c, 0xA8E0, 0xA8FF) || InRange(c, 0x1CD0, 0x1CFF))
        return Face::Devanagari;
    if (InRange(c, 0x0E00, 0x0E7F)) return Face::Thai;
    if (IsHangul(c)) return Face::CjkKR;
    if (IsKana(c)) return Face::CjkJP;
    if (IsHan(c)) return S().hanFace;
    return Face::Sans;
}

void SetHanFace(Face f) {
    if (f == Face::CjkKR || f == Face::CjkJP || f == Face::CjkTC) S().hanFace = f;
}

void FindFontsInBackground() {
    auto& s = S();
    if (s.fcDone || s.finding.valid()) return;
    s.finding = std::async(std::launch::async, FindFonts);
}

const std::string& FontFile(Face f, bool bold) {
    EnsureFonts();
    const auto& ff = bold ? Bold(f) : Regular(f);
    return ff.found ? ff.path : S().empty;
}

const TextImage* Layout(const std::vector<TextRun>& runs, const TextStyle& style) {
    auto& s = S();
    std::string key = KeyOf(runs, style);
    if (auto it = s.cache.find(key); it != s.cache.end()) {
        it->second->impl->lastUsed = s.frame;
        return it->second.get();
    }
    auto img = std::make_unique<TextImage>();
    img->impl = new TextImage::Impl();
    img->impl->runs = runs;
    img->impl->style = style;
    img->impl->lastUsed = s.frame;
    Block b = Build(runs, style);
    img->w = b.w;
    img->h = b.h;
    img->lines = static_cast<int>(b.lines.size());
    img->impl->nameFonts = b.nameFonts;
    img->impl->laid = std::move(b);
    return s.cache.emplace(std::move(key), std::move(img)).first->second.get();
}

Vector2 Measure(const std::vector<TextRun>& runs, const TextStyle& style) {
    Block b = Build(runs, style);
    return {static_cast<float>(b.w), static_cast<float>(b.h)};
}

SDL_Surface* Pixels(const TextImage* img) {
    if (!img || !img->impl) return nullptr;
    auto& s = S();
    auto* im = img->impl;
    im->lastUsed = im->lastDrawn = s.frame;
    if (im->surface || im->texture || img->w <= 0 || img->h <= 0) return im->surface;
    // The layout made for the label is used once; pixels released later are laid out again.
    im->surface = im->laid ? Rasterise(*im->laid, im->runs, im->style)
                           : Rasterise(Build(im->runs, im->style), im->runs, im->style);
    im->laid.reset();
    if (im->surface) {
        im->bytes = static_cast<size_t>(im->surface->pitch) * static_cast<size_t>(im->surface->h);
        s.residentBytes += im->bytes;
    }
    return im->surface;
}

SDL_Texture* Texture(const TextImage* img) {
    if (!img || !img->impl) return nullptr;
    auto* im = img->impl;
    im->lastUsed = im->lastDrawn = S().frame;
    void* owner = Render::NativeRenderer();
    if (!owner) return nullptr;
    if (im->texture && im->owner == owner) return im->texture;
    if (im->texture) ReleasePixels(*im);  // made by a renderer since replaced
    SDL_Surface* surf = Pixels(img);
    if (!surf) return nullptr;
    im->texture = SDL_CreateTextureFromSurface(static_cast<SDL_Renderer*>(owner), surf);
    if (!im->texture) return nullptr;
    im->owner = owner;
    SDL_SetTextureBlendMode(im->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(im->texture, SDL_ScaleModeLinear);
    // One copy of the pixels: the texture's (the software renderer keeps it as a surface of its own).
    SDL_FreeSurface(im->surface);
    im->surface = nullptr;
    return im->texture;
}

void EndFrame() {
    auto& s = S();
    EnforceBudget();
    ++s.frame;
    // Pixels of blocks not drawn for ~2 s are released (a closed popup's captions, yesterday's
    // countdown digits) and rebuilt if drawn again; whole entries go after ~10 s unused, so that a
    // long session of ever-new numbers does not grow the cache. Callers lay text out every frame they
    // draw it and never keep the pointer.
    constexpr int64_t kPixelIdleFrames = 120, kFaceIdleFrames = 120, kEntryIdleFrames = 600;
    // A big release (a closed popup's text gone over the budget) goes back to the system at once.
    constexpr size_t kTrimBytes = size_t{2} << 20;
    if (s.frame % 60 != 0) {
        if (s.releasedBytes >= kTrimBytes) TrimHeap();
        return;
    }
    for (auto& [key, img] : s.cache) {
        auto* im = img->impl;
        if (im->bytes > 0 && s.frame - im->lastDrawn >= kPixelIdleFrames) ReleasePixels(*im);
    }
    size_t gone = std::erase_if(s.cache, [&](const auto& entry) {
        return s.frame - entry.second->impl->lastUsed >= kEntryIdleFrames;
    });
    // A face holds megabytes (a CJK face about two: SDL_ttf reads it through a stream, so FreeType
    // copies its subroutines and HarfBuzz its layout tables) and reopens in about a millisecond. One no
    // text has needed for a couple of seconds (another language's, the language list's scripts after
    // it closed) is closed, and opened again if its script comes back.
    gone += std::erase_if(s.fonts, [&](auto& entry) {
        if (s.frame - entry.second.lastUsed < kFaceIdleFrames) return false;
        TTF_CloseFont(entry.second.font);
        return true;
    });
    if (gone > 0 || s.releasedBytes > 0) TrimHeap();
}

void ReleaseTextures() {
    for (auto& [k, img] : S().cache) {
        auto* im = img->impl;
        if (!im->texture) continue;
        // The renderer that made the texture frees it; only the pointer and its count go here.
        if (im->owner == Render::NativeRenderer()) DestroyTexture(im->texture);
        im->texture = nullptr;
        im->owner = nullptr;
        if (!im->surface) {
            S().residentBytes -= std::min(S().residentBytes, im->bytes);
            im->bytes = 0;
        }
    }
}

bool UsesNameFonts(const TextImage* img) {
    return img && img->impl && img->impl->nameFonts;
}

size_t CacheSize() {
    return S().cache.size();
}
size_t FaceCount() {
    return S().fonts.size();
}

size_t ResidentCount() {
    size_t n = 0;
    for (auto& [k, img] : S().cache) n += img->impl->bytes > 0 ? 1 : 0;
    return n;
}

size_t ResidentBytes() {
    return S().residentBytes;
}

bool IsResident(const TextImage* img) {
    return img && img->impl && img->impl->bytes > 0;
}

void SetPixelBudget(size_t bytes) {
    S().pixelBudget = bytes == 0 ? kDefaultPixelBudget : bytes;
}

}  // namespace engine::Text
