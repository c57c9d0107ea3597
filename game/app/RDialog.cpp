/*
 * Takes a modal panel from its place above the top edge to the middle of the scene and back.
 * show() slides it in or, while another dialog is open, gives it a ticket to wait with. hide()
 * starts the slide out, and closingStep() at its end frees the scene, reports the close, removes
 * the panel and lets the next waiting one in. No separate list is kept: the overlay's children,
 * with their shown, waiting and closing flags, are the queue.
 */
#include "app/RDialog.h"

#include "app/RScene.h"
#include "app/Screens.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "eng/Actions.h"
#include "eng/Director.h"
#include "eng/UserDefault.h"
#include "host/HostBridge.h"

namespace {

/// The stretchable middle of the panel picture, as fractions from its top-left corner.
const eng::Rect kWoodCentre(0.45f, 0.6f, 0.1f, 0.1f);
const eng::Rect kPlainCentre(0.45f, 0.45f, 0.1f, 0.1f);

/// The panel's scale by screen-height type 1 to 5.
constexpr float kShowScales[] = {0.71f, 0.8f, 0.87f, 0.88f, 0.95f};

constexpr float kPressedScale = 1.05f;
constexpr float kPressSeconds = 0.1f;

}  // namespace

bool RDialog::initDialog(RScene* owner, int width, int height) {
    if (!owner || !initWithSpriteFrameName(kPanelFrame)) return false;
    scene = owner;
    game = RGame::getInstance();
    userDefault = &eng::UserDefault::getInstance();
    dialogSize = eng::Size(static_cast<float>(width), static_cast<float>(height));
    visibleSize = eng::Director::getInstance()->getVisibleSize();

    setCenterRectNormalized(game->getThemeId() == GAME_THEME_WOOD ? kWoodCentre : kPlainCentre);
    setContentSize(dialogSize);
    const int type = game->getScreenHeightType();
    // A type outside 1 to 5 takes the first scale, 0.71, instead of reading past the table; type 3
    // reads index 2, 0.87.
    showScale = kShowScales[type >= 1 && type <= 5 ? type - 1 : 0];
    setScale(showScale);
    setPosition(visibleSize.width * 0.5f, visibleSize.height + showScale * dialogSize.height * 0.5f);
    setColor(game->getSEL_ThemeProperty().color7);
    scene->getOverlayLayer()->addChild(this);
    return true;
}

void RDialog::show() {
    // A second call while waiting must not draw a new ticket, or the dialog would lose its place
    // in the queue.
    if (isShown || isWaiting) return;
    if (openDialogOf(scene, this)) {
        static unsigned long long lastTicket = 0;
        isWaiting = true;
        waitTicket = ++lastTicket;
        return;
    }
    slideIn();
}

void RDialog::slideIn() {
    scene->setEnabled(false);
    isShown = true;
    stopAllActions();
    runAction(eng::EaseBackOut::create(eng::MoveTo::create(kShowSeconds, getShownPosition())));
    game->playSound(kClickSound);
    eng::LayerColor* overlay = scene->getOverlayLayer();
    overlay->stopAllActions();
    overlay->runAction(eng::FadeTo::create(kOverlayFadeSeconds, RScene::kOverlayShownOpacity));
}

void RDialog::hide() {
    if (!isShown) return;
    isShown = false;
    // From here until closingStep() the panel still counts as open for openDialogOf(), so another
    // dialog waits, while the touch blocker and the back key no longer treat it as shown.
    isClosing = true;
    stopAllActions();
    runAction(eng::Sequence::create(eng::EaseBackIn::create(eng::MoveTo::create(kHideSeconds, getHiddenPosition())),
                                    eng::CallFunc::create([this] { closingStep(); })));
    game->playSound(kClickSound);
    eng::LayerColor* overlay = scene->getOverlayLayer();
    // A dialog closed within 0.3 s of its opening still has the darkening fade running, which
    // would work against this one.
    overlay->stopAllActions();
    overlay->runAction(eng::FadeTo::create(kOverlayFadeSeconds, 0));
}

eng::Vec2 RDialog::getShownPosition() const { return {kDesignWidth / 2, visibleSize.height * 0.5f}; }

eng::Vec2 RDialog::getHiddenPosition() const {
    return {kDesignWidth / 2, visibleSize.height + dialogSize.height * showScale * 0.5f};
}

void RDialog::closingStep() {
    // The dialog's last reference may be its parent's; keep it alive to the end of this step.
    eng::RefPtr<RDialog> self(this);
    // Cleared before the callback runs, so that a dialog opened from there finds none open and
    // slides in at once.
    isClosing = false;
    onSlidAway();
    // Enabled before the callback and the store: a dialog they open disables the scene again in
    // slideIn(), and enabling it later would undo that.
    scene->setEnabled(true);
    if (closeCallback) closeCallback(dialogAction);
    if (dialogAction == D_EVENT_WATCH_VIDEO) {
        game->setVideoOption(VIDEO_OPTION_FREE_COINS);
        PCWatchVideoAd(kDefaultRewardedVideo);
    }
    if (dialogAction == D_EVENT_STORE) screens::openStore(scene);
    onHide();
    RScene* owner = scene;
    removeFromParentAndCleanup(true);
    // Does nothing when the callback has already opened another dialog; the waiting ones then stay
    // until that one closes.
    showNextWaiting(owner);
}

RDialog* RDialog::openDialogOf(RScene* owner, const RDialog* except) {
    for (eng::Node* child : owner->getOverlayLayer()->getChildren()) {
        auto* dialog = dynamic_cast<RDialog*>(child);
        if (dialog && dialog != except && (dialog->isShown || dialog->isClosing)) return dialog;
    }
    return nullptr;
}

void RDialog::showNextWaiting(RScene* owner) {
    if (openDialogOf(owner, nullptr)) return;
    RDialog* next = nullptr;
    for (eng::Node* child : owner->getOverlayLayer()->getChildren()) {
        auto* dialog = dynamic_cast<RDialog*>(child);
        // The lowest ticket wins whatever the order of the children: of tickets 7 and 4, 4 comes
        // first.
        if (dialog && dialog->isWaiting && (!next || dialog->waitTicket < next->waitTicket)) next = dialog;
    }
    if (!next) return;
    next->isWaiting = false;
    next->slideIn();
}

bool RDialog::takeBackKey(eng::Node* overlay) {
    if (!overlay) return false;
    bool isBusy = false;
    for (eng::Node* child : overlay->getChildren()) {
        auto* dialog = dynamic_cast<RDialog*>(child);
        if (!dialog) continue;
        if (dialog->isShown) {
            dialog->onBackKey();
            return true;
        }
        // The walk goes on past a busy dialog, since a shown one may come later among the children
        // and has the first claim to the key.
        isBusy = isBusy || dialog->isClosing || dialog->isWaiting;
    }
    return isBusy;
}

void RDialog::imageViewInteractionEvent(eng::Ref* sender, eng::Widget::TouchEventType type) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    switch (type) {
        case eng::Widget::TouchEventType::BEGAN:
            node->stopAllActions();
            node->runAction(eng::ScaleTo::create(kPressSeconds, kPressedScale));
            break;
        case eng::Widget::TouchEventType::ENDED:
        case eng::Widget::TouchEventType::CANCELLED:
            node->stopAllActions();
            node->runAction(eng::ScaleTo::create(kPressSeconds, 1.0f));
            break;
        case eng::Widget::TouchEventType::MOVED: break;
    }
}

void RDialog::onEnter() {
    Sprite::onEnter();
    auto* channel = eng::EventListenerCustom::create(kCustomEventChannel, [this](eng::EventCustom* event) {
        auto* name = static_cast<std::string*>(event->getUserData());
        if (name) onNewCustomEvent(*name);
    });
    channelListener = channel;
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(channel, this);
}

void RDialog::onExit() {
    // The listener's lambda holds a bare pointer to this dialog, so it must be gone before the
    // dialog is.
    if (channelListener) eng::Director::getInstance()->getEventDispatcher()->removeEventListener(channelListener.get());
    channelListener.reset();
    Sprite::onExit();
}
