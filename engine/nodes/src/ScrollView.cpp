/*
 * Scrolls a list vertically by moving an inner container behind the view's rectangle, with drag,
 * fling, timed scrolling, spring-back and a fading scroll bar. Children added to the view land in
 * the container, whose y runs from minY() at the top of the list to maxY() at the bottom;
 * setContainerY is the one place that moves it. Touches come through the view's own listener or
 * interceptTouch and end in beginTouch, moveTouch and endTouch, which leaves a velocity behind.
 * From then on update moves the list each frame. visit tells the container what part of it shows
 * before the rows are drawn.
 */
#include "eng/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "eng/Director.h"
#include "eng/Renderer.h"

namespace eng {

namespace {

// Samples older than this do not count toward the speed of a fling.
constexpr double kVelocityWindow = 0.1;
// In units per second, for either direction.
constexpr float kMaxFlingSpeed = 6000;
// Per second, a gliding list keeps e^-kGlideDecay of its speed.
constexpr float kGlideDecay = 4;
// Exponential decay never reaches zero, so a glide is cut off here. A fling at 6000 comes to rest
// after about 1.8 seconds, which is ln(6000 / 5) / 4.
constexpr float kStopSpeed = 5;
// A list pulled past an end follows the finger at this fraction of its movement.
constexpr float kOverscrollResistance = 0.5f;
// How far past an end the list may be pulled, as a fraction of the view's height.
constexpr float kMaxOverscrollFraction = 0.3f;
// A list gliding past an end brakes hard, then springs back at this rate per second.
constexpr float kOverscrollBrake = 30;
// At 60 frames per second one frame closes 1 - e^-0.2, about 18 percent, of the remaining gap.
constexpr float kBounceBackRate = 12;
// Closer to the end than this, the list snaps onto it, since the spring alone would only creep
// nearer and isScrolling would stay true.
constexpr float kSettleDistance = 0.5f;
// The scroll bar stays for this long after the list rests, then fades out.
constexpr float kScrollBarHideDelay = 0.2f;
constexpr float kScrollBarFadeTime = 0.3f;
// Keeps the bar visible in very long lists; a track shorter than this limits the bar further.
constexpr float kMinScrollBarLength = 20;

// Checks the visible flags of the node and all its ancestors, so a list on a hidden page takes no
// new touch. It does not check opacity, nor whether the topmost parent is a running scene.
bool isShownOnStage(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

}  // namespace

// The list's container. It visits only the rows that can show: those whose bounds, grown by their
// own height above and below (a row of margin, for rows that lean or grow out of their box while
// they animate), meet the view. A child of no size says nothing of where it draws and is always
// visited. So drawing a list costs the rows on screen, not the list's length.
class ScrollView::Container : public Node {
public:
    static Container* create() { return createAutoreleased<Container>(); }

    // The view's rectangle in the container's space, set by the view before each visit.
    Rect shownArea;
    // While false, visit leaves everything to Node::visit and shownArea is not read.
    bool isCulling = false;

    // Stands in for Node::visit when culling, so it has to repeat the steps the rows rely on: the
    // visibility check, the combined transform and the sorting by z order before drawing.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override {
        if (!visible) return;
        if (!isCulling) {
            Node::visit(renderer, parentToWorld);
            return;
        }
        const AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
        sortChildren();
        // Children of a negative z come before the container's own drawing, which is none.
        for (Node* child : children)
            if (canShow(*child)) child->visit(renderer, toWorld);
    }

private:
    // With a shown area from y 0 to 400, a row of height 80 at 450 to 530 grows to 370 to 610 and
    // is visited; one at 500 to 580 grows to 420 to 660 and is skipped. The margin is vertical
    // only.
    bool canShow(const Node& child) const {
        const Size& size = child.getContentSize();
        if (size.width <= 0 || size.height <= 0) return true;
        const Rect box = child.getBoundingBox();
        const float margin = box.size.height;
        const Rect grown(box.getMinX(), box.getMinY() - margin, box.size.width, box.size.height + 2 * margin);
        return grown.intersectsRect(shownArea);
    }
};

ScrollView* ScrollView::create() { return createAutoreleased<ScrollView>(); }

ScrollView* ScrollView::create(const Size& viewSize) {
    ScrollView* view = create();
    if (view) view->setContentSize(viewSize);
    return view;
}

bool ScrollView::init() {
    if (!Node::init()) return false;
    container = Container::create();
    // Node::addChild is named outright because the view's own addChild forwards to the container,
    // which would then be added to itself.
    Node::addChild(container.get(), 0);
    listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        // Returning false leaves the touch to whatever lies beneath; a claimed touch is swallowed.
        if (!touchEnabled || !isShownOnStage(this) || !hitTest(touch->getLocation())) return false;
        return beginTouch(touch);
    };
    listener->onTouchMoved = [this](Touch* touch, Event*) { moveTouch(touch); };
    listener->onTouchEnded = [this](Touch* touch, Event*) { endTouch(touch); };
    listener->onTouchCancelled = [this](Touch* touch, Event*) { endTouch(touch); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
    return true;
}

ScrollView::~ScrollView() = default;

void ScrollView::onEnter() {
    Node::onEnter();
    // A clean-up drops the node's listeners; a view put back on the stage listens again.
    if (!listener->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
    scheduleUpdate();
}

// Forgets the finger, since its end may never arrive here; a stale trackedTouch would make
// beginTouch take a reused id for a touch already under way.
void ScrollView::onExit() {
    Node::onExit();
    unscheduleUpdate();
    trackedTouch = -1;
    dragging = false;
}

// Switching off in mid-drag drops the touch without a fling. A glide or timed scroll goes on, and
// a list left past an end still springs back in update.
void ScrollView::setTouchEnabled(bool value) {
    touchEnabled = value;
    listener->setEnabled(value);
    if (!value) {
        trackedTouch = -1;
        dragging = false;
    }
}

void ScrollView::addChild(Node* child, int localZOrder) { container->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int childTag) { container->addChild(child, localZOrder, childTag); }
void ScrollView::addChild(Node* child, int localZOrder, const std::string& childName) {
    container->addChild(child, localZOrder, childName);
}

// Rows are taken out of the container. A request to remove the container itself is ignored,
// because nearly every method here relies on it.
void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == container.get()) container->removeChild(child, cleanup);
    else if (child != container.get()) Node::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { container->removeAllChildrenWithCleanup(cleanup); }

// The y at which the container's top edge meets the view's top edge. Both size setters keep the
// container at least as large as the view, so this is never above zero.
float ScrollView::minY() const { return contentSize.height - container->getContentSize().height; }

// The bar is shown only on a real change: update calls this every frame, even at rest, and would
// otherwise keep the bar from fading.
void ScrollView::setContainerY(float y) {
    if (y != containerY()) showScrollBar();
    container->setPosition(Vec2(0, y));
}

void ScrollView::setInnerContainerSize(const Size& size) {
    // How far the list is scrolled down from its top, kept across the resize so that the same rows
    // stay in view. With a view of 400, growing the container from 1000 to 1200 at y -500 keeps
    // the distance of 100 and gives y -700.
    const float fromTop = containerY() + container->getContentSize().height - contentSize.height;
    container->setContentSize(Size(std::max(size.width, contentSize.width), std::max(size.height, contentSize.height)));
    setContainerY(std::clamp(contentSize.height + fromTop - container->getContentSize().height, minY(), maxY()));
}

void ScrollView::setContentSize(const Size& size) {
    // The size may be set before init has made the container; then only the node's own size
    // changes. Otherwise the distance from the top must be taken before Node::setContentSize
    // overwrites the old height.
    const bool hadContainer = container;
    const float fromTop = hadContainer ? containerY() + container->getContentSize().height - contentSize.height : 0;
    Node::setContentSize(size);
    if (!hadContainer) return;
    const Size inner = container->getContentSize();
    container->setContentSize(Size(std::max(inner.width, size.width), std::max(inner.height, size.height)));
    setContainerY(std::clamp(size.height + fromTop - container->getContentSize().height, minY(), maxY()));
}

void ScrollView::setScrollBarAutoHideEnabled(bool value) {
    scrollBarAutoHide = value;
    showScrollBar();
}

void ScrollView::jumpToTop() { jumpToPercentVertical(0); }
void ScrollView::jumpToBottom() { jumpToPercentVertical(100); }

// Percent 0 is the top and 100 the bottom: with a range of 600, 25 puts the container 150 above
// minY(). Any glide or timed scroll stops, or update would move the list on from here.
void ScrollView::jumpToPercentVertical(float percent) {
    autoScrolling = false;
    velocity = 0;
    setContainerY(minY() + (maxY() - minY()) * std::clamp(percent, 0.0f, 100.0f) / 100.0f);
}

void ScrollView::scrollToTop(float seconds, bool attenuated) { scrollToPercentVertical(0, seconds, attenuated); }
void ScrollView::scrollToBottom(float seconds, bool attenuated) { scrollToPercentVertical(100, seconds, attenuated); }

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    // Written this way round so that NaN jumps too; update divides by the duration, which must be
    // above zero.
    if (!(seconds > 0)) {
        jumpToPercentVertical(percent);
        return;
    }
    velocity = 0;
    autoScrolling = true;
    autoFrom = containerY();
    // The target is fixed now. If the sizes change during the scroll and leave it outside the
    // range, the spring in update brings the list back afterwards.
    autoTo = minY() + (maxY() - minY()) * std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    autoDuration = seconds;
    autoElapsed = 0;
    autoAttenuated = attenuated;
}

float ScrollView::getScrolledPercentVertical() const {
    const float range = maxY() - minY();
    return range > 0 ? (containerY() - minY()) / range * 100.0f : 0.0f;
}

// A list past an end counts as scrolling even with no velocity, because the spring still has to
// return it.
bool ScrollView::isScrolling() const {
    const float y = containerY();
    return dragging || autoScrolling || velocity != 0 || y < minY() || y > maxY();
}

// Lets a widget inside the list pass on its touches. The result is true once the touch has become
// a drag, and at its end if it was one, so the widget can tell a scroll from a tap.
bool ScrollView::interceptTouch(EventTouch::Phase phase, Touch* touch) {
    if (!touch || !touchEnabled) return false;
    switch (phase) {
        case EventTouch::Phase::BEGAN:
            if (isShownOnStage(this) && hitTest(touch->getLocation())) beginTouch(touch);
            return false;
        case EventTouch::Phase::MOVED:
            moveTouch(touch);
            return dragging && trackedTouch == touch->getId();
        case EventTouch::Phase::ENDED:
        case EventTouch::Phase::CANCELLED:
            return endTouch(touch);
    }
    return false;
}

bool ScrollView::beginTouch(Touch* touch) {
    // The same touch may arrive twice, through the view's listener and through a widget inside.
    if (trackedTouch == touch->getId()) return true;
    // A second finger takes over from the first, whose later moves and end are then ignored
    // because the ids differ.
    trackedTouch = touch->getId();
    dragging = false;
    autoScrolling = false;
    velocity = 0;
    touchStart = lastTouch = touch->getLocation();
    samples.clear();
    samples.push_back({Director::getInstance()->getTotalTime(), containerY()});
    return true;
}

void ScrollView::moveTouch(Touch* touch) {
    if (trackedTouch != touch->getId()) return;
    const Vec2 location = touch->getLocation();
    if (location == lastTouch) return;
    // The first move past the threshold counts from where the finger landed, so the list catches
    // up with it; later moves count from the previous position.
    const Vec2 from = dragging ? lastTouch : touchStart;
    lastTouch = location;
    if (!dragging) {
        if (std::fabs(location.y - touchStart.y) <= kDragThreshold) return;
        dragging = true;
    }
    // Both points are converted to the view's space, so the list keeps to the finger when the view
    // or a parent is scaled.
    float delta = convertToNodeSpace(location).y - convertToNodeSpace(from).y;
    float y = containerY();
    // Only a pull further out is damped: beyond maxY(), a move of 8 outward shifts the list by 4,
    // while a move back inward counts in full.
    const bool outside = (y < minY() && delta < 0) || (y > maxY() && delta > 0);
    if (outside) delta *= kOverscrollResistance;
    y += delta;
    // For a view 400 high the list can be pulled 120 past either end; without bounce it stops at
    // the end itself.
    const float reach = bounceEnabled ? contentSize.height * kMaxOverscrollFraction : 0.0f;
    setContainerY(std::clamp(y, minY() - reach, maxY() + reach));
    const double now = Director::getInstance()->getTotalTime();
    // Old samples are dropped from the front, but two always stay, so a slow drag with long gaps
    // between moves still has a speed.
    samples.push_back({now, containerY()});
    while (samples.size() > 2 && now - samples.front().time > kVelocityWindow) samples.erase(samples.begin());
}

bool ScrollView::endTouch(Touch* touch) {
    if (trackedTouch != touch->getId()) return false;
    const bool wasDragging = dragging;
    trackedTouch = -1;
    dragging = false;
    velocity = 0;
    if (wasDragging && inertiaEnabled && samples.size() >= 2) {
        // The samples can share one time, and the check below then avoids dividing by zero. Moving
        // 30 units in 0.05 seconds gives 600 per second.
        const double span = samples.back().time - samples.front().time;
        if (span > 0)
            velocity = std::clamp(static_cast<float>((samples.back().y - samples.front().y) / span), -kMaxFlingSpeed, kMaxFlingSpeed);
    }
    samples.clear();
    return wasDragging;
}

void ScrollView::update(float dt) {
    // moveTouch places the list during a drag, so nothing else may move it; a finger at rest still
    // keeps the bar shown.
    if (dragging) {
        showScrollBar();
        return;
    }
    float y = containerY();
    if (autoScrolling) {
        autoElapsed += dt;
        // Capped at 1 so that the last step lands on autoTo however long the frame was.
        float t = std::min(1.0f, autoElapsed / autoDuration);
        // Fast at first, then slowing: halfway through the time, 1 - 0.5³ puts the list at 87.5
        // percent of the way.
        if (autoAttenuated) t = 1 - (1 - t) * (1 - t) * (1 - t);
        setContainerY(autoFrom + (autoTo - autoFrom) * t);
        if (autoElapsed >= autoDuration) autoScrolling = false;
    } else {
        const float low = minY(), high = maxY();
        if (velocity != 0) {
            y += velocity * dt;
            const bool pastEnd = y < low || y > high;
            if (pastEnd && !bounceEnabled) {
                y = std::clamp(y, low, high);
                velocity = 0;
            } else {
                // The exponential makes the loss of speed the same over one long frame as over two
                // short ones.
                velocity *= std::exp(-(pastEnd ? kOverscrollBrake : kGlideDecay) * dt);
                if (std::fabs(velocity) < kStopSpeed) velocity = 0;
            }
            // Heading back toward the list already: let the spring take over.
            if ((y < low && velocity > 0) || (y > high && velocity < 0)) velocity = 0;
        }
        // Also runs in the frame in which the velocity was just set to zero, and without bounce
        // too, so a list left outside its range by any route returns.
        if (velocity == 0 && (y < low || y > high)) {
            const float bound = std::clamp(y, low, high);
            y += (bound - y) * (1 - std::exp(-kBounceBackRate * dt));
            if (std::fabs(bound - y) < kSettleDistance) y = bound;
        }
        setContainerY(y);
    }
    scrollBarIdle += dt;
}

std::uint8_t ScrollView::getScrollBarShownOpacity() const {
    if (!scrollBarEnabled || getScrollBarRect().size.height <= 0) return 0;
    float fade = 1;
    // With an idle time of 0.35 seconds, 0.15 of the 0.3 seconds of fading have passed and the bar
    // is at half strength.
    if (scrollBarAutoHide && !dragging) fade = std::clamp(1 - (scrollBarIdle - kScrollBarHideDelay) / kScrollBarFadeTime, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(scrollBarOpacity * fade));
}

// In the view's space; empty when the content fits or the corner distances leave no track.
Rect ScrollView::getScrollBarRect() const {
    const float inner = container->getContentSize().height, view = contentSize.height;
    if (inner <= view || view <= 0) return Rect::ZERO;
    const float track = view - 2 * scrollBarCorner.y;
    if (track <= 0) return Rect::ZERO;
    // The bar's share of the track is the view's share of the content: a view of 400 on 1000 with
    // a corner distance of 10 has a track of 380 and a bar of 152.
    float length = std::max(kMinScrollBarLength, track * view / inner);
    // Pulled past an end, the bar shortens against that end.
    const float y = containerY();
    const float overshoot = y < minY() ? minY() - y : (y > maxY() ? y - maxY() : 0.0f);
    // The lower bound gives way to a track under 20, since std::clamp needs its bounds in order.
    length = std::clamp(length - overshoot, std::min(kMinScrollBarLength, track), track);
    const float fraction = std::clamp(getScrolledPercentVertical() / 100.0f, 0.0f, 1.0f);
    // y points up, so the bar's top edge starts at the upper end of the track and sinks by the
    // free length as the list scrolls.
    const float top = view - scrollBarCorner.y - fraction * (track - length);
    return Rect(contentSize.width - scrollBarCorner.x - scrollBarWidth / 2, top - length, scrollBarWidth, length);
}

void ScrollView::drawScrollBar(Renderer& renderer, const AffineTransform& toWorld) const {
    const std::uint8_t shown = getScrollBarShownOpacity();
    if (shown == 0) return;
    const Rect bar = getScrollBarRect();
    // Combines the bar's own fade with the view's displayed opacity, as a factor from 0 to 1. The
    // colour channels are multiplied by it because the quad is drawn with premultiplied blending.
    const float alpha = shown * displayedOpacity / 255.0f / 255.0f;
    const Color4B color(static_cast<std::uint8_t>(scrollBarColor.r * alpha + 0.5f), static_cast<std::uint8_t>(scrollBarColor.g * alpha + 0.5f),
                        static_cast<std::uint8_t>(scrollBarColor.b * alpha + 0.5f), static_cast<std::uint8_t>(alpha * 255 + 0.5f));
    const Quad quad{{toWorld.apply(Vec2(bar.getMinX(), bar.getMinY())), {0, 1}, color},
                    {toWorld.apply(Vec2(bar.getMaxX(), bar.getMinY())), {1, 1}, color},
                    {toWorld.apply(Vec2(bar.getMinX(), bar.getMaxY())), {0, 0}, color},
                    {toWorld.apply(Vec2(bar.getMaxX(), bar.getMaxY())), {1, 0}, color}};
    renderer.drawQuads(nullptr, &quad, 1, BlendFunc::PREMULTIPLIED);
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible) return;
    const AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
    if (clippingEnabled) renderer.pushScissor(toWorld.apply(Rect(Vec2::ZERO, contentSize)));
    // Without the scissor, rows outside the view show, so every row is drawn.
    auto* list = static_cast<Container*>(container.get());
    // Both fields must be set before Node::visit below reaches the container.
    list->isCulling = clippingEnabled;
    list->shownArea = container->getParentToNodeTransform().apply(Rect(Vec2::ZERO, contentSize));
    Node::visit(renderer, parentToWorld);
    // After the children, so that the bar lies over the rows, and before the scissor is popped, so
    // that it is clipped with them.
    drawScrollBar(renderer, toWorld);
    if (clippingEnabled) renderer.popScissor();
}

}  // namespace eng
