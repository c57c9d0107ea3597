#pragma once
// Actions that run another action along an easing curve (see Easing.h).
#include "eng/ActionInterval.h"
#include "eng/Ref.h"

namespace eng {

/// Runs an inner action over the same duration with its progress passed through a curve.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* node) override;
    void stop() override;
    void update(float progress) override;
    ActionEase* clone() const override = 0;
    /// The action being eased.
    ActionInterval* getInnerAction() const { return inner.get(); }

protected:
    /// Takes `action` as the inner action; false for a null one.
    bool initWithAction(ActionInterval* action);
    /// The curve: eased progress at `t`.
    virtual float ease(float t) const = 0;

private:
    RefPtr<ActionInterval> inner;
};

/// Back-in easing: the action pulls back a little before it goes.
class EaseBackIn : public ActionEase {
public:
    /// `action` with back-in easing; null for a null action.
    static EaseBackIn* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    EaseBackIn* clone() const override;
    /// Back-out easing of the reversed action (the same motion played backwards).
    ActionEase* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Back-out easing: the action overshoots its end a little and settles back.
class EaseBackOut : public ActionEase {
public:
    /// `action` with back-out easing; null for a null action.
    static EaseBackOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    EaseBackOut* clone() const override;
    /// Back-in easing of the reversed action (the same motion played backwards).
    ActionEase* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Sine ease-in-out: slow start, slow end.
class EaseSineInOut : public ActionEase {
public:
    /// `action` with sine ease-in-out; null for a null action.
    static EaseSineInOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    EaseSineInOut* clone() const override;
    /// The reversed action with the same (symmetric) easing.
    EaseSineInOut* reverse() const override;

protected:
    float ease(float t) const override;
};

/// Circular ease-out: fast start, gentle end.
class EaseCircleOut : public ActionEase {
public:
    /// `action` with circular ease-out; null for a null action.
    static EaseCircleOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    EaseCircleOut* clone() const override;

protected:
    float ease(float t) const override;
};

/// Power ease-in: progress t^rate.
class EaseIn : public ActionEase {
public:
    /// `action` eased by t^`rate`; null for a null action. A rate that is not positive counts as 1.
    static EaseIn* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    /// The power of the curve.
    float getRate() const { return rate; }

protected:
    float ease(float t) const override;

private:
    float rate = 1;
};

/// Power ease-out: progress t^(1/rate).
class EaseOut : public ActionEase {
public:
    /// `action` eased by t^(1/`rate`); null for a null action. A rate that is not positive counts as 1.
    static EaseOut* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    /// The root of the curve.
    float getRate() const { return rate; }

protected:
    float ease(float t) const override;

private:
    float rate = 1;
};

}  // namespace eng
