#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// A file dialog that the editor opens: the system's own where it offers one (it places it itself),
// else JUCE's file chooser box, opened centred on the window that holds the owner component and
// wholly on that window's screen (HVXWindowPlacement). The box asks before a file is replaced when
// the flags ask it to, with an alert that the shared look-and-feel places on the box.
//
// The result comes back once, asynchronously; nothing comes back after the dialog object is gone.
// Message thread only.
class HVXFileDialog
{
public:
    // The chosen file, or no file when the user cancelled.
    using Callback = std::function<void (const juce::File&)>;

    static constexpr int defaultBoxWidth = 600;
    static constexpr int defaultBoxHeight = 500;

    // `patterns` are wildcards such as "*.xml"; `browserFlags` are juce::FileBrowserComponent's.
    HVXFileDialog (const juce::String& title, const juce::File& startFile, const juce::String& patterns, int browserFlags);
    ~HVXFileDialog();

    // Opens the dialog for `owner` (may be null: then it goes on the active window).
    void launch (const juce::Component* owner, Callback onChosen);

private:
    void launchBox (const juce::Component* owner, Callback onChosen);

    const juce::String title;
    const juce::File startFile;
    const juce::String patterns;
    const int browserFlags;

    std::unique_ptr<juce::FileChooser> systemChooser;
    std::unique_ptr<juce::WildcardFileFilter> filter;
    std::unique_ptr<juce::FileBrowserComponent> browser;
    std::unique_ptr<juce::FileChooserDialogBox> box;

    JUCE_DECLARE_WEAK_REFERENCEABLE (HVXFileDialog)
    JUCE_DECLARE_NON_COPYABLE (HVXFileDialog)
};
