#pragma once
// The table of the three themes: their colours and the names of the images that change with them.
#include <string>

#include "core/ThemeProperty.h"

/// Gives each theme's colours and the selected theme's images by id.
class ThemeSelector {
public:
    /// The one selector, created on first use.
    static ThemeSelector* getInstance();

    ThemeSelector(const ThemeSelector&) = delete;
    ThemeSelector& operator=(const ThemeSelector&) = delete;

    /// The colours of `theme`; anything but dark or white gives the wood colours.
    ThemeProperty getThemeAt(GAME_THEME theme) const;
    /// The file name of themed image `id` for the selected theme; "" for an unknown id.
    std::string getImageName(int id) const;
    /// The same for a given theme (the selected one is read from the game object).
    static std::string getImageName(GAME_THEME theme, int id);

private:
    ThemeSelector() = default;
};
