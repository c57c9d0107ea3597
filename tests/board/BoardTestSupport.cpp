/*
 * Builds, drives and takes down a whole game board for the tests, on a headless stage and with a
 * recording backend as the host. startBoard() loads the pictures, points the game object at a
 * profile folder and seeds the random engine before it builds and runs the scene, so that the
 * scene finds all of this in place. The helpers then work on the running board, by touches that
 * share one finger position or by placing dice directly. Frame cache, host backend and game object
 * are shared by the whole process, so TearDown() clears the first two and leaves a private profile
 * before the next test.
 */
#include "BoardTestSupport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include <unistd.h>

#include "board/ReplayPlayer.h"
#include "board/SavedGameFile.h"
#include "core/ThemeSelector.h"
#include "eng/Director.h"
#include "eng/BackgroundWriter.h"
#include "eng/FileUtils.h"
#include "eng/MainThread.h"
#include "eng/UserDefault.h"
#include "eng/JniHelper.h"
#include "eng/Random.h"
#include "eng/SpriteFrame.h"
#include "eng/Texture2D.h"

namespace board_test {

namespace {

constexpr float kContentScale = 1.35f;
constexpr int kThemeImageCount = 31;

// `name` is borrowed, so its text has to live until `add` returns; the loops below keep their
// strings in a local for that.
struct FramePicture {
    const char* name;
    float x, y, width, height;  // design units within the test texture
};

// A die body is 114 units wide, as the art makes it.
const FramePicture kFrames[] = {
    {"dice.png", 0, 0, 114, 114},       {"glossy_dice.png", 0, 0, 114, 114}, {"dice7.png", 0, 0, 114, 114},
    {"dice7_dark.png", 0, 0, 114, 114}, {"w_7dice_1.png", 0, 0, 114, 114},   {"dots.png", 120, 0, 20, 20},
    {"wood_dot.png", 120, 0, 20, 20},   {"glow.png", 150, 0, 50, 114},       {"blast.png", 0, 120, 120, 120},
};

}  // namespace

void addBoardFrames() {
    eng::Director::getInstance()->setContentScaleFactor(kContentScale);
    eng::Texture2D::setContentScaleFactor(kContentScale);
    // In pixels. The frames furthest to the right end at 200 + 60 = 260 units, and 260 × 1.35 =
    // 351, so 360 holds them all. A larger scale or a frame further out needs a larger side.
    constexpr int kSide = 360;
    std::vector<std::uint8_t> white(kSide * kSide * 4, 255);
    eng::Texture2D* texture = eng::Texture2D::createWithRGBA(white.data(), kSide, kSide);
    auto* cache = eng::SpriteFrameCache::getInstance();
    auto add = [&](const FramePicture& f) {
        const eng::Rect pixels(std::round(f.x * kContentScale), std::round(f.y * kContentScale),
                               std::round(f.width * kContentScale), std::round(f.height * kContentScale));
        cache->addSpriteFrame(eng::SpriteFrame::create(texture, pixels), f.name);
    };
    // The HUD's and the power-ups' pictures: every themed image and the few fixed ones, each a
    // square of 60 units unless the dice above already name it.
    for (const char* fixed : {"top-bar.png", "button_2.png", "hand.png", "dialog_bg.png", "gift.png", "video.png"})
        add({fixed, 200, 120, 60, 60});
    // The result panels' leaderboard icon turns through 47 frames.
    for (int frame = 0; frame < 47; ++frame) {
        // Three digits with leading zeros: frame 7 gives leaderboard_007.png, frame 46 gives
        // leaderboard_046.png.
        const std::string name = "leaderboard_0" + std::string(frame < 10 ? "0" : "") + std::to_string(frame) + ".png";
        add({name.c_str(), 200, 120, 60, 60});
    }
    for (GAME_THEME theme : {GAME_THEME_DARK, GAME_THEME_WHITE, GAME_THEME_WOOD})
        for (int id = 1; id <= kThemeImageCount; ++id) {
            // Ids without a picture in this theme give an empty name and are skipped. A name that
            // an earlier theme has registered keeps its frame.
            const std::string name = ThemeSelector::getImageName(theme, id);
            if (!name.empty() && !cache->getSpriteFrameByName(name)) add({name.c_str(), 200, 120, 60, 60});
        }
    for (const FramePicture& f : kFrames) add(f);
}

void prepareGame(GAME_THEME theme, const std::string& profileFolder) {
    // Made once per process, on the first call. The process id keeps test programs that run side
    // by side apart, and the removal clears what an earlier process with the same id left.
    static const std::string sharedFolder = [] {
        const auto folder = std::filesystem::temp_directory_path() / ("pip-board-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder.string() + "/";
    }();
    // The game's fonts and particle files come from the built resources (the pictures from the
    // small test texture, see addBoardFrames).
    static const bool hasResources = [] {
        eng::FileUtils::getInstance().addSearchPath(PIP_TEST_RESOURCES_DIR);
        return true;
    }();
    (void)hasResources;
    const std::string& folder = profileFolder.empty() ? sharedFolder : profileFolder;
    if (eng::FileUtils::getInstance().getWritablePath() != folder) {
        // Another profile: the game object reads its settings again from the new folder.
        RGame::destroyInstance();
        // Writes under way for the old folder finish, and their completions run, before the paths
        // change; otherwise they could reach into the next profile.
        eng::BackgroundWriter::getInstance().waitUntilIdle();
        eng::MainThread::drainCompletions();
        eng::UserDefault::getInstance().setFilePath("");
        eng::FileUtils::getInstance().setWritablePath(folder);
    }
    // Runs on every call, also when the folder stays the same and the game object is kept.
    // Whatever is not set here, such as the coin balance, then carries over from the test before.
    RGame* game = RGame::getInstance();
    game->setThemeId(theme);
    game->setSEL_ThemeProperty(ThemeSelector::getInstance()->getThemeAt(theme));
    game->setGameDifficulty(45);
    game->setSoundEnabled(true);
}

void RecordingGameScene::scoreDisplayAnimation() {
    shownScores.push_back(getMergeScores());
    GameScene::scoreDisplayAnimation();
}

bool RecordingGameScene::checkGameOverCondition() {
    ++moveChecks;
    return GameScene::checkGameOverCondition();
}

// Takes the flags as they are now: a derived fixture can set them in its constructor, but a test
// body that changes one has to call startBoard() again.
void BoardFixture::SetUp() { startBoard(); }

// An override that makes another kind of scene leaves `scene` null, and with it the sound and move
// records.
GameScene* BoardFixture::createBoard() {
    scene = RecordingGameScene::create();
    return scene;
}

void BoardFixture::startBoard() {
    scene = nullptr;
    board = nullptr;
    // The old stage has to go first: the assignment alone would build the new stage while the old
    // one was still alive.
    stage.reset();
    stage = std::make_unique<eng::HeadlessStage>(frame);
    host = std::make_shared<eng::jni::RecordingJniBackend>();
    eng::jni::JniHelper::setBackend(host);
    addBoardFrames();
    // Made only once per test, so a second startBoard() finds the settings and saves of the first.
    if (usesFreshProfile && !profile) profile = std::make_unique<eng::testing::ScratchFolder>("pip-board-profile");
    prepareGame(theme, !profileFolder.empty() ? profileFolder : profile ? profile->folder() : std::string());
    RGame::getInstance()->setTutorial(startsTutorial);
    // Every board starts fresh unless the test keeps the last board's saved game to restore it.
    if (!keepsSavedGame) ::board::SavedGameFile().remove();
    // Seeded right before the board is built, so random numbers drawn earlier cannot change its
    // dice.
    eng::random::seed(boardSeed);
    board = createBoard();
    // A failure here leaves only startBoard(). Under SetUp() the test body is then skipped, but a
    // test that called startBoard() itself runs on.
    ASSERT_NE(board, nullptr);
    if (onBoardBuilt) onBoardBuilt(board);
    stage->run(board);
    stage->advance(1.5);
    if (scene) {
        scene->sounds.clear();
        scene->moveChecks = 0;
    }
    startCalls = host->getCalls();
    host->clearCalls();
}

void BoardFixture::TearDown() {
    scene = nullptr;
    board = nullptr;
    stage.reset();
    // The game has to leave the private folder before `profile` is released: the object goes, its
    // writes finish, and prepareGame() builds a new one on the shared folder. The recording host
    // stays in place until that is done.
    if (profile || !profileFolder.empty()) {
        RGame::destroyInstance();
        eng::BackgroundWriter::getInstance().waitUntilIdle();
        eng::MainThread::drainCompletions();
        eng::UserDefault::getInstance().setFilePath("");
        prepareGame(theme, "");
        profile.reset();
    }
    eng::jni::JniHelper::setBackend(nullptr);
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
}

void BoardFixture::setTray(int box, DICE_TYPE type, DICE_LEVEL level) {
    DiceElement* dice = board->getTrayDice(box);
    dice->setDiceType(type);
    dice->setDiceLevel(level);
    // A fresh face has its dots at scale 0, so without this the die would look blank.
    dice->showAllDots(false);
}

void BoardFixture::put(int cellIndex, DICE_LEVEL level, DICE_TYPE type) {
    ASSERT_NE(board->putDiceOnCell(cellIndex, type, level), nullptr) << cellIndex;
}

eng::Vec2 BoardFixture::cellInWorld(int cellIndex) const {
    return board->getGridLayer()->convertToWorldSpace(cell(cellIndex).midPoint);
}

void BoardFixture::pickUp(int box) {
    DiceElement* dice = board->getTrayDice(box);
    finger = board->getBoardLayer()->convertToWorldSpace(dice->getPosition());
    stage->touchDown(finger);
    stage->advance(0.25);
}

// Works from where the die is now, so the gap between finger and die does not matter. The division
// allows for a held die that travels 1.01 units per unit of finger: for a target 202 units away
// the finger moves 200.
void BoardFixture::moveHeldTo(const eng::Vec2& world) {
    DiceElement* held = board->getHeldDice();
    ASSERT_NE(held, nullptr);
    const eng::Vec2 at = board->getBoardLayer()->convertToWorldSpace(held->getPosition());
    finger = finger + (world - at) / 1.01f;
    stage->touchMove(finger);
}

// Does not advance the stage after letting go; the caller does that to let the drop and its merges
// play out.
void BoardFixture::dropOn(int box, int cellIndex) {
    pickUp(box);
    moveHeldTo(cellInWorld(cellIndex));
    stage->touchUp(finger);
}

bool BoardFixture::played(const std::string& file) const {
    return std::find(scene->sounds.begin(), scene->sounds.end(), file) != scene->sounds.end();
}

// The preview is a DiceElement in the same node, so the cast alone would let it through.
std::vector<DiceElement*> BoardFixture::standingDice() const {
    std::vector<DiceElement*> dice;
    for (eng::Node* child : board->getGridLayer()->getChildren()) {
        auto* die = dynamic_cast<DiceElement*>(child);
        if (die && die != board->getPreviewDice()) dice.push_back(die);
    }
    return dice;
}

// Goes from the records to the dice. To find a die that no record names, compare with
// standingDice().
void BoardFixture::expectRecordsAgreeWithDice() const {
    std::set<const DiceElement*> referenced;
    for (const auto& [index, record] : board->getGridCells()) {
        SCOPED_TRACE("cell " + std::to_string(index));
        EXPECT_EQ(record.tag, index);
        EXPECT_EQ(record.isAllocated, record.dice != nullptr);
        if (!record.dice) {
            EXPECT_EQ(record.diceLevel, DICE_LEVEL_NONE);
            continue;
        }
        EXPECT_TRUE(referenced.insert(record.dice).second) << "a die stands on two cells";
        EXPECT_EQ(record.dice->getParent(), board->getGridLayer());
        EXPECT_EQ(record.dice->getTag(), index);
        EXPECT_EQ(record.dice->getDiceType(), record.diceType);
        EXPECT_EQ(record.dice->getDiceLevel(), record.diceLevel);
    }
}

}  // namespace board_test

namespace board_test {

// Empties the balance, then adds: from 130 coins, setCoins(50) deducts 130 and adds 50. Zero or
// less leaves it empty.
void BoardFixture::setCoins(int coins) {
    RGame* game = RGame::getInstance();
    game->deductCoinsCount(game->getCoinsCount());
    if (coins > 0) game->addCoinsCount(coins);
}

void BoardFixture::skipToALongLevel() { board::ReplayPlayer::skipToALongLevel(); }

void BoardFixture::fillAllBut(std::initializer_list<int> emptyCells) {
    for (int index = 0; index < board::kCellCount; ++index) {
        if (std::find(emptyCells.begin(), emptyCells.end(), index) != emptyCells.end()) continue;
        if (cell(index).isAllocated) continue;
        // A checkerboard of ones and twos of two kinds: no three equal dice touch.
        const int column = index % board::kGridColumns, row = index / board::kGridColumns;
        // Cells that share a side differ in column + row by one, so a one always has twos beside
        // it. With six columns, cell 0 is a coloured one, cell 1 a coloured two, cell 6 a plain
        // two and cell 7 a plain one. Dice the test placed earlier stay and are not part of this
        // pattern.
        const bool isDark = (column + row) % 2 == 0;
        put(index, isDark ? DICE_LEVEL_ONE : DICE_LEVEL_TWO, row % 2 == 0 ? DICE_TYPE_COLORED : DICE_TYPE_PLAIN);
    }
}


// Reads the file without waiting for the background writer, so a change still queued is not in the
// result.
eng::ValueMap BoardFixture::storedOnDisk() {
    return eng::FileUtils::getInstance().getValueMapFromFile(eng::UserDefault::getInstance().getFilePath());
}

}  // namespace board_test
