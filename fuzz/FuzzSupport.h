#pragma once
// Small helpers shared by the fuzz targets.
#include <cerrno>
#include <csignal>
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
/// such a folder. libFuzzer may end a run without the process's clean-up, so the folders of
/// processes that are gone are removed when the next one is made.
inline const std::string& scratchFolder() {
    struct Folder {
        Folder() {
            std::error_code error;
            const std::filesystem::path base =
                std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                                  : std::filesystem::temp_directory_path(error);
            const std::string prefix = "pip-fuzz-";
            for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) continue;
                const std::string number = name.substr(prefix.size());
                if (number.find_first_not_of("0123456789") != std::string::npos || number.size() > 9) continue;
                if (::kill(static_cast<pid_t>(std::stol(number)), 0) != 0 && errno == ESRCH)
                    std::filesystem::remove_all(entry.path(), error);
            }
            const std::filesystem::path mine = base / (prefix + std::to_string(::getpid()));
            std::filesystem::create_directories(mine, error);
            if (!error) path = mine.string() + "/";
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
