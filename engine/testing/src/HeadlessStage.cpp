/*
 * Drives the process-wide director frame by frame on a clock that moves only when a caller asks,
 * and feeds it touches and keys by hand. Frames run through advance, which run, step, tap, drag
 * and pressKey all end up in, so the amount of game time follows from the calls made. Look-ups and
 * the text dump read whatever scene the director is running at that moment. Because the director
 * is shared, making or destroying one stage also resets it for any other stage still alive.
 */
#include "eng/HeadlessStage.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "eng/Director.h"
#include "eng/Node.h"
#include "eng/Scene.h"

namespace eng {

HeadlessStage::HeadlessStage(Size framePixels) {
    Director* director = Director::getInstance();
    director->reset();
    director->setRenderer(std::make_unique<NullRenderer>());
    director->setFrameSize(framePixels);
    director->setDesignResolutionSize(800, 1280, ResolutionPolicy::FIXED_WIDTH);
}

HeadlessStage::~HeadlessStage() { Director::getInstance()->reset(); }

void HeadlessStage::run(Scene* scene) {
    Director* director = Director::getInstance();
    if (director->getRunningScene()) director->replaceScene(scene);
    else director->runWithScene(scene);
    // A replaced scene changes over only inside a frame, so without this one a look-up right after
    // run would still search the old scene.
    step();
}

void HeadlessStage::advance(double seconds) {
    Director* director = Director::getInstance();
    // Whole frames first; a remainder shorter than a frame runs as one short frame, so that a test
    // can stop at exactly 0.38 s.
    double target = clock + seconds;
    // A leftover of 1e-9 s or less counts as arrived, so rounding in the running sum adds no
    // sliver of a frame. From clock 0, advance(0.38) runs 22 whole frames and one of about 0.0133
    // s. Zero or negative seconds run nothing.
    while (target - clock > 1e-9) {
        double dt = std::min(kFrame, target - clock);
        // Rounding can also leave a whole frame a hair under 1/60 s; snapping it back gives the
        // game the same dt as its other full frames.
        if (kFrame - dt < 1e-9) dt = kFrame;
        if (finishesBackgroundWork) director->finishBackgroundWork();
        director->mainLoop(static_cast<float>(dt));
        clock += dt;
    }
}

void HeadlessStage::touchDown(Vec2 point, int id) { Director::getInstance()->dispatchTouch(EventTouch::Phase::BEGAN, id, point); }
void HeadlessStage::touchMove(Vec2 point, int id) { Director::getInstance()->dispatchTouch(EventTouch::Phase::MOVED, id, point); }
void HeadlessStage::touchUp(Vec2 point, int id) { Director::getInstance()->dispatchTouch(EventTouch::Phase::ENDED, id, point); }
void HeadlessStage::touchCancel(int id) { Director::getInstance()->dispatchTouch(EventTouch::Phase::CANCELLED, id, Vec2::ZERO); }

void HeadlessStage::tap(Vec2 point) {
    touchDown(point);
    step();
    touchUp(point);
    step();
}

void HeadlessStage::drag(Vec2 from, Vec2 to, int steps) {
    // A count of zero or less still makes one move, so the finger reaches `to` before it lifts.
    steps = std::max(1, steps);
    touchDown(from);
    step();
    for (int i = 1; i <= steps; ++i) {
        // t runs from 1/steps to 1, as the finger is already down at `from`: 10 steps from x=0 to
        // x=100 move to 10, 20 and so on up to 100. With the frames after down and up, a drag
        // takes steps + 2 frames.
        float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMove(from + (to - from) * t);
        step();
    }
    touchUp(to);
    step();
}

void HeadlessStage::pressKey(KeyCode key) {
    Director::getInstance()->dispatchKey(key, true);
    // Press and release both go out before the frame runs, so no frame passes with the key held.
    Director::getInstance()->dispatchKey(key, false);
    step();
}

Node* HeadlessStage::find(const std::string& name) const {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    if (scene->getName() == name) return scene;
    return scene->findDescendantByName(name);
}

Node* HeadlessStage::findByTag(int tag) const {
    Scene* scene = Director::getInstance()->getRunningScene();
    Node* found = nullptr;
    if (scene)
        scene->walk([&](Node* n) {
            // The walk goes on after a match, so the test of `found` is what keeps the first node
            // rather than the last.
            if (!found && n->getTag() == tag) found = n;
        });
    return found;
}

std::vector<Node*> HeadlessStage::findAll(const std::string& name) const {
    std::vector<Node*> nodes;
    if (Scene* scene = Director::getInstance()->getRunningScene())
        scene->walk([&](Node* n) {
            if (n->getName() == name) nodes.push_back(n);
        });
    return nodes;
}

namespace {
// Names the object's actual class, not Node, because typeid looks through the reference. The
// demangled text is allocated with malloc, hence std::free as the deleter; if demangling fails the
// raw name is used. A leading "eng::" is cut, so eng::Button prints as Button.
std::string className(const Node& node) {
    int status = 0;
    const char* mangled = typeid(node).name();
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && readable) ? readable.get() : mangled;
    if (name.rfind("eng::", 0) == 0) name = name.substr(5);
    return name;
}

// Writes one line for the node, then its children two spaces deeper. Scale, rotation, opacity and
// the like appear only when they differ from the plain state. The node's own line must stay first,
// as the script's `print node` keeps just the text up to the first line break.
void describe(const Node& node, int depth, std::ostringstream& out) {
    char line[256];
    std::snprintf(line, sizeof line, "pos=(%.1f,%.1f) size=(%.1f,%.1f)", node.getPositionX(), node.getPositionY(),
                  node.getContentSize().width, node.getContentSize().height);
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << className(node);
    if (!node.getName().empty()) out << " \"" << node.getName() << "\"";
    if (node.getTag() != Node::INVALID_TAG) out << " tag=" << node.getTag();
    out << " z=" << node.getLocalZOrder() << ' ' << line;
    if (node.getScaleX() != 1 || node.getScaleY() != 1) out << " scale=(" << node.getScaleX() << ',' << node.getScaleY() << ')';
    if (node.getRotation() != 0) out << " rot=" << node.getRotation();
    if (node.getOpacity() != 255) out << " opacity=" << static_cast<int>(node.getOpacity());
    if (!node.isVisible()) out << " hidden";
    if (const std::string content = node.describeContent(); !content.empty()) out << ' ' << content;
    if (std::size_t n = node.getNumberOfRunningActions()) out << " actions=" << n;
    if (std::size_t n = Director::getInstance()->getScheduler()->getTimerCount(&node)) out << " timers=" << n;
    out << '\n';
    for (const Node* child : node.getChildren()) describe(*child, depth + 1, out);
}
}  // namespace

std::string HeadlessStage::describeTree(const Node* root) const {
    if (!root) root = Director::getInstance()->getRunningScene();
    if (!root) return "(no scene)\n";
    std::ostringstream out;
    describe(*root, 0, out);
    return out.str();
}

NullRenderer& HeadlessStage::getRenderer() const {
    // The stage installed a null renderer; a test that swapped it has only itself to blame.
    return *static_cast<NullRenderer*>(Director::getInstance()->getRenderer());
}

}  // namespace eng
