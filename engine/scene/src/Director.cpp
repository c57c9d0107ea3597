#include "eng/Director.h"

#include <unordered_map>

#include "eng/BackgroundWriter.h"
#include "eng/MainThread.h"
#include "eng/NullRenderer.h"
#include "eng/Scene.h"
#include "eng/Texture2D.h"
#include "eng/TextureCache.h"

namespace eng {

Director* Director::getInstance() {
    static Director director;
    return &director;
}

Director::Director() : renderer(std::make_unique<NullRenderer>()) {
    Renderer::setActive(renderer.get());
    // Made first, so that it is destroyed after the director, whose destructor still drains it.
    AutoreleasePool::getInstance();
    // Touches go to node-bound listeners front-most first, in the order the player sees. The order
    // is read off the running scene when a touch comes and kept until the tree changes, so a drag
    // does not walk the whole tree at every move.
    eventDispatcher.setGraphOrderProvider([this]() -> const EventDispatcher::GraphOrder& {
        const unsigned long long generation = Node::getGraphGeneration();
        if (graphOrder.isValid && graphOrder.scene == runningScene.get() && graphOrder.generation == generation)
            return graphOrder.order;
        graphOrder.order.clear();
        if (runningScene) {
            int index = 0;
            runningScene->walk([&](Node* node) {
                if (node->isRunning()) graphOrder.order[node] = index++;
            });
        }
        graphOrder.scene = runningScene.get();
        graphOrder.generation = generation;
        graphOrder.isValid = true;
        graphOrder.builds++;
        return graphOrder.order;
    });
}

Director::~Director() {
    // The scenes go first: their nodes unschedule themselves from the scheduler, which must still be there.
    reset();
    Renderer::setActive(nullptr);
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (runningScene) {
        replaceScene(scene);
        return;
    }
    nextScene = scene;
    applyNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    nextScene = scene;
}

bool Director::isResting() const {
    return restingInterval > animationInterval && runningScene && runningScene->getRestsWhenStill() && !nextScene &&
           totalTime - lastInputTime >= restingAfter;
}

void Director::applyNextScene() {
    if (!nextScene) return;
    lastInputTime = totalTime;
    RefPtr<Scene> incoming = nextScene;
    nextScene = nullptr;
    if (runningScene) {
        RefPtr<Scene> outgoing = runningScene;
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        outgoing->cleanup();
    }
    runningScene = incoming;
    incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
}

void Director::setFrameSize(const Size& pixels) {
    frameSize = pixels;
    setDesignResolutionSize(designSize.width, designSize.height, policy);
}

namespace {
// Pixels per design unit: the kept side of the design fills the frame's.
float scaleOf(const Size& frame, const Size& design, ResolutionPolicy policy) {
    return policy == ResolutionPolicy::FIXED_WIDTH ? frame.width / design.width : frame.height / design.height;
}
bool isFittable(const Size& frame, const Size& design) {
    return frame.width > 0 && frame.height > 0 && design.width > 0 && design.height > 0;
}
}  // namespace

Size Director::visibleSizeFor(const Size& frame, const Size& design, ResolutionPolicy policy) {
    if (!isFittable(frame, design)) return design;
    const float scale = scaleOf(frame, design, policy);
    return policy == ResolutionPolicy::FIXED_WIDTH ? Size(design.width, frame.height / scale)
                                                   : Size(frame.width / scale, design.height);
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) {
    designSize = Size(width, height);
    policy = resolutionPolicy;
    frameScale = isFittable(frameSize, designSize) ? scaleOf(frameSize, designSize, policy) : 1;
    winSize = visibleSizeFor(frameSize, designSize, policy);
}

Vec2 Director::frameToDesign(const Vec2& pixel) const {
    return {pixel.x / frameScale, (frameSize.height - pixel.y) / frameScale};
}

void Director::setContentScaleFactor(float factor) {
    contentScaleFactor = factor;
    Texture2D::setContentScaleFactor(factor);  // textures size themselves in design units from it
}

void Director::setRenderer(std::unique_ptr<Renderer> backend) { exchangeRenderer(std::move(backend)); }

std::unique_ptr<Renderer> Director::exchangeRenderer(std::unique_ptr<Renderer> backend) {
    Renderer::setActive(nullptr);
    std::unique_ptr<Renderer> before = std::move(renderer);
    renderer = backend ? std::move(backend) : std::make_unique<NullRenderer>();
    Renderer::setActive(renderer.get());
    return before;
}

namespace {
// How long each wait for a picture load lasts before the loads are looked at again.
constexpr std::chrono::milliseconds kBackgroundPoll(20);
// Without worker threads, how long each frame spends on background work (writes, decodes)
// before it ticks and draws: a piece already started always finishes.
constexpr std::chrono::microseconds kBackgroundStepBudget(4000);
}  // namespace

void Director::finishBackgroundWork(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    TextureCache* textures = TextureCache::getInstance();
    for (;;) {
        BackgroundWriter::getInstance().waitUntilIdle();
        // A completion may start more work (the next write of a file), so this goes on until a
        // drain finds nothing to run.
        const std::size_t ran = MainThread::drainCompletions();
        const bool isLoading = textures->getPendingLoadCount() > 0;
        if ((ran == 0 && !isLoading) || std::chrono::steady_clock::now() >= deadline) return;
        // Without worker threads the loads only move on when their steps run here.
        if (isLoading && MainThread::runBackgroundSteps(kBackgroundPoll) == 0) MainThread::waitForPending(kBackgroundPoll);
    }
}

void Director::mainLoop(float dt) {
    MainThread::runBackgroundSteps(kBackgroundStepBudget);
    if (!animating) {
        MainThread::drainCompletions();
        AutoreleasePool::getInstance().drain();
        return;
    }
    if (!paused) {
        totalTime += dt;  // callbacks of this frame see the time the frame ends at
        actionManager.beginFrame();
        scheduler.update(dt);
        actionManager.update(dt);
    }
    MainThread::drainCompletions();
    applyNextScene();
    if (renderer->isFrameWanted()) drawScene();
    totalFrames++;
    if (afterDraw) afterDraw();
    AutoreleasePool::getInstance().drain();
}

void Director::drawScene() {
    Rect visible(getVisibleOrigin(), winSize);
    renderer->beginFrame(frameSize, visible, clearColor);
    if (runningScene) runningScene->visit(*renderer, AffineTransform::IDENTITY);
    renderer->endFrame();
}

void Director::dispatchTouch(EventTouch::Phase phase, int id, const Vec2& designPoint) {
    lastInputTime = totalTime;
    auto it = touches.find(id);
    if (phase == EventTouch::Phase::BEGAN) {
        if (it != touches.end()) {
            // A touch that went down twice lost its end somewhere: close it before starting again.
            EventTouch cancel(EventTouch::Phase::CANCELLED, it->second.get());
            eventDispatcher.dispatchTouchEvent(&cancel);
            touches.erase(it);
        }
        auto touch = std::make_unique<Touch>(id, designPoint);
        Touch* raw = touch.get();
        touches[id] = std::move(touch);
        EventTouch event(phase, raw);
        eventDispatcher.dispatchTouchEvent(&event);
        return;
    }
    if (it == touches.end()) return;  // moves and ends of a touch that never began are ignored
    std::unique_ptr<Touch> touch;
    Touch* raw = it->second.get();
    raw->moveTo(designPoint);
    if (phase != EventTouch::Phase::MOVED) {
        touch = std::move(it->second);  // keep it alive through the dispatch, then forget it
        touches.erase(it);
    }
    EventTouch event(phase, raw);
    eventDispatcher.dispatchTouchEvent(&event);
}

void Director::cancelAllTouches() {
    auto pending = std::move(touches);
    touches.clear();
    for (auto& [id, touch] : pending) {
        EventTouch event(EventTouch::Phase::CANCELLED, touch.get());
        eventDispatcher.dispatchTouchEvent(&event);
    }
}

void Director::dispatchKey(KeyCode key, bool pressed) {
    lastInputTime = totalTime;
    EventKeyboard event(key, pressed);
    eventDispatcher.dispatchKeyboardEvent(&event);
}

void Director::reset() {
    if (runningScene) {
        RefPtr<Scene> outgoing = runningScene;
        runningScene = nullptr;
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        outgoing->cleanup();
    }
    nextScene = nullptr;
    touches.clear();
    graphOrder.order.clear();
    graphOrder.isValid = false;
    actionManager.removeAllActions();
    scheduler.unscheduleAll();
    eventDispatcher.removeAllEventListeners();
    AutoreleasePool::getInstance().drain();
    totalTime = 0;
    totalFrames = 0;
    animating = true;
    paused = false;
    endRequested = false;
    afterDraw = nullptr;
    setContentScaleFactor(1.0f);
    animationInterval = 1.0 / 60.0;
    restingInterval = restingAfter = lastInputTime = 0;
    frameSize = Size(1080, 1920);
    setDesignResolutionSize(800, 1280, ResolutionPolicy::FIXED_WIDTH);
}

}  // namespace eng
