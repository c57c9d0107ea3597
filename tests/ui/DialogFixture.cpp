/*
 * Drives dialogs through simulated stage time for the tests built on DialogTest. runScene comes
 * first: it sets the scene that dialogs are created on and empties the host's record. A test then
 * shows a dialog, taps its buttons by node name and lets the slide-out pass before reading
 * results.
 */
#include "DialogFixture.h"

#include "app/Screens.h"
#include "eng/Director.h"
#include "eng/Label.h"

namespace dialogtest {

namespace {

constexpr double kSlideIn = 0.61;
constexpr double kSlideOut = 0.51;
constexpr int kAgedSession = 200;

}  // namespace

RScene* DialogTest::runScene(GAME_THEME theme) {
    storeTheme(theme);
    if (!eng::Director::getInstance()->getRunningScene()) stage->run(eng::Scene::create());
    screens::prepareWithoutSplash();
    scene = RScene::create();
    stage->run(scene);
    stage->step();
    host->clearCalls();
    return scene;
}

void DialogTest::showAndSettle(RDialog* dialog) {
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    stage->advance(kSlideIn);
}

void DialogTest::press(RDialog* dialog, const std::string& name) {
    eng::Node* button = dialog ? dialog->getChildByName(name) : nullptr;
    // A fatal failure leaves only this helper; the calling test carries on.
    ASSERT_NE(button, nullptr) << "no button " << name;
    tapOn(button);
}

void DialogTest::waitForClose() { stage->advance(kSlideOut); }

void DialogTest::allowPacedAds() {
    game()->setSessionAdTimer(kAgedSession);
    game()->setInterstitialCount(0);
    host->setAnswer("isAdAvailable", true);
}

std::vector<std::string> DialogTest::eventsSent() const {
    std::vector<std::string> names;
    // The event's name is the first argument of the call; std::get throws if it is not a string.
    for (const eng::jni::StaticCall& call : host->callsTo("trackEvent"))
        names.push_back(std::get<std::string>(call.arguments.at(0)));
    return names;
}

std::string DialogTest::textOf(const eng::Node* parent, const std::string& name) {
    auto* label = parent ? dynamic_cast<const eng::Label*>(parent->getChildByName(name)) : nullptr;
    return label ? label->getString() : "(none)";
}

}  // namespace dialogtest
