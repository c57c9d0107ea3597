/*
 * Puts up a simple scene of two labels and a PLAY button, with a sample dialog that the keyboard
 * opens and closes. Entering the scene registers a key listener and leaving removes it; a released
 * key either toggles the dialog or changes the theme. The scene holds the open dialog as a plain
 * pointer, which the dialog's close callback empties. A theme change recolours the labels, found
 * by name, but builds the button anew.
 */
#include "app/PlaceholderScene.h"

#include "app/RLabel.h"
#include "board/GameScene.h"
#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/Button.h"
#include "eng/Director.h"

namespace {

constexpr const char* kTitleFont = "OpenSans-ExtraBold.ttf";
constexpr const char* kTextFont = "OpenSans-SemiBold.ttf";
constexpr float kTitleSize = 64;
constexpr float kTextSize = 34;
// Heights are shares of the parent's height, measured from its bottom edge: in the 500-high dialog
// the title sits at 0.65 * 500 = 325 and the text at 175.
constexpr float kTitleShare = 0.65f;
constexpr float kTextShare = 0.35f;
constexpr float kSceneTitleShare = 0.75f;
constexpr float kSceneHintShare = 0.5f;
constexpr std::uint8_t kOpaque = 255;
/// Theme image 27: the big rounded button.
constexpr int kPlayButtonImage = 27;
constexpr float kPlayShare = 0.32f;
constexpr float kPlayWidth = 360, kPlayHeight = 120;
constexpr float kPlayTitleSize = 48;

/// Keys of the sample: open or close the dialog, and switch the theme.
constexpr eng::KeyCode kDialogKeys[] = {eng::KeyCode::SPACE, eng::KeyCode::ENTER};
constexpr eng::KeyCode kThemeKey = eng::KeyCode::KEY_P;

// Returns null and adds nothing when the label can't be made. The name is what a later lookup
// through getChildByName goes by, so it must match the one used there.
RLabel* addLabel(eng::Node* parent, const char* text, const char* font, float size, eng::Vec2 position,
                 eng::Color3B color, const char* name) {
    RLabel* label = RLabel::create(text, font, size);
    if (!label) return nullptr;
    label->setName(name);
    label->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    label->setPosition(position);
    label->setTextColor(eng::Color4B(color, kOpaque));
    parent->addChild(label);
    return label;
}

}  // namespace

SampleDialog* SampleDialog::create(RScene* scene) { return eng::createAutoreleased<SampleDialog>(scene); }

bool SampleDialog::init(RScene* owner) {
    // Must come first: it sets the game pointer read below and puts the panel on the scene's
    // overlay.
    if (!initDialog(owner, kWidth, kHeight)) return false;
    setName("SampleDialog");
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    addLabel(this, "Pip Stacks", kTitleFont, kTitleSize, {kWidth * 0.5f, kHeight * kTitleShare}, theme.color6,
             "dialogTitle");
    addLabel(this, "Space or Enter closes me", kTextFont, kTextSize, {kWidth * 0.5f, kHeight * kTextShare},
             theme.color6, "dialogText");
    return true;
}

PlaceholderScene* PlaceholderScene::createScene() { return eng::createAutoreleased<PlaceholderScene>(); }

bool PlaceholderScene::init() {
    // The inherited game pointer and visible size are used below, so the base set-up has to
    // succeed first.
    if (!RScene::init()) return false;
    setName("PlaceholderScene");
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    addLabel(this, "Pip Stacks", kTitleFont, kTitleSize, {visibleSize.width / 2, visibleSize.height * kSceneTitleShare},
             theme.color1, "title");
    addLabel(this, "Space: dialog   P: theme", kTextFont, kTextSize,
             {visibleSize.width / 2, visibleSize.height * kSceneHintShare}, theme.color2, "hint");
    addPlayButton();
    return true;
}

// Until the home screen exists, this is the way onto the endless board.
void PlaceholderScene::addPlayButton() {
    // Takes the old button away so that a theme change leaves one button, not two stacked; on the
    // first call there is none yet.
    removeChildByName("play");
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    if (auto* play = eng::Button::create(ThemeSelector::getInstance()->getImageName(kPlayButtonImage), "", "",
                                         eng::TextureResType::PLIST)) {
        play->setName("play");
        // Nine-slice drawing lets the picture fill 360 x 120 without stretching its corners.
        play->setScale9Enabled(true);
        play->setContentSize({kPlayWidth, kPlayHeight});
        play->setTitleText("PLAY");
        play->setTitleFontName(kTitleFont);
        play->setTitleFontSize(kPlayTitleSize);
        play->setTitleColor(theme.color1);
        play->setPosition({visibleSize.width / 2, visibleSize.height * kPlayShare});
        play->addClickEventListener([](eng::Ref*) { eng::Director::getInstance()->replaceScene(GameScene::createScene()); });
        addChild(play);
    }
}

void PlaceholderScene::onEnter() {
    RScene::onEnter();
    auto* keys = eng::EventListenerKeyboard::create();
    // The handler captures this scene, so it must not outlive it; onExit removes the listener for
    // that reason.
    keys->onKeyReleased = [this](eng::KeyCode key, eng::Event*) {
        for (eng::KeyCode dialogKey : kDialogKeys)
            if (key == dialogKey) toggleDialog();
        if (key == kThemeKey) nextTheme();
    };
    // The kept reference lets onExit remove exactly this listener.
    keyListener = keys;
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void PlaceholderScene::onExit() {
    if (keyListener) eng::Director::getInstance()->getEventDispatcher()->removeEventListener(keyListener.get());
    keyListener.reset();
    RScene::onExit();
}

// Works by state: a shown dialog is closed, one that exists but isn't shown is left alone, and
// without one a new dialog is made. Pressing the key again during the slide-out therefore does
// nothing.
void PlaceholderScene::toggleDialog() {
    if (dialog && dialog->getIsShown()) {
        // The action is set before hiding because the closing step hands it to the close callback.
        dialog->setDialogAction(RDialog::D_EVENT_CLOSE);
        dialog->hide();
        return;
    }
    if (dialog) return;  // still sliding away
    dialog = SampleDialog::create(this);
    if (!dialog) return;
    // The callback runs before the panel is taken off its parent, so the pointer is emptied while
    // the dialog still exists, and the next key press can make a new one.
    dialog->setCloseCallback([this](RDialog::D_EventType) { dialog = nullptr; });
    dialog->show();
}

void PlaceholderScene::nextTheme() {
    game->updateThemeId(GAME_THEME_DARK);
    setBGImage();
    // Read after the theme update, so that the labels get the colours of the theme now selected.
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    if (auto* title = dynamic_cast<RLabel*>(getChildByName("title")))
        title->setTextColor(eng::Color4B(theme.color1, kOpaque));
    if (auto* hint = dynamic_cast<RLabel*>(getChildByName("hint")))
        hint->setTextColor(eng::Color4B(theme.color2, kOpaque));
    // The button's picture name comes from the theme as well, so a new title colour alone would
    // not be enough.
    addPlayButton();
}
