/*
 * Runs a small demo on a 6 × 6 board. Launching sets up the director and hands it the scene, whose
 * init builds the board, starts the drop timer and registers the touch listener. From then on the
 * timer adds dice and taps remove them. Both go through the dice array, which mirrors the board: a
 * filled entry is a die node that is a child of the board, a null entry is a free cell.
 */
#include "DemoApplication.h"

#include <cstdio>

#include "eng/Director.h"
#include "eng/EventDispatcher.h"
#include "eng/Random.h"
#include "eng/Scene.h"

namespace desktop {

namespace {
constexpr int kColumns = 6;
constexpr float kCellPitch = 122;
constexpr float kDieSide = 114;
constexpr const char* kDropKey = "demoDrop";

// A 6 × 6 grid of cells on which a die drops every half second at a random free cell; a tap clears it.
class DemoScene : public eng::Scene {
public:
    bool init() override {
        if (!Scene::init()) return false;
        setName("DemoScene");
        eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        auto* background = eng::LayerColor::create({31, 36, 48, 255});
        addChild(background, -1, "background");
        board = eng::Node::create();
        board->setName("board");
        board->setContentSize({kCellPitch * kColumns, kCellPitch * kColumns});
        board->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        board->setPosition(visible.width / 2, visible.height / 2);
        addChild(board);
        for (int i = 0; i < kColumns * kColumns; ++i) {
            auto* cell = eng::LayerColor::create({60, 68, 88, 255}, kDieSide, kDieSide);
            cell->setPosition(cellOrigin(i));
            board->addChild(cell, 0, "cell");
        }
        schedule([this](float) { dropDie(); }, 0.5f, kDropKey);
        auto* touch = eng::EventListenerTouchOneByOne::create();
        // Accepts a touch wherever it begins; whether it hits a cell is decided on release, in
        // clearAt.
        touch->onTouchBegan = [this](eng::Touch*, eng::Event*) { return true; };
        touch->onTouchEnded = [this](eng::Touch* t, eng::Event*) { clearAt(board->convertToNodeSpace(t->getLocation())); };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
        return true;
    }

private:
    // Index 8 is column 2, row 1. The inset is (122 - 114) / 2 = 4, so the die's origin is (248,
    // 126) in board space.
    static eng::Vec2 cellOrigin(int index) {
        int column = index % kColumns, row = index / kColumns;
        float inset = (kCellPitch - kDieSide) / 2;
        return {column * kCellPitch + inset, row * kCellPitch + inset};
    }

    void dropDie() {
        int index = eng::random::uniformInt(0, kColumns * kColumns - 1);
        // A taken cell ends the call without a second try, so drops grow rarer as the board fills,
        // and a full board stays as it is.
        if (dice[index]) return;
        auto* die = eng::LayerColor::create({245, 245, 245, 255}, kDieSide, kDieSide);
        die->setPosition(cellOrigin(index));
        board->addChild(die, 1, "die");
        dice[index] = die;
        std::printf("%7.2fs  die dropped on cell %d\n", eng::Director::getInstance()->getTotalTime(), index);
    }

    void clearAt(eng::Vec2 boardPoint) {
        int column = static_cast<int>(boardPoint.x / kCellPitch), row = static_cast<int>(boardPoint.y / kCellPitch);
        // The signs are tested on the point because the casts above round toward zero: x = -50
        // gives column 0, which would pass for a real cell.
        if (boardPoint.x < 0 || boardPoint.y < 0 || column >= kColumns || row >= kColumns) return;
        int index = column + kColumns * row;
        if (!dice[index]) return;
        dice[index]->removeFromParent();
        // The null entry frees the cell for dropDie and keeps a second tap from reaching the
        // removed node.
        dice[index] = nullptr;
        std::printf("%7.2fs  die cleared from cell %d\n", eng::Director::getInstance()->getTotalTime(), index);
    }

    eng::Node* board = nullptr;
    eng::Node* dice[kColumns * kColumns] = {};
};
}  // namespace

bool DemoApplication::applicationDidFinishLaunching() {
    auto* director = eng::Director::getInstance();
    director->setDesignResolutionSize(800, 1280, eng::ResolutionPolicy::FIXED_WIDTH);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(eng::createAutoreleased<DemoScene>());
    std::printf("demo scene started\n");
    return true;
}

void DemoApplication::applicationDidEnterBackground() { std::printf("entered the background\n"); }

void DemoApplication::applicationWillEnterForeground() { std::printf("back in the foreground\n"); }

}  // namespace desktop
