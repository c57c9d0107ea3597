#pragma once
// The game object: the player's profile and settings, the selected theme, sound and music, the
// custom-event channel, coins, experience, levels and scores, and the ad state.
#include <functional>
#include <string>

#include "core/DiceTypes.h"
#include "core/LevelRule.h"
#include "core/ThemeProperty.h"
#include "core/VideoOptions.h"
#include "eng/Value.h"

namespace eng {
class Director;
class EventDispatcher;
class Scheduler;
class UserDefault;
}  // namespace eng
class RUserDefault;

/// The game-wide singleton, reached from everywhere through getInstance().
class RGame {
public:
    /// The game object, built on the first call (which loads every setting).
    static RGame* getInstance();
    /// Deletes the game object; the next getInstance() builds a new one.
    static void destroyInstance();
    /// Whether the game object exists now.
    static bool hasInstance();
    /// Replaces the wall clock (seconds since the epoch) that getTimeInSec reads; empty restores
    /// the system clock. For tests of the time away from the app.
    static void setWallClock(std::function<long long()> clock);

    RGame(const RGame&) = delete;
    RGame& operator=(const RGame&) = delete;

    // Settings and storage.
    /// Asks for one flush of the settings store 5 s after the first unflushed change.
    void saveData();
    /// Flushes the settings store at once (and drops the flush waiting for the delay): for what
    /// pays or charges coins, or completes or claims something, which a crash must not take back.
    void saveDataNow();
    /// Broadcasts `name` on the custom-event channel, now or 0.25 s later.
    void sendCustomEvent(const std::string& name, bool immediate);
    bool isSoundEnabled() const { return soundEnabled; }
    void setSoundEnabled(bool value);
    bool isMusicEnabled() const { return musicEnabled; }
    /// Stores the music setting; the caller starts or stops the music itself.
    void setMusicEnabled(bool value);
    bool isPushEnabled() const { return pushEnabled; }
    void setPushEnabled(bool value);
    /// Plays `file` once when sound is on.
    void playSound(const std::string& file);
    /// Starts `file` looping at a low volume when music is on.
    void playMusic(const char* file);
    /// Stops the music started by playMusic.
    void stopMusic();
    /// Reads an integer of the settings store.
    int getUserDataIntForKey(const char* key, int defaultValue);
    /// Reads a boolean of the settings store.
    bool getUserDataBoolForKey(const char* key, bool defaultValue);
    /// Stores an integer, mirrors it into the plain store and asks for the save.
    void setUserDataIntForKey(const char* key, int value);
    /// Stores a boolean, mirrors it into the plain store and asks for the save.
    void setUserDataBoolForKey(const char* key, bool value);
    /// Marks the tutorial as done, for good.
    void completeTutorial();
    /// The difficulty in percent that the new-dice rule reads.
    int getGameDifficulty() const { return gameDifficulty; }
    /// Stores the difficulty (no plain mirror).
    void setGameDifficulty(int value);
    /// Switches to the next theme: dark, white, wood, dark ... (the argument is not used).
    void updateThemeId(GAME_THEME unused);
    /// The shape class of the screen, 1 (squat) to 5 (tall).
    int getScreenHeightType() const;
    /// Wall-clock seconds since the epoch.
    int getTimeInSec() const;
    /// Seconds since the time stored under `key` in the plain store; -1 when none is stored.
    int getTimeDifferenceInSecWithkey(const std::string& key) const;
    /// The JSON text of `map`, for analytics parameters.
    std::string valueMapToJSONString(const eng::ValueMap& map) const;

    // Coins, experience, levels and scores.
    int getCoinsCount() const { return coinsCount; }
    /// Adds coins, stores them, broadcasts "UPDATE_COINS" and plays the coin sound.
    void addCoinsCount(int coins);
    /// Takes coins away (callers check the balance), stores them and broadcasts "UPDATE_COINS".
    void deductCoinsCount(int coins);
    int getPlayerXp() const { return playerXp; }
    /// Raises the experience to `xp` if that is more, then applies the freemium exit rule.
    void setPlayerXp(int xp);
    /// Adds experience, then applies the freemium exit rule.
    void addPlayerXp(int xp);
    /// The level reached with `xp` points.
    int getLevelFromXp(int xp) const;
    /// The level of the player's experience.
    int getCurrentLevel() const;
    /// The first experience value of the current level.
    int getCurrentMinXP() const;
    /// The first experience value of the next level.
    int getCurrentMaxXP() const;
    /// How far `xp` is through its level, in whole percent.
    float getLevelProgress(int xp) const;
    int getGameHighScore() const { return gameHighScore; }
    /// Sets the best score (callers compare first) and raises the leaderboard badge.
    void setGameHighScore(int score);
    /// Records `score` in the score list (sorted into the ranks when `sort`) and writes the file.
    void currentScoreReport(int score, bool sort, bool fromLeaderboard);
    /// A game continued after its game over plays on: its score, sorted into the ranks at the game
    /// over, goes back to the working slot, so that the game's end records it once.
    void reopenScoreReport(int score);
    /// The score at `rank`, rank 0 being the best score; 0 past the end.
    int getScoreReportAt(int rank) const;
    /// The score list as it is in memory (for the score dialog and tests).
    const eng::ValueMap& getScoreReport() const { return scoreReport; }

    // Ad pacing.
    /// Restarts the session ad timer at 30 s, ticking every second.
    void sessionAdTimerStart();
    /// Stops the session ad timer.
    void sessionAdTimerStop();
    /// One second of the session ad timer: offers and preloads.
    void sessionAdTimerUpdate();
    /// Whether a paced full-screen ad may be requested now.
    bool get_FS_Ad_Value();
    /// Starts the wait for the next paced ad from zero.
    void reset_FS_Ad_Value();
    /// Moves the player into the freemium segment and stores it.
    void setAsFreemiumUser();
    /// Moves the player out of the freemium segment and stores it.
    void setAsNonFreemiumUser();

    // Plain fields.
    virtual GAME_THEME getThemeId() const { return themeId; }
    virtual void setThemeId(GAME_THEME value) { themeId = value; }
    virtual bool getTutorial() const { return tutorial; }
    virtual void setTutorial(bool value) { tutorial = value; }
    virtual VIDEO_OPTIONS getVideoOption() const { return videoOption; }
    virtual void setVideoOption(VIDEO_OPTIONS value) { videoOption = value; }
    virtual bool getFromGameScreen() const { return fromGameScreen; }
    virtual void setFromGameScreen(bool value) { fromGameScreen = value; }
    virtual bool getChallengePendingShown() const { return challengePendingShown; }
    virtual void setChallengePendingShown(bool value) { challengePendingShown = value; }
    virtual bool getInterstitialPendingShown() const { return interstitialPendingShown; }
    virtual void setInterstitialPendingShown(bool value) { interstitialPendingShown = value; }
    virtual int getInterstitialPopUpClose() const { return interstitialPopUpClose; }
    virtual void setInterstitialPopUpClose(int value) { interstitialPopUpClose = value; }
    virtual bool getIsFreemium() const { return isFreemium; }
    virtual void setIsFreemium(bool value) { isFreemium = value; }
    virtual bool getInterstitialPopupInHome() const { return interstitialPopupInHome; }
    virtual void setInterstitialPopupInHome(bool value) { interstitialPopupInHome = value; }
    virtual int getSessionAdTimer() const { return sessionAdTimer; }
    virtual void setSessionAdTimer(int value) { sessionAdTimer = value; }
    virtual int getInterstitialCount() const { return interstitialCount; }
    virtual void setInterstitialCount(int value) { interstitialCount = value; }
    virtual bool getInterstitialEventSend() const { return interstitialEventSend; }
    virtual void setInterstitialEventSend(bool value) { interstitialEventSend = value; }
    virtual ThemeProperty getSEL_ThemeProperty() const { return selThemeProperty; }
    virtual void setSEL_ThemeProperty(ThemeProperty value) { selThemeProperty = value; }
    virtual int getCohort() const { return cohort; }
    virtual void setCohort(int value) { cohort = value; }
    virtual float getGlScreenHeight() const { return glScreenHeight; }
    virtual void setGlScreenHeight(float value) { glScreenHeight = value; }
    virtual ~RGame();

    /// Seconds between the first unflushed change and the flush.
    static constexpr float kSaveDelay = 5.0f;
    /// How long a deferred custom event waits.
    static constexpr float kCustomEventDelay = 0.25f;
    /// The session ad timer's value at the start of a session.
    static constexpr int kSessionAdTimerStart = 30;
    /// Experience points per unit of the level rule.
    static constexpr int kXpUnit = core::kXpPerUnit;
    /// A player with at most this much experience is in the freemium segment.
    static constexpr int kFreemiumXpLimit = 100;
    /// A player who completed more than this many rewarded videos is kept in the freemium segment.
    static constexpr int kFreemiumWatchCountLimit = 9;

    // Die rules; the board keeps them as plain functions so that its tests need no game object.
    /// The value a die of `level` rises to (a seven stays a seven).
    static DICE_LEVEL getNextLevel(DICE_LEVEL level);
    /// The kind of the die a challenge names by number.
    static DICE_TYPE getDiceTypeFromNo(int number);
    /// The value of the die a challenge names by number.
    static DICE_LEVEL getDiceLevelFromNo(int number);
    /// The body colour of a die of `type` and `level` in the selected theme.
    eng::Color3B getDiceColor(DICE_TYPE type, DICE_LEVEL level) const;

private:
    RGame();
    void loadScoreReport();
    std::string scoreReportPath() const;
    void writeScoreReportAsync();
    void applyFreemiumExitRule();
    /// The first experience value of `level` (0 for level 1), beyond int's range for the highest levels.
    long long levelStartXp(int level) const;
    void storeCoins();
    void dispatchOnChannel(const std::string& name);

    bool saveScheduled = false;
    eng::UserDefault* plainStore;
    RUserDefault* settings;
    eng::Director* director;
    eng::Scheduler* scheduler;
    eng::EventDispatcher* dispatcher;
    int gameHighScore = 0;
    int coinsCount = 0;
    bool soundEnabled = true;
    bool musicEnabled = true;
    bool pushEnabled = true;
    int musicAudioId = -1;
    int playerXp = 0;
    int xpUnit = kXpUnit;
    int gameDifficulty = 0;
    eng::ValueMap scoreReport;
    GAME_THEME themeId = GAME_THEME_WOOD;
    bool tutorial = true;
    VIDEO_OPTIONS videoOption = VIDEO_OPTION_FREE_COINS;
    bool fromGameScreen = false;
    bool challengePendingShown = false;
    bool interstitialPendingShown = false;
    int interstitialPopUpClose = 0;
    bool isFreemium = false;
    bool interstitialPopupInHome = true;
    int sessionAdTimer = 0;
    int interstitialCount = 0;
    bool interstitialEventSend = false;
    ThemeProperty selThemeProperty;
    int cohort = 0;
    float glScreenHeight = 0;
    unsigned deferredEventSerial = 0;
};
