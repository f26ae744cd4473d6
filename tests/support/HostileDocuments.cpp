/*
 * Builds strings and a byte block in memory for tests to parse; inBinaryFrame can wrap the text of
 * either of the others.
 */
#include "support/HostileDocuments.h"

namespace varnel::test
{
juce::String HostileDocuments::entityExpansionPreset()
{
    return R"(<?xml version="1.0"?><!DOCTYPE x[<!ENTITY a "aaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>)"
           R"(<Preset><Meta TAGS="&b;" VERSION="1.4.0" PRODUCT_ID="varnel-filter"/><App_State/></Preset>)";
}

juce::String HostileDocuments::deeplyNested (int levels, const juce::String& rootTag)
{
    juce::MemoryOutputStream text;
    text << "<" << rootTag << "><Meta TAGS=\"DEEP\" VERSION=\"1.4.0\"/><App_State>";

    // Every element is opened before one is closed: 2 levels give <a><a></a></a>, not two
    // siblings.
    for (int i = 0; i < levels; ++i)
        text << "<a>";

    for (int i = 0; i < levels; ++i)
        text << "</a>";

    text << "</App_State></" << rootTag << ">";
    return text.toString();
}

juce::MemoryBlock HostileDocuments::inBinaryFrame (const juce::String& text)
{
    juce::MemoryOutputStream frame;
    // writeInt stores the low byte first, so 0x56 leads the frame and the bytes read "VC2!" in
    // order.
    frame.writeInt (0x21324356); // "VC2!"
    frame.writeInt ((int) text.getNumBytesAsUTF8());
    frame.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    frame.writeByte (0);
    return frame.getMemoryBlock();
}
} // namespace varnel::test
