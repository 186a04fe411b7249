/*
 * The framework image component still holds the logical image, but painting goes through the
 * artwork image, drawn centred at its logical size so it can pick a denser picture.
 */
#include "ArtworkImageComponent.h"

void sarvane::ArtworkImageComponent::setArtwork (const ArtworkImage& newPicture)
{
    picture = newPicture;
    setImage (newPicture.logicalImage());
}

void sarvane::ArtworkImageComponent::paint (juce::Graphics& g)
{
    if (!picture.isValid())
        return;
    const juce::Rectangle<int> source{ 0, 0, picture.getWidth(), picture.getHeight() };
    picture.draw (g, source.withCentre (getLocalBounds().getCentre()), source);
}
