// The die node: its faces in every theme, its dots, the seven's shine, and its small animations.
#include <gtest/gtest.h>

#include <cmath>

#include "BoardTestSupport.h"
#include "board/DiceElement.h"
#include "board/DiceFace.h"
#include "core/ThemeSelector.h"
#include "eng/ClippingNode.h"
#include "eng/Random.h"
#include "eng/Scene.h"
#include "eng/SpriteFrame.h"

namespace {

// Gives a single die an empty running scene, without a board around it. The frames must be loaded
// before a test makes a die, since a die cannot be created without its picture.
class DiceElementTest : public ::testing::Test {
protected:
    void SetUp() override {
        board_test::addBoardFrames();
        board_test::prepareGame(GAME_THEME_DARK);
        stage.run(root);
    }
    void TearDown() override { eng::SpriteFrameCache::getInstance()->removeSpriteFrames(); }

    // Sets kind and value, which builds the face, and adds the die to the running scene so that
    // stage.advance() moves its animations. The dots are still hidden when it returns.
    DiceElement* makeDice(DICE_TYPE type, DICE_LEVEL level) {
        DiceElement* dice = DiceElement::create();
        EXPECT_NE(dice, nullptr);
        dice->setDiceType(type);
        dice->setDiceLevel(level);
        root->addChild(dice);
        return dice;
    }
    // Counts the clipping nodes among the children instead of asking getFaceDecoration(), which
    // names just one node and would hide a shine left over from an earlier face.
    static int shineCount(const DiceElement* dice) {
        int count = 0;
        for (eng::Node* child : dice->getChildren())
            if (dynamic_cast<eng::ClippingNode*>(child)) ++count;
        return count;
    }

    // Declared before `root` because members are built in this order: the stage has to stand
    // before the first node is made.
    eng::HeadlessStage stage;
    eng::Scene* root = eng::Scene::create();
};

struct FaceCase {
    GAME_THEME theme;
    DICE_TYPE type;
    DICE_LEVEL level;
    int bodyImage;    // theme image of the body
    int bodyColour;   // theme colour number, or -1 for white
    int dotColour;
};

// Both tables are indexed by the enum values themselves, with an empty entry for 0, so they must
// follow the enums' order. GoogleTest wants unique names of letters, digits and underscores; the
// first case becomes DarkColouredFour.
std::string faceName(const ::testing::TestParamInfo<FaceCase>& info) {
    const char* const themes[] = {"", "Dark", "White", "Wood"};
    const char* const values[] = {"", "One", "Two", "Three", "Four", "Five", "Six", "Seven"};
    return std::string(themes[info.param.theme]) + (info.param.type == DICE_TYPE_COLORED ? "Coloured" : "Plain") +
           values[info.param.level];
}

class DiceFaces : public DiceElementTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(DiceFaces, BodyTintDotsAndShineFollowKindValueAndTheme) {
    const FaceCase& c = GetParam();
    // SetUp() has chosen the dark theme. The case's theme must be in place before the die is made,
    // because the face takes its pictures and colours from it.
    board_test::prepareGame(c.theme);
    const ThemeProperty colours = ThemeSelector::getInstance()->getThemeAt(c.theme);
    DiceElement* dice = makeDice(c.type, c.level);

    EXPECT_EQ(dice->getSpriteFrame(), eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                                          ThemeSelector::getImageName(c.theme, c.bodyImage)));
    EXPECT_EQ(dice->getColor(), c.bodyColour < 0 ? eng::Color3B::WHITE : colours.colorAt(c.bodyColour));
    const auto& layout = board::dotLayout(c.level);
    // Fatal, because the loop below reads both lists with the same index.
    ASSERT_EQ(dice->getDots().size(), layout.size());
    const eng::Size size = dice->getContentSize();
    for (std::size_t k = 0; k < layout.size(); ++k) {
        const eng::Sprite* dot = dice->getDots()[k];
        EXPECT_EQ(dot->getParent(), dice);
        // The layers of a die from back to front: shine at 0, dots at 2, shade at 3. The shade
        // thus dims the dots as well.
        EXPECT_EQ(dot->getLocalZOrder(), 2);
        EXPECT_TRUE(dot->getPosition().fuzzyEquals(eng::Vec2(layout[k].x * size.width, layout[k].y * size.height), 1e-3f));
        EXPECT_EQ(dot->getColor(), colours.colorAt(c.dotColour));
        EXPECT_EQ(dot->getSpriteFrame(), eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                                             ThemeSelector::getImageName(c.theme, 7)));
        EXPECT_FLOAT_EQ(dot->getScale(), 0) << "a fresh face hides its dots";
    }
    EXPECT_EQ(shineCount(dice), c.level == DICE_LEVEL_SEVEN ? 1 : 0);
    EXPECT_EQ(dice->getFaceDecoration() != nullptr, c.level == DICE_LEVEL_SEVEN);
}

// Coloured bodies take colour number 21 + value, so a four has 25 and a six 27; plain ones below
// seven take 16. Dots take 28 on coloured dice and 29 on plain ones. A seven has body image 6,
// left white, and dots in colour 30. These numbers hold in all three themes, while the colours
// behind them come from the theme.
INSTANTIATE_TEST_SUITE_P(
    KindsValuesThemes, DiceFaces,
    ::testing::Values(FaceCase{GAME_THEME_DARK, DICE_TYPE_COLORED, DICE_LEVEL_FOUR, 5, 25, 28},
                      FaceCase{GAME_THEME_DARK, DICE_TYPE_PLAIN, DICE_LEVEL_FOUR, 5, 16, 29},
                      FaceCase{GAME_THEME_DARK, DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN, 6, -1, 30},
                      FaceCase{GAME_THEME_DARK, DICE_TYPE_COLORED, DICE_LEVEL_ONE, 5, 22, 28},
                      FaceCase{GAME_THEME_WHITE, DICE_TYPE_COLORED, DICE_LEVEL_SIX, 5, 27, 28},
                      FaceCase{GAME_THEME_WHITE, DICE_TYPE_PLAIN, DICE_LEVEL_TWO, 5, 16, 29},
                      FaceCase{GAME_THEME_WHITE, DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN, 6, -1, 30},
                      FaceCase{GAME_THEME_WOOD, DICE_TYPE_COLORED, DICE_LEVEL_FIVE, 5, 26, 28},
                      FaceCase{GAME_THEME_WOOD, DICE_TYPE_PLAIN, DICE_LEVEL_THREE, 5, 16, 29},
                      FaceCase{GAME_THEME_WOOD, DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN, 6, -1, 30}),
    faceName);

TEST_F(DiceElementTest, CreatedDiceShow114WideWithAHiddenShade) {
    DiceElement* dice = DiceElement::create();
    ASSERT_NE(dice, nullptr);
    // Frames are cut in whole pixels: 114 × 1.35 = 153.9 becomes 154, which is about 114.07 units.
    // Only the size times the die scale is 114, so tests that need the visible width multiply the
    // two.
    EXPECT_NEAR(dice->getContentSize().width * dice->getDieScale(), 114, 1e-3f);
    EXPECT_TRUE(dice->isCascadeOpacityEnabled());
    EXPECT_EQ(dice->getInitialPoint(), eng::Vec2(0, 0));
    EXPECT_TRUE(dice->getDots().empty());
    ASSERT_NE(dice->getShadeOverlay(), nullptr);
    EXPECT_EQ(dice->getShadeOverlay()->getOpacity(), 0);
    EXPECT_EQ(dice->getShadeOverlay()->getColor(), eng::Color3B::BLACK);
    EXPECT_EQ(dice->getShadeOverlay()->getLocalZOrder(), 3);
    EXPECT_FLOAT_EQ(dice->getShadeOverlay()->getScale(), dice->getDieScale());
}

TEST_F(DiceElementTest, NoDieWithoutItsPicture) {
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    EXPECT_EQ(DiceElement::create(), nullptr);
}

// Both calls build a seven on top of a seven. If the old face were not cleared each time, three
// shines and 21 dots would pile up.
TEST_F(DiceElementTest, ASevenRebuiltAsASevenHasOneShine) {
    DiceElement* dice = makeDice(DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN);
    dice->setDiceLevel(DICE_LEVEL_SEVEN);
    dice->setDiceNextLevel();
    EXPECT_EQ(shineCount(dice), 1);
    EXPECT_EQ(dice->getDots().size(), 7u);
    dice->setDiceLevel(DICE_LEVEL_THREE);
    EXPECT_EQ(shineCount(dice), 0);
    EXPECT_EQ(dice->getFaceDecoration(), nullptr);
}

TEST_F(DiceElementTest, ASevenIsAlwaysPlainAndOnlyGoesUpToItself) {
    DiceElement* dice = makeDice(DICE_TYPE_COLORED, DICE_LEVEL_SIX);
    dice->setDiceNextLevel();
    EXPECT_EQ(dice->getDiceLevel(), DICE_LEVEL_SEVEN);
    EXPECT_EQ(dice->getDiceType(), DICE_TYPE_PLAIN);
    dice->setDiceNextLevel();
    EXPECT_EQ(dice->getDiceLevel(), DICE_LEVEL_SEVEN);
}

TEST_F(DiceElementTest, TheShineSweepsEvery3Point9Seconds) {
    DiceElement* dice = makeDice(DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN);
    eng::Node* clip = dice->getFaceDecoration();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getLocalZOrder(), 0);
    ASSERT_EQ(clip->getChildrenCount(), 1u);
    eng::Node* bar = clip->getChildren().front();
    const float w = dice->getContentSize().width * dice->getDieScale();
    EXPECT_EQ(bar->getContentSize(), eng::Size(50, 114));
    EXPECT_EQ(bar->getColor(), eng::Color3B(252, 210, 37));
    EXPECT_TRUE(bar->getPosition().fuzzyEquals(eng::Vec2(-50, dice->getContentSize().height * dice->getDieScale() / 2), 1e-3f));
    // One round, followed in three steps: 0.5 s to cross from -50 to the far edge, 0.1 s to
    // vanish, and 3.3 s until the bar is back at the start and opaque. Together they make 3.9 s.
    stage.advance(0.5);
    EXPECT_NEAR(bar->getPositionX(), w, 1e-3f);
    stage.advance(0.1);
    EXPECT_EQ(bar->getOpacity(), 0);
    stage.advance(3.3);
    EXPECT_NEAR(bar->getPositionX(), -50, 1e-3f);
    EXPECT_EQ(bar->getOpacity(), 255);
}

TEST_F(DiceElementTest, DotsPopUpOneAfterTheOtherOrAllAtOnce) {
    DiceElement* six = makeDice(DICE_TYPE_COLORED, DICE_LEVEL_SIX);
    six->showAllDots(true);
    // Each dot springs for 0.3 s and starts 0.1 s after the one before. At 0.3 s the first is
    // done, the second has 0.1 s left, and the sixth has not begun: it runs from 0.5 s to 0.8 s.
    stage.advance(0.3);
    EXPECT_FLOAT_EQ(six->getDots()[0]->getScale(), 1);
    EXPECT_GT(std::abs(six->getDots()[1]->getScale() - 1), 1e-3f) << "the second dot is still springing";
    EXPECT_FLOAT_EQ(six->getDots()[5]->getScale(), 0) << "the last dot waits 0.5 s";
    // Brings the clock to 0.79 s, just before the last dot settles; the next 0.01 s ends it.
    stage.advance(0.5 - 0.01);
    EXPECT_GT(std::abs(six->getDots()[5]->getScale() - 1), 1e-4f);
    stage.advance(0.01);
    for (const auto& dot : six->getDots()) EXPECT_FLOAT_EQ(dot->getScale(), 1);

    DiceElement* three = makeDice(DICE_TYPE_PLAIN, DICE_LEVEL_THREE);
    three->showAllDots(false);
    stage.advance(0.05);
    for (const auto& dot : three->getDots()) EXPECT_FLOAT_EQ(dot->getScale(), 1);
    three->removeAllDots();
    EXPECT_TRUE(three->getDots().empty());
    EXPECT_EQ(three->getChildrenCount(), 1u) << "only the shade is left";
}

TEST_F(DiceElementTest, PopInLastsThirteenTwentyFourths) {
    DiceElement* dice = makeDice(DICE_TYPE_COLORED, DICE_LEVEL_TWO);
    // A scale the animation must ignore: it starts from 0 and ends at the die scale, not at 0.7.
    dice->setScale(0.7f);
    dice->popInAnimation();
    EXPECT_FLOAT_EQ(dice->getScale(), 0);
    stage.advance(1.0 / 24);
    EXPECT_NEAR(dice->getScale(), 0.0187f * dice->getDieScale(), 1e-5f);
    // Stops 0.005 s short of 12/24 s, where the die is still below full size. The last step makes
    // up for it, so the three add up to 13/24 s.
    stage.advance(11.0 / 24 - 0.005);
    EXPECT_LT(dice->getScale(), dice->getDieScale());
    stage.advance(1.0 / 24 + 0.005);
    EXPECT_FLOAT_EQ(dice->getScale(), dice->getDieScale());
    EXPECT_EQ(dice->getNumberOfRunningActions(), 0u);
}

TEST_F(DiceElementTest, DotsFlyOutOfTheCentrePastTheirPlacesAndBack) {
    DiceElement* four = makeDice(DICE_TYPE_COLORED, DICE_LEVEL_FOUR);
    // Noted before the animation starts, since that moves every dot to the centre at once.
    std::vector<eng::Vec2> places;
    for (const auto& dot : four->getDots()) places.push_back(dot->getPosition());
    const eng::Vec2 centre(four->getContentSize().width / 2, four->getContentSize().height / 2);
    four->dotFromCenterAnimation();
    for (const auto& dot : four->getDots()) EXPECT_EQ(dot->getPosition(), centre);
    stage.advance(0.05);
    for (const auto& dot : four->getDots()) EXPECT_FLOAT_EQ(dot->getScale(), 1);
    // At 0.48 s the dots are at their furthest, 30% beyond their places as seen from the centre. A
    // dot whose place is at 0.3 of the width stands at 0.5 - 0.2 × 1.3 = 0.24.
    stage.advance(0.43);
    for (std::size_t k = 0; k < places.size(); ++k)
        EXPECT_TRUE(four->getDots()[k]->getPosition().fuzzyEquals(places[k] + (places[k] - centre) * 0.3f, 1e-3f));
    stage.advance(0.032 + 0.28);
    for (std::size_t k = 0; k < places.size(); ++k)
        EXPECT_TRUE(four->getDots()[k]->getPosition().fuzzyEquals(places[k], 1e-3f));
}

TEST_F(DiceElementTest, DimmingAndUndoingIt) {
    DiceElement* dice = makeDice(DICE_TYPE_COLORED, DICE_LEVEL_TWO);
    eng::Sprite* shade = dice->getShadeOverlay();
    dice->removeAllAnimation();
    EXPECT_EQ(shade->getOpacity(), 0) << "undoing on a die never dimmed changes nothing";
    dice->applyFadeAnimation();
    stage.advance(0.25);
    EXPECT_EQ(shade->getOpacity(), 110);
    dice->removeAllAnimation();
    EXPECT_EQ(shade->getOpacity(), 0);
    // Unlike the fade, this dims at once: the shade is checked without advancing the stage.
    dice->applyTrashAnimation();
    EXPECT_EQ(shade->getOpacity(), 110);
    dice->applyFadeAnimation();
    dice->removeAllAnimation();
    // Longer than the 0.25 s a fade needs, so a fade that was still running would have darkened
    // the shade again by now.
    stage.advance(0.3);
    EXPECT_EQ(shade->getOpacity(), 0) << "a fade under way is stopped";
}

// Starts from a static plain seven, so that a flag, dot or shine the draw failed to reset would
// show. The seed makes the 30 draws the same on every run.
TEST_F(DiceElementTest, RandomDiceDrawsAFreshFace) {
    DiceElement* dice = makeDice(DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN);
    dice->setIsStatic(true);
    eng::random::seed(3);
    for (int draw = 0; draw < 30; ++draw) {
        dice->randomDice({}, false, DICE_TYPE_NONE, DICE_LEVEL_NONE);
        EXPECT_FALSE(dice->getIsStatic());
        EXPECT_GE(dice->getDiceLevel(), DICE_LEVEL_ONE);
        EXPECT_LE(dice->getDiceLevel(), DICE_LEVEL_THREE);
        EXPECT_EQ(dice->getDots().size(), static_cast<std::size_t>(dice->getDiceLevel()));
        EXPECT_EQ(shineCount(dice), 0);
    }
}

}  // namespace
