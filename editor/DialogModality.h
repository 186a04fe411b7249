#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** How the editor's dialogs (components inside the plug-in window) show and hide. A dialog opened
    from another dialog, with its return-to-parent flag set, takes the modal state over from that
    parent while shown and gives it back when hidden. Message thread. */
namespace sarvane::dialog
{

/** The parent leaves its modal state (return-to-parent dialogs); the dialog becomes modal, takes
    the keyboard focus and becomes visible. */
inline void show (juce::Component& dialog, bool returnToParent)
{
    if (auto* parent = dialog.getParentComponent(); returnToParent && parent != nullptr && parent->isCurrentlyModal (false))
        parent->exitModalState (0);
    if (!dialog.isCurrentlyModal (false))
        dialog.enterModalState (true);
    dialog.setVisible (true);
}

/** The dialog leaves its modal state, the parent takes it back (return-to-parent dialogs), and the
    dialog becomes invisible. */
inline void hide (juce::Component& dialog, bool returnToParent)
{
    dialog.exitModalState (0);
    if (auto* parent = dialog.getParentComponent(); returnToParent && parent != nullptr && parent->isVisible() && !parent->isCurrentlyModal (false))
        parent->enterModalState (true);
    dialog.setVisible (false);
}

} // namespace sarvane::dialog
