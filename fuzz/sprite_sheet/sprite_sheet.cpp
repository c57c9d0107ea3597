// Sprite sheets: the property list of frames and the brace notation of their rectangles, loaded
// onto a texture as the game loads its two sheets.
#include <cstdint>
#include <optional>

#include "FuzzSupport.h"
#include "eng/Plist.h"
#include "eng/Ref.h"
#include "eng/SpriteFrame.h"
#include "eng/Texture2D.h"

namespace {
// Both the side of the texture and the bound that the frames are checked against, so the two
// cannot drift apart.
constexpr int kSheetSide = 2048;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    // The notation parsers get the raw input first, so they are exercised even when it is no
    // property list. Their results are not checked.
    eng::sheet_text::parseRect(text);
    eng::sheet_text::parsePoint(text);
    eng::sheet_text::parseSize(text);

    const std::optional<eng::ValueMap> sheet = eng::plist::parseDictionary(text);
    if (!sheet) return 0;
    // Built once, at the first input that parses as a dictionary, and reused after that: 2048 *
    // 2048 * 4 is about 16.8 million bytes, too much to fill for every input.
    static eng::RefPtr<eng::Texture2D> texture = [] {
        const std::vector<std::uint8_t> white(static_cast<std::size_t>(kSheetSide) * kSheetSide * 4, 0xFF);
        return eng::RefPtr<eng::Texture2D>(eng::Texture2D::createWithRGBA(white.data(), kSheetSide, kSheetSide));
    }();
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    const int added = cache->addSpriteFramesWithDictionary(*sheet, texture.get());
    if (added < 0 || static_cast<std::size_t>(added) > cache->getSpriteFrameCount()) fuzz::fail();
    // Every frame that was taken lies inside the sheet.
    for (const auto& [name, entry] : eng::valueAt(*sheet, "frames").asValueMap()) {
        const eng::SpriteFrame* frame = cache->getSpriteFrameByName(name);
        if (!frame) continue;
        const eng::Rect& rect = frame->getRectInPixels();
        // A rotated frame takes up its height across the sheet and its width down it. A 100 by 40
        // frame at x 2000 ends at 2040 when rotated and fits, but unrotated it would end at 2100.
        const float w = frame->isRotated() ? rect.size.height : rect.size.width;
        const float h = frame->isRotated() ? rect.size.width : rect.size.height;
        // Written as a negated "all hold" so that a NaN, which fails every comparison, counts as a
        // finding.
        if (!(rect.origin.x >= 0 && rect.origin.y >= 0 && rect.origin.x + w <= kSheetSide && rect.origin.y + h <= kSheetSide))
            fuzz::fail();
    }
    // The cache outlives this call, so it is emptied to keep one input's frames out of the next
    // one's count and lookups.
    cache->removeSpriteFrames();
    eng::AutoreleasePool::getInstance().drain();
    return 0;
}
