#pragma once
// Every key the game stores, with its kind and its default: the one table of stored settings.
//
// Keys live in the encoded settings store (RUserDefault) unless they are marked plain, which means
// the engine's plain key-value store. A mirrored key is also written, unencoded, into the plain
// store on every write through the game object; the game never reads those copies back.
#include <array>

namespace keys {

inline constexpr const char* kSessionCount = "session_count";
inline constexpr const char* kSound = "sound";
inline constexpr const char* kMusic = "music";
inline constexpr const char* kPushNotification = "push_notification";
inline constexpr const char* kGameHighScore = "game_high_score";
inline constexpr const char* kSelectedTheme = "SEL_THEME";
inline constexpr const char* kCoins = "KEY_COINS";
inline constexpr const char* kPlayerXp = "playerXP";
inline constexpr const char* kTutorial = "isTutorial";
inline constexpr const char* kFreemium = "IS_FREEMIUM";
inline constexpr const char* kVideoWatchCount = "KEY_VIDEO_WATCH_COUNT";
inline constexpr const char* kInterstitialPopUpCloseCount = "IntePopUpCloseCount";
inline constexpr const char* kGameDifficulty = "GameDifficultie";
inline constexpr const char* kHighScoreNotify = "KEY_HIGH_SCORE_NOTIFY";
inline constexpr const char* kWatchVideoMove = "WATCH_VIDEO_MOVE";
inline constexpr const char* kWatchVideoAccepted = "WATCH_VIDEO_ACCEPTED";
inline constexpr const char* kTrashUsed = "KEY_TRASH_USED";
inline constexpr const char* kGrenadeUsed = "KEY_GRENADE_USED";
inline constexpr const char* kRateOption1 = "RATE_OPTION_1";
inline constexpr const char* kUnlockedChallengesOld = "UNLOCKED_CH_OLD";
inline constexpr const char* kPopUpOption = "POP_UP_OPTION";
inline constexpr const char* kGiftVideoFirstTime = "gift_video_firstTime";
/// Formats with the challenge number.
inline constexpr const char* kCompletedChallengeFormat = "Completed_Challenge_%d";
inline constexpr const char* kRedeemedChallengeFormat = "Redeemed_Challenge_%d";

// Plain keys.
inline constexpr const char* kCohort = "cohort";
inline constexpr const char* kLastClosedTime = "last_closed_time";
inline constexpr const char* kFirstTimeLaunch = "FIRST_TIME_LAUNCH";
inline constexpr const char* kProgressJson = "PROGRESS_JSON";

// Defaults.
inline constexpr int kDefaultSessionCount = 0;
inline constexpr int kDefaultTheme = 3;
inline constexpr int kDefaultCoins = 500;
inline constexpr int kDefaultPlayerXp = 0;
inline constexpr int kDefaultHighScore = 0;
inline constexpr int kDefaultPopUpOption = 1;
/// "GameDifficultie" has no fixed default: a uniform draw in this range at every start while absent.
inline constexpr int kDifficultyDrawLow = 50;
inline constexpr int kDifficultyDrawHigh = 60;
/// A difficulty is a percentage: one outside 0 … 100 (a damaged store or catalogue) is not used.
inline constexpr int kLeastDifficulty = 0;
inline constexpr int kMostDifficulty = 100;

/// How a key's value is kept.
enum class StoredKind { INT, BOOL, STRING };
/// Which store holds a key.
enum class Store { ENCODED, PLAIN };

/// One row of the table of stored keys.
struct StoredKey {
    const char* name;
    StoredKind kind;
    Store store;
    /// The default of an int or bool key (bools as 1 or 0); unused for strings and random defaults.
    int defaultValue;
    bool isMirrored;
};

/// The keys with a fixed name (the per-challenge keys and the random difficulty are not listed).
inline constexpr std::array<StoredKey, 25> kStoredKeys{{
    {kSessionCount, StoredKind::INT, Store::ENCODED, kDefaultSessionCount, true},
    {kSound, StoredKind::BOOL, Store::ENCODED, 1, true},
    {kMusic, StoredKind::BOOL, Store::ENCODED, 1, true},
    {kPushNotification, StoredKind::BOOL, Store::ENCODED, 1, true},
    {kGameHighScore, StoredKind::INT, Store::ENCODED, kDefaultHighScore, true},
    {kSelectedTheme, StoredKind::INT, Store::ENCODED, kDefaultTheme, false},
    {kCoins, StoredKind::INT, Store::ENCODED, kDefaultCoins, true},
    {kPlayerXp, StoredKind::INT, Store::ENCODED, kDefaultPlayerXp, true},
    {kTutorial, StoredKind::BOOL, Store::ENCODED, 1, true},
    {kFreemium, StoredKind::BOOL, Store::ENCODED, 0, true},
    {kVideoWatchCount, StoredKind::INT, Store::ENCODED, 0, true},
    {kInterstitialPopUpCloseCount, StoredKind::INT, Store::ENCODED, 0, true},
    {kHighScoreNotify, StoredKind::BOOL, Store::ENCODED, 1, false},
    {kWatchVideoMove, StoredKind::INT, Store::ENCODED, 0, true},
    {kWatchVideoAccepted, StoredKind::BOOL, Store::ENCODED, 1, true},
    {kTrashUsed, StoredKind::BOOL, Store::ENCODED, 0, true},
    {kGrenadeUsed, StoredKind::BOOL, Store::ENCODED, 0, true},
    {kRateOption1, StoredKind::BOOL, Store::ENCODED, 0, true},
    {kUnlockedChallengesOld, StoredKind::INT, Store::ENCODED, 0, true},
    {kPopUpOption, StoredKind::INT, Store::ENCODED, kDefaultPopUpOption, true},
    {kGiftVideoFirstTime, StoredKind::BOOL, Store::ENCODED, 0, true},
    {kCohort, StoredKind::INT, Store::PLAIN, 0, false},
    {kLastClosedTime, StoredKind::INT, Store::PLAIN, 0, false},
    {kFirstTimeLaunch, StoredKind::BOOL, Store::PLAIN, 1, false},
    {kProgressJson, StoredKind::STRING, Store::PLAIN, 0, false},
}};

}  // namespace keys
