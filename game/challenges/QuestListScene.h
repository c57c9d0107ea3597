#pragma once
// The challenge list: the active challenges in a scroll view, one row each with its text and its
// reward on a play button, or a "CLAIM" button once the challenge is completed; a message when
// there is nothing left to play; the way back home and the menu.
#include <vector>

#include "app/RDialog.h"
#include "app/RScene.h"
#include "eng/ImageView.h"
#include "eng/Label.h"
#include "eng/ScrollView.h"
#include "eng/Value.h"
#include "eng/Widget.h"

class ChallengeManager;

/// The list of challenges to play and to claim.
class QuestListScene : public RScene {
public:
    /// Where the list goes when it is left.
    enum Destination : int {
        DESTINATION_HOME = 1,
        DESTINATION_CHALLENGE = 2,
        DESTINATION_CREDITS = 3,
    };
    /// The top bar's tags.
    static constexpr int kBackTag = 30;
    static constexpr int kMenuTag = 31;
    /// Tags inside a completed row's button: the coin, the reward and "CLAIM".
    static constexpr int kClaimCoinTag = 2;
    static constexpr int kClaimRewardTag = 3;
    static constexpr int kClaimTitleTag = 4;
    /// The opacity of a button whose reward has been claimed.
    static constexpr std::uint8_t kClaimedOpacity = 100;
    /// Schedule key of the way out after the exit animation.
    static constexpr const char* kLeaveKey = "QL_leave";

    /// A new list of the challenges active now; null when its set-up fails.
    static QuestListScene* createScene();
    /// Builds the top bar and the list area, fills the list and starts the entrance.
    bool init() override;

    /// Refreshes the active set, copies it and builds one row per challenge.
    void addItemsInList();
    /// The entrance, and the message when the list is empty.
    void loadAnimation();
    /// The exit animation, then `destination` (the challenge board of `idx` for a challenge).
    void exitAnimation(int destination, int idx);
    /// The back and menu buttons.
    void touchEvent(eng::Ref* sender, eng::Widget::TouchEventType type);
    /// The rows' buttons: play a challenge, or claim its reward.
    void challengeTouchEvent(eng::Ref* sender, eng::Widget::TouchEventType type);
    /// The menu's close: its credits result leaves for the credits.
    void dialogCloseEvent(RDialog::D_EventType event);
    /// The back key: home at once.
    void onBackButtonPressed() override;

    /// The list's copy of the active set, by "idx".
    const eng::ValueMapIntKey& getItems() const { return items; }
    eng::ScrollView* getScrollView() const { return scrollView.get(); }
    /// The row backgrounds and their buttons, in list order.
    const std::vector<eng::RefPtr<eng::ImageView>>& getRows() const { return rows; }
    const std::vector<eng::RefPtr<eng::ImageView>>& getRowButtons() const { return rowButtons; }
    /// The empty list's message, or null.
    eng::Label* getMessage() const { return message.get(); }
    bool getIsLeaving() const { return isLeaving; }

private:
    void buildTopBar();
    /// The back and menu buttons and the title, which rise and fall together.
    std::vector<eng::Node*> topParts() const;
    void buildListArea();
    void addRow(int row, int idx, const eng::ValueMap& record);
    void claimAt(int idx, eng::Node* button);
    /// A button's press feedback (scaled to `pressedScale` while held); true for its release,
    /// when the list takes input.
    bool acceptsPress(eng::Ref* sender, eng::Widget::TouchEventType type, float pressedScale) const;
    eng::ImageView* makeTopButton(int image, int tag, float x, const char* name);

    ChallengeManager* manager = nullptr;
    eng::ValueMapIntKey items;
    eng::RefPtr<eng::Layer> mainLayer;
    eng::RefPtr<eng::ImageView> backButton, menuButton;
    eng::RefPtr<eng::Label> title, message;
    eng::RefPtr<eng::LayerColor> listHolder;
    eng::RefPtr<eng::ScrollView> scrollView;
    std::vector<eng::RefPtr<eng::ImageView>> rows;
    std::vector<eng::RefPtr<eng::ImageView>> rowButtons;
    bool isLeaving = false;
};
