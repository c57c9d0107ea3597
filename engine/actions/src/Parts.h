#pragma once
// Copying and reversing the parts of composite actions.
#include "eng/Action.h"

namespace eng::detail {

/// A fresh copy of `part` (autoreleased), or null when its copy is not a finite-time action.
inline FiniteTimeAction* cloneFinite(const FiniteTimeAction& part) {
    return dynamic_cast<FiniteTimeAction*>(part.clone());
}

/// The reverse of `part` (autoreleased), or null when it has none.
inline FiniteTimeAction* reverseFinite(const FiniteTimeAction& part) {
    return dynamic_cast<FiniteTimeAction*>(part.reverse());
}

}  // namespace eng::detail
