// Resources::LoadSprite: the generated atlas first, then loose PNG files under the resource roots.
#include <filesystem>
#include <unordered_map>

#include "engine/Atlas.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Resources.h"

namespace engine {
namespace {

// Manifests are looked for under both roots; remembered per root so a changed root mounts its atlas,
// and mounted again once the atlas has forgotten them (Atlas::Clear).
void MountRootsNow() {
    static std::string mountedAsset, mountedGen, genManifest, assetManifest;
    const std::string& gen = Resources::GenRoot();
    const std::string& asset = Resources::AssetRoot();
    if (gen != mountedGen || (!genManifest.empty() && !Atlas::IsMounted(genManifest))) {
        mountedGen = gen;
        genManifest.clear();
        // The compact manifest loads in a few milliseconds; the JSON one is for people and tools.
        const auto bin = std::filesystem::path(gen) / "atlas" / "manifest.bin";
        const auto m = std::filesystem::path(gen) / "atlas" / "manifest.json";
        std::error_code ec;
        if (!gen.empty() && std::filesystem::exists(bin, ec) && Atlas::Mount(bin.string())) {
            genManifest = bin.string();
        } else if (!gen.empty()) {
            if (std::filesystem::exists(m, ec)) {
                if (Atlas::Mount(m.string())) genManifest = m.string();
            } else {
                Log::Warning("sprites: no generated atlas at {} (build the gen_art target)", m.string());
            }
        }
    }
    if (asset != mountedAsset || (!assetManifest.empty() && !Atlas::IsMounted(assetManifest))) {
        mountedAsset = asset;
        assetManifest.clear();
        const auto m = std::filesystem::path(asset) / "atlas" / "manifest.json";
        std::error_code ec;
        if (!asset.empty() && std::filesystem::exists(m, ec) && Atlas::Mount(m.string()))
            assetManifest = m.string();
    }
}

}  // namespace

void Atlas::MountResourceRoots() {
    MountRootsNow();
}

const Sprite* Resources::LoadSprite(const std::string& path) {
    if (path.empty() || !IsSafePath(path)) return nullptr;
    MountRootsNow();
    if (const Sprite* s = Atlas::Find(path)) return s;
    // Misses are remembered so a missing frame costs one look-up afterwards, not a file probe.
    static std::unordered_map<std::string, bool> probed;
    if (auto it = probed.find(path); it != probed.end() && !it->second) return nullptr;
    const auto file = Locate(path, {".png"});
    const Sprite* s = file ? Atlas::AddImage(path, *file) : nullptr;
    probed[path] = s != nullptr;
    return s;
}

}  // namespace engine
