/*
 * Decodes pictures on worker threads and keeps the textures made from them under their resolved
 * paths. startDecode puts a Decode into decodes and a job into queue, a worker fills the Decode
 * in, and addImage, addImages or finishLoad collects the image and passes it to adopt, which
 * makes, uploads and stores the texture. queueMutex guards queue, decodes and stopping; textures,
 * rules, waiting and asyncQueue are used without a lock and so belong to the main thread. Where
 * there are no worker threads, the same jobs run as background steps or inside a wait.
 */
#include "eng/TextureCache.h"

#include <algorithm>
#include <cstdio>

#include "eng/FileUtils.h"
#include "eng/MainThread.h"
#include "eng/Renderer.h"

namespace eng {

namespace {

// Runs on workers as well as on the calling thread, so the rule comes as an argument: the table of
// rules has no lock. A file that cannot be decoded gives null.
std::shared_ptr<Image> readAndDecode(const std::string& fullPath, const TextureCache::PictureRule& rule) {
    if (fullPath.empty()) return nullptr;
    const std::vector<std::uint8_t> bytes = FileUtils::getInstance().getDataFromFile(fullPath);
    std::optional<Image> image = decodeImage(bytes, Alpha::PREMULTIPLIED, rule.centredRows, rule.format);
    if (!image) return nullptr;
    return std::make_shared<Image>(std::move(*image));
}

void reportUnreadable(const std::string& path) {
    std::fprintf(stderr, "texture cache: cannot load image \"%s\"\n", path.c_str());
}

unsigned workerCount() {
    // hardware_concurrency may answer 0 when the number is unknown; the clamp still gives one
    // worker.
    return std::clamp(std::thread::hardware_concurrency(), 1u, TextureCache::kMaxWorkers);
}

}  // namespace

TextureCache* TextureCache::getInstance() {
    // What the workers' decodes use is made before the cache, so that it is taken down after it:
    // a process that ends while a picture still decodes (a player quitting right after Play) has
    // the cache's destructor wait for that decode while the files and decoders are still there.
    static const bool isReady = (FileUtils::getInstance(), ImageDecoder::png(), ImageDecoder::webp(), true);
    static TextureCache cache;
    (void)isReady;
    return &cache;
}

TextureCache::~TextureCache() {
    {
        // Setting stopping under the lock means that a worker about to sleep cannot miss the
        // signal. Clearing the queue drops jobs not yet begun, so join waits only for those under
        // way.
        std::lock_guard lock(queueMutex);
        stopping = true;
        queue.clear();
    }
    queueSignal.notify_all();
    for (std::thread& worker : workers)
        if (worker.joinable()) worker.join();
}

std::string TextureCache::keyFor(const std::string& path) const {
    return FileUtils::getInstance().fullPathForFilename(path);
}

// Has to come before the picture is cached, since a cached texture keeps the form it has. A path
// that does not resolve is ignored.
void TextureCache::setPictureRule(const std::string& path, const PictureRule& rule) {
    const std::string key = keyFor(path);
    if (!key.empty()) rules[key] = rule;
}

TextureCache::PictureRule TextureCache::ruleFor(const std::string& key) const {
    auto found = rules.find(key);
    return found != rules.end() ? found->second : PictureRule{};
}

// A key already cached wins and the new image is dropped, so loads of one picture by different
// ways end in the same texture. A null image gives null.
Texture2D* TextureCache::adopt(const std::string& key, std::shared_ptr<Image> image, const PictureRule& decodedBy) {
    if (auto cached = textures.find(key); cached != textures.end()) return cached->second.get();
    const PictureRule rule = ruleFor(key);
    // Decoded before its rule was set (or changed): kept as the rule says, not as it came.
    if (image && decodedBy != rule) {
        // This decode runs on the calling thread, which waits for it; setting rules before any
        // prefetch avoids the cost.
        image = readAndDecode(key, rule);
        redecodeCount++;
    }
    Texture2D* texture = image ? Texture2D::createWithImage(std::move(*image)) : nullptr;
    if (!texture) return nullptr;
    // File and rows are set before the upload, because restorePixels needs them once the copy in
    // memory is gone.
    texture->setSourceFile(key);
    // Its storage format is the layout it was decoded in, the rule's.
    texture->setSourceRows(rule.centredRows);
    textures[key] = texture;
    // Up to the GPU now, while nothing else is being drawn, rather than all at the first frame
    // that shows it; the copy in memory goes with the upload.
    if (Renderer* renderer = Renderer::getActive()) renderer->uploadTexture(texture);
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* cached = getTextureForKey(path)) return cached;
    const std::string key = keyFor(path);
    std::shared_ptr<Image> image;
    PictureRule decodedBy = ruleFor(key);
    // A decode already begun is waited for, not repeated, and decodedBy then becomes the rule it
    // began with. One that failed counts as taken with a null image, so the file is not tried
    // twice in this call.
    if (!takeDecoded(key, image, decodedBy)) image = readAndDecode(key, decodedBy);
    Texture2D* texture = adopt(key, std::move(image), decodedBy);
    if (!texture) reportUnreadable(path);
    return texture;
}

// Textures are made as decodes finish, not in the order of the paths. The result counts paths that
// have a texture, so one given twice counts twice.
std::size_t TextureCache::addImages(const std::vector<std::string>& paths) {
    prefetch(paths);
    std::vector<std::string> keys;
    for (const std::string& path : paths) keys.push_back(keyFor(path));
    // Each is made (and uploaded) as soon as it is decoded, while the others still decode.
    std::vector<bool> isTaken(keys.size(), false);
    for (std::size_t taken = 0; taken < keys.size(); ++taken) {
        std::size_t next = keys.size();
        std::shared_ptr<Image> image;
        PictureRule decodedBy;
        {
            std::unique_lock lock(queueMutex);
            waitForDecodes(lock, [&] {
                for (std::size_t i = 0; i < keys.size(); ++i) {
                    if (isTaken[i]) continue;
                    auto found = decodes.find(keys[i]);
                    // No decode means nothing to wait for: the texture was cached already, the
                    // path did not resolve, or an earlier duplicate has taken the image. adopt
                    // then finds the cached texture or returns null.
                    if (found == decodes.end() || found->second->isDone) {
                        next = i;
                        return true;
                    }
                }
                return false;
            });
            if (auto found = decodes.find(keys[next]); found != decodes.end()) {
                image = std::move(found->second->image);
                decodedBy = found->second->rule;
                // An awaited decode is left for finishLoad to remove; its image is gone, but the
                // texture will be in the cache by then.
                if (!found->second->isAwaited) decodes.erase(found);
            }
        }
        isTaken[next] = true;
        if (!adopt(keys[next], std::move(image), decodedBy)) reportUnreadable(paths[next]);
    }
    std::size_t cached = 0;
    for (const std::string& key : keys)
        if (getTextureForKey(key)) cached++;
    return cached;
}

void TextureCache::prefetch(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const std::string key = keyFor(path);
        // A repeated path does no harm, since startDecode leaves an existing Decode alone.
        if (!key.empty() && !textures.count(key)) startDecode(key);
    }
}

Texture2D* TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (texture && !key.empty()) textures[key] = texture;
    return texture;
}

// The callback is posted in every case and not called from here, so the caller can finish its own
// work first. It gets null when the picture cannot be loaded.
void TextureCache::addImageAsync(const std::string& path, LoadedCallback done) {
    if (Texture2D* cached = getTextureForKey(path)) {
        // Keeps the texture alive until the callback has run, even if the cache lets go of it
        // before.
        RefPtr<Texture2D> keep(cached);
        MainThread::post([keep, done = std::move(done)] {
            if (done) done(keep.get());
        });
        return;
    }
    const std::string key = keyFor(path);
    if (key.empty()) {
        reportUnreadable(path);
        MainThread::post([done = std::move(done)] {
            if (done) done(nullptr);
        });
        return;
    }
    // Requests for the same picture share one load: the first makes the entry and queues the key,
    // later ones only add their callback.
    auto [entry, isNew] = waiting.try_emplace(key);
    entry->second.push_back(std::move(done));
    if (!isNew) return;
    asyncQueue.push_back(key);
    startNextAsyncLoad();
}

// Includes decodes that are finished but not yet collected, not just those queued or running.
std::size_t TextureCache::getDecodeCount() {
    std::lock_guard lock(queueMutex);
    return decodes.size();
}

// Lets one asynchronous load through at a time; finishLoad clears the flag and calls this again.
void TextureCache::startNextAsyncLoad() {
    if (isAsyncLoadUnderWay || asyncQueue.empty()) return;
    const std::string key = asyncQueue.front();
    asyncQueue.pop_front();
    isAsyncLoadUnderWay = true;
    if (textures.count(key)) {
        // Cached meanwhile by a load of another kind.
        MainThread::post([this, key] { finishLoad(key); });
        return;
    }
    startDecode(key);
    // isAwaited is set and isDone read under the same lock in which the worker sets isDone and
    // reads isAwaited. Whichever side comes second posts finishLoad, so it is neither lost nor
    // posted twice.
    std::lock_guard lock(queueMutex);
    const std::shared_ptr<Decode>& decode = decodes[key];
    decode->isAwaited = true;
    // Decoded already (a prefetch): handed over at the next drain like any other load.
    if (decode->isDone) MainThread::post([this, key] { finishLoad(key); });
}

void TextureCache::startDecode(const std::string& key) {
    auto decode = std::make_shared<Decode>();
    // The rule is copied here, on the calling thread, and stays with the decode so that adopt can
    // tell whether it has changed since.
    decode->rule = ruleFor(key);
    {
        std::lock_guard lock(queueMutex);
        if (!decodes.try_emplace(key, decode).second) return;
    }
    runOnWorker([this, key, decode, rule = decode->rule] {
        std::shared_ptr<Image> image = readAndDecode(key, rule);
        std::lock_guard lock(queueMutex);
        // The destructor has begun, so nothing that points to this cache may be posted any more.
        if (stopping) return;
        decode->image = std::move(image);
        decode->isDone = true;
        if (decode->isAwaited) MainThread::post([this, key] { finishLoad(key); });
        decodeSignal.notify_all();
    });
}

bool TextureCache::takeDecoded(const std::string& key, std::shared_ptr<Image>& image, PictureRule& decodedBy) {
    std::unique_lock lock(queueMutex);
    auto found = decodes.find(key);
    if (found == decodes.end()) return false;
    // Holds the Decode by its own pointer, since the lock is given up during the wait.
    const std::shared_ptr<Decode> decode = found->second;
    waitForDecodes(lock, [&] { return decode->isDone; });
    image = std::move(decode->image);
    decodedBy = decode->rule;
    // An asynchronous load of it still finishes, and finds the texture cached.
    if (!decode->isAwaited) decodes.erase(key);
    return true;
}

void TextureCache::runOnWorker(std::function<void()> job) {
    {
        std::lock_guard lock(queueMutex);
        queue.push_back(std::move(job));
    }
    // Without worker threads a job waits for the background step, registered just once, or for
    // waitForDecodes to run it sooner.
    if (!MainThread::hasWorkerThreads() && workers.empty()) {
        if (!hasStep) {
            hasStep = true;
            MainThread::addBackgroundStep([this] { return runOneJob(); });
        }
        return;
    }
    while (workers.size() < workerCount()) workers.emplace_back([this] { workerLoop(); });
    queueSignal.notify_one();
}

bool TextureCache::runOneJob() {
    std::function<void()> job;
    {
        std::lock_guard lock(queueMutex);
        if (!workers.empty() || stopping || queue.empty()) return false;
        job = std::move(queue.front());
        queue.pop_front();
    }
    // Runs with the lock released, because the job takes queueMutex itself and would otherwise
    // block on it forever.
    job();
    return true;
}

template <typename Condition>
void TextureCache::waitForDecodes(std::unique_lock<std::mutex>& lock, Condition isReady) {
    // With no workers nobody else would finish the decode, so the caller runs queued jobs, oldest
    // first, until its own is ready. The lock is dropped around each one because runOneJob takes
    // it too.
    while (workers.empty() && !isReady()) {
        lock.unlock();
        const bool ran = runOneJob();
        lock.lock();
        if (!ran) break;
    }
    decodeSignal.wait(lock, isReady);
}

void TextureCache::workerLoop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(queueMutex);
            queueSignal.wait(lock, [this] { return stopping || !queue.empty(); });
            // Comes before any look at the queue, so that shutting down does not wait for jobs
            // still in it.
            if (stopping) return;
            job = std::move(queue.front());
            queue.pop_front();
        }
        job();
    }
}

void TextureCache::finishLoad(const std::string& key) {
    std::shared_ptr<Image> image;
    PictureRule decodedBy = ruleFor(key);
    {
        std::lock_guard lock(queueMutex);
        if (auto found = decodes.find(key); found != decodes.end()) {
            image = std::move(found->second->image);
            decodedBy = found->second->rule;
            decodes.erase(found);
        }
    }
    // Held by reference through the callbacks, one of which may remove the texture from the cache.
    RefPtr<Texture2D> texture(adopt(key, std::move(image), decodedBy));
    if (!texture) reportUnreadable(key);
    // Uploaded and let go of: the next picture may be decoded.
    isAsyncLoadUnderWay = false;
    startNextAsyncLoad();
    auto entry = waiting.find(key);
    if (entry == waiting.end()) return;
    // Moved out and erased before any call, so a callback can ask for the same picture again
    // without disturbing this loop.
    std::vector<LoadedCallback> callbacks = std::move(entry->second);
    waiting.erase(entry);
    for (auto& done : callbacks)
        if (done) done(texture.get());
}

// Looks the key up as given first, since addTexture accepts names that are no files, and then by
// the resolved path under which loaded files are stored.
Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    if (key.empty()) return nullptr;
    if (auto found = textures.find(key); found != textures.end()) return found->second.get();
    const std::string full = keyFor(key);
    if (full.empty() || full == key) return nullptr;
    auto found = textures.find(full);
    return found != textures.end() ? found->second.get() : nullptr;
}

void TextureCache::removeTexture(Texture2D* texture) {
    // The same texture may be stored under several keys, so the search goes on after a match.
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.get() == texture)
            it = textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (textures.erase(key) == 0) {
        const std::string full = keyFor(key);
        if (!full.empty()) textures.erase(full);
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures.begin(); it != textures.end();) {
        // A count of 1 is the cache's own reference, so nobody else is holding the texture.
        if (it->second->getReferenceCount() == 1)
            it = textures.erase(it);
        else
            ++it;
    }
}

// Rules and decodes stay, so a picture loaded again still follows its rule.
void TextureCache::removeAllTextures() { textures.clear(); }

}  // namespace eng
