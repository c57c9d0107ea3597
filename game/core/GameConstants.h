#pragma once
// Names and sizes that every part of the game shares.

/// The design resolution: the full width is kept, the height follows the screen's shape.
inline constexpr float kDesignWidth = 800;
inline constexpr float kDesignHeight = 1280;

/// The folder under the writable folder that holds the score list and the saved game.
inline constexpr const char* kGamesDataFolder = "GamesData/";

/// The engine custom event that carries the game's own events; its user data is the event name.
inline constexpr const char* kCustomEventChannel = "custom_event";

/// Event names on the custom-event channel.
inline constexpr const char* kEventUpdateCoins = "UPDATE_COINS";
inline constexpr const char* kEventInterstitialPopup = "GAME_INTERSTITIAL_POPUP";
inline constexpr const char* kEventBannerShown = "EVENT_BANNER_SHOWN";
inline constexpr const char* kEventBannerHide = "EVENT_BANNER_HIDE";
inline constexpr const char* kEventVideoChallengeExtra = "VIDEO_CH_EXTRA";
inline constexpr const char* kEventVideoGameOver = "VIDEO_GAMEOVER";
inline constexpr const char* kEventVideoGameOverBonus = "VIDEO_GO_BONUS";
inline constexpr const char* kEventVideoLevelUpBonus = "VIDEO_LU_BONUS";

/// The engine custom event (not on the channel) that a free-coins video sends; its user data is a
/// std::string holding the amount.
inline constexpr const char* kEventCoinsCredit = "EVENT_COINS_CREDIT";

/// The click and pick-up sound of every button and dialog.
inline constexpr const char* kClickSound = "sounds/dice-fail.mp3";
