#pragma once
// Frame animations: a list of frames shown one after another (the trophy, the leaderboard icon).
//
// Frames are kept as plain reference-counted objects so that this module does not depend on the
// sprite-frame type; the node that shows them (a sprite) knows what they are.
#include <vector>

#include "eng/ActionInterval.h"
#include "eng/Ref.h"

namespace eng {

/// A node that can show the frames of an animation implements this; Animate does nothing on others.
class FrameTarget {
public:
    virtual ~FrameTarget() = default;
    /// Shows `frame`, one of the frames of a running animation.
    virtual void setDisplayFrame(Ref* frame) = 0;
};

/// The frames of an animation, how long each shows, and how many times the list plays.
class Animation : public Ref {
public:
    /// An animation of `frames`, each shown for `delayPerUnit` seconds, played `loops` times (at least
    /// once). Null frames are left out; a negative delay counts as zero.
    static Animation* create(const std::vector<RefPtr<Ref>>& frames, float delayPerUnit, unsigned loops = 1);
    /// The same from a list of frames of any reference-counted type.
    template <class Frame>
    static Animation* create(const std::vector<Frame*>& frames, float delayPerUnit, unsigned loops = 1) {
        return create(std::vector<RefPtr<Ref>>(frames.begin(), frames.end()), delayPerUnit, loops);
    }
    bool init(const std::vector<RefPtr<Ref>>& frames, float delayPerUnit, unsigned loops);
    /// Appends a frame (null is ignored).
    void addFrame(Ref* frame);

    /// The frames in showing order.
    const std::vector<RefPtr<Ref>>& getFrames() const { return frames; }
    /// Seconds each frame shows.
    float getDelayPerUnit() const { return delayPerUnit; }
    /// How many times the list plays.
    unsigned getLoops() const { return loops; }
    /// Seconds for all the loops.
    float getDuration() const;

private:
    std::vector<RefPtr<Ref>> frames;
    float delayPerUnit = 0;
    unsigned loops = 1;
};

/// Shows the frames of an animation in turn, each for its delay, over all its loops.
class Animate : public ActionInterval {
public:
    /// Plays `animation` as it is now (frames added later do not join); null for a null or empty one.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    void startWithTarget(Node* node) override;
    void update(float progress) override;
    Animate* clone() const override;
    /// The frames in the opposite order.
    Animate* reverse() const override;
    /// The animation this was made from.
    Animation* getAnimation() const { return animation.get(); }

private:
    RefPtr<Animation> animation;
    std::vector<RefPtr<Ref>> frames;
    float delayPerUnit = 0;
    unsigned loops = 1;
    FrameTarget* display = nullptr;
    long shownUnit = -1;
};

}  // namespace eng
