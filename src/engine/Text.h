#pragma once
// Text layout and rasterising: Noto fonts found through fontconfig, shaped by HarfBuzz inside SDL_ttf,
// falling back by script within a line (Latin/Cyrillic/Vietnamese, Devanagari, Thai, Hangul, kana, Han).
// Laid-out blocks are cached by content, so an unchanged label costs a map look-up at most.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Render.h"

struct SDL_Texture;
struct SDL_Surface;

namespace engine::Text {

enum class Face { Sans, Devanagari, Thai, CjkKR, CjkJP, CjkTC, Count };
// The face a code point is drawn with before coverage fallback; Sans for neutral characters.
Face FaceOf(char32_t cp);
// Which CJK face draws Han characters in a line that has neither kana nor Hangul (by language).
void SetHanFace(Face f);
// Starts looking the font files up (fontconfig's start and matches, tens of milliseconds) on a worker
// thread, so the first text laid out finds them ready; harmless to call again.
void FindFontsInBackground();
// Font file behind a face ("" when fontconfig has none, the text then falls back).
const std::string& FontFile(Face f, bool bold = false);

const TextImage* Layout(const std::vector<TextRun>& runs, const TextStyle& style);
// Width and height a block would take, without keeping it.
Vector2 Measure(const std::vector<TextRun>& runs, const TextStyle& style);

// Pixels of a laid-out block, rasterised on the first call (and again after a release); the cache
// keeps ownership. Layout only measures: a block gets pixels when it is drawn.
SDL_Surface* Pixels(const TextImage* img);
SDL_Texture* Texture(const TextImage* img);

// Ages the cache: pixels of blocks not drawn for a while are released, and the least recently drawn
// beyond the pixel budget (blocks drawn in the frame ending stay whatever their size).
void EndFrame();
void ReleaseTextures();  // the renderer is going away
// Whether a block was laid out with the language names' fonts (TextStyle::nameFonts and every character
// held by them).
bool UsesNameFonts(const TextImage* img);
size_t CacheSize();
// Font faces open now: one per font file, whatever the sizes in use.
size_t FaceCount();
size_t ResidentCount();  // blocks whose pixels are in memory
size_t ResidentBytes();  // the bytes of those pixels
bool IsResident(const TextImage* img);
// Bytes of text pixels kept beyond the current frame's; 0 restores the default (tests).
void SetPixelBudget(size_t bytes);

std::u32string DecodeUtf8(const std::string& s);

}  // namespace engine::Text
