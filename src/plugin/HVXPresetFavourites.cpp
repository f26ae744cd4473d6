#include "plugin/HVXPresetFavourites.h"

#include "foundation/HVXDataFileReader.h"
#include "foundation/HVXDataFolders.h"

juce::Array<juce::File> HVXPresetFavourites::read (const juce::File& favouritesFile)
{
    juce::Array<juce::File> favourites;

    const auto text = HVXDataFileReader::readText (favouritesFile, HVXDataFileReader::Kind::favourites);

    if (! text.has_value())
        return favourites;

    juce::StringArray paths;
    // A line break after the last entry (a file saved by a text editor) is not part of a path.
    paths.addTokens (text->trimCharactersAtEnd ("\r\n"), ";", {});

    for (const auto& path : paths)
        if (juce::File::isAbsolutePath (path))
            favourites.add (juce::File (path));

    return favourites;
}

juce::File HVXPresetFavourites::getFavouritesFile()
{
    return hvx::getProductDataFolder().getChildFile (fileName);
}
