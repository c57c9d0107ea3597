// Packs rendered frames into one sprite sheet and writes the property list the
// sprite-frame cache reads, plus a plain rectangle list for the contact sheet.
//
//   pip_sheet_packer <frame list> <sheet.png> <sheet.plist> <rects.txt>
//
// The frame list has one "<frame name> <png path>" pair per line. Frames are
// neither trimmed nor rotated, and neighbours keep a transparent gap.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

namespace {

// Turns a list of named images into one RGBA sheet and two text descriptions of where the frames
// landed. Decoded frames live in a single vector that is passed through in turn: loading fills
// names, sizes and pixels, packing fills x and y, and the three writers only read. Packing
// therefore has to succeed first, and the writers must get the same width and height it returned.
// Failures travel up as false, and main turns them into exit codes.
constexpr int framePadding = 2;
constexpr int maxSheetSide = 4096;
// Square sides grow in this step, and it is also the lowest height the search in pack tries.
constexpr int sideStep = 64;
constexpr int channels = 4;

// x and y mean nothing until packInto succeeds. They then give the top left pixel of the image
// itself, with the padding already excluded.
struct Frame {
    std::string name;
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    int x = 0;
    int y = 0;
};

bool loadFrames(const std::string& listPath, std::vector<Frame>& frames) {
    std::ifstream list(listPath);
    if (!list) {
        std::cerr << "cannot read frame list " << listPath << "\n";
        return false;
    }
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        Frame frame;
        // Splitting on whitespace means names and paths cannot contain spaces. Blank lines and
        // lines with a single word are skipped, and anything after the second word is ignored.
        if (!(fields >> frame.name >> frame.path)) {
            continue;
        }
        int sourceChannels = 0;
        // Asking for four channels makes the decoder convert every image to RGBA, so the later
        // copies can assume one pixel size. sourceChannels receives the file's own count and isn't
        // used further.
        unsigned char* data = stbi_load(frame.path.c_str(), &frame.width, &frame.height, &sourceChannels, channels);
        if (data == nullptr) {
            std::cerr << "cannot decode " << frame.path << ": " << stbi_failure_reason() << "\n";
            return false;
        }
        frame.pixels.assign(data, data + static_cast<size_t>(frame.width) * frame.height * channels);
        stbi_image_free(data);
        frames.push_back(std::move(frame));
    }
    // Sorting puts equal names side by side for the check below, and makes the packing input and
    // the output order independent of the order in the list.
    std::sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.name < b.name; });
    for (size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].name == frames[i - 1].name) {
            std::cerr << "frame listed twice: " << frames[i].name << "\n";
            return false;
        }
    }
    // An empty list counts as failure, so pack gets at least one frame.
    return !frames.empty();
}

// Tries to place every frame in a sheet of the given size; on success the
// frames carry their positions. Each frame reserves the padding on its right
// and bottom, and the sheet keeps one padding column and row at its origin.
bool packInto(std::vector<Frame>& frames, int width, int height) {
    std::vector<stbrp_rect> rects(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        // The id leads from a packed rectangle back to its frame.
        rects[i].id = static_cast<int>(i);
        rects[i].w = frames[i].width + framePadding;
        rects[i].h = frames[i].height + framePadding;
    }
    // With one node per pixel column, the packer can place rectangles at single pixel widths
    // instead of rounding them up.
    std::vector<stbrp_node> nodes(static_cast<size_t>(width));
    stbrp_context context;
    // The target is smaller by the padding because positions are shifted by the same amount
    // afterwards. A 32 pixel frame placed at 0 reserves 0 to 33 and is drawn at 2 to 33, leaving
    // two clear columns before a neighbour drawn from 36.
    stbrp_init_target(&context, width - framePadding, height - framePadding, nodes.data(), static_cast<int>(nodes.size()));
    if (stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) == 0) {
        return false;
    }
    for (const stbrp_rect& rect : rects) {
        frames[static_cast<size_t>(rect.id)].x = rect.x + framePadding;
        frames[static_cast<size_t>(rect.id)].y = rect.y + framePadding;
    }
    return true;
}

// Finds a small sheet: the narrowest square side that holds everything, then
// the lowest height at that width.
bool pack(std::vector<Frame>& frames, int& sheetWidth, int& sheetHeight) {
    long long area = 0;
    int widest = 0;
    for (const Frame& frame : frames) {
        area += static_cast<long long>(frame.width + framePadding) * (frame.height + framePadding);
        widest = std::max(widest, frame.width + 2 * framePadding);
    }
    // No smaller side can work, so the search starts at this bound. Ten frames of 100 x 100
    // reserve 104040 pixels: 320 squared is 102400, too little, so the first side tried is 384.
    int side = sideStep;
    while (static_cast<long long>(side) * side < area || side < widest) {
        side += sideStep;
    }
    for (; side <= maxSheetSide; side += sideStep) {
        if (!packInto(frames, side, side)) {
            continue;
        }
        int low = sideStep;
        int high = side;
        // high is a height that has packed, and low moves past heights that failed, so both meet
        // on one that fits. With side 512 the first try is 288; if that fits, 176 is next, and if
        // that fails, low becomes 177.
        while (low < high) {
            int middle = (low + high) / 2;
            if (packInto(frames, side, middle)) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        sheetWidth = side;
        sheetHeight = low;
        // Packs once more at the chosen size, so the stored positions belong to the height handed
        // back.
        return packInto(frames, sheetWidth, sheetHeight);
    }
    std::cerr << "frames do not fit into " << maxSheetSide << " x " << maxSheetSide << "\n";
    return false;
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Quotes stay as they are because the results are only placed in element text, not in attributes.
std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

bool writeSheet(const std::vector<Frame>& frames, int width, int height, const std::string& path) {
    // Zero bytes are transparent black, which is what the gaps keep.
    std::vector<unsigned char> sheet(static_cast<size_t>(width) * height * channels, 0);
    for (const Frame& frame : frames) {
        for (int row = 0; row < frame.height; ++row) {
            const unsigned char* source = frame.pixels.data() + static_cast<size_t>(row) * frame.width * channels;
            // Rows are copied singly because the sheet's stride differs from the frame's. In a 256
            // wide sheet, row 0 of a frame at 2,2 starts at byte (2 * 256 + 2) * 4 = 2056.
            unsigned char* target = sheet.data() + (static_cast<size_t>(frame.y + row) * width + frame.x) * channels;
            std::copy(source, source + static_cast<size_t>(frame.width) * channels, target);
        }
    }
    // This is a global setting of the image writer, so it has to be set before the call.
    stbi_write_png_compression_level = 9;
    return stbi_write_png(path.c_str(), width, height, channels, sheet.data(), width * channels) != 0;
}

bool writePlist(const std::vector<Frame>& frames, int width, int height, const std::string& sheetPath,
                const std::string& plistPath) {
    std::ofstream out(plistPath);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (const Frame& frame : frames) {
        // Untrimmed frames have equal packed and source sizes, so one string serves three entries
        // and the offset stays zero. A 32 x 48 frame at 2,2 gives {{2,2},{32,48}}.
        const std::string size = "{" + std::to_string(frame.width) + "," + std::to_string(frame.height) + "}";
        out << "    <key>" << xmlEscaped(frame.name) << "</key>\n    <dict>\n"
            << "      <key>frame</key>\n      <string>{{" << frame.x << "," << frame.y << "}," << size << "}</string>\n"
            << "      <key>offset</key>\n      <string>{0,0}</string>\n"
            << "      <key>rotated</key>\n      <false/>\n"
            << "      <key>sourceColorRect</key>\n      <string>{{0,0}," << size << "}</string>\n"
            << "      <key>sourceSize</key>\n      <string>" << size << "</string>\n"
            << "    </dict>\n";
    }
    out << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
        << "    <key>format</key>\n    <integer>2</integer>\n"
        << "    <key>size</key>\n    <string>{" << width << "," << height << "}</string>\n"
        << "    <key>textureFileName</key>\n    <string>" << xmlEscaped(baseName(sheetPath)) << "</string>\n"
        << "  </dict>\n</dict>\n</plist>\n";
    // A failed open leaves the stream in an error state that later output doesn't clear, so this
    // check covers it too.
    return static_cast<bool>(out);
}

// Names need no quoting here: they were read as single words, so each line splits into exactly
// five fields.
bool writeRects(const std::vector<Frame>& frames, const std::string& path) {
    std::ofstream out(path);
    for (const Frame& frame : frames) {
        out << frame.name << " " << frame.x << " " << frame.y << " " << frame.width << " " << frame.height << "\n";
    }
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: pip_sheet_packer <frame list> <sheet.png> <sheet.plist> <rects.txt>\n";
        return 2;
    }
    std::vector<Frame> frames;
    int width = 0;
    int height = 0;
    // Nothing is written until loading and packing have both succeeded. The writers below stop at
    // the first failure, which leaves earlier outputs on disk.
    if (!loadFrames(argv[1], frames) || !pack(frames, width, height)) {
        return 1;
    }
    if (!writeSheet(frames, width, height, argv[2]) || !writePlist(frames, width, height, argv[2], argv[3]) ||
        !writeRects(frames, argv[4])) {
        std::cerr << "cannot write the sheet outputs\n";
        return 1;
    }
    std::cout << baseName(argv[2]) << ": " << frames.size() << " frames in " << width << " x " << height << "\n";
    return 0;
}
