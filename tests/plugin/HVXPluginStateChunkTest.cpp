/*
 * Pins down the state chunk a processor hands to its host and takes back: its byte layout, what a
 * load restores, what it refuses and what it prepares. The tests take a chunk from one
 * TestProcessor with stateOf, in several cases edit its XML and wrap it again with frame, then
 * load it and compare live values or a freshly saved chunk. The accessors in the first anonymous
 * namespace return references into the processor itself, so a write through them is what the next
 * save picks up. Instances that load another's chunk are built on the source's temp data root.
 */
#include "plugin/HVXPluginStateChunk.h"

#include "foundation/HVXActionableIssueManager.h"
#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXSharedVocabulary.h"
#include "graph/HVXAudioGraphManager.h"
#include "graph/HVXProcessorNodeBase.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManagerInterface.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXProcessorSettings.h"
#include "support/StateXml.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
// Positions in the parameter manager. Both lie below 11, the bound changeEveryValue loops to, so
// that helper moves these two parameters as well.
constexpr int cutoffIndex = 3;
constexpr int morphIndex = 6;

juce::MemoryBlock stateOf (TestProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// Wraps edited XML with the JUCE call that pairs with getXmlFromBinary, so that the magic, the
// length and the closing zero match the new text and a test can change one attribute without
// patching bytes.
juce::MemoryBlock frame (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// Takes the normalised 0 to 1 value, not the plain one, and parameterValue reads the same form
// back, so a test can compare the two numbers directly.
void setParameter (TestProcessor& processor, int index, float normalised)
{
    processor.getParameterManager()->getParameter (index)->setValueNotifyingHost (normalised);
}

float parameterValue (TestProcessor& processor, int index)
{
    return processor.getParameterManager()->getParameter (index)->getValue();
}

// Gives the live tree, not a copy: a property set here changes the processor at once. The callers
// pass a null undo manager, so nothing is recorded for undo.
juce::ValueTree& filterNodeState (TestProcessor& processor)
{
    return processor.getAudioGraphManager()->getNode (HVXAudioGraphManager::filterNodeId)->getNodeState();
}

// Dereferences without a check, so the preset manager must have a record even before any preset
// was loaded; isLoaded in it tells the two situations apart.
HVXPresetManagerInterface::LoadedPresetInfo& presetRecord (TestProcessor& processor)
{
    return *processor.getPresetManager()->getLoadedPresetInfo();
}

// Changes everything a state carries away from the defaults.
void changeEverything (TestProcessor& processor)
{
    // 0.25, 0.75 and the 0.5 below are exact in binary, so this helper does not exercise rounding;
    // changeEveryValue does that with less convenient numbers.
    setParameter (processor, cutoffIndex, 0.25f);
    setParameter (processor, morphIndex, 0.75f);
    filterNodeState (processor).setProperty ("FilterMode", 41, nullptr);
    filterNodeState (processor).setProperty ("FollowRelease", 0.5, nullptr);

    auto& settings = processor.getProcessorSettings()->settingsTree;
    // A factor of 1 comes through a load as it is. A value such as 5 would be clamped to 2 and the
    // round trip would no longer compare equal.
    settings.setProperty (ProcessorSettingsKeys::oversamplingFactor, 1, nullptr);
    settings.setProperty (ProcessorSettingsKeys::internalBlockSize, 2, nullptr);

    auto& session = processor.getSessionInfo()->tree;
    session.setProperty (HVXSessionInfo::globalBpmScalarKey, 2.0, nullptr);
    // The lock key is built from the node and parameter name together; the round trip asks
    // isParameterLocked with that same name.
    session.setProperty (HVXSessionInfo::getParameterLockKey ("HVXVarnelFilterNode_Main_Morph"), true, nullptr);

    auto& record = presetRecord (processor);
    // No file is created at this path. The name below is not empty, so a load keeps it and need
    // not derive one from the file.
    record.path = "/presets/Factory/Warm.xml";
    record.name = "Warm";
    record.pack = "Factory";
    record.uid = "uid-42";
}
} // namespace

// The chunk is four bytes of magic, four of little-endian length, the text and one zero byte, nine
// bytes more than the text: a chunk of 509 bytes has 500 in its length field.
TEST (HVXPluginStateChunk, IsBinaryXmlInTheWriteOrder)
{
    TestProcessor processor;
    presetRecord (processor).uid = "uid-7";
    const auto state = stateOf (processor);
    const auto* bytes = static_cast<const char*> (state.getData());

    // Fatal, because the reads at offsets 4 and 8 need those bytes, and the unsigned subtraction
    // of 9 would wrap round to a huge number on a shorter chunk.
    ASSERT_GT (state.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) state.getSize() - 9);
    EXPECT_EQ (bytes[state.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 (bytes + 8), state.getSize() - 9);
    // The space after the declaration stands where the multi-line format would break the line.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VarnelFilter>"));
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);

    // Joining the tag names checks order, number and spelling in one comparison; looking children
    // up by name would pass in whatever order they were written.
    juce::StringArray children, sections;
    for (auto* child : xml->getChildIterator())
        children.add (child->getTagName());
    for (auto* child : xml->getChildByName ("App_State")->getChildIterator())
        sections.add (child->getTagName());

    EXPECT_EQ (children.joinIntoString (","), "Meta,App_State,SessionInfo,session_preset_meta");
    EXPECT_EQ (sections.joinIntoString (","),
               "Parameters,Node_Properties,Connections,Processor_Group_States,Processor_Group_Bank_States,Global_Properties");

    const auto* meta = xml->getChildByName ("Meta");
    EXPECT_EQ (meta->getStringAttribute ("UUID"), "uid-7");
    EXPECT_EQ (meta->getStringAttribute ("PRODUCT_ID"), "varnel-filter");
    EXPECT_EQ (meta->getStringAttribute ("VERSION"), "1.4.0");
    // Fixes the first and the third attribute, which leaves PRODUCT_ID no place before UUID.
    EXPECT_EQ (meta->getAttributeName (0), "UUID");
    EXPECT_EQ (meta->getAttributeName (2), "VERSION");

    const auto* nodes = xml->getChildByName ("App_State")->getChildByName ("Node_Properties");
    // The connections also name ids 1 and 4, yet the filter is the one node whose properties are
    // written.
    ASSERT_EQ (nodes->getNumChildElements(), 1);
    EXPECT_EQ (nodes->getChildElement (0)->getTagName(), "HVXVarnelFilterNode_Main");

    const auto* presetMeta = xml->getChildByName ("session_preset_meta");
    // The uid set above turns up in two places, as UUID in Meta and as preset_file_uid here, while
    // the name is still that of the untouched record.
    EXPECT_EQ (presetMeta->getStringAttribute ("preset_file_name"), "Default");
    EXPECT_EQ (presetMeta->getStringAttribute ("preset_file_uid"), "uid-7");
}

// The target starts with default values and a broken connection, so what is found after the load
// has to come from the chunk.
TEST (HVXPluginStateChunk, ARoundTripRestoresTheWholeState)
{
    TestProcessor source;
    changeEverything (source);
    const auto state = stateOf (source);

    TestProcessor target (source.getTempDataRoot());
    auto* graph = target.getAudioGraphManager();
    // Breaks the link between 1 and 3 first; otherwise the connection checks below would pass even
    // if the load ignored the connections.
    graph->disconnect (1, 0, 3, 0, true);
    ASSERT_FALSE (graph->isConnected (1, 3));

    target.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_FLOAT_EQ (parameterValue (target, cutoffIndex), 0.25f);
    EXPECT_FLOAT_EQ (parameterValue (target, morphIndex), 0.75f);
    EXPECT_EQ ((int) filterNodeState (target)["FilterMode"], 41);
    EXPECT_DOUBLE_EQ ((double) filterNodeState (target)["FollowRelease"], 0.5);
    EXPECT_TRUE (graph->isConnected (1, 0, 3, 0));
    EXPECT_TRUE (graph->isConnected (1, 1, 3, 1));
    EXPECT_TRUE (graph->isConnected (3, 0, 4, 0));

    auto& settings = *target.getProcessorSettings();
    EXPECT_EQ (settings.getOversamplingFactor(), 1);
    EXPECT_EQ (settings.getInternalBlockSize(), 2);
    // The target was never given a sample rate through prepareToPlay, so the load leaves both
    // requests standing. The last test shows the other case, where the load of a prepared
    // processor settles the full prepare itself.
    EXPECT_TRUE (settings.needsFullPrepare.load());
    EXPECT_TRUE (settings.needsGraphPrepare.load());

    auto& session = *target.getSessionInfo();
    EXPECT_EQ (session.getBpmScalarForAudio(), 2.0f);
    EXPECT_TRUE (session.isParameterLocked ("HVXVarnelFilterNode_Main_Morph"));
    // The session id travels with the state: the target takes over the source's id and does not
    // keep its own.
    EXPECT_EQ (session.tree[HVXSessionInfo::sessionIdKey].toString(),
               source.getSessionInfo()->tree[HVXSessionInfo::sessionIdKey].toString());

    const auto& record = presetRecord (target);
    EXPECT_EQ (record.path, "/presets/Factory/Warm.xml");
    EXPECT_EQ (record.name, "Warm");
    EXPECT_EQ (record.pack, "Factory");
    EXPECT_EQ (record.uid, "uid-42");

    // The restored state, written and restored again, is a fixed point: the same chunk, byte for
    // byte.
    const auto restored = stateOf (target);
    TestProcessor third (source.getTempDataRoot());
    third.setStateInformation (restored.getData(), (int) restored.getSize());
    EXPECT_EQ (stateOf (third), restored);
}

namespace
{
// What a state says of the session it was saved in rather than of the sound, and that may differ
// between a state and the state saved after loading it: none so far. Every session property
// ("SESSION_ID", "IS_NEW_SESSION", the locks, ...) is restored from the state as it was saved.
const juce::StringArray sessionFacts {};

// The state's XML text, with the session facts named above taken out.
juce::String stateText (const juce::MemoryBlock& state)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    // A chunk that cannot be parsed gives an empty string. The caller asserts that the expected
    // text is not empty, so two unreadable chunks cannot pass as equal.
    if (xml == nullptr)
        return {};

    if (auto* session = xml->getChildByName ("SessionInfo"))
        for (const auto& fact : sessionFacts)
            session->removeAttribute (fact);

    // Both sides of a comparison are printed by this same call, so a difference lies in the
    // elements, the attributes or their order, not in the layout.
    return xml->toString (juce::XmlElement::TextFormat().singleLine());
}

// Every parameter away from its default at a value whose plain form a float does not carry
// exactly through the normalised value, every node property and every session property changed.
void changeEveryValue (TestProcessor& processor)
{
    auto* parameters = processor.getParameterManager();

    // The values run from 0.137 at index 0 to 0.847 at index 10, which keeps them inside the
    // normalised range. An index without a parameter is skipped.
    for (int index = 0; index < 11; ++index)
        if (auto* parameter = parameters->getParameter (index))
            parameter->setValueNotifyingHost (0.137f + 0.071f * (float) index);

    auto& node = filterNodeState (processor);
    node.setProperty ("FilterMode", 41, nullptr);
    // The follower times are single-precision values, stored widened as the readouts store them.
    node.setProperty ("FollowAttack", (double) 0.0123f, nullptr);
    node.setProperty ("FollowRelease", (double) 0.61f, nullptr);
    node.setProperty ("LowBandBypass", false, nullptr);
    node.setProperty ("MonoLowBandActive", true, nullptr);
    node.setProperty ("InputSendMode", true, nullptr);
    node.setProperty ("OutputLimiterMode", 2, nullptr);
    node.setProperty (CommonNodePropertyIds[1], "Warm Pad", nullptr);
    node.setProperty (NodePropertyIds::cutoffCurrentMapping, 1, nullptr);
    // Goes through the graph manager and puts "Bypassed" into the node state before the save,
    // which the changed run below relies on.
    processor.getAudioGraphManager()->setNodeBypassed (HVXAudioGraphManager::filterNodeId, true);

    auto& settings = processor.getProcessorSettings()->settingsTree;
    // 2 is the highest factor a load keeps, so this covers the upper end without being clamped.
    settings.setProperty (ProcessorSettingsKeys::oversamplingFactor, 2, nullptr);
    settings.setProperty (ProcessorSettingsKeys::internalBlockSize, 3, nullptr);

    auto& session = processor.getSessionInfo()->tree;
    session.setProperty (HVXSessionInfo::globalBpmScalarKey, 0.5, nullptr);
    session.setProperty (HVXSessionInfo::browserSortTypeKey, 2, nullptr);
    session.setProperty (HVXSessionInfo::isNewSessionKey, false, nullptr);
    session.setProperty (HVXSessionInfo::getParameterLockKey ("HVXVarnelFilterNode_Main_Cutoff"), true, nullptr);
    // Locks a node property by node id and property name, a second kind of lock beside the
    // parameter key set above; both have to survive the reload.
    processor.getSessionInfo()->setPropertyLocked (3, "FilterMode", true);

    auto& record = presetRecord (processor);
    record.path = "/presets/Factory/Warm.xml";
    record.name = "Warm";
    record.pack = "Factory";
    record.uid = "uid-42";
}
} // namespace

// A host that saves a state, loads it into a fresh instance and saves again gets the same state
// back, so that a project nobody touched is not marked changed: plain values are kept as they were
// stored, and no property appears that the state did not hold, but for one: a node that no load
// has passed yet has no "Bypassed", and every load leaves it in the node state.
TEST (HVXPluginStateChunk, SavingALoadedStateGivesItBack)
{
    // The two runs differ in whether "Bypassed" is already in the saved node state, and so in how
    // exact the first reload can be.
    for (const bool changed : { false, true })
    {
        SCOPED_TRACE (changed ? "every value changed" : "defaults");
        TestProcessor source;

        if (changed)
            changeEveryValue (source);

        const auto saved = stateOf (source);
        TestProcessor fresh (source.getTempDataRoot());
        fresh.setStateInformation (saved.getData(), (int) saved.getSize());
        const auto savedAgain = stateOf (fresh);

        // The expectation is the saved XML itself, changed at most by the one attribute a load is
        // allowed to add.
        auto expected = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (expected, nullptr);
        auto* node = nodeStateOf (*expected);
        ASSERT_NE (node, nullptr);
        EXPECT_EQ (node->hasAttribute ("Bypassed"), changed);

        // A new attribute is appended at the end of the element and the comparison is textual, so
        // the reloaded node has to write "Bypassed" last as well.
        if (! changed)
            node->setAttribute ("Bypassed", "0");

        // The expected XML is framed and parsed again so that it takes the same path through
        // stateText as the chunk it is compared with.
        const auto before = stateText (frame (*expected));
        const auto after = stateText (savedAgain);
        ASSERT_TRUE (before.isNotEmpty());
        EXPECT_EQ (after.toStdString(), before.toStdString());

        // From then on a round trip gives the state back byte for byte.
        TestProcessor third (source.getTempDataRoot());
        third.setStateInformation (savedAgain.getData(), (int) savedAgain.getSize());

        // Comparing bytes makes sense only while no session fact is exempt; a name added to that
        // list would be allowed to differ here.
        if (sessionFacts.isEmpty())
        {
            EXPECT_EQ (stateOf (third), savedAgain);

            if (changed)
            {
                // With "Bypassed" present from the start, even the first reload adds nothing and
                // has to match to the byte.
                EXPECT_EQ (savedAgain, saved);
            }
        }
    }
}

// This program writes 1.4.0, so 2.0.0 is refused for its major number, while 1.99.0 loads although
// it is newer.
TEST (HVXPluginStateChunk, OnlyANewerMajorVersionIsRefusedAndEveryOtherLoads)
{
    TestProcessor source;
    changeEverything (source);
    // The data and the size come from two separate saves, which must therefore be equally long.
    // Both temporaries live until the end of the full expression, so the pointer stays valid while
    // the text is parsed.
    auto xml = juce::AudioProcessor::getXmlFromBinary (stateOf (source).getData(), (int) stateOf (source).getSize());
    ASSERT_NE (xml, nullptr);

    const struct
    {
        juce::var version; // void: no "VERSION" at all
        bool refused;
    } cases[] = {
        { "2.0.0", true },
        { "1.99.0", false },
        { "1.9.9", false },
        // A version that cannot be compared with the program's loads, however new it looks.
        { "2.0", false },
        { "2.0.0-beta", false },
        { "2.0.0b", false },
        { "2", false },
        { "", false },
        { juce::var(), false },
    };

    // The same XML serves each case, so every pass sets or removes VERSION itself before framing;
    // a pass that did neither would test the previous version again.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.version.isVoid() ? "missing" : "\"" + c.version.toString() + "\"");

        TestProcessor target (source.getTempDataRoot());
        const auto before = stateOf (target);
        const auto sessionBefore = target.getSessionInfo()->tree.createXml()->toString();
        auto& issues = target.getActionableIssueManagerObject();
        // Empties the queue so that the counts below belong to this case alone.
        issues.removeIssuesOfType<HVXIssues::IssueBase>();

        auto* meta = xml->getChildByName ("Meta");

        if (c.version.isVoid())
            meta->removeAttribute ("VERSION");
        else
            meta->setAttribute ("VERSION", c.version.toString());

        const auto chunk = frame (*xml);
        target.setStateInformation (chunk.getData(), (int) chunk.getSize());
        // The issue reaches the queue through the message loop. The accepted versions need this
        // wait too, or a late issue would escape the count of 0.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        if (c.refused)
        {
            // A refusal is complete: parameters, nodes, settings and session stay as they were,
            // and no prepare is requested.
            EXPECT_EQ (stateOf (target), before);
            EXPECT_EQ (target.getSessionInfo()->tree.createXml()->toString(), sessionBefore);
            EXPECT_FALSE (target.getProcessorSettings()->needsFullPrepare.load());
            EXPECT_FALSE (presetRecord (target).isLoaded);

            ASSERT_EQ (issues.getNumIssues(), 1);
            EXPECT_EQ (issues.getCurrentIssue()->getTitle(), "Update required");
            // The message names just the major number, so "2.0.0" turns into "v2".
            EXPECT_EQ (issues.getCurrentIssue()->getMessage(), "This preset requires Varnel Filter v2 or later to load.");
            continue;
        }

        // The expected numbers are those changeEverything put into the source, which shows that
        // the state was applied and not merely let through in silence.
        EXPECT_EQ (issues.getNumIssues(), 0);
        EXPECT_FLOAT_EQ (parameterValue (target, cutoffIndex), 0.25f);
        EXPECT_EQ ((int) filterNodeState (target)["FilterMode"], 41);
        EXPECT_EQ (target.getSessionInfo()->getBpmScalarForAudio(), 2.0f);
        EXPECT_TRUE (presetRecord (target).isLoaded);

        // Whatever the loaded state said, the state saved now is this program's.
        EXPECT_EQ (presetRecord (target).version, "1.4.0");
        const auto saved = stateOf (target);
        const auto savedXml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (savedXml, nullptr);
        EXPECT_EQ (savedXml->getChildByName ("Meta")->getStringAttribute ("VERSION"), "1.4.0");
    }
}

// One processor takes all the inputs in turn and is compared with its first state after each, so a
// partial load shows up at the input that caused it.
TEST (HVXPluginStateChunk, BytesThatAreNoStateChangeNothing)
{
    TestProcessor processor;
    const auto before = stateOf (processor);
    const auto sessionBefore = processor.getSessionInfo()->tree.createXml()->toString();

    std::vector<juce::MemoryBlock> inputs;
    // The sizes are passed explicitly because the literals contain zero bytes; 23 is 8 header
    // bytes plus the 15 characters of the element.
    inputs.emplace_back();
    inputs.emplace_back ("VC2!", 4);
    inputs.emplace_back ("VC2!\0\0\0\0", 8);
    inputs.emplace_back ("VC2!\0\0\0\0<VarnelFilter/>", 23);             // length field 0
    // The length field holds 15, the true length of the text, so the magic is the only thing wrong
    // here.
    inputs.emplace_back ("XC2!\x0f\0\0\0<VarnelFilter/>", 23);           // wrong magic
    // The field claims 0x7fffffff bytes where only 20 follow, 19 characters and the literal's own
    // zero; trusting it would mean reading far past the block.
    inputs.emplace_back ("VC2!\xff\xff\xff\x7f<VarnelFilter><Meta", 28); // long length, broken text
    inputs.push_back (frame (juce::XmlElement ("VarnelFilter")));        // no App_State
    {
        juce::XmlElement foreign ("SomethingElse");
        // A section name that real chunks use, below a root they do not: its value must not be
        // applied before the chunk as a whole is accepted.
        foreign.createNewChildElement ("SessionInfo")->setAttribute ("GLOBAL_BPM_SCALAR", 4.0);
        inputs.push_back (frame (foreign));
    }

    // The fixed seed yields the same blocks on every run. Eight handmade inputs come first, so a
    // failure reported at 10 is random block 2.
    juce::Random random (20261217);
    for (int i = 0; i < 200; ++i)
    {
        // Sizes run from 0 to 299, so blocks that are empty or shorter than the header can occur
        // as well.
        juce::MemoryBlock bytes ((size_t) random.nextInt (300), false);
        random.fillBitsRandomly (bytes.getData(), bytes.getSize());

        // Half of them carry the magic and a plausible length, so that the parser sees them.
        if (i % 2 == 0 && bytes.getSize() > 8)
        {
            bytes.copyFrom ("VC2!", 0, 4);
            // Counts everything after the header: a block of 108 bytes gets 100. The field is
            // stored little-endian whatever the machine's own order.
            const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) bytes.getSize() - 8);
            bytes.copyFrom (&length, 4, 4);
        }

        inputs.push_back (std::move (bytes));
    }

    for (size_t i = 0; i < inputs.size(); ++i)
    {
        processor.setStateInformation (inputs[i].getData(), (int) inputs[i].getSize());
        // Fatal, since once the state has changed each later comparison would fail too and hide
        // the input at fault.
        ASSERT_EQ (stateOf (processor), before) << i;
    }

    // A null pointer with size 0 is a call of its own and must be harmless, like the short blocks
    // above.
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (stateOf (processor), before);
    EXPECT_EQ (processor.getSessionInfo()->tree.createXml()->toString(), sessionBefore);
    EXPECT_FALSE (presetRecord (processor).isLoaded);
}

// An empty name is filled from the file name without its extension, but only if the path is
// absolute and the file exists. A name that is given wins.
TEST (HVXPluginStateChunk, PresetDescriptionDefaultsAndTheNameOfAnExistingFile)
{
    TestProcessor source;
    const auto presetFile = source.getTempDataRoot().getRoot().getChildFile ("Warm Sweep.xml");
    ASSERT_TRUE (presetFile.replaceWithText ("<VarnelFilter/>"));

    auto xml = juce::AudioProcessor::getXmlFromBinary (stateOf (source).getData(), (int) stateOf (source).getSize());
    ASSERT_NE (xml, nullptr);

    const struct
    {
        juce::String path; // empty: no attributes at all
        juce::String name, pack, uid;
        juce::String expectedName, expectedPack, expectedUid;
    } cases[] = {
        { presetFile.getFullPathName(), "", "P", "U", "Warm Sweep", "P", "U" },
        { presetFile.getFullPathName() + ".missing", "", "P", "U", "", "P", "U" },
        { "Warm Sweep.xml", "", "P", "U", "", "P", "U" }, // relative: not looked up
        { "", "Named", "", "", "Named", "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path + " / " + c.name);
        // All four attributes are written on each pass, empty ones included. An attribute that is
        // present but empty stays empty, as the last case shows for pack and uid; the defaults
        // apply only where the element is missing.
        auto* meta = xml->getChildByName ("session_preset_meta");
        meta->setAttribute ("preset_file_path", c.path);
        meta->setAttribute ("preset_file_name", c.name);
        meta->setAttribute ("preset_file_pack", c.pack);
        meta->setAttribute ("preset_file_uid", c.uid);

        TestProcessor target (source.getTempDataRoot());
        const auto chunk = frame (*xml);
        target.setStateInformation (chunk.getData(), (int) chunk.getSize());

        const auto& record = presetRecord (target);
        EXPECT_EQ (record.name, c.expectedName);
        EXPECT_EQ (record.pack, c.expectedPack);
        EXPECT_EQ (record.uid, c.expectedUid);
    }

    // Without the attributes: "Default", "User", "NA".
    xml->removeChildElement (xml->getChildByName ("session_preset_meta"), true);
    TestProcessor target (source.getTempDataRoot());
    const auto chunk = frame (*xml);
    target.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (presetRecord (target).name, "Default");
    EXPECT_EQ (presetRecord (target).pack, "User");
    EXPECT_EQ (presetRecord (target).uid, "NA");
    // Falling back to the default description still counts as a completed load.
    EXPECT_TRUE (presetRecord (target).isLoaded);
}

// The factor is an exponent of two: 5 is clamped to 2, and 48000 times 4 gives the 192000 the
// graph has to run at.
TEST (HVXPluginStateChunk, ALoadedOversamplingFactorIsClampedAndPreparedByTheLoadItself)
{
    TestProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    // Latency starts at 0, so the 38 samples seen later can only come from the load.
    ASSERT_EQ (processor.getLatencySamples(), 0);

    auto xml = juce::AudioProcessor::getXmlFromBinary (stateOf (processor).getData(), (int) stateOf (processor).getSize());
    ASSERT_NE (xml, nullptr);
    xml->getChildByName ("App_State")->getChildByName ("Global_Properties")->setAttribute ("OversamplingFactor", 5);
    const auto chunk = frame (*xml);
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (processor.getProcessorSettings()->getOversamplingFactor(), 2);

    // Prepared before the call returns, never left to the audio thread's next block.
    EXPECT_EQ (processor.getLatencySamples(), 38);
    EXPECT_FALSE (processor.getProcessorSettings()->needsFullPrepare.load());
    EXPECT_DOUBLE_EQ (processor.getAudioGraphManagerObject()->getSampleRate(), 192000.0);

    // The block has the prepared size and runs after the load to show that no preparation was left
    // over: latency and rate are the same before and after it.
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlockAsHost (buffer, midi);
    EXPECT_EQ (processor.getLatencySamples(), 38);
    EXPECT_DOUBLE_EQ (processor.getAudioGraphManagerObject()->getSampleRate(), 192000.0);
}
