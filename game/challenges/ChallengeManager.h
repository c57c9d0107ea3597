#pragma once
// The challenge catalogue of the game: read once from "json/challenges.json", unlocked by the
// player's level counted from the start of the file, and the set of challenges still to be played
// or claimed, with their completed and redeemed flags.
#include <vector>

#include "eng/Value.h"

/// The game-wide keeper of the challenges.
class ChallengeManager {
public:
    /// The manager, made (and the catalogue read) on the first call.
    static ChallengeManager* getInstance();
    /// Deletes the manager; the next getInstance() reads the catalogue again.
    static void destroyInstance();

    ChallengeManager(const ChallengeManager&) = delete;
    ChallengeManager& operator=(const ChallengeManager&) = delete;
    virtual ~ChallengeManager();
    /// How many challenges, from the start of the file, the player's level has unlocked.
    virtual int getTotalUnlockedChallenges() const { return totalUnlockedChallenges; }
    virtual void setTotalUnlockedChallenges(int count) { totalUnlockedChallenges = count; }

    /// Reads the catalogue; false (nothing else changed) when it is missing, empty or malformed.
    bool loadJson();
    /// Recomputes the unlocked count and the active set from the level and the redeemed flags.
    void loadActiveChallenges();
    /// The record of the challenge at `index` in file order; empty past the end, for an element
    /// that is not an object, and while the catalogue is not loaded.
    eng::ValueMap getItemAt(int index) const;
    /// The number of challenges in the catalogue; 0 while it is not loaded.
    int getTotalChallengesCount() const;
    /// The unlocked challenges whose reward is not claimed, by "idx" ascending (a copy).
    eng::ValueMapIntKey getActiveChallenges() const { return activeChallenges; }
    int getActiveChallengesCount() const { return static_cast<int>(activeChallenges.size()); }
    /// Whether the catalogue's last load succeeded.
    bool isLoaded() const { return loaded; }

    bool isChallengeCompleted(int idx) const;
    /// Marks challenge `idx` as played to its goal (its reward can be claimed).
    void setCompletedChallengeAt(int idx);
    bool isChallengeRedeemed(int idx) const;
    /// Marks the reward of challenge `idx` as claimed; it leaves the active set at once.
    void setRedeemChallengeAt(int idx);

    /// The unlocked count before the first computation.
    static constexpr int kInitialUnlocked = 5;
    /// Every five levels unlock ten more challenges, starting with ten.
    static constexpr int kLevelsPerStep = 5;
    static constexpr int kChallengesPerStep = 10;

    /// How many of `total` challenges a player of `level` has unlocked.
    static int unlockedCountFor(int level, int total);

private:
    ChallengeManager() = default;

    std::vector<eng::ValueMap> records;
    bool loaded = false;
    int totalUnlockedChallenges = kInitialUnlocked;
    eng::ValueMapIntKey activeChallenges;
};
