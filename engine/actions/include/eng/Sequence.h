#pragma once
// Actions one after another.
#include <cstddef>
#include <vector>

#include "eng/ActionInterval.h"
#include "eng/Ref.h"

namespace eng {

/// Runs its parts back to back with no time lost between them: when a part ends inside a frame, the
/// rest of that frame's time goes to the next part, and instant parts at a boundary all run, in
/// order, in the frame that reaches it. Each part starts from the node's state when it begins.
class Sequence : public ActionInterval {
public:
    /// A sequence of `parts`; null when the list is empty or holds a null part.
    static Sequence* create(const std::vector<FiniteTimeAction*>& parts);
    /// The same, with the parts listed as arguments.
    template <class... Parts>
    static Sequence* create(Parts*... parts) {
        return create(std::vector<FiniteTimeAction*>{parts...});
    }
    bool init(const std::vector<FiniteTimeAction*>& parts);
    void startWithTarget(Node* node) override;
    void stop() override;
    /// Brings the parts up to `progress` of the whole; a sequence plays forwards, so a progress
    /// before the running part (an easing that dips back) is applied to that part.
    void update(float progress) override;
    Sequence* clone() const override;
    /// The reversed parts in the opposite order; null when a part has no reverse.
    Sequence* reverse() const override;
    /// The parts in playing order.
    const std::vector<RefPtr<FiniteTimeAction>>& getParts() const { return parts; }

private:
    std::vector<RefPtr<FiniteTimeAction>> parts;
    std::vector<double> ends;  // when each part ends, in seconds from the start
    double total = 0;
    std::size_t nextPart = 0;
    bool partRunning = false;
};

}  // namespace eng
