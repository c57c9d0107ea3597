#pragma once
// Driving a percentage over time: the level ring, the countdown bar.
#include "eng/ActionInterval.h"

namespace eng {

/// A node that shows a percentage (a progress display) implements this so progress actions can
/// drive it; the actions do nothing on any other node.
class ProgressTarget {
public:
    virtual ~ProgressTarget() = default;
    /// The percentage shown now, normally 0 to 100.
    virtual float getPercentage() const = 0;
    /// Shows `percent`.
    virtual void setPercentage(float percent) = 0;
};

/// Runs the percentage from where it is to a value and ends exactly on it.
class ProgressTo : public ActionInterval {
public:
    /// A run to `percent` over `seconds`.
    static ProgressTo* create(float seconds, float percent);
    bool init(float seconds, float percent);
    void startWithTarget(Node* node) override;
    void update(float progress) override;
    ProgressTo* clone() const override;

private:
    float endPercent = 0;
    float startPercent = 0;
    ProgressTarget* display = nullptr;
};

/// Runs the percentage from one value to another, whatever it showed before.
class ProgressFromTo : public ActionInterval {
public:
    /// A run from `fromPercent` to `toPercent` over `seconds`.
    static ProgressFromTo* create(float seconds, float fromPercent, float toPercent);
    bool init(float seconds, float fromPercent, float toPercent);
    void startWithTarget(Node* node) override;
    void update(float progress) override;
    ProgressFromTo* clone() const override;
    /// The run back from `toPercent` to `fromPercent`.
    ProgressFromTo* reverse() const override;

private:
    float fromPercent = 0, toPercent = 0;
    ProgressTarget* display = nullptr;
};

}  // namespace eng
