#pragma once
// A dialog that holds the place of one the game does not have yet: a title, one line that says
// plainly what will be there, and a close button, so that every button leads somewhere visible.
#include <string>

#include "app/RDialog.h"

/// The place-holder of a dialog still to be built.
class StandInDialog : public RDialog {
public:
    /// Prepares the panel with `title` and `line` on `scene`; false when the panel picture is missing.
    bool initStandIn(RScene* scene, const std::string& title, const std::string& line);
    /// What the dialog says will be there.
    const std::string& getLine() const { return line; }

    static constexpr int kWidth = 660;
    static constexpr int kHeight = 360;
    /// The close button's node name.
    static constexpr const char* kCloseName = "close";

private:
    std::string line;
};
