/*
 * Feeds argument lists to the command line parser and checks both outcomes: options with every
 * value in its field, or no options and a message in the error string.
 */
#include <gtest/gtest.h>

#include "CommandLine.h"

namespace {

using desktop::parseCommandLine;

TEST(CommandLine, ReadsEveryOption) {
    std::string error;
    // Each option appears once, except --screenshot, which may be repeated and keeps its order.
    // --headless has its own call below, since it is refused together with a screenshot.
    auto options = parseCommandLine({"--seed", "42", "--data-dir", "/tmp/p", "--run-for", "6", "--size", "1080x2340",
                                     "--screenshot", "1.5:a.png", "--screenshot", "3:b.png", "--showcase", "--board",
                                     "--replay", "game.txt", "--resting-fps", "60", "--host-ads=off", "--assets-archive", "a.zip"},
                                    error);
    // Stops here on failure, because the lines below dereference the result.
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(*options->seed, 42u);
    EXPECT_EQ(options->dataDir, "/tmp/p");
    EXPECT_FALSE(options->headless);
    EXPECT_DOUBLE_EQ(*options->runFor, 6);
    EXPECT_EQ(options->width, 1080);
    EXPECT_EQ(options->height, 2340);
    ASSERT_EQ(options->screenshots.size(), 2u);
    EXPECT_DOUBLE_EQ(options->screenshots[0].time, 1.5);
    EXPECT_EQ(options->screenshots[1].path, "b.png");
    EXPECT_TRUE(options->showcase);
    EXPECT_TRUE(options->board);
    EXPECT_EQ(options->replayPath, "game.txt");
    EXPECT_EQ(options->restingFps, 60);
    EXPECT_EQ(options->assetsArchive, "a.zip");
    // The "--host-" prefix is taken off and the rest is kept as one text, "ads=off".
    EXPECT_EQ(options->hostOptions, (std::vector<std::string>{"ads=off"}));

    auto headless = parseCommandLine({"--headless", "--script", "s.txt"}, error);
    ASSERT_TRUE(headless) << error;
    EXPECT_TRUE(headless->headless);
    EXPECT_EQ(headless->scriptPath, "s.txt");
}

TEST(CommandLine, RefusesMistakesWithAMessage) {
    // Covers missing, empty, malformed and out-of-range values, an unknown option and options that
    // exclude each other. For --resting-fps, 61 is refused while 60 is accepted above.
    const std::vector<std::vector<std::string>> mistakes = {
        {"--seed"}, {"--seed", "-1"}, {"--seed", "12abc"}, {"--run-for", "soon"}, {"--run-for", "-2"},
        {"--size", "1080"}, {"--size", "0x0"}, {"--size", "99999x100"}, {"--screenshot", "a.png"},
        {"--screenshot", "1:"}, {"--data-dir", ""}, {"--replay"}, {"--replay", ""}, {"--bogus"},
        {"--resting-fps", "0"}, {"--resting-fps", "61"}, {"--resting-fps", "fast"},
        {"--assets-archive"}, {"--assets-archive", ""},
        // The headless stage draws nothing, so a screenshot there would silently never come.
        {"--headless", "--screenshot", "1:a.png"}, {"--screenshot", "1:a.png", "--script", "s.txt"},
    };
    for (const auto& args : mistakes) {
        // A new string for each case, so a message left by an earlier one can't satisfy the check.
        std::string error;
        EXPECT_FALSE(parseCommandLine(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

}  // namespace
