#pragma once
// Small helpers shared by the fuzz targets.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fuzz {

/// The input as text.
inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// The input cut at every `separator`, the pieces without it.
inline std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find(separator, start);
        pieces.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return pieces;
}

/// Stops the fuzzer with a finding: a property the target checks does not hold.
[[noreturn]] inline void fail() { std::abort(); }

/// A folder of this process for targets whose parser reads files, in memory where the system has
/// such a folder, removed when the process ends.
inline const std::string& scratchFolder() {
    struct Folder {
        Folder() {
            std::error_code error;
            const std::filesystem::path base =
                std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                                  : std::filesystem::temp_directory_path(error);
            std::string pattern = (base / "pip-fuzz-XXXXXX").string();
            if (const char* made = ::mkdtemp(pattern.data())) path = std::string(made) + "/";
        }
        ~Folder() {
            std::error_code error;
            if (!path.empty()) std::filesystem::remove_all(path, error);
        }
        std::string path;
    };
    static const Folder folder;
    return folder.path;
}

}  // namespace fuzz
