/*
 * Turns a sprite sheet's property list into named frames, each a rectangle of one shared texture.
 * A sheet goes through readSheet to become a dictionary, readFrameEntry takes the facts of an
 * entry from it, liesInside holds them against the texture, and SpriteFrameCache stores the
 * resulting SpriteFrame under the entry's name. The texture has to exist before the frames are
 * built, since their bounds are tested against its pixel size. A bad sheet or a missing texture
 * fails the whole call, while a bad entry costs that one frame.
 */
#include "eng/SpriteFrame.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "eng/FileUtils.h"
#include "eng/NumberChars.h"
#include "eng/Plist.h"
#include "eng/TextureCache.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                                 const Size& originalSizeInPixels) {
    return createAutoreleased<SpriteFrame>(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
}

bool SpriteFrame::init(Texture2D* tex, const Rect& rect, bool isRotated, const Vec2& offset, const Size& original) {
    if (!tex || rect.size.width <= 0 || rect.size.height <= 0) return false;
    texture = tex;
    rectInPixels = rect;
    rotated = isRotated;
    offsetInPixels = offset;
    // Both sides must be positive for the stated size to count. Otherwise the frame is taken as
    // untrimmed and its original size is the rectangle's own, which is what happens when the sheet
    // gives none.
    originalSizeInPixels = (original.width > 0 && original.height > 0) ? original : rect.size;
    return true;
}

// The rectangle is stored in pixels and scaled at each call, so a later change of the factor is
// followed: at 2, a 64 by 32 pixel rectangle reads as 32 by 16.
Rect SpriteFrame::getRect() const {
    const float factor = Texture2D::getContentScaleFactor();
    return Rect(rectInPixels.origin / factor, rectInPixels.size / factor);
}

Size SpriteFrame::getOriginalSize() const { return originalSizeInPixels / Texture2D::getContentScaleFactor(); }

namespace sheet_text {

namespace {

// A cursor over the text that only moves forward. A failed step may leave it partway, so the
// parsers below give up at the first refusal. It views the text without owning it, so the text
// must outlive the Reader.
class Reader {
public:
    explicit Reader(std::string_view t) : text(t) {}

    bool expect(char c) {
        skipSpaces();
        if (position >= text.size() || text[position] != c) return false;
        ++position;
        return true;
    }
    bool number(float& out) {
        skipSpaces();
        const char* begin = text.data() + position;
        const char* end = text.data() + text.size();
        if (begin < end && *begin == '+') ++begin;
        auto [stop, error] = numberFromChars(begin, end, out);
        // NaN has to be stopped here: it compares false with everything, so the "less than 0"
        // tests of parseSize and parseRect would let it pass.
        if (error != std::errc() || !std::isfinite(out)) return false;
        position = static_cast<std::size_t>(stop - text.data());
        return true;
    }
    bool pair(float& first, float& second) {
        return expect('{') && number(first) && expect(',') && number(second) && expect('}');
    }
    bool atEnd() {
        skipSpaces();
        return position == text.size();
    }

private:
    void skipSpaces() {
        while (position < text.size() && (text[position] == ' ' || text[position] == '\t' || text[position] == '\n'))
            ++position;
    }
    std::string_view text;
    std::size_t position = 0;
};

}  // namespace

std::optional<Vec2> parsePoint(std::string_view text) {
    Reader reader(text);
    Vec2 p;
    // Text left over after the pair is a refusal too: "{1,2}x" leaves the cursor at 5 of 6
    // characters, so nothing is returned.
    if (!reader.pair(p.x, p.y) || !reader.atEnd()) return std::nullopt;
    return p;
}

std::optional<Size> parseSize(std::string_view text) {
    Reader reader(text);
    Size s;
    if (!reader.pair(s.width, s.height) || !reader.atEnd() || s.width < 0 || s.height < 0) return std::nullopt;
    return s;
}

// "{{2,4},{30,50}}" gives the origin 2, 4 and the size 30 by 50; the outer braces and the comma
// between the pairs are required. A zero size passes here and is refused by readFrameEntry.
std::optional<Rect> parseRect(std::string_view text) {
    Reader reader(text);
    Rect r;
    if (!reader.expect('{') || !reader.pair(r.origin.x, r.origin.y) || !reader.expect(',') ||
        !reader.pair(r.size.width, r.size.height) || !reader.expect('}') || !reader.atEnd())
        return std::nullopt;
    if (r.size.width < 0 || r.size.height < 0) return std::nullopt;
    return r;
}

}  // namespace sheet_text

namespace {

// The facts of one frame entry, whatever the sheet format's key names.
struct FrameEntry {
    Rect rect;
    Vec2 offset;
    Size originalSize;
    bool rotated = false;
};

// The first key present wins, whatever the type of its value, so the order of the list is an order
// of preference. The pointer leads into the map and must not outlive it.
const Value* find(const ValueMap& map, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (auto it = map.find(key); it != map.end()) return &it->second;
    return nullptr;
}

std::optional<FrameEntry> readFrameEntry(const ValueMap& entry) {
    FrameEntry frame;
    // A rectangle under one of these keys settles the format: if its text is malformed the entry
    // is refused, without falling back to the separate numbers.
    if (const Value* rect = find(entry, {"frame", "textureRect"})) {
        if (rect->getType() != Value::Type::STRING) return std::nullopt;
        auto parsed = sheet_text::parseRect(rect->asString());
        if (!parsed) return std::nullopt;
        frame.rect = *parsed;
    } else {
        // The oldest sheets give the numbers one by one.
        const Value *x = find(entry, {"x"}), *y = find(entry, {"y"}), *w = find(entry, {"width"}), *h = find(entry, {"height"});
        if (!x || !y || !w || !h || !x->isNumber() || !y->isNumber() || !w->isNumber() || !h->isNumber())
            return std::nullopt;
        frame.rect = Rect(x->asFloat(), y->asFloat(), w->asFloat(), h->asFloat());
        const Value *ox = find(entry, {"offsetX"}), *oy = find(entry, {"offsetY"});
        // Offset and original size are optional and count only in pairs; one number without its
        // partner leaves the default.
        if (ox && oy && ox->isNumber() && oy->isNumber()) frame.offset = Vec2(ox->asFloat(), oy->asFloat());
        const Value *sw = find(entry, {"originalWidth"}), *sh = find(entry, {"originalHeight"});
        // The sign is dropped, so -64 by 48 becomes 64 by 48; kept negative, it would make init
        // fall back to the rectangle's size.
        if (sw && sh && sw->isNumber() && sh->isNumber()) frame.originalSize = Size(std::fabs(sw->asFloat()), std::fabs(sh->asFloat()));
    }
    // These keys are read for both formats and, when present, override the separate numbers.
    if (const Value* offset = find(entry, {"offset", "spriteOffset"})) {
        auto parsed = sheet_text::parsePoint(offset->asString());
        if (!parsed) return std::nullopt;
        frame.offset = *parsed;
    }
    if (const Value* original = find(entry, {"sourceSize", "spriteSourceSize"})) {
        auto parsed = sheet_text::parseSize(original->asString());
        if (!parsed) return std::nullopt;
        frame.originalSize = *parsed;
    }
    if (const Value* rotated = find(entry, {"rotated", "textureRotated"})) frame.rotated = rotated->asBool();
    // The separate numbers never went through Reader, so the origin is tested for being finite
    // here.
    if (!std::isfinite(frame.rect.origin.x) || !std::isfinite(frame.rect.origin.y) || frame.rect.size.width <= 0 ||
        frame.rect.size.height <= 0)
        return std::nullopt;
    return frame;
}

// Touching the texture's edge is allowed, crossing it is not. A rotated frame of 30 by 50 at (10,
// 0) covers 50 columns and 30 rows, so the texture must be at least 60 wide and 30 high.
bool liesInside(const FrameEntry& frame, const Texture2D& texture) {
    // A rotated frame occupies its upright size turned a quarter in the sheet.
    const float w = frame.rotated ? frame.rect.size.height : frame.rect.size.width;
    const float h = frame.rotated ? frame.rect.size.width : frame.rect.size.height;
    return frame.rect.origin.x >= 0 && frame.rect.origin.y >= 0 && frame.rect.origin.x + w <= texture.getPixelsWide() &&
           frame.rect.origin.y + h <= texture.getPixelsHigh();
}

// Keeps the slash so that a name can be appended directly: "ui/menu.plist" gives "ui/", and a path
// without a slash gives an empty folder.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool hasFrames(const ValueMap& sheet) { return valueAt(sheet, "frames").getType() == Value::Type::MAP; }

// The sheet's dictionary; nothing (said on the terminal) when it cannot be read or has no frames.
std::optional<ValueMap> readSheet(const std::string& plistPath, std::string& fullPath) {
    FileUtils& files = FileUtils::getInstance();
    fullPath = files.fullPathForFilename(plistPath);
    // Read as text rather than through the stored-dictionary reader: a damaged sheet is a broken
    // resource to report, not a player file to move aside.
    std::optional<ValueMap> sheet;
    // An empty path means the sheet was not found; skipping the read leaves it to the same message
    // as a sheet that does not parse.
    if (!fullPath.empty()) sheet = plist::parseDictionary(files.getStringFromFile(fullPath));
    if (!sheet) {
        std::fprintf(stderr, "sprite frames: cannot read sheet \"%s\"\n", plistPath.c_str());
    } else if (!hasFrames(*sheet)) {
        std::fprintf(stderr, "sprite frames: sheet \"%s\" has no \"frames\" dictionary\n", plistPath.c_str());
        sheet.reset();
    }
    return sheet;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return &cache;
}

// Tries the texture named in the metadata beside the sheet, then that name as a path of its own,
// then the sheet's path with the ending .png. True says that sheet and texture were found, even if
// every entry was skipped as malformed.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    std::string fullPath;
    std::optional<ValueMap> sheet = readSheet(plistPath, fullPath);
    if (!sheet) return false;
    std::vector<std::string> candidates;
    const std::string named = valueAt(valueAt(*sheet, "metadata").asValueMap(), "textureFileName").asString();
    if (!named.empty()) {
        candidates.push_back(folderOf(fullPath) + named);
        candidates.push_back(named);
    }
    const std::size_t dot = fullPath.find_last_of('.');
    if (dot != std::string::npos) candidates.push_back(fullPath.substr(0, dot) + ".png");
    Texture2D* texture = nullptr;
    FileUtils& files = FileUtils::getInstance();
    for (const std::string& candidate : candidates) {
        // Asked first because addImage prints an error for a picture it cannot load, and a
        // candidate that does not exist is normal here. One that exists but fails to load still
        // leaves the next its turn.
        if (!files.isFileExist(candidate)) continue;
        if ((texture = TextureCache::getInstance()->addImage(candidate))) break;
    }
    if (!texture) {
        std::fprintf(stderr, "sprite frames: no texture for sheet \"%s\"\n", plistPath.c_str());
        return false;
    }
    addSpriteFramesWithDictionary(*sheet, texture);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath, Texture2D* texture) {
    if (!texture) return false;
    std::string fullPath;
    std::optional<ValueMap> sheet = readSheet(plistPath, fullPath);
    if (!sheet) return false;
    addSpriteFramesWithDictionary(*sheet, texture);
    return true;
}

int SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& sheet, Texture2D* texture) {
    if (!texture) return 0;
    if (!hasFrames(sheet)) {
        std::fprintf(stderr, "sprite frames: a sheet has no \"frames\" dictionary\n");
        return 0;
    }
    const Value& framesValue = valueAt(sheet, "frames");
    int added = 0;
    for (const auto& [name, entryValue] : framesValue.asValueMap()) {
        std::optional<FrameEntry> entry;
        if (entryValue.getType() == Value::Type::MAP) entry = readFrameEntry(entryValue.asValueMap());
        if (!entry || !liesInside(*entry, *texture)) {
            std::fprintf(stderr, "sprite frames: skipping malformed frame \"%s\"\n", name.c_str());
            continue;
        }
        if (SpriteFrame* frame = SpriteFrame::create(texture, entry->rect, entry->rotated, entry->offset, entry->originalSize)) {
            // A name already present is replaced, so of two sheets that share a name the one added
            // last wins.
            frames[name] = frame;
            added++;
        }
    }
    return added;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame && !name.empty()) frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames.find(name);
    return it != frames.end() ? it->second.get() : nullptr;
}

// Only the table of names is emptied; TextureCache is not touched and goes on holding the sheets'
// textures it has.
void SpriteFrameCache::removeSpriteFrames() { frames.clear(); }

}  // namespace eng
