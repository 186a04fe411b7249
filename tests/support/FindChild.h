#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <stdexcept>
#include <string>

namespace sarvane::testing
{

/** The component named `name` among the descendants of `root`, nearest first (a child before
    any grandchild), or null. */
inline juce::Component* findDescendant (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
        if (child->getName() == name)
            return child;
    for (auto* child : root.getChildren())
        if (auto* found = findDescendant (*child, name))
            return found;
    return nullptr;
}

/** The descendant of `root` named `name`, of type T; a missing child, or one of another type,
    throws (the test fails with its name). */
template <typename T = juce::Component>
T& findChild (juce::Component& root, const juce::String& name)
{
    auto* typed = dynamic_cast<T*> (findDescendant (root, name));
    if (typed == nullptr)
        throw std::runtime_error ("no child \"" + name.toStdString() + "\" of the expected type");
    return *typed;
}

} // namespace sarvane::testing
