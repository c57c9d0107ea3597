/*
 * Checks vertical scrolling of a 400 by 500 view over a 2000 high list by reading the container's
 * y after simulated touches. That y runs from -1500, where the top of the list shows, up to 0 at
 * its bottom, so dragging upward raises it. The fixture turns inertia off to make a drag end
 * exactly where the finger does, and the tests for gliding and bouncing switch on what they need.
 */
#include <gtest/gtest.h>

#include "NodesFixture.h"
#include "eng/ScrollView.h"

namespace {

using eng::ScrollView;
using eng::Size;
using eng::Vec2;

constexpr float kViewHeight = 500;
constexpr float kListHeight = 2000;
// 500 - 2000 = -1500: the container hangs below the view so that its top edge meets the view's.
constexpr float kTop = kViewHeight - kListHeight;  // the container's y when the list shows its top

class ScrollViewTest : public nodes_test::NodesFixture {
protected:
    void SetUp() override {
        NodesFixture::SetUp();
        view = ScrollView::create(Size(400, kViewHeight));
        view->setPosition(100, 100);
        view->setInnerContainerSize(Size(400, kListHeight));
        // With inertia on, the list could glide on after release and the exact positions below
        // would not hold.
        view->setInertiaScrollEnabled(false);
        scene->addChild(view);
    }
    float listY() const { return view->getInnerContainer()->getPositionY(); }
    // A slow drag inside the view, by `dy` upward.
    void dragBy(float dy) { stage.drag(Vec2(300, 300), Vec2(300, 300 + dy), 20); }

    ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, StartsAtTheTopAndFollowsTheFinger) {
    EXPECT_FLOAT_EQ(listY(), kTop);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0);
    dragBy(300);
    EXPECT_FLOAT_EQ(listY(), kTop + 300);
    dragBy(-100);
    // Drags add up from where the list stands: -1500 + 300 - 100 = -1300.
    EXPECT_FLOAT_EQ(listY(), kTop + 200);
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainer) {
    eng::Node* row = eng::Node::create();
    view->addChild(row, 0, 7);
    // The view passes children on to its container, so a row's parent is not the view itself;
    // removal through the view still finds it.
    EXPECT_EQ(row->getParent(), view->getInnerContainer());
    view->removeChild(row);
    EXPECT_EQ(row->getParent(), nullptr);
}

TEST_F(ScrollViewTest, StopsAtTheEndsWithoutBounce) {
    dragBy(-300);
    EXPECT_FLOAT_EQ(listY(), kTop);
    // 2000 is more than the 1500 there is to scroll, so the list has to stop at 0.
    dragBy(kListHeight);
    EXPECT_FLOAT_EQ(listY(), 0);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 100);
}

TEST_F(ScrollViewTest, BouncesBackAfterBeingPulledPastAnEnd) {
    view->setBounceEnabled(true);
    // Touches are sent singly here because the pulled position must be read while the finger is
    // still down.
    stage.touchDown(Vec2(300, 300));
    stage.step();
    stage.touchMove(Vec2(300, 100));
    stage.step();
    EXPECT_LT(listY(), kTop) << "pulled past the top";
    // The finger moved 200 past the end, but the list follows by less than that.
    EXPECT_GT(listY(), kTop - 200) << "against resistance";
    stage.touchUp(Vec2(300, 100));
    stage.advance(1.0);
    EXPECT_FLOAT_EQ(listY(), kTop);
    EXPECT_FALSE(view->isScrolling());
}

TEST_F(ScrollViewTest, AFlungListGlidesOnAndStopsAtTheEnd) {
    view->setInertiaScrollEnabled(true);
    // 300 units in only 5 steps make a fast release, unlike the 20 steps of dragBy().
    stage.drag(Vec2(300, 200), Vec2(300, 500), 5);
    const float released = listY();
    stage.advance(0.2);
    EXPECT_GT(listY(), released + 10);
    stage.advance(5);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_LE(listY(), 0);
}

TEST_F(ScrollViewTest, SmallMovementsAreNotADrag) {
    stage.drag(Vec2(300, 300), Vec2(300, 300 + ScrollView::kDragThreshold - 1), 4);
    EXPECT_FLOAT_EQ(listY(), kTop);
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewDoNotScroll) {
    // The touch starts at y 50, below the view's edge at 100. Where it begins decides, even though
    // it ends inside.
    stage.drag(Vec2(300, 50), Vec2(300, 400), 10);
    EXPECT_FLOAT_EQ(listY(), kTop);
}

TEST_F(ScrollViewTest, JumpsAndGlidesToPercentages) {
    view->jumpToPercentVertical(50);
    EXPECT_FLOAT_EQ(listY(), kTop / 2);
    view->jumpToBottom();
    EXPECT_FLOAT_EQ(listY(), 0);
    view->scrollToTop(0.5f);
    // Half of the 0.5 second glide, so the list must be strictly between its ends; the next
    // advance takes it past the full time.
    stage.advance(0.25);
    EXPECT_LT(listY(), 0);
    EXPECT_GT(listY(), kTop);
    stage.advance(0.3);
    EXPECT_FLOAT_EQ(listY(), kTop);
}

TEST_F(ScrollViewTest, GrowingTheListKeepsItsTopInPlace) {
    dragBy(100);
    view->setInnerContainerSize(Size(400, kListHeight + 1000));
    const auto& container = *view->getInnerContainer();
    // y plus height is the list's top edge. It was -1400 + 2000 = 600 before growing, so with a
    // height of 3000 y must become -2400.
    EXPECT_FLOAT_EQ(container.getPositionY() + container.getContentSize().height, kViewHeight + 100);
    view->setInnerContainerSize(Size(400, 10));
    EXPECT_FLOAT_EQ(container.getContentSize().height, kViewHeight) << "never smaller than the view";
    // A list raised to the view's height leaves nothing to scroll, and 0 is its one position.
    EXPECT_FLOAT_EQ(listY(), 0);
}

TEST_F(ScrollViewTest, ScrollBarShowsWhileScrollingThenFades) {
    view->setScrollBarOpacity(255);
    dragBy(200);
    EXPECT_EQ(view->getScrollBarShownOpacity(), 255);
    stage.advance(1.0);
    EXPECT_EQ(view->getScrollBarShownOpacity(), 0);

    view->setScrollBarAutoHideEnabled(false);
    stage.advance(1.0);
    EXPECT_EQ(view->getScrollBarShownOpacity(), 255);
    const eng::Rect bar = view->getScrollBarRect();
    // The bar's length is its track times the visible share of the list: 476 * 500 / 2000 = 119.
    EXPECT_NEAR(bar.size.height, (kViewHeight - 24) * kViewHeight / kListHeight, 1e-3);
}

}  // namespace
