/*
 * Checks how an ImageView fits its picture to its size, passes colour and opacity on to it, and
 * reports touches. The tests read the inner renderer node directly or, for the nine-slice case,
 * the quads recorded while drawing one frame. Each test makes its own view from the fixture's 100
 * × 50 frames and adds it to the scene only when it has to be drawn or touched.
 */
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "eng/ImageView.h"
#include "eng/NullRenderer.h"

namespace {

using eng::ImageView;
using eng::Size;
using eng::TextureResType;

class ImageViewTest : public widgets_test::WidgetFixture {};

TEST_F(ImageViewTest, TakesThePicturesSizeUntilGivenOne) {
    ImageView* view = ImageView::create("button.png", TextureResType::PLIST);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getContentSize(), Size(100, 50));
    view->setContentSize(Size(200, 200));
    // The picture is stretched by scale: 200 / 100 = 2 across and 200 / 50 = 4 up.
    EXPECT_FLOAT_EQ(view->getRenderer()->getScaleX(), 2);
    EXPECT_FLOAT_EQ(view->getRenderer()->getScaleY(), 4);
    view->loadTexture("button_pressed.png", TextureResType::PLIST);
    EXPECT_EQ(view->getContentSize(), Size(200, 200)) << "a size that was set stays";
    // Loading reports failure through its result, whereas create() with the same name gives null.
    EXPECT_FALSE(view->loadTexture("no-such-frame.png", TextureResType::PLIST));
    EXPECT_EQ(ImageView::create("no-such-frame.png", TextureResType::PLIST), nullptr);
}

TEST_F(ImageViewTest, NineSliceWithCapInsetsFillsTheContentSize) {
    ImageView* view = ImageView::create("button.png", TextureResType::PLIST);
    view->setScale9Enabled(true);
    view->setCapInsets(eng::Rect(0.49f * 100, 0.49f * 50, 0.1f, 0.1f));
    view->setContentSize(Size(720, 140));
    view->setPosition(400, 600);
    scene->addChild(view);
    // Recording has to be on before the step, because the records are those of the last frame
    // drawn.
    stage.getRenderer().setRecording(true);
    stage.step();
    const auto& records = stage.getRenderer().getLastFrameRecords();
    ASSERT_EQ(records.size(), 9u);
    // Starts from an empty rectangle at a real corner. One at (0, 0) would stretch the union to
    // the origin and spoil both size and position.
    eng::Rect drawn(records[0].quad.bottomLeft.position, Size(0, 0));
    // Two opposite corners are enough to bound a quad that is not rotated.
    for (const auto& r : records)
        for (const eng::Vertex* v : {&r.quad.bottomLeft, &r.quad.topRight})
            drawn = drawn.unionWithRect(eng::Rect(v->position, Size(0, 0)));
    // A view of 720 × 140 centred on (400, 600) has its lower-left corner at (40, 530).
    EXPECT_TRUE(drawn.origin.fuzzyEquals(eng::Vec2(400 - 360, 600 - 70), 1e-3f));
    EXPECT_NEAR(drawn.size.width, 720, 1e-3);
    EXPECT_NEAR(drawn.size.height, 140, 1e-3);
}

TEST_F(ImageViewTest, ThePictureShowsTheViewsColourWithoutCascading) {
    ImageView* view = ImageView::create("button.png", TextureResType::PLIST);
    eng::Node* child = eng::Node::create();
    view->addChild(child);
    view->setColor(eng::Color3B(255, 0, 0));
    // Cascading is still off here, yet the picture must follow the view, while an added child
    // keeps its full 255.
    view->setOpacity(0);
    EXPECT_EQ(view->getRenderer()->getDisplayedColor(), eng::Color3B(255, 0, 0));
    EXPECT_EQ(view->getRenderer()->getDisplayedOpacity(), 0);
    EXPECT_EQ(child->getDisplayedOpacity(), 255) << "the game's children cascade only when asked";
    view->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 0);
}

TEST_F(ImageViewTest, ATouchEnabledImageViewReportsPhasesAndClicks) {
    ImageView* view = ImageView::create("button.png", TextureResType::PLIST);
    view->setPosition(400, 600);
    scene->addChild(view);
    widgets_test::Recorder recorder;
    // Attaching listeners is not enough to make the view touchable, which the first tap shows.
    recorder.attach(view);
    stage.tap(eng::Vec2(400, 600));
    EXPECT_TRUE(recorder.events.empty()) << "image views start untouchable";
    view->setTouchEnabled(true);
    stage.tap(eng::Vec2(400, 600));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"began", "ended", "click"}));
}

}  // namespace
