/*
 * Shows a file dialog and passes its result to a callback. launch picks the system's dialog or
 * falls back to launchBox, which builds a filter, a browser and a box that depend on each other in
 * that order. Both ways return at once, so the objects stay in members until the user answers. The
 * box's callback holds only a weak reference to the dialog object.
 */
#include "gui/foundation/HVXFileDialog.h"

#include "gui/foundation/HVXWindowPlacement.h"

HVXFileDialog::HVXFileDialog (const juce::String& titleToUse, const juce::File& startFileToUse,
                              const juce::String& patternsToUse, int flags)
    : title (titleToUse),
      startFile (startFileToUse),
      patterns (patternsToUse),
      browserFlags (flags)
{
}

HVXFileDialog::~HVXFileDialog()
{
    // Ends the modal state before the members go. The callback may still run later, but then finds
    // its weak reference null and reports nothing.
    if (box != nullptr)
        box->exitModalState (0);
}

void HVXFileDialog::launch (const juce::Component* owner, Callback onChosen)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
    {
        // Kept in a member because a FileChooser must outlive its asynchronous launch. A cancelled
        // dialog yields an empty file.
        systemChooser = std::make_unique<juce::FileChooser> (title, startFile, patterns, true);
        systemChooser->launchAsync (browserFlags, [onChosen = std::move (onChosen)] (const juce::FileChooser& finished) { onChosen (finished.getResult()); });
        return;
    }

    launchBox (owner, std::move (onChosen));
}

void HVXFileDialog::launchBox (const juce::Component* owner, Callback onChosen)
{
    if (box != nullptr)
        box->exitModalState (0);

    const auto selectsFiles = (browserFlags & juce::FileBrowserComponent::canSelectFiles) != 0;
    const auto selectsFolders = (browserFlags & juce::FileBrowserComponent::canSelectDirectories) != 0;
    const auto warnsBeforeReplacing = (browserFlags & juce::FileBrowserComponent::warnAboutOverwriting) != 0;

    // The order matters on the way out: the box shows the browser, the browser reads the filter.
    box.reset();
    browser.reset();
    // An empty pattern matches nothing: without canSelectFiles no file passes the filter, whatever
    // patterns holds.
    filter = std::make_unique<juce::WildcardFileFilter> (selectsFiles ? patterns : juce::String(),
                                                         selectsFolders ? "*" : juce::String(), juce::String());
    browser = std::make_unique<juce::FileBrowserComponent> (browserFlags, startFile, filter.get(), nullptr);
    box = std::make_unique<juce::FileChooserDialogBox> (title, juce::String(), *browser, warnsBeforeReplacing,
                                                        browser->findColour (juce::AlertWindow::backgroundColourId));

    // The size comes before the placement, which needs it to centre the box.
    box->setSize (defaultBoxWidth, defaultBoxHeight);
    HVXWindowPlacement::placeOnOwnerWindow (*box, owner);

    juce::WeakReference<HVXFileDialog> self (this);
    // The final false passed to enterModalState keeps JUCE from deleting the box when it closes,
    // since the unique_ptr owns it.
    auto* shownBrowser = browser.get();

    // clang-format off
    box->enterModalState (true, juce::ModalCallbackFunction::create ([self, shownBrowser, onChosen = std::move (onChosen)] (int result)
    {
        // The dialog object (with its browser) may have gone while the box closed.
        if (self == nullptr || self->browser.get() != shownBrowser)
            return;

        // A box that leaves its modal state stays on the screen until it is hidden.
        self->box->setVisible (false);

        // Cancelling gives result 0. Confirming with nothing selected is treated the same way, and
        // of several selected files only the first is reported.
        const auto chose = result != 0 && shownBrowser->getNumSelectedFiles() > 0;
        onChosen (chose ? shownBrowser->getSelectedFile (0) : juce::File());
    }), false);
    // clang-format on
}
