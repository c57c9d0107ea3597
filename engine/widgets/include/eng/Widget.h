#pragma once
// The base of the touchable widgets (image views and buttons): touch phases, clicks, the enabled
// and touch-enabled flags, and a hit test against the widget's own rectangle.
//
// A touch-enabled widget registers its own one-by-one touch listener, ordered by the scene graph
// (front-most first) and swallowing by default. A touch begins only on the widget's rectangle as
// rotated and scaled, and only where every scroll view around it shows it. The phases reach the
// touch callback as BEGAN, MOVED, ENDED (lifted on the widget) or CANCELLED (lifted beside it, or
// taken over). A click follows ENDED. Inside a scroll view, a touch that turns into a drag of the
// list is taken over by the list and ends as CANCELLED without a click.
#include <functional>
#include <string>

#include "eng/EventListener.h"
#include "eng/Node.h"
#include "eng/ScrollView.h"

namespace eng {

class Sprite;

/// Where a widget's picture comes from.
enum class TextureResType {
    /// An image file, looked up in the search paths.
    LOCAL,
    /// A frame of a loaded sprite sheet.
    PLIST,
};

/// A node that reacts to touches.
class Widget : public Node {
public:
    /// The phases of a touch as a widget reports them.
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELLED };
    /// Receives the sending widget and the phase.
    using TouchCallback = std::function<void(Ref*, TouchEventType)>;
    /// Receives the clicked widget.
    using ClickCallback = std::function<void(Ref*)>;

    bool init() override;
    ~Widget() override;

    /// Starts or stops listening to touches (off by default).
    void setTouchEnabled(bool value);
    bool isTouchEnabled() const { return touchEnabled; }
    /// A disabled widget ignores touches (a button also shows its disabled picture).
    virtual void setEnabled(bool value);
    bool isEnabled() const { return enabled; }
    /// Whether a touch the widget takes reaches no one behind it (on by default).
    void setSwallowTouches(bool value);
    bool isSwallowTouches() const { return swallowTouches; }
    /// Whether a finger is down on the widget right now.
    bool isHighlighted() const { return highlighted; }

    /// Sets the callback of every touch phase (replacing the previous one).
    void addTouchEventListener(TouchCallback callback) { touchCallback = std::move(callback); }
    /// Sets the callback of a click: a touch that began and ended on the widget (replacing the previous one).
    void addClickEventListener(ClickCallback callback) { clickCallback = std::move(callback); }

    /// Whether the world point lies on the widget and inside every scroll view around it.
    bool isTouchInside(const Vec2& worldPoint) const;

    void onEnter() override;

protected:
    Widget() = default;
    /// Called when the pressed look should change (a finger went down, moved off, came back, or lifted).
    virtual void onPressStateChanged(bool pressed) {}
    /// Scales `picture` to fill `size` (stretched as nine-slice when `stretch`), centred, times `zoom`.
    static void fitPicture(Sprite* picture, const Size& size, bool stretch, float zoom);

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    void setHighlighted(bool value);
    void report(TouchEventType type);
    void registerListener();

    RefPtr<EventListenerTouchOneByOne> listener;
    TouchCallback touchCallback;
    ClickCallback clickCallback;
    bool touchEnabled = false;
    bool enabled = true;
    bool swallowTouches = true;
    bool highlighted = false;
    bool pressed = false;
    RefPtr<ScrollView> enclosingList;  // of the touch under way
};

}  // namespace eng
