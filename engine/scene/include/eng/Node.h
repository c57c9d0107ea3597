#pragma once
// The scene graph's node: a transform, a colour, children, and the hooks that tie it to the stage.
//
// Lifecycle: a node is "running" while it is in the running scene's tree. onEnter runs when it joins
// the stage (its timers, actions and listeners wake up), onExit when it leaves (they pause), and
// cleanup when it is removed for good (they are stopped). Subclasses that extend a hook call the
// base class's first.
#include <functional>
#include <string>
#include <vector>

#include "eng/Color.h"
#include "eng/Geometry.h"
#include "eng/Ref.h"
#include "eng/Scheduler.h"

namespace eng {

class Action;
class Renderer;

/// A node of the scene graph.
class Node : public Ref {
public:
    /// Tag of nodes that were given none.
    static constexpr int INVALID_TAG = -1;

    Node();
    static Node* create();
    virtual bool init();
    ~Node() override;

    // Children, ordered by z and then by the order they were added (later ones in front).
    /// Adds `child` with its current z-order.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    /// Removes `child`; with `cleanup` its actions, timers and listeners are stopped too.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    /// Leaves the parent (with clean-up by default).
    void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    /// Changes a child's z-order; it goes in front of the others of the same z.
    virtual void reorderChild(Node* child, int localZOrder);
    /// The first child with `tag` or `name`, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    /// The first node with `name` anywhere below this one (depth first), or null.
    Node* findDescendantByName(const std::string& name) const;
    /// The children in drawing order.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children.size(); }
    Node* getParent() const { return parent; }

    // Identity.
    int getTag() const { return tag; }
    void setTag(int value) { tag = value; }
    const std::string& getName() const { return name; }
    void setName(const std::string& value) { name = value; }
    int getLocalZOrder() const { return localZOrder; }
    virtual void setLocalZOrder(int z);
    /// An opaque pointer the game may hang on a node; not owned.
    void* getUserData() const { return userData; }
    void setUserData(void* data) { userData = data; }

    // Geometry, in the parent's space unless said otherwise.
    const Vec2& getPosition() const { return position; }
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position.x; }
    float getPositionY() const { return position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position.y)); }
    void setPositionY(float y) { setPosition(Vec2(position.x, y)); }
    /// Position given as a fraction of the parent's content size.
    void setNormalizedPosition(const Vec2& fraction);
    const Vec2& getAnchorPoint() const { return anchorPoint; }
    virtual void setAnchorPoint(const Vec2& anchor);
    /// The anchor in the node's own units.
    Vec2 getAnchorPointInPoints() const { return {anchorPoint.x * contentSize.width, anchorPoint.y * contentSize.height}; }
    const Size& getContentSize() const { return contentSize; }
    virtual void setContentSize(const Size& size);
    /// With this on, the position names the lower-left corner whatever the anchor (layers and scenes).
    void setIgnoreAnchorPointForPosition(bool value);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition; }
    float getScale() const { return scaleX; }
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    virtual void setScale(float s) { setScaleX(s); setScaleY(s); }
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    /// Rotation in degrees, clockwise.
    float getRotation() const { return rotation; }
    virtual void setRotation(float degrees);
    float getSkewX() const { return skewX; }
    float getSkewY() const { return skewY; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);

    /// From the node's own space to its parent's.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    /// From the node's own space to the world (the scene's space).
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// The same, with the origin at the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    /// The node's rectangle in its parent's space.
    Rect getBoundingBox() const;
    /// Whether `worldPoint` falls on the node's own rectangle (rotation and scale included).
    bool hitTest(const Vec2& worldPoint) const;

    // Look.
    bool isVisible() const { return visible; }
    virtual void setVisible(bool value) { visible = value; }
    std::uint8_t getOpacity() const { return opacity; }
    /// The opacity as drawn: its own times what cascades down from the parents.
    std::uint8_t getDisplayedOpacity() const { return displayedOpacity; }
    virtual void setOpacity(std::uint8_t value);
    const Color3B& getColor() const { return color; }
    const Color3B& getDisplayedColor() const { return displayedColor; }
    virtual void setColor(const Color3B& value);
    /// Whether this node passes its opacity (or colour) on to its children.
    bool isCascadeOpacityEnabled() const { return cascadeOpacity; }
    virtual void setCascadeOpacityEnabled(bool value);
    bool isCascadeColorEnabled() const { return cascadeColor; }
    virtual void setCascadeColorEnabled(bool value);
    /// Recomputes the displayed opacity under a parent that shows `parentOpacity`.
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    /// What the node shows, in a few words, for a person or a script reading the tree (a label's
    /// text, say); empty for nodes that show nothing worth saying.
    virtual std::string describeContent() const { return {}; }

    // Stage lifecycle.
    bool isRunning() const { return running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    /// Stops the node's actions, timers and listeners, and those of its children.
    virtual void cleanup();

    // Actions.
    /// Starts `action` on this node and returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Timers (see Scheduler.h for the rules of keys).
    /// Runs `callback` every `interval` seconds, `repeat` more times after the first, starting after `delay`.
    void schedule(SchedulerCallback callback, float interval, unsigned repeat, float delay, const std::string& key);
    /// Runs `callback` every `interval` seconds until unscheduled.
    void schedule(SchedulerCallback callback, float interval, const std::string& key);
    /// Runs `callback` every frame until unscheduled.
    void schedule(SchedulerCallback callback, const std::string& key);
    /// Runs `callback` once after `delay` seconds.
    void scheduleOnce(SchedulerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    /// Calls the virtual update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    /// The per-frame hook enabled by scheduleUpdate.
    virtual void update(float dt) {}
    /// Freezes the node's actions, timers and listeners (resume lets them go on).
    virtual void pause();
    virtual void resume();

    // Drawing.
    /// Draws the node and its subtree under the parent's world transform.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    /// Draws the node itself; `nodeToWorld` is its full transform.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld) {}

    /// Calls `visitor` for this node and every node below it, in drawing order.
    void walk(const std::function<void(Node*)>& visitor);

    /// A number that changes whenever any node joins or leaves a parent, changes its z-order, or
    /// enters or leaves the stage: what was read off the drawing order stays true while it holds.
    static unsigned long long getGraphGeneration();

protected:
    /// Called after the node's colour or opacity as drawn changed.
    virtual void updateColor() {}
    void sortChildren() const;
    void insertChild(Node* child, int z);
    void detachChild(Node* child, std::size_t index, bool cleanup);

    Node* parent = nullptr;
    mutable std::vector<Node*> children;  // retained; ordered by sortChildren
    mutable bool childrenSorted = true;
    int tag = INVALID_TAG;
    std::string name;
    int localZOrder = 0;
    unsigned long long orderOfArrival = 0;
    void* userData = nullptr;

    Vec2 position;
    Vec2 anchorPoint;
    Size contentSize;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    float skewX = 0, skewY = 0;
    bool ignoreAnchorPointForPosition = false;
    mutable AffineTransform transform;
    mutable bool transformDirty = true;

    bool visible = true;
    std::uint8_t opacity = 255, displayedOpacity = 255;
    Color3B color = Color3B::WHITE, displayedColor = Color3B::WHITE;
    bool cascadeOpacity = false, cascadeColor = false;

    bool running = false;
    bool hasUpdate = false;
};

}  // namespace eng
