// The desktop program's command line and the host simulator's --host-KEY=VALUE options: the
// arguments are the input's pieces between NUL bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "FuzzSupport.h"
#include "HostSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> args = fuzz::split(fuzz::asText(data, size), '\0');
    std::string error;
    const std::optional<desktop::Options> options = desktop::parseCommandLine(args, error);
    if (!options) {
        if (error.empty()) fuzz::fail();  // every refusal says why
        return 0;
    }
    if (options->width < 0 || options->height < 0) fuzz::fail();
    for (const desktop::ScreenshotRequest& shot : options->screenshots)
        if (!(shot.time >= 0) || shot.path.empty()) fuzz::fail();
    std::string hostError;
    const std::optional<desktop::HostSettings> host = desktop::parseHostOptions(options->hostOptions, hostError);
    if (!host && hostError.empty()) fuzz::fail();
    return 0;
}
