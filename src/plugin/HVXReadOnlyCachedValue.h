#pragma once

#include "plugin/HVXAtomicWrapper.h"

#include <juce_data_structures/juce_data_structures.h>

// A property of a node's state tree that the audio thread reads without a lock. It follows the
// property as a juce::CachedValue does (on the thread that changes the tree; a property that is
// removed reads as the default), but offers no way to write: the node only reads its settings, and
// the views change them through the tree.
template <typename T>
class HVXReadOnlyCachedValue : private juce::CachedValue<HVXAtomicWrapper<T>>
{
    using Base = juce::CachedValue<HVXAtomicWrapper<T>>;

public:
    HVXReadOnlyCachedValue() = default;

    // Follows `property` of `tree` from now on, reading its present value (or `defaultValue`).
    void bind (juce::ValueTree& tree, const juce::Identifier& property, T defaultValue)
    {
        Base::referTo (tree, property, nullptr, HVXAtomicWrapper<T> (defaultValue));
    }

    // The value as last seen, whole; safe on any thread.
    T get() const noexcept { return Base::get().load(); }

    T getDefault() const noexcept { return Base::getDefault().load(); }

    using Base::getPropertyID;
    using Base::isUsingDefault;
};
