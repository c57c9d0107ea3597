#include "eng/TextureCache.h"

#include <cstdio>

#include "eng/FileUtils.h"
#include "eng/MainThread.h"

namespace eng {

namespace {

std::shared_ptr<Image> readAndDecode(const std::string& fullPath) {
    if (fullPath.empty()) return nullptr;
    const std::vector<std::uint8_t> bytes = FileUtils::getInstance().getDataFromFile(fullPath);
    std::optional<Image> image = decodeImage(bytes);
    if (!image) return nullptr;
    return std::make_shared<Image>(std::move(*image));
}

void reportUnreadable(const std::string& path) {
    std::fprintf(stderr, "texture cache: cannot load image \"%s\"\n", path.c_str());
}

}  // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

TextureCache::~TextureCache() {
    {
        std::lock_guard lock(queueMutex);
        stopping = true;
        queue.clear();
    }
    queueSignal.notify_all();
    if (worker.joinable()) worker.join();
}

std::string TextureCache::keyFor(const std::string& path) const {
    return FileUtils::getInstance().fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* cached = getTextureForKey(path)) return cached;
    const std::string key = keyFor(path);
    std::shared_ptr<Image> image = readAndDecode(key);
    Texture2D* texture = image ? Texture2D::createWithImage(*image) : nullptr;
    if (!texture) {
        reportUnreadable(path);
        return nullptr;
    }
    textures[key] = texture;
    return texture;
}

Texture2D* TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (texture && !key.empty()) textures[key] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, LoadedCallback done) {
    if (Texture2D* cached = getTextureForKey(path)) {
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
    auto [entry, isNew] = waiting.try_emplace(key);
    entry->second.push_back(std::move(done));
    if (!isNew) return;
    startWorker();
    {
        std::lock_guard lock(queueMutex);
        queue.push_back(key);
    }
    queueSignal.notify_one();
}

void TextureCache::startWorker() {
    if (worker.joinable()) return;
    worker = std::thread([this] { workerLoop(); });
}

void TextureCache::workerLoop() {
    for (;;) {
        std::string key;
        {
            std::unique_lock lock(queueMutex);
            queueSignal.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            key = std::move(queue.front());
            queue.pop_front();
        }
        std::shared_ptr<Image> image = readAndDecode(key);
        {
            std::lock_guard lock(queueMutex);
            if (stopping) return;
        }
        MainThread::post([this, key, image] { finishLoad(key, image); });
    }
}

void TextureCache::finishLoad(const std::string& key, std::shared_ptr<Image> image) {
    RefPtr<Texture2D> texture;
    if (auto cached = textures.find(key); cached != textures.end()) {
        texture = cached->second;
    } else if (image) {
        texture = Texture2D::createWithImage(*image);
        if (texture) textures[key] = texture;
    }
    if (!texture) reportUnreadable(key);
    auto entry = waiting.find(key);
    if (entry == waiting.end()) return;
    std::vector<LoadedCallback> callbacks = std::move(entry->second);
    waiting.erase(entry);
    for (auto& done : callbacks)
        if (done) done(texture.get());
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    if (key.empty()) return nullptr;
    if (auto found = textures.find(key); found != textures.end()) return found->second.get();
    const std::string full = keyFor(key);
    if (full.empty() || full == key) return nullptr;
    auto found = textures.find(full);
    return found != textures.end() ? found->second.get() : nullptr;
}

void TextureCache::removeTexture(Texture2D* texture) {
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
        if (it->second->getReferenceCount() == 1)
            it = textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() { textures.clear(); }

}  // namespace eng
