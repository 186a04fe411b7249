/*
 * Draws the slider as its handle image alone, placed by the shared frame arithmetic from the
 * current value; setting a new image takes its size and repaints.
 */
#include "OstrelHorizontalSlider.h"

#include "FrameMath.h"

OstrelHorizontalSlider::OstrelHorizontalSlider()
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (0.0, 1.0, 0.00001);
    setSliderStyle (juce::Slider::LinearHorizontal);
}

void OstrelHorizontalSlider::setHandleImage (const sarvane::ArtworkImage& image)
{
    handle = image;
    handleWidth = image.getWidth();
    handleHeight = image.getHeight();
    repaint();
}

int OstrelHorizontalSlider::handleX() const { return sarvane::frames::sliderHandleX (getWidth(), handleWidth, getValue()); }

void OstrelHorizontalSlider::paint (juce::Graphics& g)
{
    // Until a handle image is set, nothing is drawn at all.
    if (!handle.isValid())
        return;
    handle.draw (g, { handleX(), 0, handleWidth, handleHeight }, { 0, 0, handleWidth, handleHeight });
}
