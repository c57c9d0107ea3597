// Coins, experience with its levels, the best score and the list of best scores.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/GameConstants.h"
#include "core/LevelRule.h"
#include "core/RGame.h"
#include "core/RUserDefault.h"
#include "core/Saturating.h"
#include "core/StoredKeys.h"
#include "eng/FileUtils.h"
#include "eng/UserDefault.h"

namespace {

constexpr const char* kScoreFile = "score.plist";
constexpr const char* kCoinsSound = "sounds/coins_earned.mp3";

/// Ranked keys "0" … "10" of a fresh score list.
constexpr int kRankedSlots = 11;
/// The working slot of the game in progress, and the slot of a higher leaderboard score.
constexpr const char* kWorkingSlot = "11";
constexpr const char* kLeaderboardSlot = "12";
/// Slot keys are below this; a larger key is not one the game wrote.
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

/// Whether an entry of a stored score list is one the game could have written: a slot key and
/// an integer score.
bool isScoreEntry(const std::string& key, const eng::Value& value) {
    return isSlotKey(key) && value.getType() == eng::Value::Type::INTEGER;
}

/// The score file's list; empty when the file is absent. A file that is not a list at all
/// (malformed, or well-formed XML with other contents) is moved aside and counts as absent. A list
/// with a few entries the game cannot use keeps its other ranks: the file as it was is moved aside
/// and the kept ranks are written in its place.
eng::ValueMap readScoreFile(const std::string& path) {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    // A malformed file, or a pipe or a link to nothing in its place, is moved aside here.
    const eng::ValueMap stored = files.getValueMapFromFile(path);
    eng::ValueMap report;
    for (const auto& [key, value] : stored)
        if (isScoreEntry(key, value)) report.emplace(key, value);
    const std::size_t dropped = stored.size() - report.size();
    if (dropped == 0 && !report.empty()) return report;
    if (!files.isFileExist(path)) return {};
    const std::string aside = files.quarantineFile(path);
    if (report.empty()) return {};
    for (int rank = 0; rank < kRankedSlots; ++rank) report.emplace(std::to_string(rank), 0);
    std::fprintf(stderr, "score list: dropped %zu %s of \"%s\" that %s not a rank with a whole score, kept %zu; "
                 "the file as it was is \"%s\"\n",
                 dropped, dropped == 1 ? "entry" : "entries", path.c_str(), dropped == 1 ? "is" : "are",
                 stored.size() - dropped, aside.c_str());
    files.writeValueMapToFile(report, path);
    return report;
}

}  // namespace

void RGame::storeCoins() {
    settings->setIntegerForKey(keys::kCoins, coinsCount);
    plainStore->setIntegerForKey(keys::kCoins, coinsCount);
    saveDataNow();
}

void RGame::addCoinsCount(int coins) {
    coinsCount = saturatingAdd(coinsCount, coins);
    storeCoins();
    sendCustomEvent(kEventUpdateCoins, false);
    playSound(kCoinsSound);
}

void RGame::deductCoinsCount(int coins) {
    coinsCount = saturatingSubtract(coinsCount, coins);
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
    playerXp = saturatingAdd(playerXp, xp);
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

long long RGame::levelStartXp(int level) const {
    return level <= 1 ? 0 : static_cast<long long>(level) * (level + 1) * xpUnit;
}

int RGame::getCurrentMinXP() const { return saturatingInt(levelStartXp(getCurrentLevel())); }

int RGame::getCurrentMaxXP() const {
    if (playerXp / xpUnit < 2) return 2 * 3 * xpUnit;
    // The end of the highest levels lies past int's range; it is reported as the range's end.
    return saturatingInt(levelStartXp(getCurrentLevel() + 1));
}

float RGame::getLevelProgress(int xp) const {
    const int level = getLevelFromXp(xp);
    const long long low = levelStartXp(level);
    const long long high = static_cast<long long>(level + 1) * (level + 2) * xpUnit;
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
    // Writes killed before their rename leave temporary files that nothing else would remove.
    files.removeStaleTemporariesIn(files.getWritablePath() + kGamesDataFolder);
    const std::string path = scoreReportPath();
    scoreReport = readScoreFile(path);
    if (!scoreReport.empty()) {
        // The best score is kept in the settings and in the list; when the settings were lost the
        // list still knows it, and the larger of the two is the player's.
        const std::vector<int> scores = sortedScores(scoreReport);
        if (scores.front() > gameHighScore) {
            gameHighScore = scores.front();
            settings->setIntegerForKey(keys::kGameHighScore, gameHighScore);
            plainStore->setIntegerForKey(keys::kGameHighScore, gameHighScore);
        }
        return;
    }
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

void RGame::reopenScoreReport(int score) {
    if (scoreReport.empty()) return;
    std::vector<int> ranked;
    for (const auto& [key, value] : scoreReport)
        if (key != kWorkingSlot) ranked.push_back(value.asInt());
    auto entry = std::find(ranked.begin(), ranked.end(), score);
    if (entry == ranked.end()) return;
    *entry = 0;
    std::sort(ranked.begin(), ranked.end(), std::greater<int>());
    // The ranks keep their keys in order around the working slot, which holds the game again.
    std::size_t next = 0;
    for (int slot = 0; next < ranked.size(); ++slot) {
        const std::string key = std::to_string(slot);
        if (key == kWorkingSlot) continue;
        scoreReport[key] = ranked[next++];
    }
    scoreReport[kWorkingSlot] = score;
    writeScoreReportAsync();
}

int RGame::getScoreReportAt(int rank) const {
    if (rank == 0) return gameHighScore;
    if (scoreReport.empty() || rank < 0) return 0;
    std::vector<int> scores = sortedScores(scoreReport);
    return static_cast<std::size_t>(rank) < scores.size() ? scores[static_cast<std::size_t>(rank)] : 0;
}
