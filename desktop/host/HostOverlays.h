#pragma once
// The pictures the desktop host simulator puts over the game: the rewarded video, the full-screen
// ad, the leaderboard, an opened web page and the banner strip. They only draw; the simulator handles their touches
// and keys and counts their time, so a scene change under them (which cleans up the old scene's
// nodes) cannot stop them.
#include <string>
#include <vector>

#include "eng/Node.h"

namespace desktop {

/// What the countdown line of the video and the ad says; %d is the whole seconds left.
inline constexpr const char* kVideoCountdownFormat = "reward in %d s";
inline constexpr const char* kAdCountdownFormat = "closes in %d s";

/// A full-screen "video" with a countdown line and a skip button named "hostSkipButton".
eng::Node* createVideoOverlay();
/// A full-screen "ad" with a countdown line.
eng::Node* createAdOverlay();
/// The best scores, best first.
eng::Node* createLeaderboardOverlay(const std::vector<int>& scores);
/// The page the phone would open for `url` (a store, rating, support or social page): its address.
eng::Node* createPageOverlay(const std::string& url);
/// A strip `height` design units high across the bottom of the screen.
eng::Node* createBannerStrip(float height);
/// Shows `secondsLeft` (rounded up) in the countdown line of `overlay`.
void showCountdown(eng::Node* overlay, const char* format, double secondsLeft);

}  // namespace desktop
