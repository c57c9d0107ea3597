// The property-list writer against its reader: whatever the reader accepts, the writer writes, and
// the written document reads back as the very same value. The game's saves depend on it.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "eng/Plist.h"

namespace {

// Equality that counts a NaN as equal to a NaN, which a written "nan" reads back as.
bool isSame(const eng::Value& a, const eng::Value& b) {
    if (a.getType() != b.getType()) return false;
    switch (a.getType()) {
        case eng::Value::Type::DOUBLE: {
            const double x = a.asDouble(), y = b.asDouble();
            return (std::isnan(x) && std::isnan(y)) || x == y;
        }
        case eng::Value::Type::VECTOR: {
            const eng::ValueVector& x = a.asValueVector();
            const eng::ValueVector& y = b.asValueVector();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!isSame(x[i], y[i])) return false;
            return true;
        }
        case eng::Value::Type::MAP: {
            const eng::ValueMap& x = a.asValueMap();
            const eng::ValueMap& y = b.asValueMap();
            if (x.size() != y.size()) return false;
            for (const auto& [key, item] : x) {
                const auto other = y.find(key);
                if (other == y.end() || !isSame(item, other->second)) return false;
            }
            return true;
        }
        default: return a == b;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<eng::Value> first = eng::plist::parse(fuzz::asText(data, size));
    if (!first) return 0;
    const std::optional<std::string> written = eng::plist::write(*first);
    // Only a document that grows past the size limit on the way out may be refused.
    if (!written) {
        if (size * 8 < eng::plist::kMaxBytes) fuzz::fail();
        return 0;
    }
    const std::optional<eng::Value> second = eng::plist::parse(*written);
    if (!second || !isSame(*first, *second)) fuzz::fail();
    // Written again, the text is the same: nothing drifts from save to save.
    if (eng::plist::write(*second) != written) fuzz::fail();
    return 0;
}
