#pragma once
// Sprite metadata from atlas manifests (and loose PNGs), with page pixels loaded on first use.
#include <cstddef>
#include <functional>
#include <string>

#include "engine/Render.h"

struct SDL_Texture;
struct SDL_Surface;

namespace engine::Atlas {

// Reads a manifest: the JSON form ({"format":1,"ppu":..,"pages":[..],"sprites":{path:[page,x,y,w,h,px,py
// (,l,t,r,b)]}}) or the compact binary form artgen writes beside it (docs/art.md). Page files are
// resolved beside the manifest (a page name leaving that folder is refused) and read only when needed. A
// sprite name already known keeps its first definition. Returns false (logged) when the file is missing or
// malformed.
bool Mount(const std::string& manifestPath);
bool IsMounted(const std::string& manifestPath);
// Mounts the atlas manifests under the resource roots (engine::Resources) if not yet mounted; done by
// Resources::LoadSprite on its own, needed only before listing sprites.
void MountResourceRoots();
// A single PNG file as a sprite of its own page (pivot at the bottom centre).
const Sprite* AddImage(const std::string& name, const std::string& pngPath);
// nullptr when the name is unknown.
const Sprite* Find(const std::string& name);
void ForEachSprite(const std::function<void(const Sprite&)>& fn);
size_t SpriteCount();
// Changes whenever sprites are added or forgotten: an index of sprite pointers built at one generation
// is valid while it lasts.
size_t Generation();
int PageCount();
const std::string& PagePath(int page);

// Page pixels. Surface: decoded on demand and kept until a texture is made from it.
SDL_Surface* PageSurface(int page);
// Texture for the current renderer; nullptr (logged once per page) when the page cannot be read.
SDL_Texture* PageTexture(int page);
// Decodes every page now (benchmarks). Returns the number of pages loaded.
int LoadAllPages();
// Starts decoding every page on a worker thread, in page order; a draw that needs a page first takes it
// (or waits for the worker's decode in progress). The window starts this while the intro plays.
void DecodeInBackground();
// The same, started once the next frame has been presented (UploadDecoded), so that the workers do not
// compete with the first frame for the processor.
void DecodeInBackgroundAfterPresent();
// Makes textures of at most `most` pages the worker has decoded (on the drawing thread); the number made.
int UploadDecoded(int most);
// Pages whose pixels are in memory (decoded or uploaded).
size_t ResidentPages();
bool IsPageResident(int page);
// Ends a drawn frame (Render::DrawFrame). A page no draw has wanted for kPageIdleFrames drawn frames
// (the title's once the home screen shows, a dungeon's map after coming home) releases its texture and
// pixels and is decoded again from its file when next drawn; one decoded ahead and never drawn goes
// after kAheadIdleFrames. Checked every 30 drawn frames, never while the background decoders run.
// Returns the number of pages released.
inline constexpr int kPageIdleFrames = 180;
inline constexpr int kAheadIdleFrames = 1800;
int EndFrame();
// Drops every texture (the renderer is going away); surfaces reload from file when needed.
void ReleaseTextures();
// Forgets everything (tests).
void Clear();

}  // namespace engine::Atlas
