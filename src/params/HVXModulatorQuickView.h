#pragma once

#include "foundation/HVXProcessorAccess.h"

#include <juce_core/juce_core.h>

// The gate of the modulator quick view: after a control selects or connects a modulator, the view
// of that modulator is asked for ("SHOW_MODULATOR_QUICK_VIEW" with the modulator index) only when
// the modulator is one of the quick-view modulators, another one is shown, and the connection
// really exists in the graph.
class HVXModulatorQuickView : public HVXProcessorAccess
{
public:
    explicit HVXModulatorQuickView (HVXProcessorInterface* processor);

    void showModulatorQuickView (int parameterIndex, int modulatorIndex);

    // The modulators that have a quick view, and the one shown (-1 for none).
    juce::Array<int> quickViewModulators;
    int shownModulator = -1;

private:
    bool shouldShow (int parameterIndex, int modulatorIndex) const;

    JUCE_DECLARE_NON_COPYABLE (HVXModulatorQuickView)
};
