// The layout check over every scene of the catalogue, in the three themes and on the five
// screen-height types, at the moments the pictures show: a button's title fits its button with a
// margin and keeps off its icon, nothing hides a button's centre, labels and controls stand whole
// on the screen above the banner, rewards stand out and keep off icons, and a panel's text does not
// let the board show through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "HomeFixture.h"
#include "HostSimulator.h"
#include "LayoutCheck.h"
#include "SceneCatalogue.h"
#include "eng/Director.h"
#include "eng/HeadlessStage.h"

namespace {

using pictures::SceneEntry;

/// A moment caught in the middle of a movement, when what stands off the screen is on its way in
/// or out: the check does not look then.
struct MomentInMotion {
    const char* scene;  // a prefix of the scene's name
    const char* moment;
    const char* reason;
};

const MomentInMotion kMomentsInMotion[] = {
    {"", "sliding", "a dialog or prompt slides in"},
    {"home-entrance", "rising", "the home screen's entrance rises"},
    {"home-entrance", "logo-falling", "the logo falls in"},
    {"home-entrance", "ring-filling", "the ring fills while the row slides in"},
    {"", "leaving", "the scene's parts slide out as it is left"},
    {"home-leaving", "fading", "the home screen fades out"},
    {"credits", "falling", "the credits' title falls in"},
    {"home-store-reward", "rising", "the coins rise and fade"},
    {"board-leave-merge", "merging", "the home button was pressed during the merge: the board slides out"},
    {"board-leave-merge", "home", "the board is still on its way out"},
    {"board-reset-chain", "menu-over-chain", "the menu slides in over the chain"},
    {"board-reset-chain", "restarting", "the restart's parts slide back in"},
    {"challenge-store-timeout", "last-second", "the failed dialog slides in as the time runs out"},
};

/// A finding the check makes that is right as it is, with the reason.
struct Exception {
    const char* scene;  // a prefix of the scene's name
    const char* rule;
    const char* node;  // a part of the node's path
    const char* reason;
};

const Exception kExceptions[] = {
    {"home-", "off-screen", "homeLayoutBox/challengesTab",
     "the side tabs are planks pulled out from the screen's edge: their picture runs off it by design, "
     "their icon and badge stand whole on the screen"},
    {"home-", "off-screen", "homeLayoutBox/leaderboardTab", "as the challenges tab, on the right edge"},
};

bool isExcepted(const std::string& scene, const layout::Finding& finding) {
    for (const Exception& e : kExceptions)
        if (scene.rfind(e.scene, 0) == 0 && finding.rule == e.rule && finding.node.find(e.node) != std::string::npos)
            return true;
    return false;
}

bool isInMotion(const std::string& scene, const char* moment) {
    return std::any_of(std::begin(kMomentsInMotion), std::end(kMomentsInMotion), [&](const MomentInMotion& m) {
        return scene.rfind(m.scene, 0) == 0 && std::string(m.moment) == moment;
    });
}

struct Case {
    std::size_t entry;
    GAME_THEME theme;
    int type;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << pictures::catalogue()[c.entry].name << " " << pictures::themeName(c.theme) << " type " << c.type;
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (std::size_t entry = 0; entry < pictures::catalogue().size(); ++entry)
        for (GAME_THEME theme : {GAME_THEME_WOOD, GAME_THEME_DARK, GAME_THEME_WHITE})
            for (int type = 1; type <= 5; ++type) cases.push_back({entry, theme, type});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = pictures::catalogue()[info.param.entry].name + "_" + pictures::themeName(info.param.theme) +
                       "_type" + std::to_string(info.param.type);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

class LayoutCheck : public hometest::HomeTest, public ::testing::WithParamInterface<Case> {
protected:
    LayoutCheck() : HomeTest(pictures::frameOfType(GetParam().type)) {}
};

// How long after a moment the check keeps looking: a pulse or a bob runs through its widest in
// that time.
constexpr double kLookSeconds = 1.0;
constexpr double kLookStep = 0.1;

TEST_P(LayoutCheck, ElementsAreWholeUncoveredAndReadable) {
    const SceneEntry& entry = pictures::catalogue()[GetParam().entry];
    std::string error;
    ASSERT_TRUE(desktop::installHostSimulator(pictures::hostSettingsFor(entry), error)) << error;
    // The start-up keeps the device frame's height, which turns the banner's pixels into the
    // banner area's height.
    game()->setGlScreenHeight(frame.height);
    stage->run(pictures::warmUpFor(entry, GetParam().theme));
    stage->advance(pictures::kWarmUpSeconds + eng::HeadlessStage::kFrame);
    ASSERT_NE(eng::Director::getInstance()->getRunningScene()->getName(), "") << entry.name << " was not built";
    ASSERT_EQ(game()->getScreenHeightType(), GetParam().type);
    const double start = stage->now();

    std::set<std::string> reported;
    std::string report;
    for (std::size_t m = 0; m < entry.moments.size(); ++m) {
        const pictures::Moment& moment = entry.moments[m];
        const double until = m + 1 < entry.moments.size() ? entry.moments[m + 1].time : moment.time + kLookSeconds;
        if (stage->now() - start < moment.time) stage->advance(moment.time - (stage->now() - start));
        if (isInMotion(entry.name, moment.name)) continue;
        for (double t = moment.time; t < until - 1e-6 && t < moment.time + kLookSeconds; t += kLookStep) {
            if (stage->now() - start < t) stage->advance(t - (stage->now() - start));
            eng::Scene* running = eng::Director::getInstance()->getRunningScene();
            ASSERT_NE(running, nullptr);
            for (const layout::Finding& finding : layout::checkScene(running)) {
                if (isExcepted(entry.name, finding)) continue;
                const std::string line = finding.rule + ": " + finding.node + " " + finding.detail;
                if (reported.insert(finding.rule + finding.node).second) {
                    report += "  at " + std::string(moment.name) + ", " + line + "\n";
                    // PIP_LAYOUT_TREE=1 adds the scene's tree as it was then, for whoever mends it.
                    if (std::getenv("PIP_LAYOUT_TREE")) report += stage->describeTree() + "\n";
                }
            }
        }
    }
    EXPECT_TRUE(report.empty()) << entry.name << " in the " << pictures::themeName(GetParam().theme)
                                << " theme on a screen of type " << GetParam().type << ":\n"
                                << report;
}

INSTANTIATE_TEST_SUITE_P(All, LayoutCheck, ::testing::ValuesIn(allCases()), caseName);

TEST(LayoutContrast, MatchesTheWebRulesWorkedExamples) {
    EXPECT_NEAR(layout::contrastRatio(0, 0, 0, 255, 255, 255), 21, 0.01);
    EXPECT_NEAR(layout::contrastRatio(255, 255, 255, 255, 255, 255), 1, 0.01);
    EXPECT_NEAR(layout::contrastRatio(118, 118, 118, 255, 255, 255), 4.54, 0.02);
}

}  // namespace
