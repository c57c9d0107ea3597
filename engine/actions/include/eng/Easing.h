#pragma once
// Easing curves: pure functions from linear progress t to eased progress. Each takes t in [0, 1]
// (values outside are clamped) and returns exactly 0 at 0 and exactly 1 at 1, so an eased action
// still starts and ends exactly on its values; the back curves leave [0, 1] in between.
namespace eng::easing {

/// How far the back curves swing past their ends (about 10 %).
inline constexpr float kBackOvershoot = 1.70158f;

/// t unchanged.
float linear(float t);
/// Pulls back below 0 first, then runs to 1: t²·((s + 1)·t − s).
float backIn(float t);
/// Runs past 1, then settles back on it; the mirror image of backIn.
float backOut(float t);
/// Slow at both ends: −(cos(π·t) − 1) / 2.
float sineInOut(float t);
/// Starts slowly for a rate above 1 (fast for one below): t^rate. A rate that is not positive
/// counts as 1.
float easeIn(float t, float rate);
/// The opposite bend: t^(1/rate). A rate that is not positive counts as 1.
float easeOut(float t, float rate);
/// A quarter circle, fast at first and gentle at the end: √(1 − (t − 1)²).
float circleOut(float t);

}  // namespace eng::easing
