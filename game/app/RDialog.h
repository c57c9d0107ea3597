#pragma once
// The base of every modal dialog: a nine-slice panel that slides down into the middle of its
// scene, darkens the scene behind it and blocks its input, and after sliding away reports how it
// was closed.
//
// One dialog at a time on a scene. A dialog asked to show while another dialog of its scene is
// open (shown, or still sliding away) waits out of sight where it was made and slides in by itself
// once that one has gone; several waiting dialogs come in the order they were asked for. What a
// dialog opens while it finishes closing (its owner's callback, the coins store after "Store") is
// not kept waiting: the closing dialog is already out of sight. The scene stays disabled from the
// first dialog's slide-in to the last one's closing step. The back key reaches the shown dialog
// only; while a dialog slides away or waits, it reaches neither the dialogs nor the scene. A scene
// on its way out drops the dialogs still waiting (RScene::dropWaitingDialogs).
#include <functional>
#include <string>

#include "eng/EventListener.h"
#include "eng/Sprite.h"
#include "eng/Widget.h"

namespace eng {
class UserDefault;
}
class RGame;
class RScene;

/// A modal dialog on its scene's overlay layer.
class RDialog : public eng::Sprite {
public:
    /// How the dialog was closed.
    enum D_EventType : int {
        D_EVENT_CLOSE = 1,
        D_EVENT_RESET = 2,
        /// After the slide, asks the host for a free-coins video.
        D_EVENT_WATCH_VIDEO = 3,
        /// After the slide, opens the coins store on the same scene.
        D_EVENT_STORE = 4,
        D_EVENT_CREDITS = 5,
        D_EVENT_NONE = 6,
    };
    /// Told how the dialog was closed, once it has slid away.
    using CloseCallback = std::function<void(D_EventType)>;

    /// Prepares the panel above the top edge of `scene`, on its overlay; false when the panel
    /// picture "dialog_bg.png" is missing. Subclasses call it first.
    bool initDialog(RScene* scene, int width, int height);

    /// Slides the panel in and darkens the scene (once; a second call does nothing). While another
    /// dialog of the scene is open, the dialog waits its turn instead.
    virtual void show();
    /// Slides the panel away, then runs the closing step (nothing when not shown).
    virtual void hide();
    /// The back key while this dialog is shown: closes it (a panel that must be answered
    /// overrides this to stay).
    virtual void onBackKey() {
        setDialogAction(D_EVENT_CLOSE);
        hide();
    }
    /// Called by the closing step after the owner's callback; the base does nothing.
    virtual void onHide() {}
    /// Receives every event of the custom-event channel; the base does nothing.
    virtual void onNewCustomEvent(std::string name) {}
    virtual D_EventType getDialogAction() const { return dialogAction; }
    virtual void setDialogAction(D_EventType value) { dialogAction = value; }

    /// Sets what is told of the close once the dialog has slid away.
    void setCloseCallback(CloseCallback callback) { closeCallback = std::move(callback); }
    bool getIsShown() const { return isShown; }
    /// Whether the dialog waits for another dialog of its scene to go before it slides in.
    bool getIsWaiting() const { return isWaiting; }
    /// Whether the dialog is on its way out (hidden, its closing step still to come).
    bool getIsClosing() const { return isClosing; }
    float getShowScale() const { return showScale; }
    /// The press feedback of the dialog's image buttons: grow a little while pressed.
    void imageViewInteractionEvent(eng::Ref* sender, eng::Widget::TouchEventType type);

    /// Gives the back key to the dialogs on `overlay`: the shown one handles it; while one slides
    /// away or waits, nobody does. False when no dialog wants it (the scene's turn).
    static bool takeBackKey(eng::Node* overlay);

    void onEnter() override;
    void onExit() override;

    /// The panel's sheet frame.
    static constexpr const char* kPanelFrame = "dialog_bg.png";
    static constexpr float kShowSeconds = 0.6f;
    static constexpr float kHideSeconds = 0.5f;
    static constexpr float kOverlayFadeSeconds = 0.3f;

protected:
    /// Where the panel rests while shown: the middle of the screen.
    virtual eng::Vec2 getShownPosition() const;
    /// Where the panel slides away to: just above the top edge.
    virtual eng::Vec2 getHiddenPosition() const;
    /// The first thing the closing step does, before the scene is enabled again; the base does nothing.
    virtual void onSlidAway() {}

    float showScale = 1.0f;
    bool isShown = false;
    RScene* scene = nullptr;
    RGame* game = nullptr;
    eng::UserDefault* userDefault = nullptr;
    eng::Size visibleSize;
    eng::Size dialogSize;
    D_EventType dialogAction = D_EVENT_NONE;
    CloseCallback closeCallback;

private:
    void slideIn();
    void closingStep();
    /// The dialog of `owner` other than `except` that is shown or sliding away, if any.
    static RDialog* openDialogOf(RScene* owner, const RDialog* except);
    /// Slides in the dialog of `owner` that has waited longest, when none is open.
    static void showNextWaiting(RScene* owner);

    bool isWaiting = false;
    bool isClosing = false;
    /// The order in which waiting dialogs asked to show.
    unsigned long long waitTicket = 0;
    eng::RefPtr<eng::EventListener> channelListener;
};
