// Coins, experience with its levels, the best score and the list of best scores.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/GameConstants.h"
#include "core/LevelRule.h"
#include "core/RGame.h"
#include "core/RUserDefault.h"
#include "core/StoredKeys.h"
#include "eng/FileUtils.h"
#include "eng/UserDefault.h"

namespace {

constexpr const char* kGamesDataFolder = "GamesData/";
constexpr const char* kScoreFile = "score.plist";
constexpr const char* kCoinsSound = "sounds/coins_earned.mp3";

/// Ranked keys "0" … "10" of a fresh score list.
constexpr int kRankedSlots = 11;
/// The working slot of the game in progress, and the slot of a higher leaderboard score.
constexpr const char* kWorkingSlot = "11";
constexpr const char* kLeaderboardSlot = "12";
/// A stored score list never has more keys than this; more marks a damaged file.
constexpr int kMostScoreSlots = 64;
constexpr float kPercent = 100.0f;

std::vector<int> sortedScores(const eng::ValueMap& report) {
    std::vector<int> scores;
    scores.reserve(report.size());
    for (const auto& entry : report) scores.push_back(entry.second.asInt());
    std::sort(scores.begin(), scores.end(), std::greater<int>());
    return scores;
}

/// Whether `key` is the decimal text of a slot number ("0", "1", … without leading zeros).
bool isSlotKey(const std::string& key) {
    if (key.empty() || key.size() > 2) return false;
    if (key.size() > 1 && key[0] == '0') return false;
    return std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           std::stoi(key) < kMostScoreSlots;
}

/// Whether a stored score list is one the game could have written: slot keys and integer scores.
bool isWellFormedScoreReport(const eng::ValueMap& report) {
    if (report.empty()) return false;
    return std::all_of(report.begin(), report.end(), [](const auto& entry) {
        return isSlotKey(entry.first) && entry.second.getType() == eng::Value::Type::INTEGER;
    });
}

/// The score file's list; empty when the file is absent. A list the game did not write (malformed,
/// or well-formed XML with other contents) is moved aside and counts as absent.
eng::ValueMap readScoreFile(const std::string& path) {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    if (!files.isFileExist(path)) return {};
    eng::ValueMap report = files.getValueMapFromFile(path);
    if (isWellFormedScoreReport(report)) return report;
    files.quarantineFile(path);
    return {};
}

}  // namespace

void RGame::storeCoins() {
    settings->setIntegerForKey(keys::kCoins, coinsCount);
    plainStore->setIntegerForKey(keys::kCoins, coinsCount);
    saveData();
}

void RGame::addCoinsCount(int coins) {
    coinsCount += coins;
    storeCoins();
    sendCustomEvent(kEventUpdateCoins, false);
    playSound(kCoinsSound);
}

void RGame::deductCoinsCount(int coins) {
    coinsCount -= coins;
    storeCoins();
    sendCustomEvent(kEventUpdateCoins, false);
}

void RGame::setPlayerXp(int xp) {
    if (xp > playerXp) {
        playerXp = xp;
        setUserDataIntForKey(keys::kPlayerXp, playerXp);
    }
    applyFreemiumExitRule();
}

void RGame::addPlayerXp(int xp) {
    playerXp += xp;
    setUserDataIntForKey(keys::kPlayerXp, playerXp);
    applyFreemiumExitRule();
}

void RGame::applyFreemiumExitRule() {
    if (getUserDataIntForKey(keys::kVideoWatchCount, 0) <= kFreemiumWatchCountLimit && playerXp > kFreemiumXpLimit &&
        isFreemium)
        setAsNonFreemiumUser();
}

int RGame::getLevelFromXp(int xp) const { return core::levelFromXp(xp, xpUnit); }

int RGame::getCurrentLevel() const { return getLevelFromXp(playerXp); }

int RGame::getCurrentMinXP() const {
    const int level = getCurrentLevel();
    return level == 1 ? 0 : level * (level + 1) * xpUnit;
}

int RGame::getCurrentMaxXP() const {
    if (playerXp / xpUnit < 2) return 2 * 3 * xpUnit;
    const int level = getCurrentLevel();
    return (level + 1) * (level + 2) * xpUnit;
}

float RGame::getLevelProgress(int xp) const {
    const int level = getLevelFromXp(xp);
    const int low = level == 1 ? 0 : level * (level + 1) * xpUnit;
    const int high = (level + 1) * (level + 2) * xpUnit;
    return std::round(static_cast<float>(xp - low) / static_cast<float>(high - low) * kPercent);
}

void RGame::setGameHighScore(int score) {
    gameHighScore = score;
    settings->setIntegerForKey(keys::kGameHighScore, score);
    plainStore->setIntegerForKey(keys::kGameHighScore, score);
    settings->setBoolForKey(keys::kHighScoreNotify, true);
    saveData();
}

std::string RGame::scoreReportPath() const {
    return eng::FileUtils::getInstance().getWritablePath() + kGamesDataFolder + kScoreFile;
}

void RGame::loadScoreReport() {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    const bool hasFolder = files.createDirectory(files.getWritablePath() + kGamesDataFolder);
    const std::string path = scoreReportPath();
    scoreReport = readScoreFile(path);
    if (!scoreReport.empty()) return;
    for (int rank = 0; rank < kRankedSlots; ++rank) scoreReport[std::to_string(rank)] = rank == 0 ? gameHighScore : 0;
    if (hasFolder) files.writeValueMapToFile(scoreReport, path);
}

void RGame::writeScoreReportAsync() {
    eng::FileUtils::getInstance().writeValueMapToFileAsync(scoreReport, scoreReportPath(), {});
}

void RGame::currentScoreReport(int score, bool sort, bool fromLeaderboard) {
    if (scoreReport.empty()) {
        scoreReport = readScoreFile(scoreReportPath());
        if (scoreReport.empty())
            for (int rank = 1; rank < kRankedSlots; ++rank) scoreReport[std::to_string(rank)] = 0;
    }
    scoreReport[fromLeaderboard ? kLeaderboardSlot : kWorkingSlot] = score;
    if (sort) {
        std::vector<int> scores = sortedScores(scoreReport);
        if (!scores.empty() && scores.front() != gameHighScore) scores.front() = gameHighScore;
        for (std::size_t i = 0; i < scores.size(); ++i) scoreReport[std::to_string(i)] = scores[i];
    }
    writeScoreReportAsync();
}

int RGame::getScoreReportAt(int rank) const {
    if (rank == 0) return gameHighScore;
    if (scoreReport.empty() || rank < 0) return 0;
    std::vector<int> scores = sortedScores(scoreReport);
    return static_cast<std::size_t>(rank) < scores.size() ? scores[static_cast<std::size_t>(rank)] : 0;
}
