#pragma once

#include "gui/editor/HVXEditorBase.h"

#include <memory>

class HVXMainView;
class VarnelFilterAudioProcessor;

// The product's editor window: the main view at the native 746 by 431, scaled as a whole by the
// editor scale factor.
//
// Message thread only.
class VarnelFilterAudioProcessorEditor : public HVXEditorBase
{
public:
    static constexpr int nativeWidth = 746;
    static constexpr int nativeHeight = 431;

    explicit VarnelFilterAudioProcessorEditor (VarnelFilterAudioProcessor& processor);
    ~VarnelFilterAudioProcessorEditor() override;

    void resized() override;

    HVXMainView& getMainView() noexcept { return *mainView; }

private:
    std::unique_ptr<HVXMainView> mainView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarnelFilterAudioProcessorEditor)
};
