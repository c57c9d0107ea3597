/*
 * Turns a table of factors into a chain of equally long scale actions, 13/24 s or about 0.54 s in
 * all.
 */
#include "board/StepAnimation.h"

#include <vector>

#include "eng/ScaleBy.h"

namespace board {

namespace {

eng::Sequence* stepsThrough(const std::array<float, 13>& factors, float restScale) {
    std::vector<eng::FiniteTimeAction*> steps;
    steps.reserve(factors.size());
    // ScaleTo takes an absolute scale, hence the product: at a resting scale of 0.5 the factor 0.2
    // gives 0.1.
    for (float factor : factors) steps.push_back(eng::ScaleTo::create(kAnimationStep, restScale * factor));
    return eng::Sequence::create(steps);
}

}  // namespace

eng::Sequence* createGrowSteps(float restScale) { return stepsThrough(kGrowFactors, restScale); }

eng::Sequence* createShrinkSteps(float restScale) { return stepsThrough(kShrinkFactors, restScale); }

}  // namespace board
