#include "gui/foundation/HVXTypefaces.h"

#include "HVXAssets.h"

#include <array>
#include <cstdint>

namespace
{
constexpr size_t sfntHeaderSize = 12;
constexpr size_t tableRecordSize = 16;

std::uint32_t readBigEndian32 (const std::uint8_t* bytes)
{
    return (std::uint32_t) bytes[0] << 24 | (std::uint32_t) bytes[1] << 16 | (std::uint32_t) bytes[2] << 8 | bytes[3];
}

constexpr std::uint32_t tag (const char (&name)[5])
{
    return (std::uint32_t) (std::uint8_t) name[0] << 24 | (std::uint32_t) (std::uint8_t) name[1] << 16
           | (std::uint32_t) (std::uint8_t) name[2] << 8 | (std::uint32_t) (std::uint8_t) name[3];
}

// Whether the bytes are a TrueType or OpenType font whose table directory lies inside them and
// names the tables every font needs. JUCE 7 on Linux dereferences a null face when FreeType cannot
// open font data, so data is checked before it is handed over.
bool isReadableFontFile (const void* data, size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*> (data);

    if (bytes == nullptr || size < sfntHeaderSize)
        return false;

    const auto version = readBigEndian32 (bytes);

    if (version != 0x00010000u && version != tag ("OTTO") && version != tag ("true"))
        return false;

    const auto numTables = (size_t) (bytes[4] << 8 | bytes[5]);

    if (sfntHeaderSize + numTables * tableRecordSize > size)
        return false;

    std::array<std::uint32_t, 8> wanted { tag ("cmap"), tag ("head"), tag ("hhea"), tag ("hmtx"),
                                          tag ("maxp"), tag ("name"), tag ("glyf"), tag ("CFF ") };
    std::array<bool, 8> found {};

    for (size_t i = 0; i < numTables; ++i)
    {
        const auto* record = bytes + sfntHeaderSize + i * tableRecordSize;
        const auto offset = (std::uint64_t) readBigEndian32 (record + 8);
        const auto length = (std::uint64_t) readBigEndian32 (record + 12);

        if (offset + length > size)
            return false;

        for (size_t w = 0; w < wanted.size(); ++w)
            found[w] = found[w] || readBigEndian32 (record) == wanted[w];
    }

    const auto hasCommonTables = found[0] && found[1] && found[2] && found[3] && found[4] && found[5];
    const auto hasOutlines = found[6] || found[7];
    return hasCommonTables && hasOutlines;
}
} // namespace

struct HVXTypefaces::Set
{
    // Made in this order: the UI face first, so that the fonts built on it come first too.
    juce::Typeface::Ptr ui = createFromFontData (HVXAssets::uiFont_ttf, (size_t) HVXAssets::uiFont_ttfSize);
    juce::Typeface::Ptr display = createFromFontData (HVXAssets::displayFont_ttf, (size_t) HVXAssets::displayFont_ttfSize);
    juce::Typeface::Ptr symbol = createFromFontData (HVXAssets::symbolFont_ttf, (size_t) HVXAssets::symbolFont_ttfSize);
    juce::Typeface::Ptr mono = createFromFontData (HVXAssets::monoFont_otf, (size_t) HVXAssets::monoFont_otfSize);
};

const HVXTypefaces::Set& HVXTypefaces::get()
{
    static const Set set;
    return set;
}

const juce::Typeface::Ptr& HVXTypefaces::uiTypeface() { return get().ui; }
const juce::Typeface::Ptr& HVXTypefaces::displayTypeface() { return get().display; }
const juce::Typeface::Ptr& HVXTypefaces::symbolTypeface() { return get().symbol; }
const juce::Typeface::Ptr& HVXTypefaces::monoTypeface() { return get().mono; }

juce::Typeface::Ptr HVXTypefaces::createFromFontData (const void* data, size_t size)
{
    if (! isReadableFontFile (data, size))
        return {};

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, size);

    // A face FreeType could not open after all has no family name and would draw nothing.
    if (typeface == nullptr || typeface->getName().isEmpty())
        return {};

    return typeface;
}
