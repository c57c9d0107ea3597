#pragma once
// What the challenge tests share: a board fixture whose board is the challenge board of a
// catalogue the test writes, on a fresh profile, with its sounds written down; and ways to reach
// its dialogs' buttons and the host's rewarded video.
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "challenges/ChallengeGameScene.h"
#include "eng/ScratchFiles.h"

namespace challenge_test {

/// The challenge board with its sounds written down.
class RecordingChallengeScene : public ChallengeGameScene {
public:
    std::vector<std::string> sounds;

protected:
    void playBoardSound(const std::string& file) override { sounds.push_back(file); }
};

/// A running challenge board on the headless stage, its entrance over.
class ChallengeFixture : public board_test::BoardFixture {
protected:
    /// The "idx" of the challenge the fixture plays unless a test sets `idx`.
    static constexpr int kIdx = 7;

    explicit ChallengeFixture(GAME_THEME theme = GAME_THEME_DARK) : BoardFixture(theme) { usesFreshProfile = true; }
    /// Prepares the catalogue folder; no board runs until startChallenge.
    void SetUp() override;
    void TearDown() override;
    GameScene* createBoard() override;

    /// Writes a catalogue whose challenge `idx` has the JSON members `members` (without braces) and
    /// starts its board.
    void startChallenge(const std::string& members);
    /// Writes `catalogue` as the game's catalogue (the manager reads it again).
    void writeCatalogue(const std::string& catalogue);

    /// Presses the open dialog's button `title`; false when there is none or it is hidden.
    bool press(const std::string& title);
    /// Whether the open dialog's button `title` is there and visible.
    bool isButtonShown(const std::string& title) const;
    /// The host finishes the rewarded video the game asked for (its reward and event follow).
    void finishVideo();
    /// The analytics events sent, by name, in order.
    std::vector<std::string> events() const;
    /// The parameters of the last analytics event `name` since the board was built ("" when there
    /// was none).
    std::string paramsOf(const std::string& name) const;

    /// Fills every cell but `keep` with dice that cannot merge.
    void fillAllBut(std::initializer_list<int> keep) { BoardFixture::fillAllBut(keep); }

    int idx = kIdx;
    RecordingChallengeScene* challenge = nullptr;
    eng::testing::ScratchFolder catalogueFolder{"pip-challenge-catalogue"};
    std::vector<std::string> savedSearchPaths;
};

}  // namespace challenge_test
