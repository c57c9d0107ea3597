// Where the home screen puts its elements on each screen shape and in each theme: worked out here
// from the scene frame's header and footer, independently of the layout code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "HomeFixture.h"
#include "eng/Director.h"
#include "eng/Label.h"
#include "ui/HomeLayout.h"

namespace {

using hometest::frameOfType;
using hometest::HomeTest;

// Above 1000 the box takes 0.9 of the extra room: 1182 gives 1000 + 163.8 = 1163.8, and the limit
// of 1300 is reached at about 1333.3. Below 1000 the height stays at 1000 and the scale shrinks
// instead, so 870 gives 0.87. Even a negative room keeps a scale of 0.1.
TEST(HomeLayoutTest, TheBoxGrowsWithTheRoomUpToItsTallestAndShrinksBelowItsBase) {
    struct Case {
        float room;
        float height;
        float scale;
    };
    const Case cases[] = {
        {1000, 1000, 1},   {870, 1000, 0.87f},  {1182, 1163.8f, 1}, {1333.3f, 1299.97f, 1},
        {1500, 1300, 1},   {2000, 1300, 1},     {-50, 1000, 0.1f},
    };
    for (const Case& c : cases) {
        const home::HomeLayout layout = home::computeHomeLayout({800, 120, 120, c.room});
        EXPECT_NEAR(layout.boxHeight, c.height, 0.01f) << c.room;
        EXPECT_NEAR(layout.boxScale, c.scale, 1e-4f) << c.room;
        // The centre lies half the room above the 120 footer: a room of 1000 gives 620, and -50
        // gives 95.
        EXPECT_FLOAT_EQ(layout.boxCentre.y, 120 + c.room / 2) << c.room;
    }
}

TEST(HomeLayoutTest, LevelsElevenToNineteenStandALittleLeftOfTheCentre) {
    struct Case {
        int level;
        float x;
    };
    // The shift is 2.8 units to the left. 10 and 20 pin down both ends of the range, and 111 shows
    // that ending in 11 is not enough.
    const Case cases[] = {{1, 400}, {9, 400}, {10, 400}, {11, 397.2f}, {15, 397.2f}, {19, 397.2f}, {20, 400}, {111, 400}};
    for (const Case& c : cases) EXPECT_NEAR(home::levelNumberX(c.level, 800), c.x, 1e-3f) << c.level;
}

struct ShapeCase {
    GAME_THEME theme;
    int type;
};

// Gives names such as "wood_type1". GoogleTest accepts only letters, digits and underscores here,
// and each name in the suite must be unique.
std::string shapeName(const ::testing::TestParamInfo<ShapeCase>& info) {
    return std::string(hometest::themeName(info.param.theme)) + "_type" + std::to_string(info.param.type);
}

/// The scene frame's header and footer (wood theme over the frame's own) for a screen of `type`.
struct Frame {
    float header;
    float footer;
};
// Types 1 to 4 have fixed sizes, and only the tallest shape scales its header: at a visible height
// of 1733.33 it is 190.67, or 225.33 in the wood theme.
Frame frameFor(GAME_THEME theme, int type, float visibleHeight) {
    const bool isWood = theme == GAME_THEME_WOOD;
    switch (type) {
        case 1: return isWood ? Frame{125, 90} : Frame{96, 100};
        case 2:
        case 3: return isWood ? Frame{150, 105} : Frame{120, 120};
        case 4: return isWood ? Frame{170, 120} : Frame{120, 120};
        default: return {(isWood ? 0.13f : 0.11f) * visibleHeight, 180};
    }
}

class HomeShapes : public HomeTest, public ::testing::WithParamInterface<ShapeCase> {
protected:
    // The frame has to be known when the base fixture is constructed; GoogleTest makes the
    // parameter available by then.
    HomeShapes() : HomeTest(frameOfType(GetParam().type)) {}
    void SetUp() override {
        HomeTest::SetUp();
        storeTheme(GetParam().theme);
        // Guards the expectations below, which are chosen by type. A fatal failure in SetUp also
        // keeps the test body from running.
        ASSERT_EQ(game()->getScreenHeightType(), GetParam().type);
        const eng::Size frame = frameOfType(GetParam().type);
        // The scene is 800 units wide whatever the device, so type 4 gives 800 * 1920 / 1080 =
        // 1422.22.
        visibleHeight = 800 * frame.height / frame.width;
        const Frame f = frameFor(GetParam().theme, GetParam().type, visibleHeight);
        room = visibleHeight - f.header - f.footer;
        // Dark type 5 leaves 1733.33 - 190.67 - 180 = 1362.67 of room, which would give 1326.4 and
        // is cut to 1300. Wood type 1 leaves 851.67, so the box stays at 1000 and is scaled by
        // 0.85.
        boxHeight = room > 1000 ? std::min((room - 1000) * 0.9f + 1000, 1300.0f) : 1000;
        scale = room > 1000 ? 1 : room / 1000;
        centre = eng::Vec2(400, f.footer + room / 2);
        header = f.header;
    }
    /// The screen point of a point of the layout box.
    eng::Vec2 fromBox(float x, float y) const { return centre + (eng::Vec2(x, y) - eng::Vec2(400, boxHeight / 2)) * scale; }
    // Compares centres on the screen, so a node may hang under any parent or scale. A missing node
    // ends only this check, and the test goes on to the next element.
    void expectAt(const eng::Node* n, eng::Vec2 expected, const char* what) const {
        ASSERT_NE(n, nullptr) << what;
        const eng::Vec2 at = onScreen(n);
        EXPECT_NEAR(at.x, expected.x, 0.05f) << what;
        EXPECT_NEAR(at.y, expected.y, 0.05f) << what;
    }

    float visibleHeight = 0, room = 0, boxHeight = 0, scale = 1, header = 0;
    eng::Vec2 centre;
};

TEST_P(HomeShapes, EveryElementComesToRestInItsPlace) {
    openHome();
    // Long enough for the entrance to finish; the places checked below are the resting ones.
    stage->advance(2.5);
    const float middle = 0.55f * boxHeight;
    EXPECT_FLOAT_EQ(node("homeLayoutBox")->getScale(), scale);
    expectAt(node("playButton"), fromBox(400, middle), "play button");
    expectAt(node("levelRing"), fromBox(400, middle), "level ring");
    expectAt(node("levelNumber"), fromBox(400, middle + 30), "level number");
    expectAt(node("levelCaption"), fromBox(400, middle - 75), "LEVEL");
    // The tabs keep their distance from the screen's edges even when the box is shrunk, so only
    // their height comes from the box.
    expectAt(node("challengesTab"), {40, fromBox(0, middle).y}, "challenges tab, 40 in from the left edge");
    expectAt(node("leaderboardTab"), {760, fromBox(0, middle).y}, "leaderboard tab, 40 in from the right edge");
    const char* const row[] = {"moreAppsButton", "storeButton", "menuButton", "themeButton"};
    // The four buttons stand at 160, 320, 480 and 640, which splits the 800 units into five equal
    // gaps.
    for (int i = 0; i < 4; ++i) expectAt(node(row[i]), fromBox(160.0f * (i + 1), 0.15f * boxHeight), row[i]);
    // The captions carry one shared name, so they are matched to the buttons by the order in which
    // they are found, left to right.
    const auto captions = stage->findAll("rowCaption");
    ASSERT_EQ(captions.size(), 4u);
    for (int i = 0; i < 4; ++i)
        expectAt(captions[i], fromBox(160.0f * (i + 1), 0.15f * boxHeight - 86), "caption");
    EXPECT_FLOAT_EQ(node("challengesTab")->getContentSize().width, 155);
    EXPECT_FLOAT_EQ(node("themeButton")->getContentSize().height, 124);
}

TEST_P(HomeShapes, TheLogoIsTheWordsOrTheWoodSign) {
    openHome();
    eng::Node* big = node("logoBigWord");
    eng::Node* small = node("logoSmallWord");
    // The word labels are expected in every theme; the wood theme keeps them transparent and shows
    // its sign instead.
    ASSERT_TRUE(big && small);
    const bool isWood = GetParam().theme == GAME_THEME_WOOD;
    const auto* bigWord = static_cast<eng::Label*>(big);
    const auto* smallWord = static_cast<eng::Label*>(small);
    EXPECT_EQ(bigWord->getString(), "PIP");
    EXPECT_EQ(smallWord->getString(), "STACKS");
    EXPECT_FLOAT_EQ(bigWord->getFontSize(), 130);
    EXPECT_FLOAT_EQ(smallWord->getFontSize(), 60);
    EXPECT_EQ(bigWord->isShadowEnabled(), GetParam().theme == GAME_THEME_DARK);
    stage->advance(2.5);
    if (isWood) {
        EXPECT_EQ(big->getOpacity(), 0) << "the words stay unseen";
        EXPECT_EQ(small->getOpacity(), 0);
        expectAt(node("woodLogo"), fromBox(400, 0.96f * boxHeight), "wood logo");
        EXPECT_EQ(node("woodLogo")->getOpacity(), 255);
        EXPECT_GT(node("topLeafLayer")->getChildrenCount(), 0u);
        EXPECT_TRUE(node("topLeafLayer")->isVisible());
        // The checks below are about the visible words and the absence of the sign, so they do not
        // apply to the wood theme.
        return;
    }
    EXPECT_EQ(stage->find("woodLogo"), nullptr);
    EXPECT_EQ(node("topLeafLayer")->getChildrenCount(), 0u) << "garlands only in the wood theme";
    // The words rest above their base lines by 3% of the box plus the header: on dark type 4 the
    // box is 1164, so the drop is 34.92 + 120 = 154.92. The positions compared are local ones, so
    // fromBox is not applied.
    const float drop = 0.03f * boxHeight + header;
    EXPECT_NEAR(big->getPositionY(), 0.96f * boxHeight + drop, 0.01f);
    EXPECT_NEAR(small->getPositionY(), 1.01f * boxHeight + drop, 0.01f);
    // The two words stand as one group across the middle, 10 apart.
    const float bigLeft = big->getPositionX() - big->getContentSize().width / 2;
    // The outer edges add up to 800 exactly when the group is centred on 400, for example from 150
    // to 650, whatever the widths of the two words.
    const float smallRight = small->getPositionX() + small->getContentSize().width / 2;
    EXPECT_NEAR(bigLeft + smallRight, 800, 0.01f);
    EXPECT_NEAR(small->getPositionX() - small->getContentSize().width / 2 - (big->getPositionX() + big->getContentSize().width / 2),
                10, 0.01f);
}

// The wood and dark themes run on all five shapes, the white one on types 1, 4 and 5.
INSTANTIATE_TEST_SUITE_P(AllShapesAndThemes, HomeShapes,
                         ::testing::Values(ShapeCase{GAME_THEME_WOOD, 1}, ShapeCase{GAME_THEME_WOOD, 2},
                                           ShapeCase{GAME_THEME_WOOD, 3}, ShapeCase{GAME_THEME_WOOD, 4},
                                           ShapeCase{GAME_THEME_WOOD, 5}, ShapeCase{GAME_THEME_DARK, 1},
                                           ShapeCase{GAME_THEME_DARK, 2}, ShapeCase{GAME_THEME_DARK, 3},
                                           ShapeCase{GAME_THEME_DARK, 4}, ShapeCase{GAME_THEME_DARK, 5},
                                           ShapeCase{GAME_THEME_WHITE, 1}, ShapeCase{GAME_THEME_WHITE, 4},
                                           ShapeCase{GAME_THEME_WHITE, 5}),
                         shapeName);

}  // namespace
