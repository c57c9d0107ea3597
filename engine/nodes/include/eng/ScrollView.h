#pragma once
// A vertical list that the player drags: an inner container taller than the view, moved by touch
// with inertia, bouncing back when pulled past an end, clipped to the view by a scissor box and
// with a thin scroll bar that fades when the list rests.
//
// Children added to the view go into the inner container, which draws only those of them that can
// show in the view (the rows of a list are its direct children). The container's position is its
// lower-left corner in the view; it rests between "top" (its top edge on the view's top edge)
// and "bottom" (its bottom edge on the view's bottom edge).
//
// Taps on buttons inside are not stolen: widgets inside pass their touch phases to
// interceptTouch, and the view takes the touch over only once the finger has moved more than
// kDragThreshold, at which point the widget cancels its press.
#include <vector>

#include "eng/Color.h"
#include "eng/Event.h"
#include "eng/EventListener.h"
#include "eng/Node.h"

namespace eng {

/// A vertically scrolling view.
class ScrollView : public Node {
public:
    /// How far a finger must move before a touch becomes a drag of the list.
    static constexpr float kDragThreshold = 12;

    /// A view of size zero (give it one with setContentSize).
    static ScrollView* create();
    /// A view of `viewSize`.
    static ScrollView* create(const Size& viewSize);
    bool init() override;
    ~ScrollView() override;

    /// The node that holds the list and moves.
    Node* getInnerContainer() const { return container.get(); }
    /// Sets the size of the list (never smaller than the view), keeping its top where it is.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const { return container->getContentSize(); }
    /// Resizes the view, keeping the list's top where it is.
    void setContentSize(const Size& size) override;

    void addChild(Node* child) override { addChild(child, child ? child->getLocalZOrder() : 0); }
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    /// Lets the list be pulled past its ends and spring back (otherwise it stops at them).
    void setBounceEnabled(bool value) { bounceEnabled = value; }
    bool isBounceEnabled() const { return bounceEnabled; }
    /// Lets a flung list keep gliding after the finger lifts.
    void setInertiaScrollEnabled(bool value) { inertiaEnabled = value; }
    bool isInertiaScrollEnabled() const { return inertiaEnabled; }
    /// Clips drawing to the view's rectangle (on by default).
    void setClippingEnabled(bool value) { clippingEnabled = value; }
    bool isClippingEnabled() const { return clippingEnabled; }
    /// Whether the view reacts to touches.
    void setTouchEnabled(bool value);
    bool isTouchEnabled() const { return touchEnabled; }

    /// Shows the scroll bar at all (on by default).
    void setScrollBarEnabled(bool value) { scrollBarEnabled = value; }
    bool isScrollBarEnabled() const { return scrollBarEnabled; }
    /// The bar's colour.
    void setScrollBarColor(const Color3B& value) { scrollBarColor = value; }
    const Color3B& getScrollBarColor() const { return scrollBarColor; }
    /// The scroll bar's opacity while it shows.
    void setScrollBarOpacity(std::uint8_t value) { scrollBarOpacity = value; }
    std::uint8_t getScrollBarOpacity() const { return scrollBarOpacity; }
    /// The bar's thickness.
    void setScrollBarWidth(float value) { scrollBarWidth = value; }
    float getScrollBarWidth() const { return scrollBarWidth; }
    /// Distance of the bar's centre line from the right edge (x) and of its ends from the top and bottom (y).
    void setScrollBarPositionFromCorner(const Vec2& value) { scrollBarCorner = value; }
    /// Fades the bar out when the list has rested for a moment.
    void setScrollBarAutoHideEnabled(bool value);
    bool isScrollBarAutoHideEnabled() const { return scrollBarAutoHide; }
    /// The bar's opacity right now, after auto-hiding (0 when hidden or when nothing can scroll).
    std::uint8_t getScrollBarShownOpacity() const;
    /// The bar's rectangle in the view's space (zero when nothing can scroll).
    Rect getScrollBarRect() const;

    /// Shows the top or the bottom of the list at once.
    void jumpToTop();
    void jumpToBottom();
    /// Jumps to `percent` of the way from the top (0) to the bottom (100).
    void jumpToPercentVertical(float percent);
    /// Glides to the top over `seconds`, slowing down toward the end when `attenuated`.
    void scrollToTop(float seconds, bool attenuated = true);
    /// Glides to the bottom, or to `percent` of the way down.
    void scrollToBottom(float seconds, bool attenuated = true);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated = true);
    /// How far down the list is, 0 at the top to 100 at the bottom (outside that range while pulled past an end).
    float getScrolledPercentVertical() const;
    /// Whether the list is being dragged, gliding or springing back.
    bool isScrolling() const;
    /// Whether the current touch has become a drag of the list.
    bool isDragging() const { return dragging; }

    /// Widgets inside the view pass each phase of their touches here. True once the touch is a
    /// drag of the list: from then on the view scrolls and the widget must drop its press.
    bool interceptTouch(EventTouch::Phase phase, Touch* touch);

    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void onEnter() override;
    void onExit() override;

    ScrollView() = default;

private:
    class Container;
    struct Sample {
        double time;
        float y;
    };
    float minY() const;
    float maxY() const { return 0.0f > minY() ? 0.0f : minY(); }
    float containerY() const { return container->getPositionY(); }
    void setContainerY(float y);
    bool beginTouch(Touch* touch);
    void moveTouch(Touch* touch);
    bool endTouch(Touch* touch);
    void drawScrollBar(Renderer& renderer, const AffineTransform& toWorld) const;
    void showScrollBar() { scrollBarIdle = 0; }

    RefPtr<Node> container;  // a Container
    RefPtr<EventListenerTouchOneByOne> listener;
    bool touchEnabled = true;
    bool bounceEnabled = false;
    bool inertiaEnabled = true;
    bool clippingEnabled = true;

    int trackedTouch = -1;
    bool dragging = false;
    Vec2 touchStart, lastTouch;
    std::vector<Sample> samples;
    float velocity = 0;

    bool autoScrolling = false;
    float autoFrom = 0, autoTo = 0, autoDuration = 0, autoElapsed = 0;
    bool autoAttenuated = true;

    static constexpr Color3B kDefaultScrollBarColor{52, 65, 87};
    static constexpr std::uint8_t kDefaultScrollBarOpacity = 100;
    static constexpr float kDefaultScrollBarWidth = 8;
    static constexpr float kDefaultScrollBarInset = 12;

    bool scrollBarEnabled = true;
    bool scrollBarAutoHide = true;
    Color3B scrollBarColor = kDefaultScrollBarColor;
    std::uint8_t scrollBarOpacity = kDefaultScrollBarOpacity;
    float scrollBarWidth = kDefaultScrollBarWidth;
    Vec2 scrollBarCorner{kDefaultScrollBarInset, kDefaultScrollBarInset};
    float scrollBarIdle = 0;
};

}  // namespace eng
