#include "plugin/HVXPluginStateChunk.h"

#include "foundation/HVXLogStream.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSafeXmlReader.h"
#include "foundation/HVXSessionInfo.h"
#include "plugin/HVXPresetActions.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXPresetTreeKeys.h"

#include <juce_audio_processors/juce_audio_processors.h>

std::unique_ptr<juce::XmlElement> HVXPluginStateChunk::createStateXml()
{
    auto* presetManager = processorInterface->getPresetManager();
    const auto& record = *presetManager->getLoadedPresetInfo();

    juce::ValueTree root (rootTag);

    juce::ValueTree meta (PresetTreeKeys::meta);
    meta.setProperty (PresetTreeKeys::uuid, record.uid, nullptr);
    meta.setProperty (PresetTreeKeys::productId, PresetProductInfo::productSlug, nullptr);
    meta.setProperty (PresetTreeKeys::version, PresetProductInfo::programVersion, nullptr);
    root.appendChild (meta, nullptr);
    root.appendChild (presetManager->getPresetActions()->writeAppState(), nullptr);

    auto xml = root.createXml();

    if (auto* sessionInfo = processorInterface->getSessionInfo())
        if (auto sessionXml = sessionInfo->createXml())
            xml->addChildElement (sessionXml.release());

    auto* presetMeta = xml->createNewChildElement (presetMetaTag);
    presetMeta->setAttribute (presetFilePath, record.path);
    presetMeta->setAttribute (presetFileName, record.name);
    presetMeta->setAttribute (presetFilePack, record.pack);
    presetMeta->setAttribute (presetFileUid, record.uid);

    return xml;
}

void HVXPluginStateChunk::write (juce::MemoryBlock& destData)
{
    juce::AudioProcessor::copyXmlToBinary (*createStateXml(), destData);
}

void HVXPluginStateChunk::read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto parsed = HVXSafeXmlReader::parseBinaryFrame (data, (std::size_t) sizeInBytes);

    if (! parsed)
    {
        processorInterface->getOrCreateLogger() << LogLevel::warn << "The host's plug-in state was ignored: "
                                                << parsed.refusal;
        return;
    }

    const auto& xml = parsed.element;

    // A document without the preset sections is no state of this program: loading it would reset
    // every node and keep nothing the user had.
    if (xml->getChildByName (PresetTreeKeys::appState) == nullptr)
    {
        processorInterface->getOrCreateLogger() << LogLevel::warn
                                                << "The host's plug-in state was ignored: it holds no \""
                                                << PresetTreeKeys::appState.toString() << "\"";
        return;
    }

    auto state = HVXSafeXmlReader::toValueTree (*xml);
    auto* actions = processorInterface->getPresetManager()->getPresetActions();

    // The gate runs before anything is replaced, so that a refused state leaves the session as well
    // as everything else as it was. The loader refuses it again itself and queues the issue.
    if (! HVXPresetActions::isVersionSupported (HVXPresetActions::readPresetVersion (state)))
    {
        actions->loadPresetState (state, true, {}, {}, {}, {});
        return;
    }

    restoreSessionInfo (xml->getChildByName (sessionInfoTag));

    const auto* presetMeta = xml->getChildByName (presetMetaTag);
    const juce::XmlElement noMeta (presetMetaTag);

    if (presetMeta == nullptr)
        presetMeta = &noMeta;

    const auto path = presetMeta->getStringAttribute (presetFilePath);
    auto name = presetMeta->getStringAttribute (presetFileName, defaultPresetName);
    const auto pack = presetMeta->getStringAttribute (presetFilePack, defaultPresetPack);
    const auto uid = presetMeta->getStringAttribute (presetFileUid, defaultPresetUid);

    // Only an absolute path is looked at: a relative one would name a file of the host's working
    // folder.
    if (name.isEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).exists())
        name = juce::File (path).getFileNameWithoutExtension();

    actions->loadPresetState (state, true, path, name, uid, pack);
}

void HVXPluginStateChunk::restoreSessionInfo (const juce::XmlElement* sessionElement)
{
    auto* sessionInfo = processorInterface->getSessionInfo();

    // A state without a session keeps the present one.
    if (sessionInfo == nullptr || sessionElement == nullptr)
        return;

    sessionInfo->restoreFrom (HVXSafeXmlReader::toValueTree (*sessionElement));
}
