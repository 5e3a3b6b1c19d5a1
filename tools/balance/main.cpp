// balance: plays the built game headless for days of simulated time and reports the progress curve.
//
//   balance [--days N] [--pattern three-20|evening-90|HH:MM+MIN,...] [--seed S] [--assets DIR]
//           [--real-floors] [--csv FILE] [--out FILE]
//
// Exit codes: 0 done (walls or not: the report says), 1 bad arguments, 2 the game did not start.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "balance/Simulator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "scene/SimulationStart.h"

// Turns the command line into one simulation run and its report. The play pattern is parsed before
// the engine is touched, so a bad one ends the run without starting a game. Log silence and
// resource roots are set next, ahead of building the game. The simulator then works on that game
// by reference, and its single report feeds both the text output and the optional CSV.
int main(int argc, char** argv) {
    CLI::App app{"balance: the balancing simulator (plays the game headless for simulated days)"};
    int days = 30;
    std::string pattern_text = "three-20";
    uint64_t seed = 1;
    std::string assets, csv_path, out_path;
    bool real_floors = false;
    app.add_option("--days", days, "Simulated days (1-365)")->check(CLI::Range(1, 365));
    app.add_option("--pattern", pattern_text,
                   "Play pattern: three-20 (20 min at 08:00, 13:00, 20:00), evening-90 (90 min at 19:30) or "
                   "HH:MM+MIN,HH:MM+MIN,...");
    app.add_option("--seed", seed, "Seed of the game's random source");
    app.add_option("--assets", assets, "Folder of the shipped assets (default: the source tree's assets/)");
    app.add_flag(
        "--real-floors", real_floors,
        "Fight dungeon floors for real instead of with the battle model (about a hundred times slower)");
    app.add_option("--csv", csv_path, "Also write the per-day table as CSV to FILE");
    app.add_option("--out", out_path, "Write the report to FILE instead of standard output");
    CLI11_PARSE(app, argc, argv);

    std::string why;
    const auto pattern = Tavrin::balance::PlayPattern::Parse(pattern_text, &why);
    if (!pattern) {
        std::cerr << "balance: --pattern: " << why << "\n";
        return 1;
    }
    engine::Log::SetQuiet(true);
    // An empty --assets falls back to the folder compiled into the tool; the second root is fixed
    // at build time and has no option.
    engine::Resources::SetRoots(assets.empty() ? std::string(TAVRIN_DEFAULT_ASSET_DIR) : assets,
                                TAVRIN_DEFAULT_GEN_DIR);
    // The calendar start is fixed at midnight on a Monday, so runs do not depend on today's date
    // and day one includes the 08:00 session.
    auto game = Tavrin::scene::MakeHomeForSimulation(seed, engine::DateTime::FromCivil(2025, 1, 6, 0, 0, 0));
    if (!game) {
        std::cerr << "balance: the game did not reach its home screen\n";
        return 2;
    }
    Tavrin::balance::SimOptions opt;
    opt.days = days;
    opt.pattern = *pattern;
    opt.real_floors = real_floors;
    // Started after the game is built, so the reported time covers only the simulator. A steady
    // clock cannot jump when the system time is adjusted.
    const auto t0 = std::chrono::steady_clock::now();
    Tavrin::balance::Simulator sim(*game, opt);
    const Tavrin::balance::Report report = sim.Run();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::string text = Tavrin::balance::ReportText(report);
    char speed[128];
    std::snprintf(speed, sizeof speed, "simulated %d days in %.1f s of real time\n", days, wall);
    // Added to the text only, so the CSV carries no timing that changes from run to run.
    text += speed;
    if (out_path.empty()) {
        std::cout << text;
    } else {
        std::ofstream(out_path) << text;
    }
    if (!csv_path.empty()) std::ofstream(csv_path) << Tavrin::balance::ReportCsv(report);
    return 0;
}
