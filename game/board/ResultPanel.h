#pragma once
// The panels that end a game or announce a level, laid over the board: a title whose letters fall
// in and hop, the level ring with its number, the rows of experience, score and best score, and
// the buttons. The frame (the layer, the title, the level group, rows, separators and the kinds of
// button, each fading in on its own moment) serves any board; the endless board's two panels are
// put together from it by showGameOver and showLevelUp. The board keeps the rules: it hands in the
// numbers, a button handler and what happens when the level number changes.
#include <functional>
#include <string>

#include "core/ThemeProperty.h"
#include "eng/ImageView.h"
#include "eng/Label.h"
#include "eng/ProgressTimer.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"
#include "eng/Widget.h"

namespace board {

/// Where a panel lies over the board: the numbers of the board it covers.
struct PanelMetrics {
    /// The visible width (the panel's width).
    float width = 800;
    /// The board's height (the panel's height).
    float height = 1000;
    /// The board's centre line and scale.
    float centreY = 640;
    float scale = 1;
    /// The scene's header height, part of how far the title's letters fall.
    float headerHeight = 120;
};

/// What a panel's rows and level group show.
struct PanelValues {
    int xp = 0;
    int score = 0;
    int best = 0;
    /// The level number shown when the panel opens.
    int level = 1;
    /// Where the level fill runs to, in per cent.
    float fillPercent = 0;
    /// Above 0: after the fill the number changes to this level.
    int newLevel = 0;
    /// Called when the number has changed to `newLevel` (the board takes it as announced).
    std::function<void(int)> onLevelShown;
};

/// The schedule keys under which a title's letters fall in once and then hop every few seconds.
struct TitleKeys {
    std::string falling;
    std::string hopping;
};

/// Opacity of the panels' separator lines in `theme`: 255 in white, 0 in wood, 100 in dark.
std::uint8_t separatorOpacity(GAME_THEME theme);
/// Opacity the backdrop darkens to under a panel: nearly opaque in every theme, so that the
/// board does not show through the panel's text.
std::uint8_t backdropOpacity(GAME_THEME theme);
/// x of the level number as a share of the width: 0.4965 for levels 11 to 19, else 0.5.
float levelNumberShare(int level);

/// One result panel on a scene's overlay.
class ResultPanel {
public:
    /// Receives every phase of every panel button's touches, with the sending widget.
    using ButtonHandler = std::function<void(eng::Ref*, eng::Widget::TouchEventType)>;

    /// The tags of the endless panels' buttons.
    static constexpr int kGameOverContinueTag = 34;
    static constexpr int kLevelUpContinueTag = 35;
    static constexpr int kBonusTag = 37;
    static constexpr int kRankingTag = 38;
    static constexpr int kKeepPlayingTag = 41;
    /// Names of the panels' layers.
    static constexpr const char* kGameOverName = "gameOverPanel";
    static constexpr const char* kLevelUpName = "levelUpPanel";
    /// Seconds of every fade-in.
    static constexpr float kFadeSeconds = 0.5f;
    /// The keep-playing countdown: when the bar starts, and how long it takes to empty.
    static constexpr float kCountdownDelay = 1.08f;
    static constexpr float kCountdownSeconds = 4;
    /// When the title's letters start to fall and how often they hop.
    static constexpr float kFallDelay = 0.5f;
    static constexpr float kHopInterval = 3;

    ResultPanel() = default;
    ResultPanel(const ResultPanel&) = delete;
    ResultPanel& operator=(const ResultPanel&) = delete;
    ~ResultPanel();

    // The endless board's panels.
    /// The game-over panel: "Game Over", the level group, the rows, "Continue" (34) and "Ranking"
    /// (38) hidden behind the keep-playing video (41) until its 4 s countdown runs out.
    /// `isLastChance` chooses "LAST CHANCE!" over "400 BONUS COINS!".
    void showGameOver(eng::LayerColor* overlay, eng::Node* conductor, const PanelMetrics& metrics,
                      const PanelValues& values, bool isLastChance, const TitleKeys& keys, ButtonHandler handler);
    /// The level-up panel: "Level Up", the level group, the rows, "Bonus" (37) when `hasBonus`
    /// (a video is ready) else "Ranking" (38), and "Continue" (35).
    void showLevelUp(eng::LayerColor* overlay, eng::Node* conductor, const PanelMetrics& metrics,
                     const PanelValues& values, bool hasBonus, const TitleKeys& keys, ButtonHandler handler);

    // The frame.
    /// Puts a fresh transparent panel layer named `name` on `overlay` over the board, tints the
    /// backdrop with the theme's background and darkens it in 0.3 s. `conductor` holds the
    /// title's timers; `handler` gets the buttons' touches.
    void open(eng::LayerColor* overlay, eng::Node* conductor, const PanelMetrics& metrics, ButtonHandler handler,
              const std::string& name);
    /// The title at (0.5, `yShare`) raised by `fallShare` · height + the header height; it fades
    /// in after `delay` and its letters fall by that much after 0.5 s, then hop every 3 s.
    eng::Label* addTitle(const std::string& text, float yShare, float fallShare, const TitleKeys& keys, float delay);
    /// The level ring, its fill at 0 %, the number `level` and "LEVEL", fading in after `delay`.
    void addLevelGroup(int level, float delay);
    /// Runs the fill to `percent` in 1 s after `delay`.
    void runLevelFill(float percent, float delay);
    /// After `delay` the number shrinks away, shows `level` and grows back; then `onShown(level)`.
    void changeLevelNumber(int level, float delay, std::function<void(int)> onShown);
    /// A row "caption" and ":  value" at height share `yShare`, fading in after `delay`.
    void addRow(const std::string& caption, int value, float yShare, float delay);
    /// A 350 × 3 line in the text colour at (0.5, `yShare`), fading to the theme's separator
    /// opacity after `delay`.
    void addSeparator(float yShare, float delay);
    /// A 400 × 96 nine-slice button with `title` centred on it.
    eng::ImageView* addButton(const std::string& title, float fontSize, float yShare, int tag, float delay);
    /// The Ranking button with its animated leaderboard icon.
    eng::ImageView* addRankingButton(float yShare, int tag, float delay);
    /// The Bonus button: a bobbing gift, "Bonus" and "Watch Ad" with the video icon.
    eng::ImageView* addBonusButton(float yShare, int tag, float delay);
    /// The keep-playing video button with its countdown bar and pulsing offer.
    eng::ImageView* addVideoOfferButton(bool isLastChance, float yShare, int tag, float delay);
    /// Runs the countdown bar: it fades in after `delay` and empties in `seconds`; then `onEmpty`.
    void startCountdown(float delay, float seconds, std::function<void()> onEmpty);
    /// A centred line of `text` in the text colour at (0.5, `yShare`), fading in after `delay`.
    eng::Label* addText(const std::string& text, const char* font, float size, float yShare, float delay);
    /// A picture of the sheet frame `frame` at (0.5, `yShare`), transparent, for the caller to show.
    eng::ImageView* addPicture(const std::string& frame, float yShare);
    /// Fades `node` from transparent to `opacity` in 0.5 s after `delay`.
    static void appear(eng::Node* node, float delay, std::uint8_t opacity = 255);

    /// Whether a panel is on the overlay.
    bool isShown() const { return layer != nullptr; }
    eng::LayerColor* getLayer() const { return layer.get(); }
    eng::Label* getTitle() const { return title.get(); }
    eng::ProgressTimer* getLevelRing() const { return ring.get(); }
    eng::ProgressTimer* getLevelFill() const { return fill.get(); }
    eng::Label* getLevelNumber() const { return levelNumber.get(); }
    eng::ProgressTimer* getCountdownBar() const { return countdownBar.get(); }
    eng::Label* getOfferLabel() const { return offerLabel.get(); }
    /// The panel's button with `tag`, or null.
    eng::ImageView* getButton(int tag) const;
    /// The panel's label showing `text` (rows and captions), or null.
    eng::Label* findLabel(const std::string& text) const;

private:
    eng::Label* addLabel(eng::Node* parent, const std::string& text, const char* font, float size, float kerning,
                         const eng::Vec2& at, const eng::Color3B& color);
    eng::ImageView* makeButton(int image, bool isStretched, float yShare, int tag, float delay);
    eng::Vec2 at(float xShare, float yShare) const { return {xShare * metrics.width, yShare * metrics.height}; }
    void dropLetters(float distance);
    void hopLetters();
    void placeLevelNumber(int level);
    static void showLevelNumber(eng::Label* number, int level, float panelWidth);
    /// The panel's layer has left the overlay: its timers stop and its nodes are let go.
    void onLayerGone();

    PanelMetrics metrics;
    ButtonHandler handler;
    eng::Node* conductor = nullptr;
    eng::RefPtr<eng::LayerColor> overlay;
    eng::RefPtr<eng::LayerColor> layer;
    TitleKeys titleKeys;
    eng::RefPtr<eng::Label> title;
    eng::RefPtr<eng::ProgressTimer> ring, fill, countdownBar;
    eng::RefPtr<eng::Label> levelNumber, offerLabel;
};

}  // namespace board
