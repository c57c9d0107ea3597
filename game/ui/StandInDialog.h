#pragma once
// A small dialog that stands in for a screen still being built: it names the screen, says in one
// line what will be there, and closes with OK (or with the one action it already offers). It is
// honest about what is missing rather than a silent button that looks finished.
#include <map>
#include <string>

#include "app/RDialog.h"

/// A titled one-line dialog with an OK button and an optional action button.
class StandInDialog : public RDialog {
public:
    /// A stand-in on `scene` titled `title` saying `line`; null when the panel picture is missing.
    static StandInDialog* create(RScene* scene, const std::string& title, const std::string& line);
    bool init(RScene* scene, const std::string& title, const std::string& line);
    /// The same set-up, for dialogs whose own init takes other arguments.
    bool initStandIn(RScene* scene, const std::string& title, const std::string& line) {
        return StandInDialog::init(scene, title, line);
    }

    /// Retitles the OK button (it still closes the dialog with D_EVENT_CLOSE).
    void setCloseButtonTitle(const std::string& text);
    /// Adds a second button titled `text` that closes the dialog with `action`.
    void addActionButton(const std::string& text, D_EventType action);
    /// The title and the line, as shown.
    const std::string& getTitle() const { return title; }
    const std::string& getLine() const { return line; }

    /// Whether the back key closes the dialog (on by default; a result panel must be answered).
    void setClosesOnBackKey(bool value) { closesOnBackKey = value; }
    void onBackKey() override {
        if (closesOnBackKey) RDialog::onBackKey();
    }
    /// Presses the button titled `text` (as a tap would); false when there is none.
    bool press(const std::string& text);

    static constexpr int kWidth = 700;
    static constexpr int kHeight = 460;

private:
    void addButton(const std::string& text, D_EventType action, float x);
    std::string title;
    std::string line;
    std::map<std::string, D_EventType> actions;
    bool closesOnBackKey = true;
    std::string closeTitle = "OK";
};
