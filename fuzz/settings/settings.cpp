// The encoded settings store as the game reads it at start: "UserDefault.xml" (a real file is the
// input), its scrambled Base64 keys and values decoded, every typed read of the game object's
// start-up, and the level and score arithmetic over what was read.
//
// The values that matter sit encoded in the file, where a mutation rarely keeps them decodable. So
// every entry under a plain key (the plain mirrors such as "session_count" are in every real file)
// is also stored encoded under that key before the game object starts: the fuzzer reaches each
// typed read through text it can mutate directly.
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "core/DiceTypes.h"
#include "core/RGame.h"
#include "core/RUserDefault.h"
#include "eng/AudioEngine.h"
#include "eng/BackgroundWriter.h"
#include "eng/FileUtils.h"
#include "eng/HeadlessStage.h"
#include "eng/MainThread.h"
#include "eng/Plist.h"
#include "eng/Ref.h"
#include "eng/UserDefault.h"

namespace {

constexpr const char* kStoreName = "UserDefault.xml";
constexpr int kRanksAsked = 14;

std::string storePath() { return fuzz::scratchFolder() + kStoreName; }

// The value as the text a setting is stored as.
std::optional<std::string> settingText(const eng::Value& value) {
    switch (value.getType()) {
        case eng::Value::Type::STRING:
        case eng::Value::Type::INTEGER:
        case eng::Value::Type::FLOAT:
        case eng::Value::Type::DOUBLE: return value.asString();
        case eng::Value::Type::BOOLEAN: return std::string(value.asBool() ? "1" : "0");
        default: return std::nullopt;
    }
}

// Removes the store's file and what became of it (copies moved aside, temporaries) after an input.
void removeStoreFiles() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::scratchFolder(), error))
        if (entry.path().filename().string().rfind(kStoreName, 0) == 0) std::filesystem::remove(entry.path(), error);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::AudioEngine::setSilentPreferred(true);
    eng::FileUtils::getInstance().setWritablePath(fuzz::scratchFolder());
    static eng::HeadlessStage stage;  // the director, its scheduler and its event dispatcher
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    std::ofstream(storePath(), std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
    eng::UserDefault& plain = eng::UserDefault::getInstance();
    plain.setFilePath(storePath());

    RUserDefault* settings = RUserDefault::getInstance();
    if (const std::optional<eng::ValueMap> stored = eng::plist::parseDictionary(text)) {
        for (const auto& [key, value] : *stored) {
            // Every stored entry through the decoder, whatever it holds.
            const std::string decodedKey = settings->getDecodedText(key);
            settings->getIntegerForKey(decodedKey, 0);
            settings->getBoolForKey(decodedKey, false);
            settings->getFloatForKey(decodedKey, 0);
            settings->getStringForKey(decodedKey, "");
            if (const std::optional<std::string> asText = settingText(value); asText && decodedKey.empty())
                settings->setStringForKey(key, *asText);
        }
    }

    RGame* game = RGame::getInstance();
    game->getLevelProgress(game->getPlayerXp());
    game->getCurrentMinXP();
    game->getCurrentMaxXP();
    if (game->getCurrentMinXP() > game->getCurrentMaxXP()) fuzz::fail();
    for (int rank = 0; rank < kRanksAsked; ++rank) game->getScoreReportAt(rank);
    if (game->getScoreReportAt(0) != game->getGameHighScore()) fuzz::fail();
    game->getDiceColor(DICE_TYPE_COLORED, DICE_LEVEL_SEVEN);
    game->getScreenHeightType();
    game->addCoinsCount(game->getCoinsCount());
    game->addPlayerXp(game->getPlayerXp());
    RGame::destroyInstance();

    eng::BackgroundWriter::getInstance().waitUntilIdle();
    eng::MainThread::drainCompletions();
    eng::AutoreleasePool::getInstance().drain();
    plain.setFilePath("");
    removeStoreFiles();
    return 0;
}
