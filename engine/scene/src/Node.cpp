/*
 * Implements the tree of scene nodes: a parent holds one reference to each child, and lifecycle
 * hooks, colour, opacity and drawing pass from parent to children. Changes to the tree or to a
 * node's placement mostly set dirty flags, and the sort or matrix rebuild waits until something
 * reads the result. Timers, actions and listeners live in the Director's managers under the node's
 * address, so a node forwards its running state to them when it enters and leaves. Hooks walk a
 * snapshot of the children, because a hook may add or remove nodes while the walk is under way.
 */
#include "eng/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "eng/Action.h"
#include "eng/Director.h"

namespace eng {

namespace {
// Shared by all nodes as the tie-breaker between siblings of equal z: the lower number is drawn
// first.
unsigned long long nextArrival = 1;
// Goes up when a child is inserted, detached or reordered and when a node enters or exits. Moving,
// hiding or recolouring a node leaves it unchanged.
unsigned long long graphGeneration = 0;
constexpr float kPi = 3.14159265358979323846f;
float toRadians(float degrees) { return degrees * kPi / 180.0f; }

Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }
ActionManager& actions() { return *Director::getInstance()->getActionManager(); }
EventDispatcher& dispatcher() { return *Director::getInstance()->getEventDispatcher(); }
}  // namespace

Node::Node() = default;

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    // A node that dies without clean-up (its parent let go of it) still takes its timers and
    // listeners with it, so nothing can call into a freed node.
    Director* director = Director::getInstance();
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    // A child that someone else still holds outlives this node, so its parent pointer is cleared
    // before the reference is given back. Exit hooks and cleanup are not run for the children
    // here.
    for (Node* child : children) {
        child->parent = nullptr;
        child->release();
    }
    children.clear();
}

// Keeps the z order the child already carries, for example one set by setLocalZOrder before it had
// a parent.
void Node::addChild(Node* child) {
    assert(child);
    if (child) addChild(child, child->localZOrder);
}

// Links the child first, so that its enter hooks already see their parent. The assert stops debug
// builds on a bad argument; the test after it makes the call do nothing where asserts are compiled
// out.
void Node::addChild(Node* child, int z) {
    assert(child && child != this && !child->parent && "a node has one parent");
    if (!child || child == this || child->parent) return;
    insertChild(child, z);
    // Under a parent that is not running the child stays idle, and the parent's own onEnter brings
    // it in later.
    if (running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    if (cascadeColor) child->updateDisplayedColor(displayedColor);
    if (cascadeOpacity) child->updateDisplayedOpacity(displayedOpacity);
}

// The tag is set before the child is linked, so its onEnter can rely on it. It also stays set when
// the add is refused.
void Node::addChild(Node* child, int z, int childTag) {
    if (!child) return;
    child->tag = childTag;
    addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& childName) {
    if (!child) return;
    child->name = childName;
    addChild(child, z);
}

// Takes the reference that detachChild or the destructor later gives back. Callers must have
// checked that the child is not null and has no parent.
void Node::insertChild(Node* child, int z) {
    child->retain();
    child->parent = this;
    child->localZOrder = z;
    child->orderOfArrival = nextArrival++;
    child->transformDirty = true;
    children.push_back(child);
    childrenSorted = false;
    graphGeneration++;
}

// Exit hooks and cleanup run while the child is still linked, so they can reach the parent. The
// release may drop the last reference, which is why callers hold their own for the length of the
// call. The index must be the child's place in the list.
void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    if (running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent = nullptr;
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
    child->release();
    graphGeneration++;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) return;
    RefPtr<Node> keep(child);  // the hooks below may drop other references
    detachChild(child, static_cast<std::size_t>(it - children.begin()), cleanup);
}

void Node::removeChildByTag(int childTag, bool cleanup) {
    if (Node* child = getChildByTag(childTag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& childName, bool cleanup) {
    if (Node* child = getChildByName(childName)) removeChild(child, cleanup);
}

// Works from the back, so each erase shifts nothing. The list is tested anew each round, so a
// child added by an exit hook is removed as well.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children.empty()) {
        Node* child = children.back();
        RefPtr<Node> keep(child);
        detachChild(child, children.size() - 1, cleanup);
    }
}

// Without a parent nothing happens, and the clean-up is not run either.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent) parent->removeChild(this, cleanup);
}

// Hands out a new arrival number even when z stays the same, which moves the child behind its
// equals in the order. With A (arrival 5) and B (6) both at z 0, reordering A to 0 gives it 7, so
// B is now drawn first and A on top.
void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent != this) return;
    child->localZOrder = z;
    child->orderOfArrival = nextArrival++;
    childrenSorted = false;
    graphGeneration++;
}

// Goes through the parent so that its list is marked unsorted; writing the field alone would leave
// the old order in use.
void Node::setLocalZOrder(int z) {
    if (parent) parent->reorderChild(this, z);
    else localZOrder = z;
}

// Sorts by z, then by arrival. It is const because getters call it: only the cached order changes,
// not the set of children.
void Node::sortChildren() const {
    if (childrenSorted) return;
    std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
        return a->localZOrder != b->localZOrder ? a->localZOrder < b->localZOrder : a->orderOfArrival < b->orderOfArrival;
    });
    childrenSorted = true;
}

// Returns the live list, not a copy, so adding or removing children while looping over it
// invalidates the loop.
const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return children;
}

// INVALID_TAG never matches, even if a child carries it. Among children with the same tag the
// first in draw order wins.
Node* Node::getChildByTag(int childTag) const {
    if (childTag == INVALID_TAG) return nullptr;
    for (Node* child : getChildren())
        if (child->tag == childTag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& childName) const {
    if (childName.empty()) return nullptr;
    for (Node* child : getChildren())
        if (child->name == childName) return child;
    return nullptr;
}

// Searches depth first: a child's whole subtree comes before its next sibling, so a deep match
// under the first child beats a direct second child.
Node* Node::findDescendantByName(const std::string& childName) const {
    for (Node* child : getChildren()) {
        if (child->name == childName) return child;
        if (Node* found = child->findDescendantByName(childName)) return found;
    }
    return nullptr;
}

void Node::setPosition(const Vec2& p) {
    position = p;
    transformDirty = true;
}

// Converts the fraction once, from the parent's present size: (0.5, 0.5) in a 400 by 200 parent
// gives (200, 100). A later resize of the parent does not move the node, and without a parent the
// call does nothing.
void Node::setNormalizedPosition(const Vec2& fraction) {
    if (!parent) return;
    const Size& s = parent->getContentSize();
    setPosition(Vec2(fraction.x * s.width, fraction.y * s.height));
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint = anchor;
    transformDirty = true;
}

void Node::setContentSize(const Size& size) {
    contentSize = size;
    transformDirty = true;
}

void Node::setIgnoreAnchorPointForPosition(bool value) {
    ignoreAnchorPointForPosition = value;
    transformDirty = true;
}

// The setters only mark the matrix as stale, so several changes between two reads cost one
// rebuild. Code that writes these fields directly has to set the flag too.
void Node::setScaleX(float s) { scaleX = s; transformDirty = true; }
void Node::setScaleY(float s) { scaleY = s; transformDirty = true; }
void Node::setRotation(float degrees) { rotation = degrees; transformDirty = true; }
void Node::setSkewX(float degrees) { skewX = degrees; transformDirty = true; }
void Node::setSkewY(float degrees) { skewY = degrees; transformDirty = true; }

// Caches only the step from this node to its parent, so moving an ancestor does not make it stale.
const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty) return transform;
    // parent ← translate(position) · rotate · skew · scale · translate(−anchor)
    Vec2 anchor = getAnchorPointInPoints();
    float radians = toRadians(rotation);
    float cosR = std::cos(radians), sinR = std::sin(radians);
    AffineTransform scale{scaleX, 0, 0, scaleY, 0, 0};
    AffineTransform skew{1, std::tan(toRadians(skewY)), std::tan(toRadians(skewX)), 1, 0, 0};
    AffineTransform rotate{cosR, -sinR, sinR, cosR, 0, 0};
    // Adding the anchor cancels the shift by −anchor, so an unscaled, unrotated node has its
    // corner at the position, while the anchor stays the pivot. With position (200, 100) and an
    // anchor of (50, 25) points, the corner lands on (200, 100) when the flag is set and on (150,
    // 75) when it is not.
    Vec2 origin = ignoreAnchorPointForPosition ? position + anchor : position;
    transform = AffineTransform::translation(-anchor.x, -anchor.y)
                    .then(scale)
                    .then(skew)
                    .then(rotate)
                    .then(AffineTransform::translation(origin.x, origin.y));
    transformDirty = false;
    return transform;
}

// Climbs to the root and applies each ancestor's matrix after those below it. The product is not
// stored, so it is always current, but its cost grows with depth.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent; p; p = p->parent) t = t.then(p->getNodeToParentTransform());
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
// The AR pair measures from the anchor, not the local origin: with an anchor of (50, 25) points,
// local (60, 30) becomes (10, 5). The anchor is in local units, so it is subtracted after the
// conversion here and added before it in the reverse call.
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const { return convertToNodeSpace(worldPoint) - getAnchorPointInPoints(); }
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const { return convertToWorldSpace(nodePoint + getAnchorPointInPoints()); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, contentSize.width, contentSize.height));
}

// Tests in local space, so a rotated node is hit by its own rectangle and not by the larger
// bounding box. Visibility and children play no part.
bool Node::hitTest(const Vec2& worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, contentSize.width, contentSize.height).containsPoint(local);
}

// Stores the node's own value and derives the displayed one from it. A missing or non-cascading
// parent counts as 255, which leaves the value as it is.
void Node::setOpacity(std::uint8_t value) {
    opacity = value;
    std::uint8_t parentOpacity = (parent && parent->cascadeOpacity) ? parent->displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

// Multiplies as int, so nothing overflows, and rounds down: 128 under a parent showing 128 gives
// 16384 / 255 = 64. The own value is never overwritten, so fading a parent back in restores its
// children.
void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    displayedOpacity = static_cast<std::uint8_t>(opacity * parentOpacity / 255);
    updateColor();
    if (cascadeOpacity)
        for (Node* child : children) child->updateDisplayedOpacity(displayedOpacity);
}

// Switching off passes 255 down, so the children return to their own opacity; this node's
// displayed value does not change.
void Node::setCascadeOpacityEnabled(bool value) {
    if (cascadeOpacity == value) return;
    cascadeOpacity = value;
    for (Node* child : children) child->updateDisplayedOpacity(value ? displayedOpacity : 255);
}

void Node::setColor(const Color3B& value) {
    color = value;
    Color3B parentColor = (parent && parent->cascadeColor) ? parent->displayedColor : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

// Scales each channel as opacity is scaled, with white as the neutral parent: 200 under 100 gives
// 78.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor = Color3B(static_cast<std::uint8_t>(color.r * parentColor.r / 255),
                             static_cast<std::uint8_t>(color.g * parentColor.g / 255),
                             static_cast<std::uint8_t>(color.b * parentColor.b / 255));
    updateColor();
    if (cascadeColor)
        for (Node* child : children) child->updateDisplayedColor(displayedColor);
}

void Node::setCascadeColorEnabled(bool value) {
    if (cascadeColor == value) return;
    cascadeColor = value;
    for (Node* child : children) child->updateDisplayedColor(value ? displayedColor : Color3B::WHITE);
}

// The running flag is set before the children are visited, so a child added by one of their hooks
// is entered by addChild; as it is not in the snapshot, it enters only once. The snapshot's
// references keep removed children alive, and the parent test skips them. The resume also lifts a
// pause made before entering.
void Node::onEnter() {
    running = true;
    graphGeneration++;
    resume();
    std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
    for (auto& child : snapshot)
        if (child->parent == this) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
    for (auto& child : snapshot)
        if (child->parent == this) child->onEnterTransitionDidFinish();
}

// Reaches the whole subtree before detachChild calls the first onExit, so the nodes are still
// running here.
void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
    for (auto& child : snapshot)
        if (child->parent == this) child->onExitTransitionDidStart();
}

// Clears the flag before visiting the children, so a node added by an exit hook is not entered.
// Timers and actions are only paused and go on if the node enters again; cleanup is what drops
// them.
void Node::onExit() {
    pause();
    running = false;
    graphGeneration++;
    std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
    for (auto& child : snapshot)
        if (child->parent == this) child->onExit();
}

// Both unschedule calls are needed, because the first one re-arms the per-frame update. Children
// are cleaned even if an earlier one's clean-up detached them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    dispatcher().removeEventListenersForTarget(this);
    std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
    for (auto& child : snapshot) child->cleanup();
}

Action* Node::runAction(Action* action) {
    assert(action);
    if (!action) return nullptr;
    // Outside a running scene the action is added paused, and the resume in onEnter starts it.
    actions().addAction(action, this, !running);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int actionTag) { actions().removeActionByTag(actionTag, this); }
void Node::stopAllActionsByTag(int actionTag) { actions().removeAllActionsByTag(actionTag, this); }
Action* Node::getActionByTag(int actionTag) const { return actions().getActionByTag(actionTag, this); }
std::size_t Node::getNumberOfRunningActions() const { return actions().getNumberOfRunningActionsInTarget(this); }

void Node::schedule(SchedulerCallback callback, float interval, unsigned repeat, float delay, const std::string& key) {
    scheduler().schedule(std::move(callback), this, interval, repeat, delay, !running, key);
}

void Node::schedule(SchedulerCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(SchedulerCallback callback, const std::string& key) { schedule(std::move(callback), 0.0f, key); }

// With a repeat of 0 the timer ends after its first run; a delay of 0 means the next time the
// scheduler handles its timers.
void Node::scheduleOnce(SchedulerCallback callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }

void Node::unscheduleAllCallbacks() {
    // Keeps the per-frame update: scheduleUpdate and unscheduleUpdate manage that one.
    Scheduler& s = scheduler();
    // The call below also forgets the pause state and the per-frame update, so the pause is read
    // first and both are put back afterwards.
    bool wasPaused = s.isTargetPaused(this);
    s.unscheduleAllForTarget(this);
    if (wasPaused) s.pauseTarget(this);
    if (hasUpdate) s.scheduleUpdate([this](float dt) { update(dt); }, this, 0, wasPaused || !running);
}

bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }

// The callback holds a plain pointer to this node, which is why the destructor has to unschedule
// it.
void Node::scheduleUpdate() {
    hasUpdate = true;
    scheduler().scheduleUpdate([this](float dt) { update(dt); }, this, 0, !running);
}

void Node::unscheduleUpdate() {
    hasUpdate = false;
    scheduler().unscheduleUpdate(this);
}

void Node::pause() {
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
    dispatcher().pauseEventListenersForTarget(this);
}

void Node::resume() {
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
    dispatcher().resumeEventListenersForTarget(this);
}

// Draws children with negative z behind the node and the others in front: z values −1, 0 and 3
// give −1, the node, 0, 3. The split needs a sorted list. An invisible node hides its whole
// subtree.
void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible) return;
    AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
    sortChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder < 0; ++i) children[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < children.size(); ++i) children[i]->visit(renderer, toWorld);
}

unsigned long long Node::getGraphGeneration() { return graphGeneration; }

// Follows the order of visit but includes invisible nodes, so a visitor has to test visibility
// itself if it matters.
void Node::walk(const std::function<void(Node*)>& visitor) {
    sortChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder < 0; ++i) children[i]->walk(visitor);
    visitor(this);
    for (; i < children.size(); ++i) children[i]->walk(visitor);
}

}  // namespace eng
