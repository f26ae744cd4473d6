#include "plugin/HVXPresetFavourites.h"

#include "foundation/HVXDataFolders.h"

juce::Array<juce::File> HVXPresetFavourites::read (const juce::File& favouritesFile)
{
    juce::Array<juce::File> favourites;

    if (! favouritesFile.existsAsFile())
        return favourites;

    juce::StringArray paths;
    // A line break after the last entry (a file saved by a text editor) is not part of a path.
    paths.addTokens (favouritesFile.loadFileAsString().trimCharactersAtEnd ("\r\n"), ";", {});

    for (const auto& path : paths)
        if (juce::File::isAbsolutePath (path))
            favourites.add (juce::File (path));

    return favourites;
}

juce::File HVXPresetFavourites::getFavouritesFile()
{
    return hvx::getProductDataFolder().getChildFile (fileName);
}
