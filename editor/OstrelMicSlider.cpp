/*
 * Keeps the microphone position as two five-decimal values beside the slider's own value. Paint
 * reruns the shared microphone computation and stores the grab rectangle it yields, so mouse
 * hit-tests use the rectangle last drawn. Each mouse handler changes X and Y, repaints, then
 * announces through a random slider value so that listeners read the new position.
 */
#include "OstrelMicSlider.h"

#include "FrameMath.h"

OstrelMicSlider::OstrelMicSlider() { setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0); }

void OstrelMicSlider::setFilmstrip (const sarvane::ArtworkImage& image, bool shouldMirror)
{
    filmstrip = image;
    mirrored = shouldMirror;
    // The count is fixed at 33 whatever the image, so the frame height is the image height ÷ 33.
    frameCount = frameCountOfStrip;
    frameWidth = image.getWidth();
    frameHeight = sarvane::frames::frameHeight (image.getHeight(), frameCountOfStrip);
    // Placing the handle now lets a press made before the first paint hit-test the new geometry.
    placeHandle();
    repaint();
}

void OstrelMicSlider::setHandleSize (int width, int height)
{
    handleW = width;
    handleH = height;
}

void OstrelMicSlider::setTravel (int rangeXToUse, int rangeYToUse, int originXToUse, int originYToUse)
{
    rangeX = rangeXToUse;
    rangeY = rangeYToUse;
    originX = originXToUse;
    originY = originYToUse;
}

void OstrelMicSlider::setX (float value)
{
    x = sarvane::frames::fiveDecimals (value);
    repaint();
}

void OstrelMicSlider::setY (float value)
{
    y = sarvane::frames::fiveDecimals (value);
    repaint();
}

int OstrelMicSlider::currentFrame() const
{
    return sarvane::frames::microphone (x, y, rangeX, rangeY, originX, originY, handleW, frameWidth, mirrored, frameCount).frame;
}

void OstrelMicSlider::placeHandle()
{
    const auto p = sarvane::frames::microphone (x, y, rangeX, rangeY, originX, originY, handleW, frameWidth, mirrored, frameCount);
    positionX = p.handleX;
    positionY = p.handleY;
    handleX = positionX;
    handleY = positionY;
}

void OstrelMicSlider::announce()
{
    // Only a changed value makes the slider notify; the asynchronous notification reaches
    // listeners later, on the message thread.
    setValue (random.nextFloat(), juce::sendNotificationAsync);
}

void OstrelMicSlider::mouseDown (const juce::MouseEvent& e)
{
    dragging = handleBounds().contains (e.getPosition());
    if (dragging)
    {
        // The offset is the press point plus the origin minus the handle position: with originX
        // 10, e.x 50 and positionX 40 it is 20, and frames::dragged receives it with each later
        // mouse x.
        grabOffsetX = originX + e.x - positionX;
        grabOffsetY = originY + e.y - positionY;
    }
    announce();
}

void OstrelMicSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
    {
        x = sarvane::frames::dragged (e.x, grabOffsetX, rangeX);
        y = sarvane::frames::dragged (e.y, grabOffsetY, rangeY);
    }
    // A drag that began off the rectangle moves nothing but still repaints and announces.
    repaint();
    announce();
}

void OstrelMicSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (handleBounds().contains (e.getPosition()))
    {
        x = sarvane::frames::fiveDecimals (defaultX);
        y = sarvane::frames::fiveDecimals (defaultY);
    }
    repaint();
    announce();
}

void OstrelMicSlider::paint (juce::Graphics& g)
{
    if (!filmstrip.isValid() || frameCount <= 0)
        return;
    const auto p = sarvane::frames::microphone (x, y, rangeX, rangeY, originX, originY, handleW, frameWidth, mirrored, frameCount);
    positionX = p.handleX;
    positionY = p.handleY;
    handleX = positionX;
    handleY = positionY;
    filmstrip.draw (g, { p.drawX, originY, frameWidth, frameHeight }, { 0, p.frame * frameHeight, frameWidth, frameHeight });
}
