/*
 * Turns the dispatcher's touch phases into press state, phase reports and clicks. A touch that
 * begins sets pressed and remembers the nearest scroll view, and later phases go to that list
 * first, which may claim them as a drag. The flag pressed says the touch still counts for this
 * widget, while highlighted says the finger is over it too. Handlers hold a reference to the
 * widget because callbacks may remove it.
 */
#include "eng/Widget.h"

#include "eng/Director.h"
#include "eng/ScrollView.h"
#include "eng/Sprite.h"

namespace eng {

namespace {

// One hidden ancestor is enough to hide the node, so the walk goes all the way up.
bool isShownOnStage(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// The search starts at the parent and stops at the nearest list. Only that one is offered the
// touch, although isTouchInside() checks the clipping of all of them.
ScrollView* findEnclosingList(const Node* node) {
    for (Node* p = node->getParent(); p; p = p->getParent())
        if (auto* list = dynamic_cast<ScrollView*>(p)) return list;
    return nullptr;
}

}  // namespace

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

Widget::~Widget() = default;

void Widget::registerListener() {
    if (!listener) {
        listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
        listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
        listener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
        listener->onTouchCancelled = [this](Touch* touch, Event*) { onTouchCancelled(touch); };
    }
    listener->setSwallowTouches(swallowTouches);
    // Both setTouchEnabled() and onEnter() come through here, so the check keeps the same listener
    // from being added twice.
    if (!listener->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), this);
}

void Widget::setTouchEnabled(bool value) {
    if (value == touchEnabled) return;
    touchEnabled = value;
    if (value) {
        registerListener();
    } else if (listener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener.get());
        pressed = false;
        setHighlighted(false);
        enclosingList = nullptr;
    }
}

void Widget::onEnter() {
    Node::onEnter();
    // A clean-up drops the node's listeners; a widget put back on the stage listens again.
    if (touchEnabled) registerListener();
}

void Widget::setEnabled(bool value) {
    enabled = value;
    // Later phases find pressed false and report nothing. The enclosing list is kept, so it still
    // receives the rest of the touch.
    if (!value && pressed) {
        pressed = false;
        setHighlighted(false);
    }
}

void Widget::setSwallowTouches(bool value) {
    swallowTouches = value;
    if (listener) listener->setSwallowTouches(value);
}

bool Widget::isTouchInside(const Vec2& worldPoint) const {
    if (!hitTest(worldPoint)) return false;
    for (Node* p = parent; p; p = p->getParent())
        if (auto* list = dynamic_cast<ScrollView*>(p); list && list->isClippingEnabled() && !list->hitTest(worldPoint)) return false;
    return true;
}

void Widget::setHighlighted(bool value) {
    // Moves within the widget repeat the same value; returning early keeps them from restarting
    // the press look each time.
    if (value == highlighted) return;
    highlighted = value;
    onPressStateChanged(value);
}

void Widget::report(TouchEventType type) {
    if (touchCallback) touchCallback(this, type);
}

bool Widget::onTouchBegan(Touch* touch) {
    if (!touchEnabled || !enabled || !isShownOnStage(this) || !isTouchInside(touch->getLocation())) return false;
    RefPtr<Widget> keep(this);  // a callback may remove the widget
    pressed = true;
    enclosingList = findEnclosingList(this);
    if (enclosingList) enclosingList->interceptTouch(EventTouch::Phase::BEGAN, touch);
    setHighlighted(true);
    report(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    RefPtr<Widget> keep(this);
    // The list is asked before pressed is tested, so it goes on receiving moves after the press
    // has ended and can keep scrolling.
    if (enclosingList && enclosingList->interceptTouch(EventTouch::Phase::MOVED, touch) && pressed) {
        // The finger is dragging the list: the press is over.
        pressed = false;
        setHighlighted(false);
        report(TouchEventType::CANCELLED);
        return;
    }
    if (!pressed) return;
    // Sliding off only drops the highlight. The press stays alive, so sliding back lights the
    // widget again and a lift there still clicks.
    setHighlighted(isTouchInside(touch->getLocation()));
    report(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
    RefPtr<Widget> keep(this);
    const bool dragged = enclosingList && enclosingList->interceptTouch(EventTouch::Phase::ENDED, touch);
    enclosingList = nullptr;
    if (!pressed) return;
    pressed = false;
    // Settled before the hook and the callbacks run, since they may move or disable the widget.
    const bool clicked = !dragged && enabled && isTouchInside(touch->getLocation());
    setHighlighted(false);
    if (!clicked) {
        report(TouchEventType::CANCELLED);
        return;
    }
    report(TouchEventType::ENDED);
    if (clickCallback) clickCallback(this);
}

void Widget::onTouchCancelled(Touch* touch) {
    RefPtr<Widget> keep(this);
    if (enclosingList) enclosingList->interceptTouch(EventTouch::Phase::CANCELLED, touch);
    enclosingList = nullptr;
    if (!pressed) return;
    pressed = false;
    setHighlighted(false);
    report(TouchEventType::CANCELLED);
}

// Without stretching, each axis is scaled on its own: a 50x20 picture in a 100x60 size gets 2 and
// 3, or 2.2 and 3.3 at a zoom of 1.1. With stretching, the sprite takes the size itself and its
// scale is just the zoom. An axis of zero natural size also uses the zoom, which avoids dividing
// by zero.
void Widget::fitPicture(Sprite* picture, const Size& size, bool stretch, float zoom) {
    if (!picture) return;
    picture->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    picture->setPosition(Vec2(size.width / 2, size.height / 2));
    picture->setStretchEnabled(stretch);
    if (stretch) {
        picture->setContentSize(size);
        picture->setScale(zoom);
        return;
    }
    const Size natural = picture->getContentSize();
    picture->setScaleX(natural.width > 0 ? size.width / natural.width * zoom : zoom);
    picture->setScaleY(natural.height > 0 ? size.height / natural.height * zoom : zoom);
}

}  // namespace eng
