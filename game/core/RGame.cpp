/*
 * Builds the game object from two stores and keeps the live copies of the settings that the rest
 * of the game reads. Setters change the live field first, then the settings store, and ask for a
 * delayed flush that gathers several changes into one write; saveDataNow cuts that wait short.
 * Timers for the flush and for deferred events are registered on the object itself, so its
 * destructor can remove them. Die rules and colours are passed on to the plain functions in the
 * dice namespace.
 */
#include "core/RGame.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>

#include "core/DiceColors.h"
#include "core/DiceRules.h"
#include "core/GameConstants.h"
#include "core/RUserDefault.h"
#include "core/Saturating.h"
#include "core/StoredKeys.h"
#include "core/ThemeSelector.h"
#include "eng/AudioEngine.h"
#include "eng/Director.h"
#include "eng/Random.h"
#include "eng/UserDefault.h"

namespace {

constexpr const char* kSaveKey = "save_data";
constexpr float kMusicVolume = 0.15f;
constexpr int kCohortCount = 5;
constexpr int kDecimalCapacity = 32;

// Screen shapes: the height over the width of the visible area, above which each type begins.
constexpr float kShapeType5Above = 1.95f;
// The thresholds are tested from the tallest down with a strict comparison, so a ratio of exactly
// 1.65 is still type 3.
constexpr float kShapeType4Above = 1.65f;
constexpr float kShapeType3Above = 1.55f;
constexpr float kShapeType2Above = 1.45f;

RGame*& singleton() {
    static RGame* instance = nullptr;
    return instance;
}

// The clock is kept outside the game object, so a replacement can be set before the object exists
// and survives destroyInstance().
std::function<long long()>& wallClock() {
    static std::function<long long()> clock;
    return clock;
}

std::string decimalText(double value) {
    char text[kDecimalCapacity];
    // %g keeps six significant digits, so 1234567.0 is written as 1.23457e+06.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

RGame* RGame::getInstance() {
    // The pointer is set only once the constructor has returned, so nothing the constructor calls
    // may use getInstance(): it would start building a second object.
    if (!singleton()) singleton() = new RGame();
    return singleton();
}

void RGame::destroyInstance() {
    delete singleton();
    singleton() = nullptr;
}

bool RGame::hasInstance() { return singleton() != nullptr; }

void RGame::setWallClock(std::function<long long()> clock) { wallClock() = std::move(clock); }

// The scheduler and dispatcher are taken from director, so director must stay declared before them
// in the class: members are initialised in declaration order.
RGame::RGame()
    : plainStore(&eng::UserDefault::getInstance()),
      settings(RUserDefault::getInstance()),
      director(eng::Director::getInstance()),
      scheduler(director->getScheduler()),
      dispatcher(director->getEventDispatcher()) {
    cohort = plainStore->getIntegerForKey(keys::kCohort, 0);
    // 0 means that no cohort has been drawn yet. The draw, 1 to 5, is flushed at once, so that the
    // player keeps the same cohort on later starts.
    if (cohort == 0) {
        cohort = eng::random::uniformInt(1, kCohortCount);
        plainStore->setIntegerForKey(keys::kCohort, cohort);
        plainStore->flush();
    }

    const int sessionCount = settings->getIntegerForKey(keys::kSessionCount, keys::kDefaultSessionCount);
    soundEnabled = settings->getBoolForKey(keys::kSound, true);
    musicEnabled = settings->getBoolForKey(keys::kMusic, true);
    pushEnabled = settings->getBoolForKey(keys::kPushNotification, true);
    gameHighScore = settings->getIntegerForKey(keys::kGameHighScore, keys::kDefaultHighScore);
    settings->setIntegerForKey(keys::kSessionCount, saturatingAdd(sessionCount, 1));
    plainStore->setIntegerForKey(keys::kSessionCount, saturatingAdd(sessionCount, 1));

    themeId = static_cast<GAME_THEME>(settings->getIntegerForKey(keys::kSelectedTheme, keys::kDefaultTheme));
    coinsCount = settings->getIntegerForKey(keys::kCoins, keys::kDefaultCoins);
    playerXp = settings->getIntegerForKey(keys::kPlayerXp, keys::kDefaultPlayerXp);
    tutorial = settings->getBoolForKey(keys::kTutorial, true);
    isFreemium = settings->getBoolForKey(keys::kFreemium, false);

    // Both tests come after the stored flag is read, so they can override a stored false. 100
    // points still qualify and 101 do not; 10 watched videos qualify and 9 do not.
    if (playerXp <= kFreemiumXpLimit) setAsFreemiumUser();
    if (settings->getIntegerForKey(keys::kVideoWatchCount, 0) > kFreemiumWatchCountLimit) setAsFreemiumUser();

    interstitialPopUpClose = settings->getIntegerForKey(keys::kInterstitialPopUpCloseCount, 0);

    const int drawnDifficulty = eng::random::uniformInt(keys::kDifficultyDrawLow, keys::kDifficultyDrawHigh);
    gameDifficulty = settings->getIntegerForKey(keys::kGameDifficulty, drawnDifficulty);
    // The same draw serves as the default for a missing value and as the replacement for a stored
    // one out of range. It is not written back here; setGameDifficulty does the storing.
    if (gameDifficulty < keys::kLeastDifficulty || gameDifficulty > keys::kMostDifficulty) gameDifficulty = drawnDifficulty;

    loadScoreReport();

    saveData();
    sessionAdTimerStart();
}

// The scheduled callbacks capture this, so they must be gone before the object is.
RGame::~RGame() { scheduler->unscheduleAllForTarget(this); }

void RGame::saveData() {
    // Later changes join the waiting flush without restarting the delay: changes at 0 s and 4 s
    // are both written at 5 s.
    if (saveScheduled) return;
    saveScheduled = true;
    scheduler->schedule(
        [this](float) {
            settings->flush();
            saveScheduled = false;
        },
        this, kSaveDelay, 0, 0, false, kSaveKey);
}

void RGame::saveDataNow() {
    if (saveScheduled) scheduler->unschedule(kSaveKey, this);
    // The flag must be cleared along with the timer, or saveData would return early from then on
    // and schedule no further flush.
    saveScheduled = false;
    settings->flush();
}

void RGame::dispatchOnChannel(const std::string& name) {
    std::string copy = name;
    // The event points at a local string that ends with this function, so a listener that needs
    // the name later must copy it.
    eng::EventCustom event(kCustomEventChannel, &copy);
    dispatcher->dispatchCustomEvent(&event);
}

void RGame::sendCustomEvent(const std::string& name, bool immediate) {
    if (immediate) {
        dispatchOnChannel(name);
        return;
    }
    // Each deferred event keeps its own timer, so one sent while another waits is delivered too.
    std::string key = kCustomEventChannel;
    // The first waiting event uses the bare channel name as its key; a second sent meanwhile gets
    // "custom_event#1".
    if (scheduler->isScheduled(key, this)) key += "#" + std::to_string(++deferredEventSerial);
    // The name is captured by value because the caller's string may be gone when the timer fires.
    scheduler->schedule([this, name](float) { dispatchOnChannel(name); }, this, kCustomEventDelay, 0, 0, false, key);
}

void RGame::setSoundEnabled(bool value) {
    soundEnabled = value;
    setUserDataBoolForKey(keys::kSound, value);
}

void RGame::setMusicEnabled(bool value) {
    musicEnabled = value;
    setUserDataBoolForKey(keys::kMusic, value);
}

void RGame::setPushEnabled(bool value) {
    pushEnabled = value;
    setUserDataBoolForKey(keys::kPushNotification, value);
}

void RGame::playSound(const std::string& file) {
    if (soundEnabled) eng::AudioEngine::play2d(file, false, 1.0f);
}

void RGame::playMusic(const char* file) {
    if (!musicEnabled || !file) return;
    // The id is kept because setVolume and stopMusic address the playing track by it.
    musicAudioId = eng::AudioEngine::play2d(file, true, 1.0f);
    eng::AudioEngine::setVolume(musicAudioId, kMusicVolume);
}

void RGame::stopMusic() {
    eng::AudioEngine::stop(musicAudioId);
    musicAudioId = eng::AudioEngine::kInvalidId;
}

int RGame::getUserDataIntForKey(const char* key, int defaultValue) {
    return settings->getIntegerForKey(key, defaultValue);
}

bool RGame::getUserDataBoolForKey(const char* key, bool defaultValue) {
    return settings->getBoolForKey(key, defaultValue);
}

// The plain mirror matters to readers of that store: getTimeDifferenceInSecWithkey looks there and
// not in the settings store.
void RGame::setUserDataIntForKey(const char* key, int value) {
    settings->setIntegerForKey(key, value);
    plainStore->setIntegerForKey(key, value);
    saveData();
}

void RGame::setUserDataBoolForKey(const char* key, bool value) {
    settings->setBoolForKey(key, value);
    plainStore->setBoolForKey(key, value);
    saveData();
}

void RGame::completeTutorial() {
    tutorial = false;
    setUserDataBoolForKey(keys::kTutorial, false);
    // Replaces the delayed flush that the setter has just asked for, so a crash within the next 5
    // s does not bring the tutorial back.
    saveDataNow();
}

void RGame::setGameDifficulty(int value) {
    gameDifficulty = value;
    settings->setIntegerForKey(keys::kGameDifficulty, value);
    saveData();
}

void RGame::updateThemeId(GAME_THEME) {
    // The step starts from the current theme; wood and any unknown stored id both lead to dark.
    GAME_THEME next = themeId == GAME_THEME_DARK    ? GAME_THEME_WHITE
                      : themeId == GAME_THEME_WHITE ? GAME_THEME_WOOD
                                                    : GAME_THEME_DARK;
    themeId = next;
    settings->setIntegerForKey(keys::kSelectedTheme, next);
    saveData();
    // getDiceColor reads this cached property and not themeId, so the two must change together.
    selThemeProperty = ThemeSelector::getInstance()->getThemeAt(next);
}

int RGame::getScreenHeightType() const {
    const eng::Size visible = director->getVisibleSize();
    // Avoids a division by zero. For scale, the 800 by 1280 design size has a ratio of 1.6 and is
    // type 3.
    if (visible.width <= 0) return 1;
    const float ratio = visible.height / visible.width;
    if (ratio > kShapeType5Above) return 5;
    if (ratio > kShapeType4Above) return 4;
    if (ratio > kShapeType3Above) return 3;
    if (ratio > kShapeType2Above) return 2;
    return 1;
}

int RGame::getTimeInSec() const {
    const long long now = wallClock() ? wallClock()() : static_cast<long long>(std::time(nullptr));
    return static_cast<int>(now);
}

int RGame::getTimeDifferenceInSecWithkey(const std::string& key) const {
    const int stored = plainStore->getIntegerForKey(key, 0);
    // 0 is what the store returns for a missing key, so it cannot serve as a real time.
    if (stored == 0) return -1;
    // A strange stored time (far in the past or the future) must not overflow the difference.
    const long long difference = static_cast<long long>(getTimeInSec()) - stored;
    return static_cast<int>(std::clamp<long long>(difference, INT_MIN, INT_MAX));
}

std::string RGame::valueMapToJSONString(const eng::ValueMap& map) const {
    std::string json = "{";
    bool isFirst = true;
    for (const auto& [key, value] : map) {
        // The comma goes before every entry but the first, so none trails and an empty map gives
        // "{}".
        if (!isFirst) json += ",";
        isFirst = false;
        json += "\"" + key + "\": ";
        switch (value.getType()) {
            case eng::Value::Type::STRING: json += "\"" + value.asString() + "\""; break;
            case eng::Value::Type::INTEGER: json += std::to_string(value.asInt()); break;
            case eng::Value::Type::FLOAT:
            case eng::Value::Type::DOUBLE: json += decimalText(value.asDouble()); break;
            case eng::Value::Type::BOOLEAN: json += value.asBool() ? "true" : "false"; break;
            default: break;
        }
    }
    return json + "}";
}

DICE_LEVEL RGame::getNextLevel(DICE_LEVEL level) { return dice::getNextLevel(level); }

DICE_TYPE RGame::getDiceTypeFromNo(int number) { return dice::getDiceTypeFromNo(number); }

DICE_LEVEL RGame::getDiceLevelFromNo(int number) { return dice::getDiceLevelFromNo(number); }

eng::Color3B RGame::getDiceColor(DICE_TYPE type, DICE_LEVEL level) const {
    return dice::getDiceColor(getSEL_ThemeProperty(), type, level);
}
