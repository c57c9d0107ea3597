/*
 * Checks the look-up of theme colours and image names. getThemeAt gives a record whose colours can
 * be reached by field name or by number, and getImageName takes a theme and an id, or just an id,
 * in which case the theme comes from the game object. Only that last form needs a game, so it
 * alone is tested with a fixture.
 */
#include <gtest/gtest.h>

#include "GameTestFixture.h"
#include "core/ThemeSelector.h"

namespace {

using eng::Color3B;

struct ColorCase {
    GAME_THEME theme;
    // The N of the record's colorN, passed to colorAt.
    int field;
    Color3B expected;
};

// A sample of the table: the background, the dialog tint, the die bodies and dots, and the colours
// in which the themes differ least.
const ColorCase kColorCases[] = {
    {GAME_THEME_DARK, 0, {25, 29, 42}},       {GAME_THEME_WHITE, 0, {255, 255, 255}},
    {GAME_THEME_WOOD, 0, {234, 218, 194}},    {GAME_THEME_DARK, 5, {255, 188, 1}},
    {GAME_THEME_WOOD, 7, {75, 37, 0}},        {GAME_THEME_WHITE, 8, {180, 103, 245}},
    {GAME_THEME_WOOD, 13, {113, 57, 0}},      {GAME_THEME_WHITE, 14, {152, 25, 87}},
    {GAME_THEME_WOOD, 17, {253, 118, 105}},   {GAME_THEME_WHITE, 17, {253, 138, 14}},
    {GAME_THEME_DARK, 22, {130, 61, 153}},    {GAME_THEME_WOOD, 25, {16, 168, 229}},
    {GAME_THEME_DARK, 28, {0, 0, 0}},         {GAME_THEME_DARK, 30, {237, 242, 224}},
    {GAME_THEME_WHITE, 30, {255, 255, 255}},  {GAME_THEME_WOOD, 32, {123, 69, 2}},
    {GAME_THEME_DARK, 32, {223, 232, 210}},   {GAME_THEME_WHITE, 20, {180, 103, 245}},
};

TEST(ThemeSelectorTest, ThemesGiveTheirColours) {
    for (const ColorCase& c : kColorCases) {
        const ThemeProperty theme = ThemeSelector::getInstance()->getThemeAt(c.theme);
        EXPECT_EQ(theme.colorAt(c.field), c.expected) << "theme " << c.theme << " color" << c.field;
        EXPECT_EQ(theme.opacity, 255);
    }
}

TEST(ThemeSelectorTest, ADefaultRecordIsTheDarkThemeExceptColor30) {
    // A const object without an initialiser compiles only while the record gives its members their
    // starting values itself.
    const ThemeProperty fresh;
    const ThemeProperty dark = ThemeSelector::getInstance()->getThemeAt(GAME_THEME_DARK);
    for (int i = 0; i < ThemeProperty::kColorCount; ++i) {
        // The one field where the two differ: a default record has (223, 232, 210), which is the
        // dark theme's color32, while the dark theme's own color30 is (237, 242, 224).
        if (i == 30) {
            EXPECT_EQ(fresh.color30, Color3B(223, 232, 210));
            EXPECT_NE(fresh.color30, dark.color30);
        } else {
            EXPECT_EQ(fresh.colorAt(i), dark.colorAt(i)) << "color" << i;
        }
    }
}

TEST(ThemeSelectorTest, FieldsByNumberAreTheNamedFields) {
    ThemeProperty theme = ThemeSelector::getInstance()->getThemeAt(GAME_THEME_WOOD);
    // Comparing addresses proves that colorAt refers to the field itself and not to a copy or a
    // neighbour with the same colour. The first, middle and last fields would show a shift in the
    // numbering.
    EXPECT_EQ(&theme.colorAt(0), &theme.color0);
    EXPECT_EQ(&theme.colorAt(16), &theme.color16);
    EXPECT_EQ(&theme.colorAt(32), &theme.color32);
}

TEST(ThemeSelectorTest, AnyOtherThemeNumberGivesTheWoodColours) {
    const ThemeProperty wood = ThemeSelector::getInstance()->getThemeAt(GAME_THEME_WOOD);
    // The fallback for an unknown number is wood, although a default record holds the dark
    // colours, so a look-up that returned an untouched record would fail here.
    for (int other : {0, 4, 7, -1}) {
        const ThemeProperty theme = ThemeSelector::getInstance()->getThemeAt(static_cast<GAME_THEME>(other));
        for (int i = 0; i < ThemeProperty::kColorCount; ++i) EXPECT_EQ(theme.colorAt(i), wood.colorAt(i));
    }
}

TEST(ThemeSelectorTest, ImagesByIdFollowTheTheme) {
    struct Case {
        int id;
        const char* dark;
        const char* white;
        const char* wood;
    };
    // Dark and white share their images in these rows except for id 6, while wood has its own. Ids
    // 0, 32 and -5 lie outside the sampled range of 1 to 31.
    const Case cases[] = {
        {1, "dice.png", "dice.png", "rect-left-dark.png"},
        {3, "header_close.png", "header_close.png", "close-wood.png"},
        {6, "dice7_dark.png", "dice7.png", "w_7dice_1.png"},
        {7, "dots.png", "dots.png", "wood_dot.png"},
        {12, "moneyBag.png", "moneyBag.png", "w_money_bag_dark.png"},
        {26, "button_1.png", "button_1.png", "w-challenge_bg.png"},
        {31, "but_prg.png", "but_prg.png", "w_button_1.png"},
        {0, "", "", ""},
        {32, "", "", ""},
        {-5, "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThemeSelector::getImageName(GAME_THEME_DARK, c.id), c.dark) << c.id;
        EXPECT_EQ(ThemeSelector::getImageName(GAME_THEME_WHITE, c.id), c.white) << c.id;
        EXPECT_EQ(ThemeSelector::getImageName(GAME_THEME_WOOD, c.id), c.wood) << c.id;
    }
}

// Adds nothing to GameTest, whose game object the test needs, but gives the suite a name of its
// own.
class SelectedThemeImageTest : public gametest::GameTest {};

TEST_F(SelectedThemeImageTest, TheSelectorReadsTheGameObjectsTheme) {
    // No theme has been set yet, and the name is the wood one.
    EXPECT_EQ(ThemeSelector::getInstance()->getImageName(6), "w_7dice_1.png");
    game()->setThemeId(GAME_THEME_WHITE);
    // The same selector must follow the change at once, so it cannot hold on to the theme of an
    // earlier call.
    EXPECT_EQ(ThemeSelector::getInstance()->getImageName(6), "dice7.png");
}

}  // namespace
