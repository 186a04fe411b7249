#pragma once

#include "ArtworkImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sarvane
{
/** A framework image component whose picture is an artwork image: drawn at its logical size,
    centred, and sharp on dense screens. */
class ArtworkImageComponent final : public juce::ImageComponent
{
public:
    explicit ArtworkImageComponent (const juce::String& name = {})
        : juce::ImageComponent (name)
    {
    }

    void setArtwork (const ArtworkImage& image);
    const ArtworkImage& artwork() const noexcept { return picture; }
    void paint (juce::Graphics& g) override;

private:
    ArtworkImage picture;
};
} // namespace sarvane
