#pragma once
// The content checker behind tools/tablecheck: reads the shipped tables through the game's own
// split and record code and reports every broken invariant and cross-table reference.
#include <string>
#include <vector>

namespace Tavrin::TableCheck {

struct Problem {
    std::string file;  // path of the file as found
    int row = 0;       // 1-based line in the file (the header is line 1); 0 for the whole file
    int column = 0;    // 1-based cell; 0 for the whole row
    std::string message;
};

struct Options {
    // Asset roots searched in order for every file; the first root holding a file wins (so a small
    // fixture folder can stand in front of the shipped assets).
    std::vector<std::string> roots;
    // Optional sprite manifest of the art pipeline: every look's res_name must have sprites in it.
    std::string manifest;
};

std::vector<Problem> Run(const Options& options);

// "file:row:column: message"
std::string Format(const Problem& p);

}  // namespace Tavrin::TableCheck
