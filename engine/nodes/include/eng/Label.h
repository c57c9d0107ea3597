#pragma once
// TrueType text: one quad per letter from a shared glyph atlas, with every letter reachable as a
// node so that titles can drop, hop and change colour letter by letter.
//
// Layout: lines are broken at '\n' and, with a wrap width, at spaces (inside a word only when the
// word alone is wider than the wrap width). A line's width is the sum of its letters' advances plus
// the additional kerning between neighbours; lines stand lineHeight + lineSpacing apart. The content
// size is the text's own size, or the dimensions where they are set; alignment places the lines in it.
//
// Letters: getLetter(i) turns letter i (a code point of the text) into a child node centred on the
// letter, which the game may move, scale, rotate, tint and fade; the label's opacity and colour
// cascade to it. Letters never asked for are drawn by the label itself in one batch. Changing the
// text or the layout puts every letter node back on its new place and drops nodes past the end.
// A letter node the game removes from the label is no longer drawn.
#include <string>
#include <vector>

#include "eng/Color.h"
#include "eng/FontAtlas.h"
#include "eng/Node.h"
#include "eng/Renderer.h"

namespace eng {

class Label;

/// How lines stand across the label.
enum class TextHAlignment { LEFT, CENTER, RIGHT };
/// How the block of lines stands in a label taller than its text.
enum class TextVAlignment { TOP, CENTER, BOTTOM };

/// One letter of a label, as a node of its own; content size is the letter's picture.
class LabelLetter : public Node {
public:
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    /// The label the letter belongs to (null once the label is gone).
    Label* getLabel() const { return owner; }

    LabelLetter() = default;

private:
    friend class Label;
    Label* owner = nullptr;
    std::size_t index = 0;
};

/// A line or block of TrueType text.
class Label : public Node {
public:
    /// A label of `text` in the font "fonts/" + `fontName` (or `fontName` itself when it is an
    /// absolute path) at `size` design units; null when the font cannot be loaded or size is not positive.
    static Label* create(const std::string& text, const std::string& fontName, float size);
    bool init(const std::string& text, const std::string& fontName, float size);
    ~Label() override;

    /// Replaces the text (UTF-8) and lays it out again.
    void setString(const std::string& text);
    const std::string& getString() const { return text; }
    /// Number of letters (code points, spaces and line breaks included).
    std::size_t getStringLength() const { return letters.size(); }
    /// Number of lines after wrapping.
    std::size_t getLineCount() const { return lineCount; }

    /// The node of letter `index`, or null past the end and for letters without a picture (spaces).
    LabelLetter* getLetter(std::size_t index);

    /// Colour and alpha of the glyphs (the node colour tints on top of it).
    void setTextColor(const Color4B& value) { textColor = value; }
    const Color4B& getTextColor() const { return textColor; }
    /// Space added between neighbouring letters of a line.
    void setAdditionalKerning(float value);
    float getAdditionalKerning() const { return additionalKerning; }
    /// Space added between lines (negative draws them closer).
    void setLineSpacing(float value);
    float getLineSpacing() const { return lineSpacing; }
    /// Baseline-to-baseline distance of the font, without the line spacing.
    float getLineHeight() const;

    /// How lines stand across the content width.
    void setHorizontalAlignment(TextHAlignment value);
    TextHAlignment getHorizontalAlignment() const { return hAlignment; }
    /// How the text stands in a taller content height.
    void setVerticalAlignment(TextVAlignment value);
    TextVAlignment getVerticalAlignment() const { return vAlignment; }
    /// Sets the horizontal alignment, or both.
    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v);

    /// Fixes the content size: a width above 0 also wraps lines at it; a height of 0 follows the text.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions; }
    /// Wraps lines at `width` (0 for none) while the content size follows the text.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth; }

    /// Draws a copy of every letter in `shadowColor` offset by `offset`, under the text; the content size stays.
    void enableShadow(const Color4B& shadowColor, const Size& offset);
    /// Stops drawing the shadow.
    void disableShadow() { hasShadow = false; }
    bool isShadowEnabled() const { return hasShadow; }

    /// The size the label was made at, in design units.
    float getFontSize() const { return fontSize; }
    /// The glyph atlas shared with the other labels of this font and size.
    FontAtlas* getFontAtlas() const { return atlas.get(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    /// text="…", as the label shows it.
    std::string describeContent() const override { return "text=\"" + text + "\""; }

    Label() = default;

private:
    friend class LabelLetter;
    struct Letter {
        char32_t code = 0;
        unsigned glyphIndex = 0;
        /// The letter's picture in the label's space; zero size when it has none.
        Rect quad;
        bool placed = false;
        RefPtr<LabelLetter> node;
    };
    void relayout();
    void placeLetterNode(std::size_t index);
    bool hasPicture(const Letter& letter) const { return letter.placed && letter.quad.size.width > 0; }
    /// The quad of `letter`'s picture drawn over `localRect`, taken to the world by `toWorld`.
    Quad letterQuad(const Letter& letter, const Rect& localRect, const AffineTransform& toWorld, Color4B color) const;

    std::string text;
    std::vector<Letter> letters;
    std::size_t lineCount = 0;
    RefPtr<FontAtlas> atlas;
    float fontSize = 0;
    float scaleFactor = 1;  // atlas pixels per design unit
    Color4B textColor = Color4B::WHITE;
    float additionalKerning = 0;
    float lineSpacing = 0;
    TextHAlignment hAlignment = TextHAlignment::LEFT;
    TextVAlignment vAlignment = TextVAlignment::TOP;
    Size dimensions;
    float maxLineWidth = 0;
    bool hasShadow = false;
    Color4B shadowColor = Color4B::BLACK;
    Size shadowOffset;
    std::vector<Quad> scratch;
};

}  // namespace eng
