#pragma once

#include "ArtworkImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sarvane::window
{
/** Names a child, puts it at its fixed bounds in `parent` and adds it there, shown or hidden: the
    window has no layout pass, every child is placed once. */
inline void place (juce::Component& child, juce::Component& parent, const juce::String& name, juce::Rectangle<int> bounds, bool visible = true)
{
    child.setName (name);
    child.setBounds (bounds);
    if (visible)
        parent.addAndMakeVisible (child);
    else
        parent.addChildComponent (child);
}

/** A button drawn from its strip, placed as `place` does. */
template <typename Button>
void placeButton (Button& button, juce::Component& parent, const juce::String& name, juce::Rectangle<int> bounds, const ArtworkImage& strip)
{
    button.setImage (strip);
    place (button, parent, name, bounds);
}
} // namespace sarvane::window
