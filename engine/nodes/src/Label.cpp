/*
 * Lays out a text as one Letter per code point and draws the letters as quads from the font atlas.
 * Changes to the text or its layout settings go through relayout, which shapes each paragraph,
 * breaks it into lines, aligns them and stores a rectangle per letter in label space. Drawing only
 * reads that result, one batch per atlas page. getLetter turns a letter into a child node that
 * draws itself, and the label's own text pass then skips it. The atlas works in pixels; dividing
 * by scaleFactor gives design units.
 */
#include "eng/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/Renderer.h"
#include "eng/Utf8.h"

namespace eng {

namespace {

constexpr const char* kFontFolder = "fonts/";
constexpr char32_t kLineBreak = U'\n';
constexpr char32_t kFirstPrintable = 0x20;

// Says once per font why its labels cannot be made: a screen whose font is missing loses every
// label, and the terminal is the only place that can tell.
void reportFontOnce(const char* what, const std::string& font) {
    static std::set<std::string> reported;  // main thread only, like every label
    if (reported.insert(font).second) std::fprintf(stderr, "label: %s \"%s\"; its labels are not shown\n", what, font.c_str());
}

// Text without these spaces counts as one long word, which breakLines cuts letter by letter.
bool isBreakSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }
// A tab is both a break space and a control character: it separates words but has no glyph and no
// advance.
bool isControl(char32_t c) { return c < kFirstPrintable || c == 0x7F; }

// Rounds down, and 255 leaves the value as it is: 128 scaled by 128 gives 64.
std::uint8_t scaleByte(int value, int by) { return static_cast<std::uint8_t>(value * by / 255); }

// The vertex colour of glyphs of `base` under a node that shows `tint` at `opacity`, premultiplied.
Color4B premultiplied(const Color4B& base, const Color3B& tint, std::uint8_t opacity) {
    // Alpha comes first because the colour channels are multiplied by it. A red of 200 under a
    // tint of 128 gives 100; with a base alpha of 255 and an opacity of 128 it ends as 50.
    const std::uint8_t alpha = scaleByte(base.a, opacity);
    return {scaleByte(scaleByte(base.r, tint.r), alpha), scaleByte(scaleByte(base.g, tint.g), alpha),
            scaleByte(scaleByte(base.b, tint.b), alpha), alpha};
}

struct LineRange {
    // Half-open and counted from the paragraph's start, not the text's; begin equal to end is an
    // empty line.
    std::size_t begin, end;  // letters of the paragraph placed on the line
};

// Breaks one paragraph into lines no wider than `wrapWidth` (0 for no limit). Spaces at which a
// line breaks belong to no line. `pen` holds the running sum of advances (pen[i] before letter i).
std::vector<LineRange> breakLines(const std::u32string& codes, const std::vector<float>& pen, float kerning,
                                  float wrapWidth) {
    const std::size_t count = codes.size();
    // Kerning counts between letters only: three letters of 10 with kerning 2 measure 34. The test
    // for an empty range also keeps b - a - 1 from wrapping around.
    auto width = [&](std::size_t a, std::size_t b) {
        return b > a ? pen[b] - pen[a] + kerning * static_cast<float>(b - a - 1) : 0.0f;
    };
    std::vector<LineRange> lines;
    if (wrapWidth <= 0) {
        lines.push_back({0, count});
        return lines;
    }
    // The line being built is [begin, end), and i is the next unread letter. Each pass takes a run
    // of spaces and the word after it. With advances of 10 and a limit of 25, "ab cd" gives {0, 2}
    // and {3, 5}, and the space at 2 is in neither.
    std::size_t begin = 0, end = 0, i = 0;
    while (i < count) {
        std::size_t wordStart = i;
        while (wordStart < count && isBreakSpace(codes[wordStart])) ++wordStart;
        std::size_t wordEnd = wordStart;
        while (wordEnd < count && !isBreakSpace(codes[wordEnd])) ++wordEnd;
        if (width(begin, wordEnd) <= wrapWidth) {
            end = wordEnd;
        } else if (wordStart == wordEnd) {
            // Trailing spaces that do not fit are simply left out of the line.
        } else {
            if (end > begin || i > begin) {
                lines.push_back({begin, end});
                begin = end = wordStart;
            }
            // A word wider than the whole line is cut where it overflows, one letter at least per line.
            for (std::size_t c = wordStart; c < wordEnd; ++c) {
                // Testing c > begin lets a letter wider than the limit still take a line, so the
                // cutting always moves on. With advances of 10 and a limit of 25, "abcd" becomes
                // {0, 2} and {2, 4}.
                if (c > begin && width(begin, c + 1) > wrapWidth) {
                    lines.push_back({begin, c});
                    begin = c;
                }
                end = c + 1;
            }
        }
        i = wordEnd;
    }
    // Added even when empty, so a blank paragraph still takes up a line.
    lines.push_back({begin, end});
    return lines;
}

}  // namespace

// The quad fills the node's own content size, and the tint and opacity are the node's displayed
// ones. A node whose label is gone, or no longer has its letter, has a null owner and draws
// nothing.
void LabelLetter::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!owner || index >= owner->letters.size()) return;
    const auto& letter = owner->letters[index];
    if (!owner->hasPicture(letter)) return;
    const Color4B color = premultiplied(owner->textColor, displayedColor, displayedOpacity);
    const Quad quad = owner->letterQuad(letter, Rect(Vec2::ZERO, contentSize), nodeToWorld, color);
    const AtlasGlyph& glyph = owner->atlas->getGlyph(letter.glyphIndex);
    renderer.drawQuads(owner->atlas->getPage(glyph.page), &quad, 1, BlendFunc::PREMULTIPLIED);
}

Label* Label::create(const std::string& text, const std::string& fontName, float size) {
    return createAutoreleased<Label>(text, fontName, size);
}

bool Label::init(const std::string& initialText, const std::string& fontName, float size) {
    // Writing !(size > 0) also turns away NaN, and the empty name must be refused before front()
    // is called below.
    if (!Node::init() || !(size > 0) || !std::isfinite(size) || fontName.empty()) return false;
    const std::string name = fontName.front() == '/' ? fontName : kFontFolder + fontName;
    const std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        reportFontOnce("no font", name);
        return false;
    }
    scaleFactor = Director::getInstance()->getContentScaleFactor();
    if (!(scaleFactor > 0)) scaleFactor = 1;
    // Glyphs are rendered at screen size: a size of 20 under the factor 1.35 asks for 27 pixels.
    // The lower bound matters because the atlas refuses a pixel size of 0.
    const int pixels = std::max(1, static_cast<int>(std::lround(size * scaleFactor)));
    atlas = FontAtlas::getOrCreate(path, pixels);
    if (!atlas) {
        reportFontOnce("cannot load the font", path);
        return false;
    }
    fontSize = size;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Letter nodes are children: they follow the label's fades and tints.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    text = initialText;
    relayout();
    return true;
}

// A letter node may be held elsewhere and outlive the label, so its pointer back is cleared.
Label::~Label() {
    for (auto& letter : letters)
        if (letter.node) letter.node->owner = nullptr;
}

void Label::setString(const std::string& value) {
    if (value == text) return;
    text = value;
    relayout();
}

void Label::setAdditionalKerning(float value) {
    if (value == additionalKerning) return;
    additionalKerning = value;
    relayout();
}

void Label::setLineSpacing(float value) {
    if (value == lineSpacing) return;
    lineSpacing = value;
    relayout();
}

float Label::getLineHeight() const { return atlas->getLineHeight() / scaleFactor; }

void Label::setHorizontalAlignment(TextHAlignment value) {
    if (value == hAlignment) return;
    hAlignment = value;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment value) {
    if (value == vAlignment) return;
    vAlignment = value;
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlignment = h;
    vAlignment = v;
    relayout();
}

// Zero, or a negative value raised to zero, leaves that side to follow the text.
void Label::setDimensions(float width, float height) {
    dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    relayout();
}

// Only limits wrapping; the content size still follows the widest line. A width set by
// setDimensions takes precedence.
void Label::setMaxLineWidth(float width) {
    maxLineWidth = std::max(0.0f, width);
    relayout();
}

// Needs no relayout: draw reads these values each time, and the content size takes no account of
// the shadow.
void Label::enableShadow(const Color4B& color, const Size& offset) {
    hasShadow = true;
    shadowColor = color;
    shadowOffset = offset;
}

void Label::relayout() {
    const std::u32string codes = decodeUtf8(text);
    std::vector<RefPtr<LabelLetter>> oldNodes;
    oldNodes.reserve(letters.size());
    // Letter nodes are set aside by index, so that a letter at the same index can take its node
    // back at the end.
    for (auto& letter : letters) oldNodes.push_back(std::move(letter.node));
    letters.assign(codes.size(), Letter{});
    for (std::size_t i = 0; i < codes.size(); ++i) letters[i].code = codes[i];

    const float wrapWidth = dimensions.width > 0 ? dimensions.width : maxLineWidth;
    struct PlacedLine {
        std::size_t first;  // index in the text of the paragraph's first letter
        LineRange range;
        float width;
    };
    std::vector<PlacedLine> lines;
    std::vector<float> offsetsX(codes.size(), 0.0f), offsetsY(codes.size(), 0.0f), penX(codes.size(), 0.0f);

    std::size_t start = 0;
    while (start < codes.size()) {
        std::size_t stop = start;
        while (stop < codes.size() && codes[stop] != kLineBreak) ++stop;
        const std::u32string paragraph(codes.begin() + static_cast<std::ptrdiff_t>(start),
                                       codes.begin() + static_cast<std::ptrdiff_t>(stop));
        std::vector<float> advance(paragraph.size(), 0.0f);
        std::vector<bool> hasGlyph(paragraph.size(), false);
        for (const ShapedGlyph& glyph : atlas->shape(paragraph)) {
            // The cluster is the index in the paragraph of the letter the glyph came from. Control
            // characters are skipped and keep an advance of zero.
            if (glyph.cluster >= paragraph.size() || isControl(paragraph[glyph.cluster])) continue;
            Letter& letter = letters[start + glyph.cluster];
            // A letter shows the first glyph of its cluster; further ones only add their advance.
            if (!hasGlyph[glyph.cluster]) {
                letter.glyphIndex = glyph.glyphIndex;
                offsetsX[start + glyph.cluster] = glyph.offset.x / scaleFactor;
                offsetsY[start + glyph.cluster] = glyph.offset.y / scaleFactor;
                hasGlyph[glyph.cluster] = true;
            }
            advance[glyph.cluster] += glyph.advance / scaleFactor;
        }
        // One entry more than there are letters, because breakLines reads pen[count] for the end
        // of the last word.
        std::vector<float> pen(paragraph.size() + 1, 0.0f);
        for (std::size_t i = 0; i < paragraph.size(); ++i) pen[i + 1] = pen[i] + advance[i];
        for (const LineRange& range : breakLines(paragraph, pen, additionalKerning, wrapWidth)) {
            float x = 0;
            for (std::size_t i = range.begin; i < range.end; ++i) {
                penX[start + i] = x;
                letters[start + i].placed = true;
                x += advance[i] + additionalKerning;
            }
            // Takes off the kerning added after the last letter, so the width agrees with the one
            // breakLines measured.
            const float lineWidth = range.end > range.begin ? x - additionalKerning : 0.0f;
            lines.push_back({start, range, lineWidth});
        }
        // Steps over the line break, which is never placed on a line.
        start = stop + 1;
        // A text that ends with a line break ends with an empty line.
        if (stop + 1 == codes.size()) lines.push_back({codes.size(), {0, 0}, 0.0f});
    }

    lineCount = lines.size();
    float widest = 0;
    for (const auto& line : lines) widest = std::max(widest, line.width);
    const float lineHeight = getLineHeight();
    // Spacing goes between lines only: three lines of 20 with spacing 4 make 68. An empty text has
    // no lines and no height.
    const float textHeight =
        lines.empty() ? 0.0f : lineHeight * static_cast<float>(lines.size()) + lineSpacing * static_cast<float>(lines.size() - 1);
    const Size size(dimensions.width > 0 ? dimensions.width : widest, dimensions.height > 0 ? dimensions.height : textHeight);
    // y runs upward, so the block hangs from its top edge. A text 40 high in a box of 100 starts
    // at 100 for top, 70 for centre and 40 for bottom.
    float blockTop = size.height;
    if (vAlignment == TextVAlignment::CENTER) blockTop -= (size.height - textHeight) / 2;
    else if (vAlignment == TextVAlignment::BOTTOM) blockTop -= size.height - textHeight;

    const float ascender = atlas->getAscender() / scaleFactor;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const PlacedLine& line = lines[k];
        float shift = 0;
        if (hAlignment == TextHAlignment::CENTER) shift = (size.width - line.width) / 2;
        else if (hAlignment == TextHAlignment::RIGHT) shift = size.width - line.width;
        // With a block top of 68, line height 20, spacing 4 and ascender 16, the baselines are 52,
        // 28 and 4.
        const float baseline = blockTop - static_cast<float>(k) * (lineHeight + lineSpacing) - ascender;
        for (std::size_t i = line.first + line.range.begin; i < line.first + line.range.end; ++i) {
            Letter& letter = letters[i];
            if (isControl(letter.code)) continue;
            const AtlasGlyph& glyph = atlas->getGlyph(letter.glyphIndex);
            if (!glyph.hasPicture()) continue;
            const float w = glyph.rectInPixels.size.width / scaleFactor, h = glyph.rectInPixels.size.height / scaleFactor;
            // bearingY reaches from the baseline up to the glyph's top, so the height is taken off
            // to get the bottom edge: baseline 28, bearing 12 and height 15 give 25.
            letter.quad = Rect(shift + penX[i] + glyph.bearingX / scaleFactor + offsetsX[i],
                               baseline + glyph.bearingY / scaleFactor + offsetsY[i] - h, w, h);
        }
    }
    setContentSize(size);

    for (std::size_t i = 0; i < oldNodes.size(); ++i) {
        RefPtr<LabelLetter>& node = oldNodes[i];
        if (!node) continue;
        if (i < letters.size() && hasPicture(letters[i])) {
            letters[i].node = std::move(node);
            placeLetterNode(i);
        } else {
            // The letter is gone or has no picture now. The node may still be held elsewhere or
            // sit under another parent, hence the cleared owner and the parent check.
            node->owner = nullptr;
            if (node->getParent() == this) Node::removeChild(node.get(), true);
        }
    }
}

// Anchoring at the middle makes a letter turn and scale about its own centre. The position is
// written anew at each relayout, so a move made by the caller is lost then.
void Label::placeLetterNode(std::size_t index) {
    LabelLetter* node = letters[index].node.get();
    const Rect& quad = letters[index].quad;
    node->index = index;
    node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    node->setContentSize(quad.size);
    node->setPosition(Vec2(quad.getMidX(), quad.getMidY()));
}

LabelLetter* Label::getLetter(std::size_t index) {
    if (index >= letters.size() || !hasPicture(letters[index])) return nullptr;
    Letter& letter = letters[index];
    // Made on first request and kept, so later calls return the same node.
    if (!letter.node) {
        auto* node = new LabelLetter();
        node->autorelease();
        node->owner = this;
        letter.node = node;
        placeLetterNode(index);
        addChild(node);
    }
    return letter.node.get();
}

Quad Label::letterQuad(const Letter& letter, const Rect& localRect, const AffineTransform& toWorld, Color4B color) const {
    const AtlasGlyph& glyph = atlas->getGlyph(letter.glyphIndex);
    const Texture2D* page = atlas->getPage(glyph.page);
    // The page size is read on each call because the atlas may replace a page with a larger one:
    // pixel 128 is at 0.25 on a 512-pixel page and at 0.125 once it has grown to 1024.
    const float pageWidth = static_cast<float>(page->getPixelsWide()), pageHeight = static_cast<float>(page->getPixelsHigh());
    const Rect& pixels = glyph.rectInPixels;
    const float u0 = pixels.getMinX() / pageWidth, u1 = pixels.getMaxX() / pageWidth;
    const float vTop = pixels.getMinY() / pageHeight, vBottom = pixels.getMaxY() / pageHeight;
    return {{toWorld.apply(Vec2(localRect.getMinX(), localRect.getMinY())), {u0, vBottom}, color},
            {toWorld.apply(Vec2(localRect.getMaxX(), localRect.getMinY())), {u1, vBottom}, color},
            {toWorld.apply(Vec2(localRect.getMinX(), localRect.getMaxY())), {u0, vTop}, color},
            {toWorld.apply(Vec2(localRect.getMaxX(), localRect.getMaxY())), {u1, vTop}, color}};
}

void Label::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (letters.empty()) return;
    const int pageCount = atlas->getPageCount();
    // All shadows are drawn before any text, so no letter lies under its neighbour's shadow.
    if (hasShadow) {
        const AffineTransform shadowToWorld = AffineTransform::translation(shadowOffset.width, shadowOffset.height).then(toWorld);
        for (int page = 0; page < pageCount; ++page) {
            scratch.clear();
            for (const Letter& letter : letters) {
                if (!hasPicture(letter) || atlas->getGlyph(letter.glyphIndex).page != page) continue;
                if (!letter.node) {
                    // White leaves the shadow colour untinted by the label; only the opacity
                    // carries over.
                    scratch.push_back(letterQuad(letter, letter.quad, shadowToWorld,
                                                 premultiplied(shadowColor, Color3B::WHITE, displayedOpacity)));
                } else if (letter.node->getParent() == this && letter.node->isVisible()) {
                    // The shadow follows a letter that was moved, turned or faded on its own.
                    const AffineTransform letterToWorld = letter.node->getNodeToParentTransform().then(shadowToWorld);
                    // The offset is applied after the letter's own transform, so a turned letter's
                    // shadow still falls in the same direction as the others.
                    scratch.push_back(letterQuad(letter, Rect(Vec2::ZERO, letter.node->getContentSize()), letterToWorld,
                                                 premultiplied(shadowColor, Color3B::WHITE, letter.node->getDisplayedOpacity())));
                }
            }
            renderer.drawQuads(atlas->getPage(page), scratch.data(), scratch.size(), BlendFunc::PREMULTIPLIED);
        }
    }
    // Letters with a node are left out below even while that node is hidden or taken off the
    // label.
    const Color4B color = premultiplied(textColor, displayedColor, displayedOpacity);
    for (int page = 0; page < pageCount; ++page) {
        scratch.clear();
        for (const Letter& letter : letters)
            if (hasPicture(letter) && !letter.node && atlas->getGlyph(letter.glyphIndex).page == page)
                scratch.push_back(letterQuad(letter, letter.quad, toWorld, color));
        renderer.drawQuads(atlas->getPage(page), scratch.data(), scratch.size(), BlendFunc::PREMULTIPLIED);
    }
}

}  // namespace eng
