/*
 * Checks how a scrolling list and a button inside it share one touch. A short or slightly shaky
 * touch belongs to the button, a longer drag is taken over by the list and cancels the press, and
 * a button scrolled out of the view gets nothing. The tests watch the button's recorder and the
 * inner container's y position.
 */
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "eng/Button.h"
#include "eng/ScrollView.h"

namespace {

using eng::Button;
using eng::ScrollView;
using eng::Vec2;

// A list of 400 × 500 at (100, 100) with a button on its first row, at (300, 540) in the world.
class ButtonInListTest : public widgets_test::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        list = ScrollView::create(eng::Size(400, 500));
        list->setPosition(100, 100);
        // The 2000-high content starts with its top in the 500-high view, so the container is at y
        // = -1500. The button at 1940 then appears at 100 + 1940 - 1500 = 540.
        list->setInnerContainerSize(eng::Size(400, 2000));
        // Without inertia the list stops with the finger, so the distance scrolled can be compared
        // exactly.
        list->setInertiaScrollEnabled(false);
        scene->addChild(list);
        button = Button::create("button.png", "", "", eng::TextureResType::PLIST);
        button->setPosition(200, 1940);
        list->addChild(button);
        recorder.attach(button);
    }

    float listY() const { return list->getInnerContainer()->getPositionY(); }

    ScrollView* list = nullptr;
    Button* button = nullptr;
    widgets_test::Recorder recorder;
};

TEST_F(ButtonInListTest, ATapOnAButtonInTheListClicksItAndDoesNotScroll) {
    const float before = listY();
    stage.tap(Vec2(300, 540));
    EXPECT_EQ(recorder.count("click"), 1);
    EXPECT_FLOAT_EQ(listY(), before);
}

TEST_F(ButtonInListTest, AShakyTapWithinTheThresholdStillClicks) {
    // The upward travel stays 2 units short of the threshold, so the list leaves the touch to the
    // button.
    stage.drag(Vec2(300, 540), Vec2(303, 540 + ScrollView::kDragThreshold - 2), 3);
    EXPECT_EQ(recorder.count("click"), 1);
}

TEST_F(ButtonInListTest, ADragThatStartsOnAButtonScrollsTheListAndCancelsThePress) {
    const float before = listY();
    stage.drag(Vec2(300, 540), Vec2(300, 595), 11);
    // 595 - 540 = 55: the list follows the whole drag, including the part made before it took over
    // the touch.
    EXPECT_FLOAT_EQ(listY(), before + 55);
    EXPECT_EQ(recorder.count("click"), 0);
    EXPECT_EQ(recorder.events.back(), "cancelled");
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ButtonInListTest, AButtonScrolledOutOfTheViewCannotBePressed) {
    // Halfway puts the container at y = -750 and the button at 100 + 1940 - 750 = 1290, above the
    // view's top edge at 600.
    list->jumpToPercentVertical(50);
    const Vec2 world = button->convertToWorldSpaceAR(Vec2::ZERO);
    ASSERT_GT(world.y, 600) << "the button now sits above the view";
    stage.tap(world);
    EXPECT_TRUE(recorder.events.empty());
}

}  // namespace
