/*
 * Drives a Button with simulated touches on a headless stage and compares what it reports and
 * shows with what is expected. Before every test the fixture puts one 100 × 50 button on the
 * running scene and attaches a recorder to it. The stage then sends touches at world points, the
 * button turns them into phases and clicks, and the recorder logs those as strings in order. The
 * log grows through a test, so a test that sends several gestures either clears it in between or
 * counts on the total.
 */
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "eng/Button.h"
#include "eng/NullRenderer.h"

namespace {

using eng::Button;
using eng::TextureResType;
using eng::Vec2;
using Events = std::vector<std::string>;

// Buttons from make() sit here by their centre, so offsets added to it are measured from the
// middle. Unscaled, a button covers x 350 to 450 and y 575 to 625.
const Vec2 kCentre(400, 600);

class ButtonTest : public widgets_test::WidgetFixture {
protected:
    void SetUp() override {
        // Must come first: it creates the scene that make() adds to and registers the sheet frames
        // that make() asks for by name.
        WidgetFixture::SetUp();
        button = make();
        recorder.attach(button);
    }

    // Calling it again stacks another button on the same spot, in front of the earlier one. The
    // returned pointer is a plain one; the scene holds the button.
    Button* make() {
        Button* b = Button::create("button.png", "button_pressed.png", "button_disabled.png", TextureResType::PLIST);
        EXPECT_NE(b, nullptr);
        b->setPosition(kCentre);
        scene->addChild(b);
        return b;
    }

    Button* button = nullptr;
    // The attached callbacks capture the recorder's address, so it has to stay in place for as
    // long as the button can report.
    widgets_test::Recorder recorder;
};

TEST_F(ButtonTest, ATapClicksOnce) {
    EXPECT_EQ(button->getContentSize(), eng::Size(100, 50));
    stage.tap(kCentre);
    EXPECT_EQ(recorder.events, (Events{"began", "ended", "click"}));
}

TEST_F(ButtonTest, AFingerThatLeavesAndLiftsBesideTheButtonDoesNotClick) {
    // Ends at x = 600, well past the right edge at 450, so the finger lifts outside.
    stage.drag(kCentre, kCentre + Vec2(200, 0), 4);
    EXPECT_EQ(recorder.count("click"), 0);
    EXPECT_EQ(recorder.events.front(), "began");
    EXPECT_EQ(recorder.events.back(), "cancelled");
    EXPECT_FALSE(button->isHighlighted());

    // Starts the second gesture with an empty log, so the click counted at the end can only be its
    // own.
    recorder.events.clear();
    stage.touchDown(kCentre);
    stage.touchMove(kCentre + Vec2(200, 0));
    EXPECT_FALSE(button->isHighlighted());
    // The finger was not lifted in between. Ten units from the centre is inside the half width of
    // 50, so the same touch presses the button again and its release counts as a click.
    stage.touchMove(kCentre + Vec2(10, 0));
    EXPECT_TRUE(button->isHighlighted()) << "coming back presses again";
    stage.touchUp(kCentre + Vec2(10, 0));
    EXPECT_EQ(recorder.count("click"), 1);
}

TEST_F(ButtonTest, DisabledOrUntouchableButtonsIgnoreTouches) {
    button->setEnabled(false);
    // The three frames have the same size, so the picture is told apart by comparing the cached
    // frame itself.
    EXPECT_EQ(button->getShownPicture()->getSpriteFrame(), eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("button_disabled.png"));
    stage.tap(kCentre);
    EXPECT_TRUE(recorder.events.empty());

    // Enabled again first, so that the touch flag alone is what silences the next tap.
    button->setEnabled(true);
    button->setTouchEnabled(false);
    stage.tap(kCentre);
    EXPECT_TRUE(recorder.events.empty());
    button->setTouchEnabled(true);
    // Shows that the earlier silence came from the two flags and not from a tap that missed or a
    // lost listener.
    stage.tap(kCentre);
    EXPECT_EQ(recorder.count("click"), 1);
}

// The touch begins while the button is enabled, so the enabled state has to count at release too.
// Only the click is checked; which phase ends the press is left open.
TEST_F(ButtonTest, DisablingDuringAPressPreventsTheClick) {
    stage.touchDown(kCentre);
    button->setEnabled(false);
    stage.touchUp(kCentre);
    EXPECT_EQ(recorder.count("click"), 0);
}

// Half extents are 50 × 25. At 90 degrees, 45 along x meets the short side and misses, while 45
// along y hits. At scale 2 they become 100 × 50, so (90, 45) is inside. At 45 degrees, (48, 0)
// lies about 33.9 along each of the button's own axes, beyond 25, and misses, though an upright
// box around the turned button would contain it.
TEST_F(ButtonTest, HitTestFollowsRotationAndScale) {
    struct Case {
        float rotation, scale;
        Vec2 point;
        bool hits;
    };
    const Case cases[] = {
        {0, 1, kCentre + Vec2(45, 0), true},
        {0, 1, kCentre + Vec2(0, 30), false},
        {90, 1, kCentre + Vec2(45, 0), false},  // the long side now stands upright
        {90, 1, kCentre + Vec2(0, 45), true},
        {0, 2, kCentre + Vec2(90, 45), true},
        {45, 1, kCentre + Vec2(48, 0), false},
    };
    for (const Case& c : cases) {
        // Rotation and scale are both set for each case, so nothing carries over from the case
        // before.
        button->setRotation(c.rotation);
        button->setScale(c.scale);
        recorder.events.clear();
        stage.tap(c.point);
        EXPECT_EQ(recorder.count("click"), c.hits ? 1 : 0) << c.rotation << " " << c.scale;
    }
}

TEST_F(ButtonTest, TheFrontButtonSwallowsTheTouchUnlessToldNotTo) {
    // Added later at the same place, so it is in front of the fixture's button and gets the touch
    // first.
    Button* front = make();
    widgets_test::Recorder frontRecorder;
    frontRecorder.attach(front);
    stage.tap(kCentre);
    EXPECT_EQ(frontRecorder.count("click"), 1);
    EXPECT_EQ(recorder.count("click"), 0);

    front->setSwallowTouches(false);
    stage.tap(kCentre);
    // Neither log was cleared: the front button has clicked on both taps, the one behind only on
    // the second.
    EXPECT_EQ(frontRecorder.count("click"), 2);
    EXPECT_EQ(recorder.count("click"), 1);
}

TEST_F(ButtonTest, PressedPictureAndZoomShowWhileTheFingerIsDown) {
    button->setPressedActionEnabled(true);
    stage.touchDown(kCentre);
    EXPECT_EQ(button->getShownPicture()->getSpriteFrame()->getRectInPixels().size.width, 100);
    EXPECT_EQ(button->getShownPicture()->getSpriteFrame(), eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("button_pressed.png"));
    // Goes slightly past the duration so that the zoom has finished and the scale can be compared
    // with its final value.
    stage.advance(Button::kZoomDuration + 0.02);
    EXPECT_FLOAT_EQ(button->getShownPicture()->getScale(), 1 + button->getZoomScale());
    EXPECT_FLOAT_EQ(button->getScale(), 1) << "the button itself keeps its scale and hit area";
    stage.touchUp(kCentre);
    stage.advance(Button::kZoomDuration + 0.02);
    EXPECT_FLOAT_EQ(button->getShownPicture()->getScale(), 1);
}

TEST_F(ButtonTest, NineSliceStretchesEveryStateToTheContentSize) {
    button->setScale9Enabled(true);
    // Leaves a middle slice of only 0.1 × 0.1, so nearly the whole picture belongs to the corners
    // and edges.
    button->setCapInsets(eng::Rect(49, 24.5f, 0.1f, 0.1f));
    button->setContentSize(eng::Size(400, 96));
    EXPECT_EQ(button->getShownPicture()->getContentSize(), eng::Size(400, 96));
    EXPECT_EQ(button->getShownPicture()->getQuadCount(), 9u);
    // Within the new half extents of 200 × 48, but far outside the picture's own 50 × 25.
    stage.tap(kCentre + Vec2(190, 40));
    EXPECT_EQ(recorder.count("click"), 1) << "the hit area grew with the button";
}

TEST_F(ButtonTest, TitleIsCentredAndFollowsTheButtonsOpacity) {
    if (!std::filesystem::exists(widgets_test::kTestFont)) GTEST_SKIP() << "fonts-open-sans is not installed";
    button->setTitleFontName(widgets_test::kTestFont);
    button->setTitleFontSize(20);
    button->setTitleText("Play");
    button->setTitleColor(eng::Color3B(10, 20, 30));
    eng::Label* title = button->getTitleLabel();
    ASSERT_NE(title, nullptr);
    // Half of 100 × 50, in the button's own coordinates.
    EXPECT_EQ(title->getPosition(), Vec2(50, 25));
    EXPECT_EQ(title->getTextColor(), eng::Color4B(10, 20, 30, 255));
    button->setOpacity(100);
    EXPECT_EQ(title->getDisplayedOpacity(), 100);
    button->setTitleFontSize(30);
    EXPECT_EQ(button->getTitleText(), "Play");
    // Asks for the label again, so the check holds whether the new size changes the label or
    // replaces it.
    EXPECT_FLOAT_EQ(button->getTitleLabel()->getFontSize(), 30);
}

// Text first, then font, then size: the title is made once, in the end's font and size, when the
// button joins the stage, not once per setter.
TEST_F(ButtonTest, TitleSettersMakeOneLabelInTheLastFontAndSize) {
    if (!std::filesystem::exists(widgets_test::kTestFont)) GTEST_SKIP() << "fonts-open-sans is not installed";
    // Atlases are cached across tests; without the purge, the counts below would include fonts
    // used earlier.
    eng::FontAtlas::purgeCache();
    // Not built with make(), which would put the button on the stage before the title setters run.
    Button* fresh = Button::create("button.png", "", "", TextureResType::PLIST);
    ASSERT_NE(fresh, nullptr);
    fresh->setTitleText("Go");
    fresh->setTitleFontName(widgets_test::kTestFont);
    fresh->setTitleFontSize(24);
    EXPECT_EQ(eng::FontAtlas::getAtlasCount(), 0u);
    scene->addChild(fresh);
    EXPECT_EQ(eng::FontAtlas::getAtlasCount(), 1u);
    EXPECT_EQ(eng::FontAtlas::getOpenFontFileCount(), 1u);
    eng::Label* title = nullptr;
    // Looks among the children before calling getTitleLabel(), so that the label is shown to exist
    // without the getter's help.
    for (eng::Node* child : fresh->getChildren())
        if (auto* label = dynamic_cast<eng::Label*>(child)) title = label;
    ASSERT_NE(title, nullptr) << "the title is on the stage with its button";
    EXPECT_EQ(title, fresh->getTitleLabel());
    EXPECT_EQ(title->getString(), "Go");
    EXPECT_FLOAT_EQ(title->getFontSize(), 24);
}

// The normal picture decides whether there is a button at all: without it create() gives null,
// while a missing pressed picture is tolerated.
TEST_F(ButtonTest, MissingPicturesGiveNoButton) {
    EXPECT_EQ(Button::create("no-such-frame.png", "", "", TextureResType::PLIST), nullptr);
    EXPECT_EQ(Button::create("/no/such/file.png"), nullptr);
    EXPECT_NE(Button::create("button.png", "no-such-frame.png", "", TextureResType::PLIST), nullptr) << "the other pictures are optional";
}

TEST_F(ButtonTest, AButtonPutBackOnTheStageListensAgain) {
    // Holds a reference while the button has no parent, since leaving the scene could otherwise
    // release the last one.
    eng::RefPtr<Button> keep(button);
    button->removeFromParent();
    stage.tap(kCentre);
    EXPECT_TRUE(recorder.events.empty());
    scene->addChild(button);
    stage.tap(kCentre);
    EXPECT_EQ(recorder.count("click"), 1);
}

TEST_F(ButtonTest, HiddenButtonsAndButtonsUnderHiddenParentsIgnoreTouches) {
    eng::Node* group = eng::Node::create();
    scene->addChild(group);
    eng::RefPtr<Button> keep(button);
    button->removeFromParent();
    group->addChild(button);
    // Only the parent is hidden; the button's own flag is untouched, so the touch test has to look
    // at its ancestors too.
    group->setVisible(false);
    stage.tap(kCentre);
    EXPECT_TRUE(recorder.events.empty());
}

}  // namespace
