// Runs a fuzz target over files instead of libFuzzer's generated inputs: every file named on the
// command line and every file in the folders named there, in name order. A folder that does not
// exist is skipped (a target with no saved crashes has none), but a run that replays nothing fails,
// since it would prove nothing.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

std::vector<std::filesystem::path> inputsOf(const std::filesystem::path& place) {
    std::vector<std::filesystem::path> inputs;
    std::error_code error;
    if (std::filesystem::is_regular_file(place, error)) inputs.push_back(place);
    else if (std::filesystem::is_directory(place, error))
        for (const auto& entry : std::filesystem::directory_iterator(place, error))
            if (entry.is_regular_file(error) && entry.path().filename().string().front() != '.') inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::filesystem::path& input : inputsOf(argv[i])) {
            std::ifstream in(input, std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // libFuzzer never hands over a null pointer, not even for an empty input.
            static const char kNothing = 0;
            const char* start = bytes.empty() ? &kNothing : bytes.data();
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(start), bytes.size());
            ++replayed;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
