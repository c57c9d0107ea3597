#pragma once
// Drives the game from a small text script on the headless stage, for people and bots without a window.
//
// One command per line; '#' starts a comment:
//   advance SECONDS        run the game's clock
//   tap X Y                a tap at design coordinates
//   tap node NAME          a tap at the centre of the named node (the name is the rest of the line)
//   down X Y | move X Y | up X Y | cancel
//   drag X1 Y1 X2 Y2 [STEPS]  STEPS moves one frame apart (10 when not given)
//   key back               the back key (also: key NUMBER)
//   print tree [NAME]      the node tree (of the named node)
//   print time             the game time
//   print node NAME        one node's state
//   print text TEXT...     a line of text
//   expect node NAME       fail unless a node of that name is on the stage
//   expect no node NAME    fail while a node of that name is on the stage
//   quit                   stop the script (and the game)
// A game that ends itself (its exit button) stops the script too, within a second of game time.
#include <iosfwd>
#include <limits>
#include <string>

#include "eng/HeadlessStage.h"

namespace eng {

/// Runs scripts against a headless stage and prints what they ask to the given stream.
class ScriptDriver {
public:
    /// The longest single `advance`.
    static constexpr double kMaxAdvanceSeconds = 36000;
    /// The most steps of one `drag`: each is a frame, so the longest drag lasts the longest advance.
    static constexpr int kMaxDragSteps = static_cast<int>(kMaxAdvanceSeconds / HeadlessStage::kFrame);

    ScriptDriver(HeadlessStage& stage, std::ostream& out) : stage(stage), out(out) {}
    /// Runs every line of `script`; false (with a message on the stream) at the first bad line or
    /// failed expectation. Stops early, saying so, when the game asks to end.
    bool runScript(const std::string& script);
    /// Runs one line.
    bool runLine(const std::string& line, int lineNumber);
    /// Whether a `quit` line was run.
    bool hasQuit() const { return quit; }
    /// Refuses (as a bad line) any command that would take the game time of the script's lines
    /// past `seconds`; without a limit only each command's own bound applies.
    void setTimeLimit(double seconds) { timeLimit = seconds; }

private:
    HeadlessStage& stage;
    std::ostream& out;
    bool quit = false;
    double timeLimit = std::numeric_limits<double>::infinity();
    double timeUsed = 0;
};

}  // namespace eng
