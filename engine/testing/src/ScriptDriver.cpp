/*
 * Turns script text into calls on the stage, one line at a time. A line loses its comment, its
 * first word picks the branch, and that branch reads its own arguments from the same stream, so
 * the order of reads matters. Commands that run frames charge their game time to a running total
 * before they touch the stage, so a refused one moves nothing. Any failure prints one message and
 * returns false, which ends the script. The total and the quit flag live in the driver and carry
 * over from one script to the next.
 */
#include "eng/ScriptDriver.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include "eng/Director.h"
#include "eng/Node.h"

namespace eng {

namespace {
constexpr long long kDefaultDragSteps = 10;
}  // namespace

// Blank and comment lines are counted too, so the number in a message matches the line in the
// script.
bool ScriptDriver::runScript(const std::string& script) {
    std::istringstream lines(script);
    std::string line;
    int number = 0;
    while (!quit && std::getline(lines, line)) {
        ++number;
        if (!runLine(line, number)) return false;
        // `quit` also asks the director to end, so the flag is tested first to keep a script's own
        // quit from being reported as the game's.
        if (!quit && Director::getInstance()->isEndRequested()) {
            out << "the game ended itself at script line " << number << '\n';
            break;
        }
    }
    return true;
}

bool ScriptDriver::runLine(const std::string& rawLine, int lineNumber) {
    // With no '#', `find` gives npos and the whole line is kept. A '#' cuts anywhere, so neither a
    // name nor printed text can hold one.
    std::string line = rawLine.substr(0, rawLine.find('#'));
    std::istringstream in(line);
    std::string command;
    if (!(in >> command)) return true;
    auto fail = [&](const std::string& why) {
        out << "script line " << lineNumber << ": " << why << ": " << rawLine << '\n';
        return false;
    };
    auto readPoint = [&](Vec2& p) { return static_cast<bool>(in >> p.x >> p.y); };
    // Takes `seconds` of game time from the script's limit; false when the limit has no room for them.
    auto spend = [&](double seconds) {
        // The small tolerance lets a sum of 1/60 s frames that exactly fills the limit pass
        // despite rounding.
        if (timeUsed + seconds > timeLimit + 1e-9) return false;
        timeUsed += seconds;
        return true;
    };
    auto pastLimit = [&] {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%g", timeLimit);
        return fail(std::string("the script would run past its limit of ") + limit + " s of game time");
    };
    // A node's name is the rest of the line (names may hold spaces, as a button's label does).
    auto readName = [&in]() {
        // When nothing is left on the line the name stays empty, which the callers refuse.
        std::string name;
        std::getline(in >> std::ws, name);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r')) name.pop_back();
        return name;
    };

    if (command == "advance") {
        double seconds = 0;
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // refused along with negative times.
        if (!(in >> seconds) || !(seconds >= 0) || seconds > kMaxAdvanceSeconds)
            return fail("advance needs a time in seconds, at most 36000");
        if (!spend(seconds)) return pastLimit();
        // Second by second, so that a game that ends itself stops the clock soon after.
        const double until = stage.now() + seconds;
        // `advance 2.5` runs 1, 1 and 0.5 seconds; the tolerance avoids a last sliver of a frame
        // left by rounding.
        while (stage.now() + 1e-9 < until && !Director::getInstance()->isEndRequested())
            stage.advance(std::min(1.0, until - stage.now()));
    } else if (command == "tap" && (in >> std::ws, in.peek() == 'n')) {
        std::string word;
        in >> word;
        const std::string name = readName();
        // The branch was chosen on the letter 'n' alone, so the whole word still has to be
        // checked.
        if (word != "node" || name.empty()) return fail("tap node NAME");
        const Node* node = stage.find(name);
        if (!node) return fail("no node named " + name);
        // A tap takes its two frames, whether it is aimed at a point or at a node.
        if (!spend(2 * HeadlessStage::kFrame)) return pastLimit();
        // The centre is taken in the node's own space, (100, 40) for a 200 × 80 node, then
        // converted.
        const Size size = node->getContentSize();
        stage.tap(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    } else if (command == "tap" || command == "down" || command == "move" || command == "up") {
        Vec2 p;
        if (!readPoint(p)) return fail(command + " needs X Y");
        if (command == "tap" && !spend(2 * HeadlessStage::kFrame)) return pastLimit();
        if (command == "tap") stage.tap(p);
        else if (command == "down") stage.touchDown(p);
        else if (command == "move") stage.touchMove(p);
        else stage.touchUp(p);
    } else if (command == "cancel") {
        stage.touchCancel();
    } else if (command == "drag") {
        Vec2 from, to;
        if (!readPoint(from) || !readPoint(to)) return fail("drag needs X1 Y1 X2 Y2");
        long long steps = kDefaultDragSteps;
        std::string stepsText;
        if (in >> stepsText) {
            // Whole text only: "many", "3.5" and numbers past the bound are mistakes, not a default.
            char* end = nullptr;
            // A successful `strtoll` leaves errno alone, so an old error would otherwise look like
            // an overflow here.
            errno = 0;
            steps = std::strtoll(stepsText.c_str(), &end, 10);
            if (errno != 0 || *end != '\0' || steps < 1 || steps > kMaxDragSteps)
                return fail("drag takes 1 to " + std::to_string(kMaxDragSteps) + " steps");
        }
        // Two frames are charged on top of the moves: the default 10 steps cost 12 frames, 0.2 s.
        if (!spend(static_cast<double>(steps + 2) * HeadlessStage::kFrame)) return pastLimit();
        stage.drag(from, to, static_cast<int>(steps));
    } else if (command == "key") {
        std::string key;
        in >> key;
        if (!spend(HeadlessStage::kFrame)) return pastLimit();
        if (key == "back") stage.pressKey(KeyCode::BACK);
        else {
            // `stoi` throws on text that does not begin with a number and on values too big for an
            // int.
            try {
                stage.pressKey(static_cast<KeyCode>(std::stoi(key)));
            } catch (...) {
                return fail("unknown key");
            }
        }
    } else if (command == "print") {
        std::string what;
        in >> what;
        if (what == "tree") {
            std::string name;
            in >> name;
            const Node* root = name.empty() ? nullptr : stage.find(name);
            if (!name.empty() && !root) return fail("no node named " + name);
            out << stage.describeTree(root);
        } else if (what == "time") {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "time %.3f\n", stage.now());
            out << buffer;
        } else if (what == "node") {
            std::string name;
            in >> name;
            const Node* node = stage.find(name);
            if (!node) return fail("no node named " + name);
            std::string tree = stage.describeTree(node);
            // Keeps only the first line of the description, with its newline.
            out << tree.substr(0, tree.find('\n') + 1);
        } else if (what == "text") {
            std::string rest;
            std::getline(in, rest);
            // Drops just the one space after `text`, so further indentation is printed; an empty
            // rest is kept apart because `substr(1)` would throw on it.
            out << (rest.empty() ? rest : rest.substr(1)) << '\n';
        } else {
            return fail("print tree, time, node or text");
        }
    } else if (command == "expect") {
        std::string what;
        in >> what;
        const bool isAbsent = what == "no";
        if (isAbsent) in >> what;
        const std::string name = readName();
        if (what != "node" || name.empty()) return fail("expect node NAME, or expect no node NAME");
        if (!isAbsent && !stage.find(name)) return fail("expected a node named " + name);
        if (isAbsent && stage.find(name)) return fail("expected no node named " + name);
    } else if (command == "quit") {
        quit = true;
        Director::getInstance()->end();
    } else {
        return fail("unknown command");
    }
    return true;
}

}  // namespace eng
