/*
 * Fills the settings menu and carries out its choices. buildItems runs through the sections once,
 * and most entries pair an action with an optional test that decides the tick; show refreshes
 * those ticks before opening, so they follow settings changed elsewhere. Actions write to the
 * global settings or the logger, and some then post a message so that other parts react. Loading
 * the default sub-preset is the one entry that interrupts the audio, and it checks the file fully
 * before doing so. Actions that need only the processor capture that pointer instead of the menu.
 */
#include "gui/editor/HVXGlobalSettingsPopupMenu.h"

#include "foundation/HVXGlobalSettingsTable.h"
#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXFolderRevealer.h"
#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXIssueNotification.h"
#include "foundation/HVXIssueYesNo.h"
#include "foundation/HVXLogger.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXTextHelpers.h"
#include "foundation/HVXWebLinkOpener.h"
#include "gui/editor/HVXSubPresetResaver.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXPresetTreeKeys.h"
#include "plugin/HVXProcessorTestAudio.h"
#include "plugin/HVXSubPresetActions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>

namespace
{
const juce::String defaultSubPresetName { "DEFAULT.xml" };
const juce::String manualPathSuffix { "-manual" };
const juce::String developerCheckoutFolder { "halvane_core" };
const juce::String testSampleFolder { "audio" };
const std::array<const char*, HVXGlobalSettingsPopupMenu::numFrameRates> frameRateTexts { "Low", "Medium", "High" };

// Without an issue manager the notification is dropped silently.
void queueNotification (HVXProcessorInterface* processor, const juce::String& title, const juce::String& message,
                        const juce::String& question)
{
    if (auto* issues = processor->getActionableIssueManager())
        issues->addIssue (std::make_shared<HVXIssues::Notification> (processor, title, message, question,
                                                                     HVXIssues::IssueBase::warningIcon()),
                          true, true);
}

// Without a message manager nothing is posted; a call without a value sends a void var.
void post (HVXProcessorInterface* processor, const juce::String& name, const juce::var& value = {})
{
    if (auto* bus = processor->getMessageManager())
        bus->postMessage (name, value);
}
} // namespace

HVXGlobalSettingsPopupMenu::HVXGlobalSettingsPopupMenu (HVXProcessorInterface* processor)
    : HVXGlobalSettingsPopupMenuBase (processor)
{
}

HVXGlobalSettingsPopupMenu::~HVXGlobalSettingsPopupMenu() = default;

void HVXGlobalSettingsPopupMenu::buildItems (const juce::String& kind, int nodeId)
{
    addInitializeSubPresetItem (kind, nodeId);
    addItem (_createShowUserPresetsItem (kind));
    addSeparator();

    // A version such as 0.9 gets no manual entry, while 1.0 does.
    if (! PresetProductInfo::programVersion.startsWith ("0"))
        addItem (_createViewManualItem());

    juce::PopupMenu support;
    support.addItem (_createContactSupportItem());
    support.addSeparator();
    support.addItem (_createViewLogsItem());
    support.addSubMenu ("Log settings", _createLogSettingsSubMenu());
    addSubMenu ("Support", support);
    addSeparator();

    juce::PopupMenu windowSize;
    for (int index = 0; index < (int) windowScaleFactors.size(); ++index)
        windowSize.addItem (_createResizeUiItem (index));
    addSubMenu ("Window size", windowSize);

    juce::PopupMenu frameRate;
    for (int index = 0; index < numFrameRates; ++index)
        frameRate.addItem (_createFrameRateItem (index));
    addSubMenu ("Frame rate", frameRate);

    addEnableOpenGLItem();
    addSeparator();

    // The developer entries are decided while the menu is built, so switching the mode afterwards
    // does not change a menu that already exists.
    if (isStandaloneDevMode())
    {
        addDevFeatureItem (GlobalSettingsKeys::playStandaloneTestSample, {});
        addDevStandaloneTestSampleItem();
    }

    addDevFeatureItem (GlobalSettingsKeys::processorProfiling, MessageNames::processorProfilingChanged);

    if (auto* settings = processorInterface->getGlobalInfo(); settings != nullptr && settings->isDevFeaturesMode())
    {
        addDevTakeScreenshotItem();
        addDevResaveAllSubPresetsItem (kind, nodeId);
    }
}

void HVXGlobalSettingsPopupMenu::show (juce::Component* target)
{
    // Must come before the menu opens, because the items were built earlier and carry the ticks of
    // that time.
    refreshTicks();
    // Remembered for the test sample chooser, which opens at the same component after the menu has
    // closed.
    menuTarget = target;
    showMenuAsync (juce::PopupMenu::Options().withTargetComponent (target));
}

bool HVXGlobalSettingsPopupMenu::isStandaloneDevMode()
{
    auto* settings = processorInterface->getGlobalInfo();
    // The null check has to stay first, since the developer mode is read through the same pointer.
    return settings != nullptr && settings->isDevFeaturesMode()
           && processorInterface->getAudioProcessor().wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

//==============================================================================
juce::File HVXGlobalSettingsPopupMenu::findDefaultSubPreset (const juce::String& kind)
{
    // The exact name wins; otherwise the folder itself, without its subfolders, is searched for a
    // name such as default.XML. When nothing matches, the exact path is returned although no such
    // file exists, so the caller must test for it.
    const auto userFolder = hvx::getUserSubPresetFolder (kind);
    auto exact = userFolder.getChildFile (defaultSubPresetName);

    if (exact.existsAsFile())
        return exact;

    // Saved on a system that ignores case, the file may carry any case of the name.
    for (const auto& file : userFolder.findChildFiles (juce::File::findFiles, false))
        if (file.getFileName().equalsIgnoreCase (defaultSubPresetName))
            return file;

    return exact;
}

void HVXGlobalSettingsPopupMenu::initializeSubPreset (HVXProcessorInterface* processor, const juce::String& kind,
                                                      int nodeId)
{
    auto* actions = processor->getPresetManager()->getSubPresetActions();
    const auto load = actions->getStandardSubPresetLoadFunction (nodeId);
    const auto file = findDefaultSubPreset (kind);

    if (! file.existsAsFile())
    {
        queueNotification (processor, "Default Preset Not Found", "Missing \"DEFAULT\" preset in the User folder.",
                           "Please save a \"DEFAULT\" preset and try again.");
        return;
    }

    // Parsed before anything fades: a file that is not a sub-preset must leave the node as it is.
    auto subPreset = HVXSubPresetActions::readSubPresetFile (file);

    // A readable tree is not enough: it must also contain the node properties.
    if (! subPreset.isValid() || ! subPreset.getChildWithName (PresetTreeKeys::nodeProperties).isValid())
    {
        queueNotification (processor, "Default Preset Not Loaded",
                           "The \"DEFAULT\" preset in the User folder could not be read.",
                           "Please save a \"DEFAULT\" preset again and try again.");
        return;
    }

    // The load happens while the output is faded out, and the fade-in must follow it. Every early
    // return lies above this point, so no path leaves the processor faded out.
    processor->fadeOutAndWait();
    load (subPreset);
    processor->resumeWithFadeIn();
    // Sent last, once the node holds the new values: the preset bar answers it by reading the name
    // from the node.
    post (processor, MessageNames::subPresetLoadFinished, kind);
}

void HVXGlobalSettingsPopupMenu::addInitializeSubPresetItem (const juce::String& kind, int nodeId)
{
    auto* processor = processorInterface;
    // The inner addItem creates the item from text, action and tick test; the outer one appends it
    // to this menu. The empty tick test marks a plain command with no state to show.
    addItem (addItem ("Initialize preset", [processor, kind, nodeId] { initializeSubPreset (processor, kind, nodeId); },
                      {}));
}

juce::PopupMenu::Item HVXGlobalSettingsPopupMenu::_createShowUserPresetsItem (const juce::String& kind)
{
    return addItem ("Show user presets", [kind] { HVXFolderRevealer::reveal (hvx::getUserSubPresetFolder (kind)); }, {});
}

juce::URL HVXGlobalSettingsPopupMenu::getManualPageUrl()
{
    // A slug of abc would give a page named abc-manual below the web site address.
    return juce::URL (hvx::makerWebSiteAddress + "/" + PresetProductInfo::productSlug + manualPathSuffix);
}

juce::PopupMenu::Item HVXGlobalSettingsPopupMenu::_createViewManualItem()
{
    return addItem ("View manual", [] { HVXWebLinkOpener::open (getManualPageUrl()); }, {});
}

juce::PopupMenu::Item HVXGlobalSettingsPopupMenu::_createContactSupportItem()
{
    return addItem ("Get help", [] { HVXWebLinkOpener::open (hvx::supportPageUrl); }, {});
}

juce::PopupMenu::Item HVXGlobalSettingsPopupMenu::_createViewLogsItem()
{
    // The log file is looked up on the click, not when the menu is built.
    return addItem ("View logs", [] { HVXFolderRevealer::reveal (HVXLogger::getLogFile()); }, {});
}

bool HVXGlobalSettingsPopupMenu::readFlag (const juce::Identifier& key)
{
    return (bool) HVXGlobalSettingsTable::read (processorInterface->getGlobalInfo(), key);
}

void HVXGlobalSettingsPopupMenu::toggleFlag (const juce::Identifier& key)
{
    // Without global settings the toggle does nothing.
    if (auto* settings = processorInterface->getGlobalInfo())
        settings->setProperty (key, ! readFlag (key));
}

juce::PopupMenu::Item HVXGlobalSettingsPopupMenu::_createLogCrashReportsItem()
{
    auto action = [this] {
        toggleFlag (GlobalSettingsKeys::crashLog);

        // The flag is read back after the toggle, so the logger follows what is actually stored,
        // even if nothing could be written.
        if (auto* logger = processorInterface->getLogger())
            logger->setCrashLogEnabled (readFlag (GlobalSettingsKeys::crashLog));
    };

    return addItem ("Log crash reports", action, [this] { return readFlag (GlobalSettingsKeys::crashLog); });
}

juce::String HVXGlobalSettingsPopupMenu::logLevelText (int level)
{
    const auto text = hvx::toTitleCase (juce::String (HVXLogFile::getLevelText (level)).trim(), false, true);
    // The comparison comes after trimming and title-casing, so padding around the level text does
    // not matter.
    return text == "Warn" ? juce::String ("Warning") : text;
}

juce::PopupMenu HVXGlobalSettingsPopupMenu::_createLogSettingsSubMenu()
{
    juce::PopupMenu logSettings;
    logSettings.addItem (_createLogCrashReportsItem());
    logSettings.addSeparator();

    // Each pass captures its own level by value; a reference would dangle once the loop ends. The
    // tick asks the logger for its level, so without a logger no level is ticked.
    for (int level = 0; level < numLogLevels; ++level)
    {
        auto action = [this, level] {
            if (auto* logger = processorInterface->getLogger())
                logger->setLogLevel (level);
        };

        auto tick = [this, level] {
            auto* logger = processorInterface->getLogger();
            return logger != nullptr && logger->getLogLevel() == level;
        };

        logSettings.addItem (addItem (logLevelText (level), action, tick));
    }

    return logSettings;
}

juce::PopupMenu::Item HVXGlobalSettingsPopupMenu::_createResizeUiItem (int index)
{
    const auto factor = windowScaleFactors[(size_t) index];

    auto action = [this, factor] {
        if (auto* settings = processorInterface->getGlobalInfo())
            settings->setProperty (GlobalSettingsKeys::editorScaleFactor, factor);

        // Posted after the factor is stored, so a listener that reads the setting finds the new
        // one. It is sent even when there are no settings to write to.
        post (processorInterface, MessageNames::editorScaleFactorChanged);
    };

    auto tick = [this, factor] {
        const auto stored = (double) HVXGlobalSettingsTable::read (processorInterface->getGlobalInfo(), GlobalSettingsKeys::editorScaleFactor);
        // Compared with a tolerance, because a stored floating-point factor need not match the
        // table's value bit for bit.
        return std::abs (stored - factor) <= windowScaleTolerance;
    };

    // Rounding keeps the text whole: 1.1 times 100 comes out slightly above 110 in floating point
    // and still reads 110%.
    return addItem (juce::String (juce::roundToInt (factor * 100.0)) + "%", action, tick);
}

juce::PopupMenu::Item HVXGlobalSettingsPopupMenu::_createFrameRateItem (int index)
{
    // The settings turn the index into the frame interval as soon as it is stored, so every view
    // of this instance takes the new pace at its next frame.
    auto action = [this, index] {
        if (auto* settings = processorInterface->getGlobalInfo())
            settings->setProperty (GlobalSettingsKeys::frameRateIndex, index);
    };

    // A tree without the index reads as 0, so "Low" is ticked; the processor stores an index at
    // start-up, so an editor meets that only in a tree it was given without one.
    auto tick = [this, index] {
        return (int) HVXGlobalSettingsTable::read (processorInterface->getGlobalInfo(), GlobalSettingsKeys::frameRateIndex) == index;
    };

    return addItem (frameRateTexts[(size_t) index], action, tick);
}

void HVXGlobalSettingsPopupMenu::addEnableOpenGLItem()
{
    auto action = [this] {
        toggleFlag (GlobalSettingsKeys::enableOpenGl);
        // The flag is toggled first, so listeners to this message can read the new state.
        post (processorInterface, MessageNames::enableOpenGLChanged);
    };

    addItem (addItem ("Enable OpenGL", action, [this] { return readFlag (GlobalSettingsKeys::enableOpenGl); }));
}

//==============================================================================
juce::File HVXGlobalSettingsPopupMenu::findTestSampleStartFolder (const juce::File& pluginFile)
{
    // Climbs from the plugin file towards the root. From /work/halvane_core/build/app it stops at
    // /work/halvane_core and offers its audio folder. The nearest folder of that name decides: if
    // it has no audio folder, the documents folder is used and the search goes no higher.
    for (auto item = pluginFile; item.getFullPathName().isNotEmpty(); item = item.getParentDirectory())
    {
        if (item.getFileName() == developerCheckoutFolder)
        {
            const auto candidate = item.getChildFile (testSampleFolder);
            return candidate.isDirectory() ? candidate
                                           : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
        }

        // A root still has a non-empty path, so the loop condition alone would not end the climb
        // here.
        if (item.isRoot())
            break;
    }

    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

void HVXGlobalSettingsPopupMenu::addDevStandaloneTestSampleItem()
{
    auto action = [this] {
        const auto start = findTestSampleStartFolder (juce::File::getSpecialLocation (juce::File::currentExecutableFile));
        // Kept in a member because the dialog outlives this action; choosing again replaces the
        // previous chooser.
        testSampleChooser = std::make_unique<HVXFileDialog> ("Test Sample choice", start, "*.wav",
                                                             juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);

        // Copied to a local so that the callback captures the processor and not this menu.
        auto* processor = processorInterface;
        testSampleChooser->launch (menuTarget.getComponent(), [processor] (const juce::File& chosen) {
            // An empty file means that nothing was chosen, and the stored path then stays as it
            // was.
            if (chosen != juce::File())
                if (auto* settings = processor->getGlobalInfo())
                    settings->setProperty (GlobalSettingsKeys::standaloneTestSamplePathId, chosen.getFullPathName());
        });
    };

    auto tick = [this] {
        const auto path = HVXGlobalSettingsTable::read (processorInterface->getGlobalInfo(), GlobalSettingsKeys::standaloneTestSamplePathId).toString();
        // Ticked only while the stored path leads to an existing file, so deleting the sample
        // clears the tick the next time the menu opens.
        return HVXProcessorTestAudio::existingFileAt (path) != juce::File();
    };

    addItem (addItem ("Dev | Choose standalone test sample", action, tick));
}

void HVXGlobalSettingsPopupMenu::addDevTakeScreenshotItem()
{
    auto* processor = processorInterface;
    addItem (addItem ("Dev | Take screenshot", [processor] { post (processor, MessageNames::takeUiScreenshot); }, {}));
}

void HVXGlobalSettingsPopupMenu::addDevResaveAllSubPresetsItem (const juce::String& kind, int nodeId)
{
    auto* processor = processorInterface;

    auto action = [processor, kind, nodeId] {
        // Handed to the question as its yes action, with nothing attached to no. Without an issue
        // manager the question cannot be asked, and nothing is resaved. The output folder is
        // worked out only when the resave runs.
        auto resave = [processor, kind, nodeId] { HVXSubPresetResaver::resaveAll (processor, kind, nodeId, HVXSubPresetResaver::getDesktopOutputFolder (kind)); };

        if (auto* issues = processor->getActionableIssueManager())
            issues->addIssue (std::make_shared<HVXIssues::YesNo> (processor, "Resave all subpresets",
                                                                  "This will resave all non-User subpresets to the desktop.",
                                                                  "Are you sure you wish to continue?", resave, nullptr,
                                                                  "Yes", "No"),
                              true, true);
    };

    addItem (addItem ("Dev | Resave all subpresets", action, {}));
}
