#pragma once
// What the pending rewarded video was asked for; its completion grants the matching reward.

/// The reason for the rewarded video the host is showing.
enum VIDEO_OPTIONS : int {
    /// 250 coins; also the reward of any value outside 2 to 5.
    VIDEO_OPTION_FREE_COINS = 1,
    /// One more go at a failed challenge.
    VIDEO_OPTION_CHALLENGE_EXTRA = 2,
    /// Keep playing after the board filled up.
    VIDEO_OPTION_KEEP_PLAYING = 3,
    /// The bonus after a game over: 400 coins.
    VIDEO_OPTION_GAME_OVER_BONUS = 4,
    /// The bonus of the level-up screen.
    VIDEO_OPTION_LEVEL_UP_BONUS = 5,
};
