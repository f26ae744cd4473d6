#pragma once

#include <juce_data_structures/juce_data_structures.h>

class HVXProcessorInterface;

// What a text label asks of the control it is the text box of, to show a value that the user has
// locked for the session in square brackets. The drop-downs of the control kit answer it; the label
// finds it by a run-time type check on its parent, since the control kit lives in a room above.
class HVXLockStateSource
{
public:
    virtual ~HVXLockStateSource() = default;

    // Whether the control offers locking (its right-click lock menu) at all.
    virtual bool isLockable() const = 0;

    // Whether the value the control is bound to is locked in this session.
    virtual bool isBoundValueLocked() const = 0;

    // The session's lock of a bound value: the property's lock in the slot of the binding's first
    // tree key when a property is bound, else the parameter's lock when the parameter index names
    // one of the filter node's parameters. No processor or session, no binding: not locked. Reading
    // a property lock creates its lock child, so this runs on the message thread only.
    static bool isLocked (HVXProcessorInterface* processor, const juce::Identifier& propertyId,
                          const juce::Array<int>& treeKeys, int parameterIndex);
};
