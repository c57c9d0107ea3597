#pragma once
// A garland along one edge of a scene's frame. The scene base puts one along the top and one along
// the bottom and has them follow the selected theme; the leaf garlands of the screens fill them.
#include "eng/Scene.h"

/// Which edge a garland belongs to.
enum D_LEAF_TYPE : int {
    LEAF_TOP = 0,
    LEAF_BOTTOM = 1,
};

/// A layer along the top or bottom edge of the frame that shows what the selected theme asks for.
class Garland : public eng::Layer {
public:
    /// Puts up or takes away the garland's decoration for the selected theme.
    virtual void applyTheme() = 0;
};
