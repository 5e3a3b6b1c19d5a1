// Packs sprites into RGBA pages and writes the manifest the game's resource loader reads.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "image.h"

namespace artgen {

struct SliceBorder {
    int l = 0, t = 0, r = 0, b = 0;
};

class Atlas {
public:
    // Adds a sprite under its resource path. Transparent margins are cropped unless crop is false; the
    // pivot is given in the uncropped image. Identical pictures share one packed rectangle.
    void add(const std::string& path, const Image& img, int pivotX, int pivotY, bool crop = true,
             const SliceBorder* slice = nullptr);
    bool has(const std::string& path) const { return entries_.count(path) != 0; }
    size_t size() const { return entries_.size(); }
    size_t uniqueImages() const { return images_.size(); }
    // Packs and writes page0.png.. and manifest.json into dir. Returns false on an I/O error.
    bool write(const std::string& dir, std::string& err, int pageSize = 2048);
    // The stored picture and pivot of a path (for the contact sheet).
    const Image* image(const std::string& path, int* px = nullptr, int* py = nullptr) const;

private:
    struct Entry {
        int image = -1;
        int px = 0, py = 0;
        bool sliced = false;
        SliceBorder slice;
    };
    std::map<std::string, Entry> entries_;
    std::vector<Image> images_;
    std::map<uint64_t, std::vector<int>> byHash_;
};

}  // namespace artgen
