// The texture cache: one texture per file, null for missing or damaged files, and background loads
// that finish only on the main thread's drain.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "RenderFixture.h"
#include "eng/BackgroundWriter.h"
#include "eng/ChildProcess.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/MainThread.h"
#include "eng/TextureCache.h"

namespace eng {
namespace {

using namespace std::chrono_literals;

// Tests the shared texture cache with small pictures written to a scratch folder. The cache and
// the main thread's queue outlive a single test, so both set-up and tear-down drain the queue, and
// tear-down also empties the cache and the autorelease pool. Background tests request a load,
// check that nothing has arrived yet, and then let finishLoads or a plain drain run the callbacks.
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        drainEverything();
        folder.write("red.png", testing::solidPng(4, 2, Color4B(255, 0, 0, 255)));
        folder.write("half.png", testing::solidPng(2, 2, Color4B(255, 255, 255, 128)));
        folder.write("damaged.png", std::string("\x89PNG\r\n\x1a\n broken", 16));
    }
    void TearDown() override {
        // Draining comes first because a completion can still put a texture into the cache, which
        // would then outlast removeAllTextures. The pool goes last and lets go of what it still
        // holds.
        drainEverything();
        cache->removeAllTextures();
        AutoreleasePool::getInstance().drain();
    }
    // Waits until every background load has handed its result over.
    void finishLoads() {
        // The limit of 200 rounds of 50 ms ends the wait after about ten seconds, so a load that
        // gets stuck fails the test's checks instead of hanging the run.
        for (int i = 0; i < 200 && cache->getPendingLoadCount() > 0; ++i) {
            MainThread::waitForPending(50ms);
            MainThread::drainCompletions();
        }
    }
    // Repeats until a drain finds nothing, since a completion may queue another one. It does not
    // wait for pictures still being decoded; finishLoads does that.
    static void drainEverything() {
        while (MainThread::drainCompletions() > 0) {
        }
    }

    testing::ScratchFolder folder;
    TextureCache* cache = TextureCache::getInstance();
};

TEST_F(TextureCacheTest, AFileIsLoadedOnceAndFoundUnderEitherSpellingOfItsPath) {
    Texture2D* first = cache->addImage("red.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPixelsWide(), 4);
    EXPECT_EQ(first->getPixelsHigh(), 2);
    EXPECT_EQ(cache->addImage("red.png"), first);
    // The short name and the full path lead to the same entry, which the count of 1 below
    // confirms.
    EXPECT_EQ(cache->addImage(folder.file("red.png")), first);
    EXPECT_EQ(cache->getTextureForKey("red.png"), first);
    EXPECT_EQ(cache->getTextureForKey(folder.file("red.png")), first);
    EXPECT_EQ(cache->getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, LoadedPixelsArePremultiplied) {
    Texture2D* half = cache->addImage("half.png");
    ASSERT_NE(half, nullptr);
    // Compares only the first pixel: white at alpha 128 is stored as 128 in all four channels.
    EXPECT_EQ(std::vector<std::uint8_t>(half->getPixels().begin(), half->getPixels().begin() + 4),
              (std::vector<std::uint8_t>{128, 128, 128, 128}));
}

TEST_F(TextureCacheTest, MissingAndDamagedFilesGiveNullAndAreNotCached) {
    EXPECT_EQ(cache->addImage("nowhere.png"), nullptr);
    EXPECT_EQ(cache->addImage("damaged.png"), nullptr);
    // A failed load leaves no entry behind, not even an empty one.
    EXPECT_EQ(cache->getTextureForKey("damaged.png"), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, RemovingTexturesDropsOnlyTheCachesHold) {
    // This reference is what keeps the red texture in use; the half-transparent one gets none.
    RefPtr<Texture2D> kept = cache->addImage("red.png");
    cache->addImage("half.png");
    // Has to run before the removal: a reference still waiting in the pool would make half.png
    // count as used and keep it in the cache.
    AutoreleasePool::getInstance().drain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("red.png"), kept.get());
    EXPECT_EQ(cache->getTextureForKey("half.png"), nullptr);
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    // The texture can still be read after the cache has let go, because kept holds it.
    EXPECT_EQ(kept->getPixelsWide(), 4);
}

// Runs on a virtual clock (headless, fixed-step screenshots) wait for the work before each frame.
TEST_F(TextureCacheTest, FinishingBackgroundWorkHandsEveryLoadAndWriteOver) {
    std::vector<std::string> arrived;
    // Failed loads call back as well, so all four names are expected to arrive.
    for (const char* name : {"red.png", "half.png", "damaged.png", "missing.png"})
        cache->addImageAsync(name, [&arrived, name](Texture2D*) { arrived.push_back(name); });
    bool isSecondWriteDone = false;
    BackgroundWriter::getInstance().submit("first", [] { return true; }, [&](bool) {
        // Submitted from inside the first write's completion, so the work is not finished after
        // one pass; finishBackgroundWork has to look again once completions have run.
        BackgroundWriter::getInstance().submit("second", [] { return true; }, [&](bool) { isSecondWriteDone = true; });
    });
    Director::getInstance()->finishBackgroundWork();
    EXPECT_EQ(arrived.size(), 4u);
    EXPECT_EQ(cache->getPendingLoadCount(), 0u);
    EXPECT_TRUE(isSecondWriteDone) << "a write started by a completion is finished too";
}

TEST_F(TextureCacheTest, AnAsyncLoadCompletesOnlyThroughTheMainThreadDrain) {
    int calls = 0;
    Texture2D* received = nullptr;
    cache->addImageAsync("red.png", [&](Texture2D* texture) {
        calls++;
        received = texture;
    });
    EXPECT_EQ(calls, 0);
    // The decode runs on its own; nothing reaches the game until the drain.
    ASSERT_TRUE(MainThread::waitForPending(5000ms));
    // Waiting only reports that a result is ready. The callback and the cache entry both come with
    // the drain, so neither is there yet.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(cache->getTextureForKey("red.png"), nullptr);
    finishLoads();
    EXPECT_EQ(calls, 1);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received, cache->getTextureForKey("red.png"));
    EXPECT_EQ(received->getPixelsWide(), 4);
}

TEST_F(TextureCacheTest, AsyncLoadsOfMissingOrDamagedFilesReportNull) {
    std::vector<std::pair<std::string, Texture2D*>> results;
    for (const char* name : {"nowhere.png", "damaged.png"})
        cache->addImageAsync(name, [&results, name](Texture2D* texture) { results.emplace_back(name, texture); });
    // Even a file that does not exist is reported later and not from within the request.
    EXPECT_TRUE(results.empty());
    finishLoads();
    drainEverything();
    ASSERT_EQ(results.size(), 2u);
    for (const auto& [name, texture] : results) EXPECT_EQ(texture, nullptr) << name;
}

// Several pictures at once, and pictures decoded ahead: every kind of load of a picture being
// decoded takes that decode, and missing or damaged ones are told apart from the rest.
TEST_F(TextureCacheTest, PicturesLoadedTogetherOrAheadEndUpAsOneTextureEach) {
    // Starts decoding ahead without handing anything over, so the two kinds of load below meet
    // pictures that may still be in progress.
    cache->prefetch({"red.png", "half.png", "nowhere.png"});
    Texture2D* arrived = nullptr;
    cache->addImageAsync("red.png", [&arrived](Texture2D* t) { arrived = t; });
    // Counts the names that loaded, not the textures: red.png is listed twice and half.png once,
    // which gives 3, while the cache holds 2.
    EXPECT_EQ(cache->addImages({"red.png", "half.png", "damaged.png", "nowhere.png", "red.png"}), 3u);
    Texture2D* red = cache->getTextureForKey("red.png");
    Texture2D* half = cache->getTextureForKey("half.png");
    ASSERT_TRUE(red && half);
    EXPECT_EQ(cache->getTextureCount(), 2u);
    EXPECT_EQ(std::vector<std::uint8_t>(half->getPixels().begin(), half->getPixels().begin() + 4),
              (std::vector<std::uint8_t>{128, 128, 128, 128}));
    // Opaque means that all pixels have full alpha: red.png was written with 255 and half.png with
    // 128.
    EXPECT_TRUE(red->isOpaque());
    EXPECT_FALSE(half->isOpaque());
    finishLoads();
    EXPECT_EQ(arrived, red) << "the asynchronous load found what the others made";
    cache->prefetch({"red.png"});
    EXPECT_EQ(cache->addImage("red.png"), red) << "a prefetch of a cached picture changes nothing";
    cache->prefetch({"half.png"});
    EXPECT_EQ(cache->getTextureCount(), 2u);
}

TEST_F(TextureCacheTest, LoadsOfOnePathAreSharedAndCachedTexturesStillArriveLater) {
    std::vector<Texture2D*> received;
    // All three requests are made before any drain, so they join one load, yet each callback still
    // runs.
    for (int i = 0; i < 3; ++i) cache->addImageAsync("half.png", [&](Texture2D* t) { received.push_back(t); });
    finishLoads();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0], received[1]);
    EXPECT_EQ(received[1], received[2]);
    EXPECT_EQ(cache->getTextureCount(), 1u);

    bool arrived = false;
    cache->addImageAsync("half.png", [&](Texture2D* t) { arrived = t == received[0]; });
    // Even a cached texture is not delivered inside the call, so callers can rely on the callback
    // running later in both cases.
    EXPECT_FALSE(arrived);
    // A drain is enough here, as there is no decoding to wait for.
    drainEverything();
    EXPECT_TRUE(arrived);
}

// Background loads go one after another, each decoded once the one before it is a texture, so
// that no more than one decoded picture is held besides the textures; they all arrive, in order.
TEST_F(TextureCacheTest, AsyncLoadsDecodeOneAtATime) {
    folder.write("blue.png", testing::solidPng(3, 3, Color4B(0, 0, 255, 255)));
    std::vector<std::string> arrived;
    for (const char* name : {"red.png", "half.png", "damaged.png", "blue.png"})
        cache->addImageAsync(name, [&arrived, name](Texture2D* t) { arrived.push_back(t ? name : "null"); });
    std::size_t mostDecodes = cache->getDecodeCount();
    for (int i = 0; i < 200 && cache->getPendingLoadCount() > 0; ++i) {
        MainThread::waitForPending(50ms);
        mostDecodes = std::max(mostDecodes, cache->getDecodeCount());
        MainThread::drainCompletions();
        mostDecodes = std::max(mostDecodes, cache->getDecodeCount());
    }
    EXPECT_EQ(mostDecodes, 1u);
    EXPECT_EQ(arrived, (std::vector<std::string>{"red.png", "half.png", "null", "blue.png"}));
}

// A picture of which only a band shows keeps that band, centred, also when it is read again
// after its pixels were dropped; it arrives packed in its storage format.
TEST_F(TextureCacheTest, APictureRuleCutsTheMiddleRowsAndSetsTheFormat) {
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 2; ++x) rows.insert(rows.end(), {static_cast<std::uint8_t>(y * 40), 0, 0, 255});
    folder.write("tall.png", encodePng(rows.data(), 2, 6));
    cache->setPictureRule("tall.png", {2, Texture2D::StorageFormat::RGB565});
    Texture2D* tall = cache->addImage("tall.png");
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->getPixelsHigh(), 2);
    EXPECT_EQ(tall->getStorageFormat(), Texture2D::StorageFormat::RGB565);
    EXPECT_TRUE(tall->isPacked());
    // The red of the first texel, back on a scale of 255 from its five bits.
    auto firstRed = [tall] {
        const auto& texels = tall->getPixels();
        return texels.size() < 2 ? -1 : ((texels[1] << 8 | texels[0]) >> 11) * 255 / 31;
    };
    EXPECT_NEAR(firstRed(), 80, 8) << "rows 2 and 3 of 6";
    tall->pixelsUploaded();
    ASSERT_TRUE(tall->getPixels().empty());
    ASSERT_TRUE(tall->restorePixels());
    EXPECT_EQ(tall->getPixelsHigh(), 2);
    EXPECT_NEAR(firstRed(), 80, 8);
    cache->setPictureRule("tall.png", {});
}


// A picture prefetched before its rule was set (or while another rule stood) is kept as the rule
// standing when it becomes a texture says, not as it happened to be decoded: a start that decodes
// while the window opens sets the rules after it, or for a frame the window did not get.
TEST_F(TextureCacheTest, APicturePrefetchedUnderAnotherRuleIsKeptByTheRuleThatStands) {
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 2; ++x) rows.insert(rows.end(), {static_cast<std::uint8_t>(y * 30), 0, 0, 255});
    folder.write("band.png", encodePng(rows.data(), 2, 8));
    struct Case {
        const char* name;
        bool ruleBeforePrefetch;
        TextureCache::PictureRule before;
        TextureCache::PictureRule after;
        bool isSync;  // addImages, or an asynchronous load
    };
    const Case cases[] = {
        {"no rule at the prefetch, then a band", false, {}, {2, Texture2D::StorageFormat::RGB565}, true},
        {"a band for another frame, then this frame's", true, {4, Texture2D::StorageFormat::RGB565},
         {2, Texture2D::StorageFormat::RGB565}, true},
        {"a band, then none (asynchronous load)", true, {2, Texture2D::StorageFormat::RGB565}, {}, false},
        {"the same rule before and after", true, {2, Texture2D::StorageFormat::RGB565},
         {2, Texture2D::StorageFormat::RGB565}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t redecodesBefore = cache->getRedecodeCount();
        cache->setPictureRule("band.png", c.ruleBeforePrefetch ? c.before : TextureCache::PictureRule{});
        cache->prefetch({"band.png"});
        cache->setPictureRule("band.png", c.after);
        Texture2D* band = nullptr;
        if (c.isSync) {
            ASSERT_EQ(cache->addImages({"band.png"}), 1u);
            band = cache->getTextureForKey("band.png");
        } else {
            cache->addImageAsync("band.png", [&band](Texture2D* loaded) { band = loaded; });
            finishLoads();
        }
        ASSERT_NE(band, nullptr);
        const int rowsKept = c.after.centredRows > 0 ? c.after.centredRows : 8;
        EXPECT_EQ(band->getPixelsHigh(), rowsKept);
        EXPECT_EQ(band->getStorageFormat(), c.after.format);
        EXPECT_EQ(band->isPacked(), c.after.format != Texture2D::StorageFormat::RGBA8888);
        // The texture can be read again from its file as it is (it would not be if it held rows
        // the rule does not keep).
        band->pixelsUploaded();
        EXPECT_TRUE(band->restorePixels());
        EXPECT_EQ(cache->getDecodeCount(), 0u) << "nothing decoded is left waiting";
        const bool ruleChanged = (c.ruleBeforePrefetch ? c.before : TextureCache::PictureRule{}) != c.after;
        EXPECT_EQ(cache->getRedecodeCount() - redecodesBefore, ruleChanged ? 1u : 0u);
        cache->removeTextureForKey("band.png");
        AutoreleasePool::getInstance().drain();
    }
    cache->setPictureRule("band.png", {});
}


constexpr const char* kEndingChildFolder = "PIP_TEXTURE_ENDING_CHILD";

// A process may end while a picture still decodes on the loader's worker (a player quitting just
// after Play started a load): it ends cleanly, the decode not running on into the files and
// decoders the end has taken down. The child makes the cache before anything else, as a game
// whose first use of the engine is a load does.
TEST(TextureCacheEnding, AProcessEndingWhileAPictureDecodesEndsCleanly) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pip-ending-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> big = testing::solidPng(2400, 2400, Color4B(200, 120, 40, 255));
    std::ofstream(folder / "big.png", std::ios::binary).write(reinterpret_cast<const char*>(big.data()),
                                                               static_cast<std::streamsize>(big.size()));
    for (int round = 0; round < 3; ++round) {
        const int status = eng::testing::waitForChild(eng::testing::startThisTest(
            "TextureCacheEndingChild.StartsADecodeAndEnds", {std::string(kEndingChildFolder) + "=" + folder.string()}));
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "round " << round << ": " << (WIFSIGNALED(status) ? "killed by a signal" : "a failing exit");
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Runs only as the child of AProcessEndingWhileAPictureDecodesEndsCleanly.
TEST(TextureCacheEndingChild, StartsADecodeAndEnds) {
    const char* folder = std::getenv(kEndingChildFolder);
    if (!folder) GTEST_SKIP() << "runs only as the child process of TextureCacheEnding";
    TextureCache* cache = TextureCache::getInstance();
    FileUtils::getInstance().addSearchPath(folder, true);
    // Packed in strips, as the grid is: the decode goes back to its decoder strip after strip.
    cache->setPictureRule("big.png", {0, Texture2D::StorageFormat::RGB565});
    cache->addImageAsync("big.png", nullptr);
    std::this_thread::sleep_for(20ms);
    std::exit(0);
}

}  // namespace
}  // namespace eng
