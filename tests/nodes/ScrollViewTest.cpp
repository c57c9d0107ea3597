/*
 * Drives a ScrollView with simulated touches and stepped time on the headless stage, then reads
 * back where its inner container sits or what was drawn. The first fixture builds one 400 by 500
 * view over a 2000 high list and checks dragging, ends, bounce, inertia, percentages, resizing and
 * the scroll bar. The second builds lists of noted rows that log their index when drawn, and
 * compares that log and the renderer's counts with the rows expected in view. Positions change
 * with touches, calls on the view or passing time, so a test acts first, steps or advances the
 * stage, and then looks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "NodesFixture.h"
#include "eng/Scene.h"
#include "eng/ScrollView.h"

namespace {

using eng::ScrollView;
using eng::Size;
using eng::Vec2;

constexpr float kViewHeight = 500;
constexpr float kListHeight = 2000;
// The y axis points up, so showing the top of a list taller than the view takes a negative y: 500
// - 2000 = -1500. Scrolling towards the bottom raises y until it reaches 0.
constexpr float kTop = kViewHeight - kListHeight;  // the container's y when the list shows its top

class ScrollViewTest : public nodes_test::NodesFixture {
protected:
    // The base SetUp comes first because it creates the scene that the view is added to. Inertia
    // is off so that a drag leaves the list exactly where the finger did; the fling test turns it
    // back on. Bounce keeps its default, which StopsAtTheEndsWithoutBounce relies on being off.
    void SetUp() override {
        NodesFixture::SetUp();
        view = ScrollView::create(Size(400, kViewHeight));
        // The view covers x 100 to 500 and y 100 to 600 on the stage, so touches starting at (300,
        // 300) land inside it and one at (300, 50) falls below it.
        view->setPosition(100, 100);
        view->setInnerContainerSize(Size(400, kListHeight));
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
    // The list follows one to one: -1500 + 300 = -1200, and the drag back by 100 leaves it at
    // -1300.
    EXPECT_FLOAT_EQ(listY(), kTop + 300);
    dragBy(-100);
    EXPECT_FLOAT_EQ(listY(), kTop + 200);
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainer) {
    eng::Node* row = eng::Node::create();
    view->addChild(row, 0, 7);
    // The view passes children on to its container, so a row's parent is the container and not the
    // view it was added to; removal through the view has to find it there too.
    EXPECT_EQ(row->getParent(), view->getInnerContainer());
    view->removeChild(row);
    EXPECT_EQ(row->getParent(), nullptr);
}

TEST_F(ScrollViewTest, StopsAtTheEndsWithoutBounce) {
    dragBy(-300);
    EXPECT_FLOAT_EQ(listY(), kTop);
    // A pull of 2000 is more than the 1500 the list can travel, so it must be cut off at 0.
    dragBy(kListHeight);
    EXPECT_FLOAT_EQ(listY(), 0);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 100);
}

TEST_F(ScrollViewTest, BouncesBackAfterBeingPulledPastAnEnd) {
    view->setBounceEnabled(true);
    // The touch is sent step by step so that the list can be read while the finger is still down,
    // before the bounce brings it back.
    stage.touchDown(Vec2(300, 300));
    stage.step();
    stage.touchMove(Vec2(300, 100));
    stage.step();
    EXPECT_LT(listY(), kTop) << "pulled past the top";
    // The finger moved 200 down; a list following freely would be at -1700, so resistance must
    // leave it between -1700 and -1500.
    EXPECT_GT(listY(), kTop - 200) << "against resistance";
    stage.touchUp(Vec2(300, 100));
    stage.advance(1.0);
    EXPECT_FLOAT_EQ(listY(), kTop);
    EXPECT_FALSE(view->isScrolling());
}

TEST_F(ScrollViewTest, AFlungListGlidesOnAndStopsAtTheEnd) {
    view->setInertiaScrollEnabled(true);
    stage.drag(Vec2(300, 200), Vec2(300, 500), 5);
    const float released = listY();
    stage.advance(0.2);
    // The finger is already up here, so movement beyond the released position can come only from
    // inertia.
    EXPECT_GT(listY(), released + 10);
    stage.advance(5);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_LE(listY(), 0);
}

TEST_F(ScrollViewTest, SmallMovementsAreNotADrag) {
    // One unit short of the threshold, the longest whole-unit movement that must still leave the
    // list alone.
    stage.drag(Vec2(300, 300), Vec2(300, 300 + ScrollView::kDragThreshold - 1), 4);
    EXPECT_FLOAT_EQ(listY(), kTop);
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewDoNotScroll) {
    stage.drag(Vec2(300, 50), Vec2(300, 400), 10);
    EXPECT_FLOAT_EQ(listY(), kTop);
}

TEST_F(ScrollViewTest, JumpsAndGlidesToPercentages) {
    view->jumpToPercentVertical(50);
    EXPECT_FLOAT_EQ(listY(), kTop / 2);
    view->jumpToBottom();
    EXPECT_FLOAT_EQ(listY(), 0);
    view->scrollToTop(0.5f);
    stage.advance(0.25);
    EXPECT_LT(listY(), 0);
    EXPECT_GT(listY(), kTop);
    // 0.25 s and 0.3 s add up to 0.55 s, just past the 0.5 s glide, so the list must have arrived
    // exactly.
    stage.advance(0.3);
    EXPECT_FLOAT_EQ(listY(), kTop);
}

TEST_F(ScrollViewTest, GrowingTheListKeepsItsTopInPlace) {
    dragBy(100);
    view->setInnerContainerSize(Size(400, kListHeight + 1000));
    const auto& container = *view->getInnerContainer();
    // The list's top edge is its y plus its height. After the drag that is -1400 + 2000 = 600; at
    // height 3000 the y must drop to -2400 to keep the edge at 600.
    EXPECT_FLOAT_EQ(container.getPositionY() + container.getContentSize().height, kViewHeight + 100);
    view->setInnerContainerSize(Size(400, 10));
    EXPECT_FLOAT_EQ(container.getContentSize().height, kViewHeight) << "never smaller than the view";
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

// A row of a long list that notes when it is drawn.
class NotedRow : public eng::Node {
public:
    static NotedRow* create(int index, std::vector<int>* drawn) {
        auto* row = eng::createAutoreleased<NotedRow>();
        row->index = index;
        row->drawn = drawn;
        return row;
    }
    void draw(eng::Renderer&, const eng::AffineTransform&) override { drawn->push_back(index); }

private:
    int index = 0;
    // Not owned: it points at the fixture's log, which has to exist whenever the row is drawn.
    std::vector<int>* drawn = nullptr;
};

constexpr float kRowPitch = 100;

class LongListTest : public nodes_test::NodesFixture {
protected:
    // A list of `rows` rows of kRowPitch, the first at the top, in a view of kViewHeight.
    ScrollView* makeList(int rows) {
        ScrollView* list = ScrollView::create(Size(400, kViewHeight));
        list->setInnerContainerSize(Size(400, rows * kRowPitch));
        for (int i = 0; i < rows; ++i) {
            NotedRow* row = NotedRow::create(i, &drawn);
            row->setContentSize(Size(400, kRowPitch - 10));
            // Row 0 gets the highest y, as y points up: with 1000 rows it sits at 99900 and row
            // 999 at 0. Rows are 90 high, leaving a gap of 10.
            row->setPosition(0, (rows - 1 - i) * kRowPitch);
            // What a row holds is drawn with it, or not at all.
            row->addChild(eng::LayerColor::create(eng::Color4B(200, 100, 50, 255), 300, 60));
            list->addChild(row);
        }
        scene->addChild(list);
        return list;
    }
    // Clears the log, then draws a single frame, so the result holds that frame's rows in drawing
    // order. Counting is on for the frame, which also leaves its statistics for
    // getLastFrameStats().
    std::vector<int> drawnRows() {
        drawn.clear();
        stage.getRenderer().setCounting(true);
        stage.step();
        stage.getRenderer().setCounting(false);
        return drawn;
    }

    std::vector<int> drawn;
};

TEST_F(LongListTest, DrawsTheRowsInTheViewAndARowOfMarginOnly) {
    ScrollView* list = makeList(1000);
    // Rows 0 to 4 fill the view; the margin takes in the row below them.
    EXPECT_EQ(drawnRows(), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // Scrolled by 5030, row 50 spans 430 to 520 and row 55 spans -70 to 20, both cut by the view's
    // edges.
    list->getInnerContainer()->setPositionY(list->getInnerContainer()->getPositionY() + 50 * kRowPitch + 30);
    EXPECT_EQ(drawnRows(), (std::vector<int>{49, 50, 51, 52, 53, 54, 55, 56}))
        << "rows 50 to 55 show, 49 and 56 lie in the margin";

    list->jumpToBottom();
    EXPECT_EQ(drawnRows(), (std::vector<int>{994, 995, 996, 997, 998, 999}));
}

TEST_F(LongListTest, DrawCallsAndQuadsFollowTheRowsOnScreenNotTheListsLength) {
    std::vector<eng::RenderStats> costs;
    for (int rows : {10, 1000}) {
        // The previous list has to go first, or its rows would be counted along with the new
        // one's.
        scene->removeAllChildrenWithCleanup(true);
        makeList(rows);
        drawnRows();
        costs.push_back(stage.getRenderer().getLastFrameStats());
    }
    EXPECT_EQ(costs[0].drawCalls, costs[1].drawCalls);
    EXPECT_EQ(costs[0].quads, costs[1].quads);
    EXPECT_EQ(costs[1].quads, 7u) << "one quad for each of the 6 rows drawn, and the scroll bar";
}

TEST_F(LongListTest, WithoutClippingOrSizeEveryRowIsDrawn) {
    ScrollView* list = makeList(50);
    list->setClippingEnabled(false);
    EXPECT_EQ(drawnRows().size(), 50u) << "rows outside the view show when nothing clips them";

    list->setClippingEnabled(true);
    // A holder of no size says nothing of where its children draw.
    NotedRow* holder = NotedRow::create(-1, &drawn);
    // At the container's bottom, 4500 below the view, so a culling check that trusted the zero
    // size would skip it.
    holder->setPosition(0, 0);
    list->addChild(holder);
    const std::vector<int> rows = drawnRows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), -1), rows.end());
}

}  // namespace
