// tablecheck: validates the game's tables, path lists, tuning values and spawner layouts.
//
//   tablecheck [--assets DIR]... [--manifest FILE]
//
// Prints one line per problem as "file:row:column: message" and exits 1 when there is any.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "engine/Log.h"
#include "tables/TableCheck.h"

int main(int argc, char** argv) {
    CLI::App app{"Checks the game's tables against their invariants and cross-references"};
    Tavrin::TableCheck::Options opt;
    app.add_option("--assets", opt.roots,
                   "asset root; repeat to stack roots, the first holding a file wins (default: the shipped assets)");
    app.add_option("--manifest", opt.manifest, "sprite manifest: every look must have frames in it");
    CLI11_PARSE(app, argc, argv);
    if (opt.roots.empty()) opt.roots.push_back(TAVRIN_DEFAULT_ASSET_DIR);

    engine::Log::SetQuiet(true);
    const auto problems = Tavrin::TableCheck::Run(opt);
    for (const auto& p : problems) std::printf("%s\n", Tavrin::TableCheck::Format(p).c_str());
    if (!problems.empty()) {
        std::fprintf(stderr, "tablecheck: %zu problem(s)\n", problems.size());
        return 1;
    }
    return 0;
}
