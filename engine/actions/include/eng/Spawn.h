#pragma once
// Actions at the same time.
#include <vector>

#include "eng/ActionInterval.h"
#include "eng/Ref.h"

namespace eng {

/// Runs its parts together, all starting at once; it lasts as long as its longest part, and each
/// shorter part ends exactly when its own time is up.
class Spawn : public ActionInterval {
public:
    /// A spawn of `parts`; null when the list is empty or holds a null part.
    static Spawn* create(const std::vector<FiniteTimeAction*>& parts);
    /// The same, with the parts listed as arguments.
    template <class... Parts>
    static Spawn* create(Parts*... parts) {
        return create(std::vector<FiniteTimeAction*>{parts...});
    }
    bool init(const std::vector<FiniteTimeAction*>& parts);
    void startWithTarget(Node* node) override;
    void stop() override;
    void update(float progress) override;
    Spawn* clone() const override;
    /// The same motion played backwards: the reversed parts, each shorter one delayed so that it
    /// ends with the spawn; null when a part has no reverse.
    Spawn* reverse() const override;
    /// The parts run together.
    const std::vector<RefPtr<FiniteTimeAction>>& getParts() const { return parts; }

private:
    std::vector<RefPtr<FiniteTimeAction>> parts;
    std::vector<bool> partRunning;
};

}  // namespace eng
