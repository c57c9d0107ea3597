#pragma once
// The board's heads-up display: the home and menu buttons, the wood theme's top bar, the score,
// the best score and the coins with their icons and hit areas, the combo label, the hint line and
// the tutorial's hand. It knows where everything rests and how the group slides in and flies out;
// what a button does is the scene's business.
#include <functional>
#include <vector>

#include "board/ScoreCounter.h"
#include "eng/Button.h"
#include "eng/ImageView.h"
#include "eng/Label.h"
#include "eng/Sprite.h"
#include "eng/Widget.h"

namespace board {

/// A sprite of the sheet frame `frame`; an empty sprite (drawing nothing) when the frame is missing.
eng::Sprite* sheetSprite(const std::string& frame);

/// Where the HUD goes: the scene's layout numbers it is built from.
struct HudMetrics {
    float visibleWidth = 800;
    float visibleHeight = 1280;
    float headerCenterY = 0;
    float headerHeight = 120;
    /// Inset of the best-score and coin groups from the screen edges.
    float topBarOffset = 100;
    bool isWoodTheme = false;
    bool isTutorial = false;
    /// Tags of the best-score and coin hit areas (each board has its own; these are the endless
    /// board's, BoardHud::kBestScoreTag and kCoinsTag).
    int bestScoreTag = 39;
    int coinsTag = 40;
};

/// The HUD of a board.
class BoardHud {
public:
    /// Receives every phase of every HUD button's touches, with the sending widget.
    using ButtonHandler = std::function<void(eng::Ref*, eng::Widget::TouchEventType)>;

    /// Tags of the HUD's buttons.
    static constexpr int kHomeTag = 30;
    static constexpr int kMenuTag = 31;
    static constexpr int kBestScoreTag = 39;
    static constexpr int kCoinsTag = 40;
    /// The widest the best-score label may be.
    static constexpr float kBestScoreMaxWidth = 120;
    /// How long the HUD takes to slide in or fly out.
    static constexpr float kSlideSeconds = 0.25f;

    /// Builds the HUD into `mainLayer` (header and combo label) and `boardLayer` (hint and hand);
    /// `comboWorldPoint` is where the combo label rests.
    void build(eng::Node* mainLayer, eng::Node* boardLayer, const HudMetrics& metrics,
               const eng::Vec2& comboWorldPoint, const eng::Vec2& handPoint, ButtonHandler handler);

    eng::Button* getHomeButton() const { return homeButton.get(); }
    eng::Button* getMenuButton() const { return menuButton.get(); }
    eng::Sprite* getTopBar() const { return topBar.get(); }
    eng::Label* getScoreLabel() const { return scoreCounter.getLabel(); }
    eng::Sprite* getBestScoreIcon() const { return bestScoreIcon.get(); }
    eng::Label* getBestScoreLabel() const { return bestScoreLabel.get(); }
    eng::ImageView* getBestScoreArea() const { return bestScoreArea.get(); }
    eng::Sprite* getCoinIcon() const { return coinIcon.get(); }
    eng::Label* getCoinLabel() const { return coinCounter.getLabel(); }
    eng::ImageView* getCoinArea() const { return coinArea.get(); }
    eng::Label* getComboLabel() const { return comboLabel.get(); }
    eng::Label* getHintLabel() const { return hintLabel.get(); }
    eng::Sprite* getHand() const { return hand.get(); }
    ScoreCounter& getScoreCounter() { return scoreCounter; }
    /// The tags the hit areas were built with.
    int getBestScoreTag() const { return metrics.bestScoreTag; }
    int getCoinsTag() const { return metrics.coinsTag; }
    CoinCounter& getCoinCounter() { return coinCounter; }

    /// Shows `score` as the best score, kept inside its width with its left edge fixed, and bumps it.
    void showBestScore(int score);
    /// Plays the combo label with `text`: it grows, holds and shrinks away in 0.875 s.
    void playCombo(const std::string& text);
    /// Floats `text` on the combo label instead: it appears at its resting point in 0.05 s, then
    /// fades over 1 s while rising 200 over 1.2 s.
    void floatCombo(const std::string& text);

    /// The header's nodes (buttons, top bar, labels and icons) that slide together.
    std::vector<eng::Node*> getHeaderParts() const;
    /// Puts the header `VH − headerCenterY` above its rest, transparent, and slides it down while
    /// fading it in.
    void slideIn(float delay);
    /// Fades the header out while it flies up by `VH − headerCenterY`.
    void flyOut();
    /// The restart's return of the score label: it jumps up and slides back down while fading in.
    void dropScoreLabelIn();

private:
    eng::Button* makeButton(eng::Node* parent, int image, const eng::Vec2& at, int tag);
    eng::ImageView* makeHitArea(eng::Node* parent, const eng::Rect& box, int tag);
    float riseDistance() const { return metrics.visibleHeight - metrics.headerCenterY; }

    HudMetrics metrics;
    ButtonHandler handler;
    eng::RefPtr<eng::Button> homeButton, menuButton;
    eng::RefPtr<eng::Sprite> topBar, bestScoreIcon, coinIcon, hand;
    eng::RefPtr<eng::Label> bestScoreLabel, comboLabel, hintLabel;
    eng::RefPtr<eng::ImageView> bestScoreArea, coinArea;
    ScoreCounter scoreCounter;
    CoinCounter coinCounter;
    eng::Vec2 comboRestPoint;
    std::vector<eng::Vec2> headerRestPoints;
    std::vector<std::uint8_t> headerTargetOpacity;
};

}  // namespace board
