/*
 * Holds the session values and lock marks in one ValueTree, with treeLock taken by the public
 * methods and expected to be held already by the private helpers they call. Node property locks
 * live in one child per slot, while parameter locks sit as properties on the root. A change to the
 * tempo multiplier reaches the listener, which checks it and stores it in an atomic that can be
 * read without the lock. A restore copies into the existing tree, then fills in defaults and
 * refreshes that atomic.
 */
#include "foundation/HVXSessionInfo.h"

#include "foundation/HVXSharedVocabulary.h"

#include <cmath>

HVXSessionInfo::HVXSessionInfo (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor),
      tree (juce::Identifier (sessionInfoTreeType))
{
    // Filling the defaults before listening causes no callback; the atomic already starts at 1,
    // the same as the default multiplier.
    ensureDefaultsLocked();
    tree.addListener (this);
}

HVXSessionInfo::~HVXSessionInfo()
{
    tree.removeListener (this);
}

void HVXSessionInfo::ensureDefaults()
{
    const juce::ScopedLock lock (treeLock);
    ensureDefaultsLocked();
}

void HVXSessionInfo::ensureDefaultsLocked()
{
    const auto setIfMissing = [this] (const juce::Identifier& key, const juce::var& value) {
        if (! tree.hasProperty (key))
            tree.setProperty (key, value, nullptr);
    };

    setIfMissing (globalBpmScalarKey, 1.0);
    setIfMissing (browserSortTypeKey, 2);
    setIfMissing (isNewSessionKey, true);

    // Built only when needed, so that a complete tree costs no random numbers.
    if (! tree.hasProperty (sessionIdKey))
        tree.setProperty (sessionIdKey, juce::Uuid().toString(), nullptr);
}

juce::Identifier HVXSessionInfo::getLockChildType (int slot)
{
    return lockChildPrefix + juce::String (slot);
}

juce::Identifier HVXSessionInfo::getParameterLockKey (const juce::String& parameterId)
{
    return parameterLockPrefix + parameterId;
}

// The returned ValueTree shares its data with the session tree, so writing to it changes the
// session. Slot 3 uses the child "LOCKED_PROPS_3".
juce::ValueTree HVXSessionInfo::getOrCreateLockChild (int slot)
{
    const auto type = getLockChildType (slot);
    auto child = tree.getChildWithName (type);

    if (! child.isValid())
    {
        child = juce::ValueTree (type);
        tree.appendChild (child, nullptr);
    }

    return child;
}

void HVXSessionInfo::setPropertyLocked (int slot, const juce::Identifier& property, bool locked)
{
    const juce::ScopedLock lock (treeLock);
    auto child = getOrCreateLockChild (slot);

    // Unlocking removes the property instead of storing false, so a missing entry means unlocked.
    if (locked)
        child.setProperty (property, true, nullptr);
    else
        child.removeProperty (property, nullptr);
}

bool HVXSessionInfo::isPropertyLocked (int slot, const juce::Identifier& property)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::ScopedLock lock (treeLock);
    return (bool) getOrCreateLockChild (slot).getProperty (property, false);
}

juce::NamedValueSet HVXSessionInfo::getLockedProperties (int slot)
{
    const juce::ScopedLock lock (treeLock);
    juce::NamedValueSet locked;
    const auto child = getOrCreateLockChild (slot);

    // The value is tested as well as the name, since a restored tree may hold an entry that is
    // false.
    for (int i = 0; i < child.getNumProperties(); ++i)
        if (const auto name = child.getPropertyName (i); (bool) child.getProperty (name))
            locked.set (name, true);

    return locked;
}

bool HVXSessionInfo::isParameterLocked (const juce::String& parameterId) const
{
    const juce::ScopedLock lock (treeLock);
    return (bool) tree.getProperty (getParameterLockKey (parameterId), false);
}

void HVXSessionInfo::setParameterLocked (const juce::String& parameterId, bool locked)
{
    const juce::ScopedLock lock (treeLock);
    tree.setProperty (getParameterLockKey (parameterId), locked, nullptr);
}

bool HVXSessionInfo::isNewSession() const
{
    const juce::ScopedLock lock (treeLock);
    return (bool) tree.getProperty (isNewSessionKey, false);
}

void HVXSessionInfo::clearNewSessionFlag()
{
    const juce::ScopedLock lock (treeLock);
    tree.setProperty (isNewSessionKey, false, nullptr);
}

std::unique_ptr<juce::XmlElement> HVXSessionInfo::createXml() const
{
    const juce::ScopedLock lock (treeLock);
    return tree.createXml();
}

void HVXSessionInfo::restoreFrom (const juce::ValueTree& savedTree)
{
    const juce::ScopedLock lock (treeLock);

    if (savedTree.isValid())
    {
        // Properties already present keep their position: copying saved B, A over present A, B
        // leaves A, B, which the check below finds at index 0.
        tree.copyPropertiesAndChildrenFrom (savedTree, nullptr);

        // A property the tree lacked was appended at its end: the properties are put back in the
        // saved order, so that the session saved again is the session loaded, byte for byte.
        bool inOrder = tree.getNumProperties() == savedTree.getNumProperties();

        for (int i = 0; inOrder && i < tree.getNumProperties(); ++i)
            inOrder = tree.getPropertyName (i) == savedTree.getPropertyName (i);

        if (! inOrder)
        {
            tree.removeAllProperties (nullptr);
            tree.copyPropertiesFrom (savedTree, nullptr);
        }
    }

    // Keys the saved tree lacked were removed by the copy, so they are added again here, after the
    // saved ones.
    ensureDefaultsLocked();
    updateBpmScalarForAudio();
}

void HVXSessionInfo::updateBpmScalarForAudio()
{
    // The value may come from a host-restored state: text, zero, negative, NaN or huge values would
    // stop or wreck the tempo downstream, so anything outside (0, maxBpmScalar] counts as 1.
    const auto& stored = tree.getProperty (globalBpmScalarKey);
    // A missing property reads as void, as it does while restoreFrom has cleared the properties,
    // and counts as 1.
    const auto scalar = stored.isVoid() ? 1.0 : static_cast<double> (stored);
    const auto valid = std::isfinite (scalar) && scalar > 0.0 && scalar <= maxBpmScalar;

    // A multiplier of 16 passes and 16.5 gives 1. Relaxed order is enough because no other data is
    // published with this value.
    bpmScalarForAudio.store (valid ? (float) scalar : 1.0f, std::memory_order_relaxed);
}

void HVXSessionInfo::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property)
{
    // Changes in lock children are reported here too, so the tree is compared as well as the
    // property name.
    if (changedTree == tree && property == globalBpmScalarKey)
        updateBpmScalarForAudio();
}
