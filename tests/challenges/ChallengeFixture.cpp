/*
 * Gives each test a challenge board that runs on a catalogue the test writes itself, plus helpers
 * to press panel buttons, finish a video and read tracked events. The catalogue has to be on disk
 * before the board starts, which is the order startChallenge keeps. ChallengeManager is shared by
 * the whole program, so it is destroyed around each test and after each catalogue write.
 */
#include "ChallengeFixture.h"

#include <filesystem>

#include "app/RLabel.h"
#include "challenges/ChallengeCatalogue.h"
#include "challenges/ChallengeManager.h"
#include "eng/FileUtils.h"
#include "host/HostBridge.h"

namespace challenge_test {

void ChallengeFixture::SetUp() {
    // The catalogue of the test first, the built resources (fonts, sheets' stand-ins) after it;
    // both go again when the test is over, so that other tests of this program see neither.
    savedSearchPaths = eng::FileUtils::getInstance().getSearchPaths();
    eng::FileUtils::getInstance().addSearchPath(catalogueFolder.folder(), true);
    eng::FileUtils::getInstance().addSearchPath(PIP_TEST_RESOURCES_DIR);
    ChallengeManager::destroyInstance();
}

void ChallengeFixture::TearDown() {
    challenge = nullptr;
    BoardFixture::TearDown();
    ChallengeManager::destroyInstance();
    // Restored last, so the base class still tears down with this fixture's folders in place.
    eng::FileUtils::getInstance().setSearchPaths(savedSearchPaths);
}

GameScene* ChallengeFixture::createBoard() {
    challenge = eng::createAutoreleased<RecordingChallengeScene>(idx);
    return challenge;
}

void ChallengeFixture::writeCatalogue(const std::string& catalogue) {
    // The two parts are joined as they are, so the separator must come from one of them.
    const std::string path = catalogueFolder.folder() + challenges::kCatalogueFile;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    eng::testing::writeRaw(path, catalogue);
    ChallengeManager::destroyInstance();
}

void ChallengeFixture::startChallenge(const std::string& members) {
    // With idx 7, the members "moves": 5 give [{"idx": 7, "moves": 5}]; empty members leave out
    // the comma too.
    writeCatalogue(R"([{"idx": )" + std::to_string(idx) + (members.empty() ? "" : ", " + members) + "}]");
    startBoard();
    // Drops the sounds of the start, so that a test sees just those it causes.
    if (challenge) challenge->sounds.clear();
}

bool ChallengeFixture::press(const std::string& title) {
    challenges::ChallengePanel* panel = challenge->getPanel();
    return panel && panel->press(title);
}

bool ChallengeFixture::isButtonShown(const std::string& title) const {
    challenges::ChallengePanel* panel = challenge->getPanel();
    // A missing panel, a missing button and a hidden button all give false.
    eng::Node* button = panel ? panel->getChildByName(title) : nullptr;
    return button && button->isVisible();
}

void ChallengeFixture::finishVideo() {
    handleRewardVideoCompleted("");
    stage->step();
}

std::vector<std::string> ChallengeFixture::events() const {
    std::vector<std::string> names;
    for (const eng::jni::StaticCall& call : host->callsTo("trackEvent"))
        if (!call.arguments.empty()) names.push_back(std::get<std::string>(call.arguments[0]));
    return names;
}

std::string ChallengeFixture::paramsOf(const std::string& name) const {
    // Calls kept from the start come first and a later match overwrites an earlier one, so the
    // latest event of that name wins. The result is empty when none carried parameters.
    std::vector<eng::jni::StaticCall> calls = startCalls;
    for (const eng::jni::StaticCall& call : host->getCalls()) calls.push_back(call);
    std::string params;
    for (const eng::jni::StaticCall& call : calls)
        if (call.methodName == "trackEvent" && call.arguments.size() > 1 &&
            std::get<std::string>(call.arguments[0]) == name)
            params = std::get<std::string>(call.arguments[1]);
    return params;
}

}  // namespace challenge_test
