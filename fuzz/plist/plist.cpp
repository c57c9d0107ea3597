// The property-list reader: every stored dictionary, sprite sheet, particle file and the tutorial
// board go through it. Any input must give a value or nothing, within the reader's limits.
#include <cstdint>
#include <optional>

#include "FuzzSupport.h"
#include "eng/Plist.h"
#include "eng/Utf8.h"

namespace {

// Text the reader gives back is valid UTF-8, as the file it came from claims to be.
void checkText(const eng::Value& value) {
    switch (value.getType()) {
        case eng::Value::Type::STRING:
            if (!eng::isValidUtf8(value.asString())) fuzz::fail();
            break;
        case eng::Value::Type::VECTOR:
            for (const eng::Value& item : value.asValueVector()) checkText(item);
            break;
        case eng::Value::Type::MAP:
            for (const auto& [key, item] : value.asValueMap()) {
                if (!eng::isValidUtf8(key)) fuzz::fail();
                checkText(item);
            }
            break;
        default: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const std::optional<eng::Value> root = eng::plist::parse(text);
    if (root) checkText(*root);
    const bool isMap = root && root->getType() == eng::Value::Type::MAP;
    const bool isVector = root && root->getType() == eng::Value::Type::VECTOR;
    if (eng::plist::parseDictionary(text).has_value() != isMap) fuzz::fail();
    if (eng::plist::parseArray(text).has_value() != isVector) fuzz::fail();
    return 0;
}
