#pragma once
// The stand-in for the home screen until it is built: the theme's background, the banner area, a
// PLAY button onto the endless board, and a sample dialog that slides in and out on a key, so the
// frame can be seen and tried. It expects what the loading screen prepares (sheets, theme).
#include "app/RDialog.h"
#include "app/RScene.h"

/// A dialog with a title and a line of text, closed by the back key or the key that opened it.
class SampleDialog : public RDialog {
public:
    /// A sample dialog on `scene`; null when the panel picture is missing.
    static SampleDialog* create(RScene* scene);
    bool init(RScene* scene);

    static constexpr int kWidth = 700;
    static constexpr int kHeight = 500;
};

/// The placeholder home screen.
class PlaceholderScene : public RScene {
public:
    /// Makes the scene; null when its set-up fails.
    static PlaceholderScene* createScene();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    /// The dialog shown now, or null.
    SampleDialog* getDialog() const { return dialog; }
    /// Opens the sample dialog, or closes it when it is open.
    void toggleDialog();
    /// Switches to the next theme and applies it to the frame.
    void nextTheme();

private:
    /// The PLAY button in the selected theme's picture (made again when the theme changes).
    void addPlayButton();
    SampleDialog* dialog = nullptr;
    eng::RefPtr<eng::EventListener> keyListener;
};
