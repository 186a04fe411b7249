/*
 * A filmstrip knob: setFilmstrip stores the strip and its frame size, and paint asks the frame
 * arithmetic which frame the value falls on within the slider's range, then copies that frame
 * scaled into the bounds.
 */
#include "OstrelKnob.h"

#include "FrameMath.h"

OstrelKnob::OstrelKnob()
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (0.0, 1.0, step);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

void OstrelKnob::setFilmstrip (const sarvane::ArtworkImage& image, int count)
{
    filmstrip = image;
    frameCount = count;
    frameWidth = image.getWidth();
    frameHeight = sarvane::frames::frameHeight (image.getHeight(), count);
    repaint();
}

int OstrelKnob::currentFrame() const { return sarvane::frames::knob (getValue(), getMinimum(), getMaximum(), frameCount); }

void OstrelKnob::paint (juce::Graphics& g)
{
    // With no strip or no frames set yet, paint draws nothing.
    if (!filmstrip.isValid() || frameCount <= 0)
        return;
    filmstrip.draw (g, getLocalBounds(), { 0, currentFrame() * frameHeight, frameWidth, frameHeight });
}
