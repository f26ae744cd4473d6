#pragma once

#include <juce_core/juce_core.h>

// Reads the presets the user marked as favourites, once when the processor is created, for the
// preset manager: the file "Favorites" in the product folder holds their full paths, separated by
// ";".
class HVXPresetFavourites
{
public:
    // The preset files the favourites file names, in file order; none when the file is missing.
    // Only non-empty absolute paths are taken: anything else (an empty entry between two
    // separators, a relative path) would resolve against the host's working folder.
    static juce::Array<juce::File> read (const juce::File& favouritesFile);

    // "Favorites" in the product folder.
    static juce::File getFavouritesFile();

    static inline const juce::String fileName { "Favorites" };

private:
    HVXPresetFavourites() = delete;
};
