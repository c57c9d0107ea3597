#pragma once
// The fixture of the dialog tests: the home tests' profile and built resources, a plain scene of
// the game as the dialogs' owner, and ways to open a dialog, press its buttons and read what the
// host was asked.
#include <string>

#include "HomeFixture.h"
#include "app/RDialog.h"
#include "app/RScene.h"

namespace dialogtest {

class DialogTest : public hometest::HomeTest {
protected:
    explicit DialogTest(eng::Size frame = hometest::frameOfType(4)) : HomeTest(frame) {}

    /// A plain scene of the game in `theme`, running on the stage, its sheets loaded.
    RScene* runScene(GAME_THEME theme = GAME_THEME_DARK);
    /// Shows `dialog` and waits until it has slid in.
    void showAndSettle(RDialog* dialog);
    /// Taps the centre of `dialog`'s button `name` (a failed expectation when there is none).
    void press(RDialog* dialog, const std::string& name);
    /// Waits until a dialog that started to hide has slid away and closed.
    void waitForClose();
    /// Opens full-screen ads to the pacing: the session is old enough and an ad is loaded.
    void allowPacedAds();
    /// How many full-screen ads the host was asked to show.
    std::size_t adsShown() const { return host->countOf("showInterstitialAd"); }
    /// The analytics event names sent, in order.
    std::vector<std::string> eventsSent() const;
    /// The text of the label `name` below `parent` ("(none)" when there is none).
    static std::string textOf(const eng::Node* parent, const std::string& name);

    RScene* scene = nullptr;
};

}  // namespace dialogtest
