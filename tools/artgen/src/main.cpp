// artgen: draws every sprite of the game procedurally and packs them into atlas pages with a manifest.
//   artgen --assets DIR --out DIR [--contact-sheet FILE.png]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "generate.h"

using namespace artgen;

// Parses the options, builds the atlas once and then writes the requested outputs from it, so
// several output options can share one run. The exit status is 2 for a bad command line, 1 when an
// output cannot be written and 0 otherwise, including after the help text.
int main(int argc, char** argv) {
    std::string assets = "assets", out, sheet, stripName, stripOut, spritePath, spriteOut;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the word after the current option by stepping i, which the loop then moves past.
        // An option with two values calls it twice, so --sprite reads the sprite path first and
        // the file second. It ends the program with status 2 when no word is left.
        auto need = [&](std::string& dst) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "artgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            dst = argv[++i];
        };
        if (a == "--assets") need(assets);
        else if (a == "--out") need(out);
        else if (a == "--contact-sheet") need(sheet);
        else if (a == "--sprite") {
            need(spritePath);
            need(spriteOut);
        } else if (a == "--frames") {
            need(stripName);
            need(stripOut);
        }
        else if (a == "--help" || a == "-h") {
            std::printf("usage: artgen --assets DIR --out DIR [--contact-sheet FILE.png] [--frames RES_NAME FILE.png] [--sprite PATH FILE.png]\n");
            return 0;
        } else {
            std::fprintf(stderr, "artgen: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (out.empty() && sheet.empty() && stripOut.empty() && spriteOut.empty()) {
        std::fprintf(stderr, "artgen: give --out DIR and/or --contact-sheet FILE\n");
        return 2;
    }
    Tables t = loadTables(assets);
    for (auto& w : t.warnings) std::fprintf(stderr, "artgen: warning: %s\n", w.c_str());
    if (t.looks.empty()) std::fprintf(stderr, "artgen: warning: no looks in the resource table, drawing shared art only\n");
    Atlas atlas;
    addUnits(atlas, t);
    addProps(atlas, t);
    addUiSkin(atlas);
    addBackdrops(atlas, t);
    if (!out.empty()) {
        std::string err;
        if (!atlas.write(out, err)) {
            std::fprintf(stderr, "artgen: error: %s\n", err.c_str());
            return 1;
        }
        std::printf("artgen: %zu sprites (%zu distinct pictures) from %zu looks into %s\n", atlas.size(),
                    atlas.uniqueImages(), t.looks.size(), out.c_str());
    }
    if (!sheet.empty()) {
        std::filesystem::path p(sheet);
        // A bare file name such as sheet.png has no parent path, so directories are created only
        // when the path names one.
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        if (!writePng(sheet, contactSheet(atlas, t))) {
            std::fprintf(stderr, "artgen: error: cannot write %s\n", sheet.c_str());
            return 1;
        }
    }
    if (!stripOut.empty() && !writePng(stripOut, frameStrip(atlas, t, stripName))) {
        std::fprintf(stderr, "artgen: error: cannot write %s\n", stripOut.c_str());
        return 1;
    }
    if (!spriteOut.empty()) {
        // The lookup can give null, and the test below puts an unknown sprite path and a failed
        // write under one message and status.
        const Image* im = atlas.image(spritePath);
        if (!im || !writePng(spriteOut, *im)) {
            std::fprintf(stderr, "artgen: error: no sprite %s or cannot write %s\n", spritePath.c_str(), spriteOut.c_str());
            return 1;
        }
    }
    return 0;
}
