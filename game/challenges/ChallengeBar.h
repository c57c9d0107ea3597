#pragma once
// The challenge bar above the grid: the limit on its left (moves or time left under a "MOVES" or
// "TIME" tab), the goal's title in the middle, and on the right the goal left under a "GOAL" tab
// or, for a merge goal, the dice to merge with their counts.
#include <string>
#include <vector>

#include "board/DiceElement.h"
#include "challenges/ChallengeRules.h"
#include "eng/Label.h"
#include "eng/Sprite.h"

namespace challenges {

/// The bar of one challenge attempt.
class ChallengeBar {
public:
    /// The bar's height, without the tabs standing out above it.
    static constexpr float kHeight = 80;
    /// How far the tabs stand out above the bar.
    static constexpr float kTabOverhang = 38 - 0.08f * kHeight;

    /// Where the bar stands in its parent: its centre's height and its scale.
    struct Place {
        float centreY = 0;
        float scale = 1;
    };
    /// The bar's place above a grid whose top is at `gridTop`, below a header whose lower edge is
    /// at `headerBottom` and whose buttons and labels reach down to `headerPartsBottom`: in the
    /// middle of the room under the header where it fits, else as high as the header's parts let
    /// it, scaled down as far as it must be to keep clear of them and of the grid.
    static Place placeBetween(float gridTop, float headerBottom, float headerPartsBottom);

    /// Builds the bar `width` wide into `parent` at `place`, for the attempt `progress`.
    void build(eng::Node* parent, float centreX, const Place& place, float width, const ChallengeProgress& progress);
    /// Shows `text` as the limit left (kept within its width).
    void showLimit(const std::string& text);
    /// Shows the goal left (kept within its width).
    void showGoal(int goalLeft);
    /// A merge of target `index` was counted: its count shows `countLeft` and its die turns and
    /// bumps, dimmed once nothing is left.
    void markTarget(int index, int countLeft);
    /// Fades the bar in after `delay` (the board's entrance).
    void fadeIn(float delay);
    /// Fades the bar out (the board's exit).
    void fadeOut();

    eng::Sprite* getPanel() const { return panel.get(); }
    eng::Label* getLimitTitle() const { return limitTabTitle.get(); }
    eng::Label* getLimitLabel() const { return limitLabel.get(); }
    eng::Label* getGoalTitle() const { return goalTitleLabel.get(); }
    eng::Label* getGoalLabel() const { return goalLabel.get(); }
    eng::Node* getTargetsLayer() const { return targetsLayer.get(); }
    /// The die and the count label of merge target `index` (null past the end).
    DiceElement* getTargetDice(int index) const;
    eng::Label* getTargetCountLabel(int index) const;

private:
    void buildTab(const char* title, const eng::Vec2& anchor, const eng::Vec2& at, eng::RefPtr<eng::Label>* label);
    void buildTargets(const ChallengeProgress& progress);

    eng::RefPtr<eng::Sprite> panel;
    eng::RefPtr<eng::Label> limitTabTitle, limitLabel, goalTabTitle, goalTitleLabel, goalLabel;
    eng::RefPtr<eng::Node> targetsLayer;
    std::vector<eng::RefPtr<DiceElement>> targetDice;
    std::vector<eng::RefPtr<eng::Label>> targetCounts;
};

}  // namespace challenges
