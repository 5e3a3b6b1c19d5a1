/*
 * Lays out and draws text with inline colour codes, fitting it to its box or the box to it. Draw
 * parses the text into coloured runs, picks a font size when the inputs changed, records them in
 * the laid fields, then places the image by pivot and alignment. DrawEffect reuses Draw with
 * fields swapped for a moment. FitFontSize runs the same size search without drawing, and
 * LabelSizeGroup uses it to give several labels one common size.
 */
#include "widgets/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/Render.h"
#include "engine/Text.h"

namespace widgets {

using engine::Color;

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "[RRGGBB]" at i -> colour; false when it is not one.
bool ReadColorCode(const std::string& s, size_t i, Color& out) {
    // A code is exactly eight characters, so the length test comes first and keeps the reads below
    // inside the string.
    if (i + 8 > s.size() || s[i] != '[' || s[i + 7] != ']') return false;
    int v[6];
    for (int k = 0; k < 6; ++k)
        if ((v[k] = HexDigit(s[i + 1 + k])) < 0) return false;
    // Two hex digits make one channel: "80" is 8 * 16 + 0 = 128, or about 0.5. Alpha stays what
    // the caller put in out.
    out = Color((v[0] * 16 + v[1]) / 255.f, (v[2] * 16 + v[3]) / 255.f, (v[4] * 16 + v[5]) / 255.f, out.a);
    return true;
}
bool IsPopCode(const std::string& s, size_t i) {
    return i + 3 <= s.size() && s.compare(i, 3, "[-]") == 0;
}
}  // namespace

// Colours nest on a stack: "a[FF0000]b[-]c" gives a in the base colour, b in red and c in the base
// again. A bracket that starts no valid code stays in the text as an ordinary character.
std::vector<ColoredRun> ParseColorCodes(const std::string& text, Color base) {
    std::vector<ColoredRun> runs;
    std::vector<Color> stack{base};
    std::string cur;
    auto flush = [&] {
        if (!cur.empty()) {
            // Neighbours of equal colour join into one run, so "a[-]b" comes out as the single run
            // "ab".
            if (!runs.empty() && runs.back().color == stack.back())
                runs.back().utf8 += cur;
            else
                runs.push_back({cur, stack.back()});
            cur.clear();
        }
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '[') {
            Color c = base;
            if (ReadColorCode(text, i, c)) {
                flush();
                stack.push_back(c);
                i += 8;
                continue;
            }
            if (IsPopCode(text, i)) {
                flush();
                // The base colour never leaves the stack, so surplus [-] codes are swallowed
                // without effect and stack.back() stays valid.
                if (stack.size() > 1) stack.pop_back();
                i += 3;
                continue;
            }
        }
        cur += text[i++];
    }
    flush();
    return runs;
}

std::string StripColorCodes(const std::string& text) {
    std::string out;
    for (const auto& r : ParseColorCodes(text, Color::white())) out += r.utf8;
    return out;
}

engine::Vector2 Label::printedSize() const {
    // Layout works in screen pixels; dividing by the scale it used gives UI units again.
    if (laidFontSize_ >= 0) return {printedW_ / laidScale_, printedH_ / laidScale_};
    // Before the first layout: a rough guess from the number of code points.
    size_t cps = 0;
    // UTF-8 continuation bytes have the top bits 10 and are skipped, so a two-byte letter counts
    // once. Ten letters at size 20 give a guess of 110 by 24.
    for (unsigned char c : StripColorCodes(text_))
        if ((c & 0xC0) != 0x80) ++cps;
    return {static_cast<float>(cps) * fontSize * 0.55f, static_cast<float>(fontSize) * 1.2f};
}

void Label::Draw(engine::Canvas& canvas, const ScreenRect& rect, float alpha) {
    if (text_.empty()) return;
    engine::Vector3 ls = transform()->lossyScale();
    // A scale near zero is replaced by 1, because sizes are divided by it further down.
    float scale = std::fabs(ls.y) > 1e-4f ? std::fabs(ls.y) : 1.f;

    std::vector<engine::TextRun> runs;
    if (supportEncoding) {
        // Runs carry full opacity; the fade is applied once, through the alpha handed to DrawText.
        for (auto& r : ParseColorCodes(text_, Color(color.r, color.g, color.b, 1)))
            runs.push_back({r.utf8, r.color});
    } else {
        runs.push_back({text_, Color(color.r, color.g, color.b, 1)});
    }

    engine::TextStyle style;
    style.bold = bold;
    style.nameFonts = nameFonts;
    style.outline = outline;
    style.outlineColor = outlineColor;
    engine::Vector2 po = PivotOffset(pivot);
    Alignment al = alignment;
    // Automatic follows the pivot: a pivot on the left edge aligns left, one on the right edge
    // aligns right, and anything between centres.
    if (al == Alignment::Automatic)
        al = po.x < 0.25f ? Alignment::Left : po.x > 0.75f ? Alignment::Right : Alignment::Center;
    style.align = al == Alignment::Left ? 0 : al == Alignment::Right ? 2 : 1;

    bool relayout = laidText_ != text_ || laidFontSize_ != fontSize || laidW_ != width || laidH_ != height ||
                    laidOverflow_ != overflow || laidOutline_ != outline || laidBold_ != bold ||
                    laidNameFonts_ != nameFonts || laidMulti_ != multiLine || laidScale_ != scale ||
                    !(laidColor_ == color);
    const engine::TextImage* img = nullptr;
    float boxW = width * scale, boxH = height * scale;
    bool wraps = multiLine && overflow != Overflow::ResizeFreely;
    // Zero means no wrapping here, so a wrapping label narrower than one pixel still asks for a
    // width of 1.
    int wrap = wraps ? std::max(1, static_cast<int>(std::floor(boxW))) : 0;
    auto layoutAt = [&](int size) {
        style.size = std::max(1, static_cast<int>(std::lround(size * scale)));
        style.wrapWidth = wrap;
        return canvas.LayoutText(runs, style);
    };
    if (relayout) {
        int size = fontSize;
        img = layoutAt(size);
        // Half a pixel of tolerance keeps rounding from shrinking text that really fits.
        if (overflow == Overflow::ShrinkContent && img && !(img->w <= boxW + 0.5f && img->h <= boxH + 0.5f)) {
            // Largest size that fits, searched between the minimum and the asked size by measuring only:
            // the sizes tried are neither drawn nor kept.
            auto fits = [&](int tried) {
                style.size = std::max(1, static_cast<int>(std::lround(tried * scale)));
                style.wrapWidth = wrap;
                const engine::Vector2 m = engine::Text::Measure(runs, style);
                return m.x <= boxW + 0.5f && m.y <= boxH + 0.5f;
            };
            // With a minimum of 10 and 20 asked, 14 is tried first, then 17 if it fits or 11 if
            // not. If nothing fits, best stays at the minimum; if the minimum is not below the
            // asked size, the loop does not run and the asked size stands.
            int lo = std::min(minFontSize, fontSize), hi = fontSize - 1, best = lo;
            while (lo <= hi) {
                int mid = (lo + hi) / 2;
                if (fits(mid))
                    best = mid, lo = mid + 1;
                else
                    hi = mid - 1;
            }
            size = best;
            // The search only measured and left its last tried size in style, so the chosen size
            // needs a layout of its own.
            img = layoutAt(size);
        }
        laidText_ = text_;
        laidFontSize_ = fontSize;
        laidW_ = width;
        laidH_ = height;
        laidOverflow_ = overflow;
        laidOutline_ = outline;
        laidBold_ = bold;
        laidNameFonts_ = nameFonts;
        laidMulti_ = multiLine;
        laidScale_ = scale;
        laidColor_ = color;
        printedFontSize_ = size;
        wrap_ = wrap;
        printedW_ = img ? static_cast<float>(img->w) : 0;
        printedH_ = img ? static_cast<float>(img->h) : 0;
        // The new box is recorded as laid out too; otherwise the label's own resize would look
        // like a change on the next draw.
        if (overflow == Overflow::ResizeFreely) {
            width = printedW_ / scale;
            height = printedH_ / scale;
            laidW_ = width;
            laidH_ = height;
        } else if (overflow == Overflow::ResizeHeight) {
            height = printedH_ / scale;
            laidH_ = height;
        }
    } else {
        // Nothing changed, so the size found earlier is reused and the search is skipped.
        img = layoutAt(printedFontSize_);
    }
    if (!img) return;

    // The rectangle may have changed with a resize above.
    ScreenRect box = ScreenRectangle();
    (void)rect;
    float x = box.x;
    if (style.align == 1)
        x = box.x + (box.w - img->w) * 0.5f;
    else if (style.align == 2)
        x = box.x + box.w - img->w;
    // Screen y grows downwards: a top pivot starts the text at box.y, a bottom pivot ends it at
    // the lower edge, and others centre it.
    float y = po.y > 0.75f ? box.y : po.y < 0.25f ? box.y + box.h - img->h : box.y + (box.h - img->h) * 0.5f;
    bool clamp = overflow == Overflow::ClampContent && (img->w > box.w + 0.5f || img->h > box.h + 0.5f);
    if (clamp) {
        ScreenRect c = box;
        // The panel's clip is intersected in, so the label's own clip cannot reveal text outside
        // the panel.
        if (Panel* p = panel()) c = c.Intersect(p->FinalClip());
        canvas.PushClip({c.x, c.y, c.w, c.h});
    }
    // Whole pixel positions keep the glyphs sharp.
    canvas.DrawText(img, std::round(x + drawOffset_.x), std::round(y + drawOffset_.y), alpha);
    if (clamp) canvas.PopClip();
}

void Label::DrawEffect(engine::Canvas& canvas, const ScreenRect& rect, float alpha, engine::Color tint) {
    const std::string ownText = text_;
    const bool ownEncoding = supportEncoding, ownOutline = outline;
    const engine::Color ownColor = color;
    ScreenRect box = ScreenRectangle();
    // Codes are stripped while encoding is still on, so that the whole effect takes the single
    // tint.
    text_ = supportEncoding ? StripColorCodes(text_) : text_;
    supportEncoding = false;
    outline = false;
    color = {tint.r, tint.g, tint.b, ownColor.a};
    // Draw places text by ScreenRectangle and ignores rect, so the shift between the two has to
    // travel in drawOffset_.
    drawOffset_ = {rect.x - box.x, rect.y - box.y};
    Draw(canvas, rect, alpha);
    drawOffset_ = {};
    text_ = ownText;
    supportEncoding = ownEncoding;
    outline = ownOutline;
    color = ownColor;
}

// Returns the largest size up to fontSize that fits the current box, or the lower bound of the
// search if none does. Its limits and tolerance match those in Draw; change them together, or a
// size judged to fit here may be shrunk there.
int Label::FitFontSize() const {
    if (text_.empty()) return fontSize;
    engine::Vector3 ls = transform()->lossyScale();
    const float scale = std::fabs(ls.y) > 1e-4f ? std::fabs(ls.y) : 1.f;
    std::vector<engine::TextRun> runs;
    if (supportEncoding) {
        for (auto& r : ParseColorCodes(text_, Color(color.r, color.g, color.b, 1)))
            runs.push_back({r.utf8, r.color});
    } else {
        runs.push_back({text_, Color(color.r, color.g, color.b, 1)});
    }
    engine::TextStyle style;
    style.bold = bold;
    style.nameFonts = nameFonts;
    style.outline = outline;
    const float boxW = width * scale, boxH = height * scale;
    const bool wraps = multiLine && overflow != Overflow::ResizeFreely;
    style.wrapWidth = wraps ? std::max(1, static_cast<int>(std::floor(boxW))) : 0;
    auto fits = [&](int size) {
        style.size = std::max(1, static_cast<int>(std::lround(size * scale)));
        engine::Vector2 m = engine::Text::Measure(runs, style);
        return m.x <= boxW + 0.5f && m.y <= boxH + 0.5f;
    };
    if (fits(fontSize)) return fontSize;
    int lo = std::min(minFontSize, fontSize), hi = fontSize - 1, best = lo;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (fits(mid))
            best = mid, lo = mid + 1;
        else
            hi = mid - 1;
    }
    return best;
}

// Measured again whenever a text or a box changes (a language switch relabels every caption).
void LabelSizeGroup::LateUpdate() {
    if (labels.empty()) return;
    if (fontSize <= 0) fontSize = labels.front()->fontSize;
    // Most frames nothing changed: compare in place before copying anything.
    if (seen_.size() == labels.size() && seenWidths_.size() == labels.size()) {
        bool same = true;
        for (size_t i = 0; same && i < labels.size(); ++i) {
            const Label* l = labels[i];
            // An empty slot compares as empty text of width 0, the same values stored for it
            // below.
            same = (l ? l->text() == seen_[i] : seen_[i].empty()) && (l ? l->width : 0.f) == seenWidths_[i];
        }
        if (same) return;
    }
    std::vector<std::string> texts;
    std::vector<float> widths;
    for (Label* l : labels) {
        texts.push_back(l ? l->text() : std::string());
        widths.push_back(l ? l->width : 0.f);
    }
    if (texts == seen_ && widths == seenWidths_) return;
    seen_ = std::move(texts);
    seenWidths_ = std::move(widths);
    int shared = fontSize;
    for (Label* l : labels) {
        // Empty labels do not limit the size, yet they receive the shared one at the end.
        if (!l || l->text().empty()) continue;
        // Each label is measured from the full group size; starting from the last shared size, the
        // group could shrink but never grow back. Fits of 30, 24 and 27 give 24 for all.
        l->fontSize = fontSize;
        shared = std::min(shared, l->FitFontSize());
    }
    for (Label* l : labels)
        if (l) l->fontSize = shared;
}

}  // namespace widgets
