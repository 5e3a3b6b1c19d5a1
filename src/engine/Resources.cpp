/*
 * Resolves resource paths given without extension to files under the asset and generated roots,
 * and caches the text it loads. A lookup passes the path check, then cached folder listings, and
 * only a name found there is probed on disk. Roots, texts and listings live in one process-wide
 * state, so a file added to a folder already listed stays unseen until SetRoots or ClearCache
 * drops the listings.
 */
#include "engine/Resources.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
struct ResourceState {
    std::string assetRoot = TAVRIN_DEFAULT_ASSET_DIR;
    std::string genRoot = TAVRIN_DEFAULT_GEN_DIR;
    std::map<std::string, std::string> texts;
    // The names in each folder looked in, read once: a missing frame or table is then a look-up, not a
    // file probe per root and extension (the frame lists alone ask for thousands that do not exist).
    std::mutex foldersMutex;
    std::unordered_map<std::string, std::unordered_set<std::string>> folders;
};
ResourceState& R() {
    static ResourceState r;
    return r;
}

// Control characters shown as \xNN so a refused name cannot garble the log.
std::string Printable(const std::string& s) {
    std::string out;
    // Unsigned, so bytes of 0x80 and up do not compare below 0x20: UTF-8 text passes unchanged
    // while a newline becomes \x0A.
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool InFolder(const std::string& dir, const std::string& name) {
    auto& r = R();
    std::lock_guard lock(r.foldersMutex);
    auto it = r.folders.find(dir);
    if (it == r.folders.end()) {
        std::unordered_set<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator d(dir, ec), end; !ec && d != end; d.increment(ec))
            names.insert(d->path().filename().string());
        // A folder that is absent or cannot be read is stored as an empty set, so later questions
        // about it are answered without going back to the disk.
        it = r.folders.emplace(dir, std::move(names)).first;
    }
    return it->second.count(name) != 0;
}

void ForgetFolders() {
    std::lock_guard lock(R().foldersMutex);
    R().folders.clear();
}

bool CheckPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string_view seg(path.data() + start, (slash == std::string::npos ? path.size() : slash) - start);
        // Judged segment by segment: "a..b/c" passes, while "a/../b" and "a//b" are refused.
        if (seg.empty() || seg == "." || seg == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    for (unsigned char c : path)
        if (c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}
}  // namespace

void Resources::SetRoots(std::string assetRoot, std::string genRoot) {
    R().assetRoot = std::move(assetRoot);
    R().genRoot = std::move(genRoot);
    // Texts are keyed by resource path alone, so those read under the old roots would otherwise
    // answer for the new ones.
    R().texts.clear();
    ForgetFolders();
}

const std::string& Resources::AssetRoot() {
    return R().assetRoot;
}
const std::string& Resources::GenRoot() {
    return R().genRoot;
}

bool Resources::IsSafePath(const std::string& path) {
    if (CheckPath(path)) return true;
    Log::Error("resource path refused: \"{}\"", Printable(path));
    return false;
}

bool Resources::IsSafeName(const std::string& name) {
    if (!name.empty() && name.find('/') == std::string::npos && CheckPath(name)) return true;
    Log::Error("resource name refused: \"{}\"", Printable(name));
    return false;
}

std::optional<std::string> Resources::Locate(const std::string& path, const std::vector<std::string>& exts) {
    if (!IsSafePath(path)) return std::nullopt;
    // Root order outranks extension order: a .txt under the asset root wins over a .json under the
    // generated one.
    for (const std::string* root : {&R().assetRoot, &R().genRoot}) {
        if (root->empty()) continue;
        // Plain strings: a safe path has no "." or ".." segment and no backslash, so the folder is
        // everything before the last slash.
        std::string full = *root;
        if (full.back() != '/') full += '/';
        full += path;
        const size_t slash = full.rfind('/');
        // With root "gen" and path "Character/Idle/Hero", dir is "gen/Character/Idle" and name is
        // "Hero". The root always contributes a slash, so rfind cannot fail.
        const std::string dir = full.substr(0, slash);
        std::string name = full.substr(slash + 1);
        const size_t stem = name.size();
        for (const std::string& ext : exts) {
            // Cuts off the extension tried before, so "Hero.json" becomes "Hero" again and then
            // "Hero.csv".
            name.resize(stem);
            name += ext;
            if (!InFolder(dir, name)) continue;
            std::string file = dir + '/' + name;
            std::error_code ec;
            // The listing also holds subfolder names and may be older than the disk, so the match
            // is confirmed here; otherwise the next extension is tried.
            if (fs::is_regular_file(file, ec)) return file;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto& cache = R().texts;
    // Can run ahead of the path check because only paths that passed it are ever stored. Misses
    // are not stored, so each repeated request for a missing text logs again.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    if (!IsSafePath(path)) return std::nullopt;
    auto file = Locate(path, {".json", ".csv", ".txt", ".xml", ""});
    if (!file) {
        Log::Warning("text asset not found: {}", path);
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        Log::Error("cannot read text asset {}", *file);
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string text = std::move(ss).str();
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // editors like to add a byte-order mark
    return cache.emplace(path, std::move(text)).first->second;
}

void Resources::ClearCache() {
    R().texts.clear();
    ForgetFolders();
}

}  // namespace engine
