// The game in a web page: the desktop's game and host simulator, run by the browser's frames in
// the page's canvas, with the saved files kept in the browser.
//
// Arguments (the page passes its address's query): --size WxH (the frame in pixels),
// --seed N (all randomness), --host OPTION (a host simulator option, as on the desktop),
// --board 1 (straight onto the board, without the loading screen, as the desktop's --board).
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HostSimulator.h"
#include "app/GameApplication.h"
#include "app/Screens.h"
#include "app/SplashScene.h"
#include "board/GameScene.h"
#include "core/RGame.h"
#include "eng/BrowserRun.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/JniHelper.h"
#include "eng/Random.h"
#include "eng/Widget.h"
#include "ui/HomeScene.h"

namespace {

// Where the page's packed resources appear in the program's file system.
constexpr const char* kResourcesFolder = "/resources";
constexpr const char* kWritableFolder = "/data";

std::unique_ptr<eng::Application> application;
std::vector<std::string> hostOptions;
bool startsOnBoard = false;

// --- The game's state for the page ------------------------------------------------------------
// Positions are in frame pixels from the top left, as the canvas shows them.

void writePoint(std::ostringstream& out, const eng::Vec2& world) {
    const eng::Director* director = eng::Director::getInstance();
    const float scale = director->getFrameScale();
    out << "{\"x\":" << world.x * scale << ",\"y\":" << director->getFrameSize().height - world.y * scale << "}";
}

bool isShown(const eng::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

void collectButtons(const eng::Node* node, std::vector<const eng::Widget*>& out) {
    if (!node->isVisible()) return;
    if (const auto* widget = dynamic_cast<const eng::Widget*>(node);
        widget && (widget->getTag() > 0 || !widget->getName().empty()) && widget->isEnabled() &&
        widget->getDisplayedOpacity() > 0)
        out.push_back(widget);
    for (const eng::Node* child : node->getChildren()) collectButtons(child, out);
}

template <typename T>
T* findNode(eng::Node* node) {
    if (!node) return nullptr;
    if (auto* found = dynamic_cast<T*>(node)) return found;
    for (eng::Node* child : node->getChildren())
        if (T* found = findNode<T>(child)) return found;
    return nullptr;
}

void writeBoard(std::ostringstream& out, const GameScene& board) {
    out << ",\"tutorial\":" << (board.getIsTutorialGame() ? "true" : "false")
        << ",\"tutorialStep\":" << board.getTutorialStep() << ",\"tutorialTarget\":" << board.getTutorialTargetCell()
        << ",\"score\":" << board.getCurrentScore()
        << ",\"resultPanel\":" << (board.getIsResultPanelShown() ? "true" : "false") << ",\"cells\":[";
    bool first = true;
    for (const auto& [index, cell] : board.getGridCells()) {
        out << (first ? "" : ",") << "{\"level\":" << (cell.isAllocated ? static_cast<int>(cell.diceLevel) : 0)
            << ",\"type\":" << (cell.isAllocated ? static_cast<int>(cell.diceType) : 0) << ",\"at\":";
        writePoint(out, board.getGridLayer()->convertToWorldSpace(cell.midPoint));
        out << "}";
        first = false;
    }
    out << "],\"tray\":[";
    for (int box = 1; box <= 2; ++box) {
        const DiceElement* dice = board.getTrayDice(box);
        out << (box == 1 ? "" : ",");
        if (!dice) {
            out << "null";
            continue;
        }
        out << "{\"level\":" << static_cast<int>(dice->getDiceLevel())
            << ",\"type\":" << static_cast<int>(dice->getDiceType()) << ",\"at\":";
        writePoint(out, board.getBoardLayer()->convertToWorldSpace(dice->getPosition()));
        out << "}";
    }
    // What the finger drags: a die of the tray, or the grenade.
    out << "],\"held\":";
    const eng::Sprite* grenadeIcon = board.getGrenade().getIcon();
    if (const DiceElement* held = board.getHeldDice())
        writePoint(out, board.getBoardLayer()->convertToWorldSpace(held->getPosition()));
    else if (board.getIsGrenadeDragging() && grenadeIcon)
        writePoint(out, grenadeIcon->getParent()->convertToWorldSpace(grenadeIcon->getPosition()));
    else
        out << "null";
    const eng::Rect slot = board.getTrash().getSlotBox();
    out << ",\"trash\":";
    writePoint(out, board.getBoardLayer()->convertToWorldSpace(eng::Vec2(slot.getMidX(), slot.getMidY())));
    out << ",\"grenade\":";
    if (const eng::Sprite* icon = board.getGrenade().getIcon(); icon && isShown(icon))
        writePoint(out, icon->getParent()->convertToWorldSpace(icon->getPosition()));
    else
        out << "null";
}

std::string describeState() {
    std::ostringstream out;
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    const char* kind = "none";
    GameScene* board = nullptr;
    if (scene) {
        kind = "other";
        if ((board = dynamic_cast<GameScene*>(scene))) kind = "board";
        else if (dynamic_cast<HomeScene*>(scene)) kind = "home";
        else if (findNode<SplashScene>(scene)) kind = "loading";
    }
    out << "{\"scene\":\"" << kind << "\",\"frames\":" << director->getTotalFrames()
        << ",\"time\":" << director->getTotalTime() << ",\"frame\":{\"width\":" << director->getFrameSize().width
        << ",\"height\":" << director->getFrameSize().height << "}";
    // Only once the game runs: the game object reads the saved settings when it is first made.
    if (scene) out << ",\"coins\":" << RGame::getInstance()->getCoinsCount();
    if (board) writeBoard(out, *board);
    out << ",\"buttons\":[";
    std::vector<const eng::Widget*> buttons;
    if (scene) collectButtons(scene, buttons);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The game's own widget names, letters, digits and a few marks; anything else is left out.
        std::string name = buttons[i]->getName();
        if (name.find_first_of("\"\\") != std::string::npos) name.clear();
        out << (i ? "," : "") << "{\"tag\":" << buttons[i]->getTag() << ",\"name\":\"" << name << "\",\"at\":";
        const eng::Size size = buttons[i]->getContentSize();
        writePoint(out, buttons[i]->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
        out << "}";
    }
    out << "]";
    if (const auto* host = dynamic_cast<const desktop::HostSimulator*>(eng::jni::JniHelper::getBackend()))
        out << ",\"host\":{\"video\":" << (host->isVideoShowing() ? "true" : "false")
            << ",\"ad\":" << (host->isAdShowing() ? "true" : "false")
            << ",\"banner\":" << (host->isBannerVisible() ? "true" : "false") << "}";
    out << ",\"storageIdle\":" << (eng::isBrowserStorageIdle() ? "true" : "false") << "}";
    return out.str();
}

bool startGame() {
    std::string error;
    // The page stands in for the phone's Java host as the desktop does: the same simulator, its
    // banner, ads and videos drawn on the canvas.
    if (!desktop::installHostSimulator(hostOptions, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    auto game = std::make_unique<GameApplication>();
    if (startsOnBoard)
        game->setFirstSceneFactory([] {
            screens::prepareWithoutSplash();
            return GameScene::createScene();
        });
    application = std::move(game);
    return true;
}

}  // namespace

extern "C" {

/// The game's state as JSON for the page and its tests: the scene, the board's cells, tray and
/// tools with their places on the canvas, the score, the buttons, the host simulator's overlays,
/// whether the files are saved.
EMSCRIPTEN_KEEPALIVE const char* pip_state() {
    static std::string text;
    text = describeState();
    return text.c_str();
}

/// For the page's benchmark: fills every empty cell of the running board as the desktop's board
/// benchmark fills its grid (ones and twos of both kinds, no three equal dice touching, so nothing
/// merges); returns how many dice it put down, or -1 when no board is running.
EMSCRIPTEN_KEEPALIVE int pip_fill_board() {
    auto* board = dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene());
    if (!board) return -1;
    int added = 0;
    for (const auto& [index, cell] : board->getGridCells()) {
        if (cell.isAllocated) continue;
        const int column = index % board::kGridColumns, row = index / board::kGridColumns;
        board->putDiceOnCell(index, row % 2 ? DICE_TYPE_PLAIN : DICE_TYPE_COLORED,
                             (column + row) % 2 ? DICE_LEVEL_TWO : DICE_LEVEL_ONE);
        added++;
    }
    return added;
}

}  // extern "C"

int main(int argc, char** argv) {
    eng::BrowserConfig config;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--size") {
            int width = 0, height = 0;
            if (std::sscanf(value.c_str(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
                config.window.width = width;
                config.window.height = height;
            }
        } else if (option == "--seed") {
            eng::random::seed(static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10)));
        } else if (option == "--board") {
            startsOnBoard = value == "1";
        } else if (option == "--host") {
            hostOptions.push_back(value);
        } else {
            std::fprintf(stderr, "page: unknown option %s\n", option.c_str());
        }
    }
    eng::FileUtils::getInstance().addSearchPath(kResourcesFolder);
    config.writableFolder = kWritableFolder;
    config.beforeLaunch = startGame;
    config.window.onFirstFramePresented = [] {
        EM_ASM({
            Module.pipFirstFrameMs = performance.now();
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    };
    return eng::runBrowser(std::move(config));
}
