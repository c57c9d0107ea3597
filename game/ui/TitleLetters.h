#pragma once
// The way the big titles of the home and credits screens come alive: their letters fall into
// place one after another, then hop now and then.
#include <vector>

namespace eng {
class LabelLetter;
}

namespace title_letters {

/// Drops each letter by `distance` over 0.5 s with a back-out easing while it fades in over
/// 0.2 s, letter k starting 0.15 × k s after the first; the actions carry `actionTag`.
void fallIn(const std::vector<eng::LabelLetter*>& letters, float distance, int actionTag);
/// Lets every letter hop up by (1, 20) in 0.3 s and back in 0.4 s, 0.15 s apart.
void hop(const std::vector<eng::LabelLetter*>& letters, int actionTag);

}  // namespace title_letters
