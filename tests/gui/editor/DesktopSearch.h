#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace varnel::test
{
// The first showing window of the type on the desktop (an alert, a dialog), newest first.
template <typename ComponentType>
ComponentType* findOnDesktop()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* found = dynamic_cast<ComponentType*> (desktop.getComponent (i)))
            if (found->isShowing())
                return found;

    return nullptr;
}

// The first showing component of the type below `parent`, depth first.
template <typename ComponentType>
ComponentType* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<ComponentType*> (child); found != nullptr && found->isShowing())
            return found;

        if (auto* inner = findChild<ComponentType> (*child))
            return inner;
    }

    return nullptr;
}

// The first component of the type below `parent`, depth first, whether it shows or not (a caret
// between blinks, a view of an editor that is on no screen).
template <typename ComponentType>
ComponentType* findChildShownOrNot (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<ComponentType*> (child))
            return found;

        if (auto* inner = findChildShownOrNot<ComponentType> (*child))
            return inner;
    }

    return nullptr;
}

// The showing text button below `parent` with the text.
inline juce::TextButton* findTextButton (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->isShowing()
                                                                    && button->getButtonText() == text)
            return button;

        if (auto* inner = findTextButton (*child, text))
            return inner;
    }

    return nullptr;
}
} // namespace varnel::test
