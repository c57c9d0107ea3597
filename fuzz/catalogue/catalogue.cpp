// The challenge catalogue: any text gives a list of challenges or nothing, and every member a
// challenge keeps has the type the game reads it as.
#include <cstdint>
#include <optional>

#include "FuzzSupport.h"
#include "challenges/ChallengeCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto catalogue = challenges::parseCatalogue(fuzz::asText(data, size));
    if (!catalogue) return 0;
    for (const eng::ValueMap& challenge : *catalogue)
        for (const auto& [key, value] : challenge)
            if (value.getType() == eng::Value::Type::NONE) fuzz::fail();
    return 0;
}
