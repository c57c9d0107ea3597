#pragma once
// Every texture loaded from a file, by full path, and the background loader that decodes them.
//
// All calls belong to the main thread. An asynchronous load reads and decodes the file on one of
// the loader's worker threads, several files at once, the pixels premultiplied as they are
// decoded; the texture is made (taking the decoded pixels over without a copy), cached, handed to
// the renderer the director draws with, so that it reaches the GPU as soon as it is there, and
// then to the callback, on the main thread when MainThread::drainCompletions runs (once a frame,
// inside the director's main loop). Once on the GPU, the texture lets go of its copy in memory.
// Asynchronous loads go one after another: a file is decoded once the one before it has been
// made into a texture and uploaded, so that no more than one decoded picture waits in memory at a
// time (pictures are large, and a phone's memory is short). Loads that the caller waits for
// (addImages, prefetch) decode side by side instead, since waiting costs more there than memory.
// Without worker threads (the browser) the decodes run on the main thread instead, one per
// background step of the main loop, and a load that must wait for a decode runs it itself.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "eng/Image.h"
#include "eng/Ref.h"
#include "eng/Texture2D.h"

namespace eng {

/// The texture cache.
class TextureCache {
public:
    /// Receives the loaded texture, or null when the file is missing or cannot be decoded.
    using LoadedCallback = std::function<void(Texture2D* texture)>;
    /// The most files decoded at once.
    static constexpr unsigned kMaxWorkers = 4;

    /// How the picture of one file is kept: for pictures of which the screens show only a band,
    /// or that look the same in fewer bits. Set before the file is loaded.
    struct PictureRule {
        /// How many rows are kept, a band across the middle of the picture (0: all of them).
        int centredRows = 0;
        /// How the GPU holds the pixels.
        Texture2D::StorageFormat format = Texture2D::StorageFormat::RGBA8888;
        bool operator==(const PictureRule& other) const { return centredRows == other.centredRows && format == other.format; }
        bool operator!=(const PictureRule& other) const { return !(*this == other); }
    };
    /// Keeps the picture of `path` by `rule` whenever it is loaded from now on (a picture decoded
    /// under another rule before, by a prefetch, is decoded again when it is made a texture).
    void setPictureRule(const std::string& path, const PictureRule& rule);

    /// The one cache, made on first use.
    static TextureCache* getInstance();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    /// The texture of the file `path` (looked up in the search paths), loaded now if it is not cached;
    /// null when the file is missing or damaged.
    Texture2D* addImage(const std::string& path);
    /// Loads every file of `paths` that is not cached yet now, all at once on the workers, and
    /// returns when they are cached (or known to be missing or damaged), uploading each as it
    /// arrives: for starts that need their pictures before the first frame. Returns how many of
    /// them are cached.
    std::size_t addImages(const std::vector<std::string>& paths);
    /// Starts decoding the files of `paths` on the workers and returns at once; a later load of
    /// one of them (of any kind) takes its decoded picture instead of decoding it again. For
    /// pictures needed first, decoded while the platform is still opening its window.
    void prefetch(const std::vector<std::string>& paths);
    /// Caches `texture` under `key` (pictures made by the program); returns it.
    Texture2D* addTexture(Texture2D* texture, const std::string& key);
    /// Loads `path` in the background and calls `done` on the main thread with the texture or null.
    /// A texture already cached is handed over at the next drain all the same, so `done` never runs
    /// inside this call. Loads of one path already under way are shared.
    void addImageAsync(const std::string& path, LoadedCallback done);
    /// The cached texture of `key` (a path as given to addImage, or its full path), or null.
    Texture2D* getTextureForKey(const std::string& key) const;
    /// Drops one texture from the cache (sprites using it keep it alive).
    void removeTexture(Texture2D* texture);
    /// Drops the texture cached under `key` (either spelling of its path).
    void removeTextureForKey(const std::string& key);
    /// Drops every texture that only the cache still holds.
    void removeUnusedTextures();
    /// Drops every texture from the cache; loads under way still complete and cache their result.
    void removeAllTextures();
    /// Number of cached textures.
    std::size_t getTextureCount() const { return textures.size(); }
    /// Number of asynchronous loads not yet handed to their callbacks.
    std::size_t getPendingLoadCount() const { return waiting.size(); }
    /// Number of files being decoded, or decoded and not yet made into textures: the decoded
    /// pictures held in memory besides the textures.
    std::size_t getDecodeCount();
    /// How many pictures were decoded a second time because their rule changed after a prefetch
    /// had decoded them (work, and memory, a start that sets its rules in time never spends).
    std::size_t getRedecodeCount() const { return redecodeCount; }

private:
    // A file being decoded on a worker, or decoded and not yet made into a texture.
    struct Decode {
        std::shared_ptr<Image> image;  // null once done: the file is missing or damaged
        // What it is decoded by: the file's rule when the decode started.
        PictureRule rule;
        bool isDone = false;
        // An asynchronous load waits for it: the worker hands the result to the main thread.
        bool isAwaited = false;
    };

    TextureCache() = default;
    std::string keyFor(const std::string& path) const;
    PictureRule ruleFor(const std::string& key) const;
    // Starts the next queued asynchronous load unless one is under way (main thread).
    void startNextAsyncLoad();
    void runOnWorker(std::function<void()> job);
    void workerLoop();
    // Without worker threads: runs the oldest queued decode here; false when none is queued.
    bool runOneJob();
    // Waits (holding `lock`) until `isReady` holds: for the workers, or running the queued
    // decodes here when there are none.
    template <typename Condition>
    void waitForDecodes(std::unique_lock<std::mutex>& lock, Condition isReady);
    // Starts decoding `key` on a worker unless it is being decoded already (main thread).
    void startDecode(const std::string& key);
    // Waits for the decode of `key` and takes its picture; false when none was under way.
    bool takeDecoded(const std::string& key, std::shared_ptr<Image>& image, PictureRule& decodedBy);
    // Makes, caches and uploads the texture of a decoded file (main thread); a picture decoded by
    // another rule than the file's now is decoded again first.
    Texture2D* adopt(const std::string& key, std::shared_ptr<Image> image, const PictureRule& decodedBy);
    void finishLoad(const std::string& key);

    std::unordered_map<std::string, RefPtr<Texture2D>> textures;
    // Callbacks of the loads under way, by full path (main thread only).
    std::unordered_map<std::string, std::vector<LoadedCallback>> waiting;
    // Asynchronous loads not started yet, in order, and whether one is under way (main thread only).
    std::deque<std::string> asyncQueue;
    bool isAsyncLoadUnderWay = false;
    std::unordered_map<std::string, PictureRule> rules;
    std::size_t redecodeCount = 0;

    // Shared with the worker threads.
    std::mutex queueMutex;
    std::condition_variable queueSignal;
    std::condition_variable decodeSignal;
    std::deque<std::function<void()>> queue;
    std::unordered_map<std::string, std::shared_ptr<Decode>> decodes;
    bool stopping = false;
    bool hasStep = false;
    std::vector<std::thread> workers;
};

}  // namespace eng
