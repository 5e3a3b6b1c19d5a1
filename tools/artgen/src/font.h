// A hand-drawn 5x7 pixel font for labels, and a chunky rendering of it for the logo and titles.
#pragma once

#include <string>

#include "image.h"

namespace artgen {

// Width in pixels of a text at integer scale (glyphs are 5 wide plus 1 spacing).
int textWidth(const std::string& s, int scale = 1);
// Plain text, top-left at (x, y).
void drawText(Image& img, int x, int y, const std::string& s, Col c, int scale = 1);
// Text with a 1-pixel dark outline (labels on busy backgrounds).
void drawTextOutlined(Image& img, int x, int y, const std::string& s, Col c, Col outline, int scale = 1);
// Big bevelled title letters: each font pixel becomes a cell x cell block with a vertical gradient
// from top to bottom colour, a thick outline and a drop shadow. Returns the image, tightly sized.
Image titleText(const std::string& s, int cell, Col top, Col bottom, Col outline, int outlineW, int shadow);

}  // namespace artgen
