#pragma once
// The question before the player leaves the game from the home screen: keep playing, or exit.
#include "app/RDialog.h"

/// The exit confirmation dialog.
class ExitDialog : public RDialog {
public:
    /// The confirmation on `scene`; null when its set-up fails. The caller calls show().
    static ExitDialog* createDialog(RScene* scene);
    bool init(RScene* scene);

    /// The click handler of "keep_playing" and "exit" (nothing while not shown).
    void handleClick(eng::Ref* sender);
    /// Once the dialog has slid away after "Exit" (or the back key): ends the game the clean way.
    void onHide() override;

    static constexpr int kPanelWidth = 661;
    static constexpr int kPanelHeight = 450;

private:
    void addChoice(const char* name, const char* caption, float y, float captionY, const eng::Color3B& colour);
};
