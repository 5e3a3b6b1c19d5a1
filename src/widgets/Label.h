#pragma once
// Text labels: UTF-8 with inline colour codes, outline, wrapping, and shrinking to fit their box.
#include <string>
#include <vector>

#include "engine/Object.h"
#include "widgets/Widget.h"

namespace engine {
struct TextRun;
struct TextImage;
}  // namespace engine

namespace widgets {

// One coloured piece of a label's text.
struct ColoredRun {
    std::string utf8;
    engine::Color color;
    bool operator==(const ColoredRun&) const = default;
};

// Splits text at "[RRGGBB]" (switch colour) and "[-]" (back to the previous colour). Anything else in
// brackets is plain text. The alpha of every run is the base colour's.
std::vector<ColoredRun> ParseColorCodes(const std::string& text, engine::Color base);
// The text with every colour code removed.
std::string StripColorCodes(const std::string& text);

class Label : public Widget {
public:
    enum class Overflow {
        ShrinkContent,  // keep the box; smaller font until the text fits
        ClampContent,   // keep the box and the font; clip what does not fit
        ResizeFreely,   // the box follows the text (one line unless it has line feeds)
        ResizeHeight,   // keep the width, wrap, the height follows
    };
    enum class Alignment { Automatic, Left, Center, Right };

    int fontSize = 28;
    bool bold = false;
    // Draw with the language names' own small fonts where they hold every character (the language list).
    bool nameFonts = false;
    bool outline = false;
    engine::Color outlineColor = engine::Color::black();
    Overflow overflow = Overflow::ShrinkContent;
    Alignment alignment = Alignment::Automatic;
    bool multiLine = true;        // wrap at the box width (Shrink/Clamp/ResizeHeight)
    bool supportEncoding = true;  // interpret colour codes
    int minFontSize = 10;

    void SetText(const std::string& t) { text_ = t; }
    const std::string& text() const { return text_; }
    // Size of the text as last laid out, in UI units (an estimate before the first draw).
    engine::Vector2 printedSize() const;
    // Font size used at the last layout (smaller than fontSize when shrunk).
    int printedFontSize() const { return printedFontSize_; }
    // The largest size up to fontSize at which the text fits the box, measured without drawing.
    int FitFontSize() const;

    void Draw(engine::Canvas& canvas, const ScreenRect& rect, float alpha) override;
    // Plain text (no colour codes, no outline) in the tint, moved to the given rectangle.
    void DrawEffect(engine::Canvas& canvas, const ScreenRect& rect, float alpha, engine::Color tint) override;

private:
    engine::Vector2 drawOffset_{};  // screen pixels, while an effect draws
    std::string text_;
    // Last layout.
    std::string laidText_;
    int laidFontSize_ = -1, laidScaledSize_ = -1;
    float laidW_ = -1, laidH_ = -1;
    Overflow laidOverflow_{};
    bool laidOutline_ = false, laidBold_ = false, laidMulti_ = true, laidNameFonts_ = false;
    engine::Color laidColor_{};
    int printedFontSize_ = 0;
    float printedW_ = 0, printedH_ = 0;  // screen pixels at layout scale
    float laidScale_ = 1;
    int wrap_ = 0;
};

// Labels shown side by side (tab captions, a row of buttons) keep one font size: the largest that
// lets every one of them fit its box. Sizes start again from the asked size whenever a text changes.
class LabelSizeGroup : public engine::Component {
public:
    std::vector<Label*> labels;
    // The font size asked for; taken from the first label when left at 0.
    int fontSize = 0;

protected:
    void LateUpdate() override;

private:
    std::vector<std::string> seen_;
    std::vector<float> seenWidths_;
};

}  // namespace widgets
