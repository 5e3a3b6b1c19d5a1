#pragma once
// Loading of shipped and generated assets by resource path without extension
// ("_Data/Json/JsonCSVDataPath", "Character/Front/Idle/HeroKnight01_Front_Idle_ani001").
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Sprite;     // engine/Render.h
struct AudioClip;  // engine/Audio.h

class Resources {
public:
    // Roots searched in order: the asset root (shipped content), then the generated-asset root.
    static void SetRoots(std::string assetRoot, std::string genRoot);
    static const std::string& AssetRoot();
    static const std::string& GenRoot();

    // A path built from outside content must not escape the roots: no "..", no absolute path, no
    // backslash, no empty segment. Refused paths are logged.
    static bool IsSafePath(const std::string& path);
    // One name that goes into a path (a file or folder name from a table cell): no separator, no "..".
    static bool IsSafeName(const std::string& name);

    // Text asset: tries .json, .csv, .txt, .xml, then the bare name. nullopt (logged) when missing
    // or unsafe. Loaded text is cached for the process lifetime.
    static std::optional<std::string> LoadText(const std::string& path);
    // Full file path of an asset with one of the given extensions, if it exists.
    static std::optional<std::string> Locate(const std::string& path, const std::vector<std::string>& exts);

    // Sprite from the generated atlas (or a loose PNG); nullptr when missing. Owned by the renderer's
    // sprite cache, valid for the process lifetime.
    static const Sprite* LoadSprite(const std::string& path);
    // Audio clip; nullptr when missing.
    static const AudioClip* LoadAudio(const std::string& path);

    // Forgets loaded text and the folder listings that answer misses: call it after changing files
    // under the roots.
    static void ClearCache();
};

}  // namespace engine
