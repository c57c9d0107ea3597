#pragma once
// The board's two counters: the score label counting up to the score one point a tick, and the
// coin label counting to the balance in steps of 100, 10 and 1. Both keep their labels inside
// their widths and bump as they count.
#include "eng/Label.h"

namespace board {

/// Scales `label` down to at most `maxWidth` wide (never above 1); returns the scale.
float fitLabelWidth(eng::Label* label, float maxWidth);
/// The bump of a counting label: up by a quarter in 0.05 s and back to `restScale` in 0.03 s.
void bumpLabel(eng::Label* label, float restScale);
/// The number a counter label shows (0 for anything else).
int shownNumber(const eng::Label* label);

/// The score label's counter.
class ScoreCounter {
public:
    /// The widest the score label may be.
    static constexpr float kMaxWidth = 240;
    /// Seconds between two ticks.
    static constexpr float kTickSeconds = 0.03f;

    /// Counts on `label`, which stays centred at x = `centreX`.
    void attach(eng::Label* label, float centreX);
    /// Shows `score` at once.
    void show(int score);
    /// One tick toward `score`; true when the label has reached it (the counter can stop).
    bool tick(int score);
    eng::Label* getLabel() const { return label.get(); }

private:
    eng::RefPtr<eng::Label> label;
    float centreX = 0;
};

/// The coin label's counter.
class CoinCounter {
public:
    /// The widest the coin label may be.
    static constexpr float kMaxWidth = 120;
    static constexpr float kTickSeconds = 0.03f;

    /// Counts on `label`, whose right edge stays where it is.
    void attach(eng::Label* label);
    /// Shows `coins` at once.
    void show(int coins);
    /// One step toward `balance`; true when the label shows it (the counter can stop).
    bool tick(int balance);
    eng::Label* getLabel() const { return label.get(); }

private:
    eng::RefPtr<eng::Label> label;
};

}  // namespace board
