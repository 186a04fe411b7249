#pragma once

#include "ArtworkImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The two-dimensional microphone control drawn over the speaker grille. It holds two values,
    X (across the speaker) and Y (distance), each 0 … 1 to five decimals. The picture, one of 33
    frames chosen by Y, is drawn unscaled: X moves it sideways, Y moves the grab rectangle down
    and picks the frame. A drag that starts on the grab rectangle moves X and Y with the mouse; a
    double-click on it returns them to 0.5 and 0.

    Listeners learn of every press, drag step and double-click through the ordinary slider-value
    callback: after each, the inherited slider value is set, asynchronously notifying, to the next
    number of a generator seeded 0 (so the first press after construction changes nothing), and the
    listener reads X and Y from the control. The inherited value means nothing else. Message thread. */
class OstrelMicSlider final : public juce::Slider
{
public:
    static constexpr int frameCountOfStrip = 33;

    OstrelMicSlider();

    /** The 33-frame strip; `mirrored` right-aligns the picture to the grab rectangle. */
    void setFilmstrip (const sarvane::ArtworkImage& image, bool mirrored);
    /** The grab rectangle's size. */
    void setHandleSize (int width, int height);
    /** The travel in pixels of X and Y from 0 to 1, and an offset added to the position. */
    void setTravel (int rangeX, int rangeY, int originX, int originY);

    /** Stores ⌈value × 100000⌉ × 0.00001 and repaints, without notifying anyone. */
    void setX (float value);
    void setY (float value);
    float getX() const noexcept { return x; }
    float getY() const noexcept { return y; }

    /** The frame Y shows and the grab rectangle as the last paint placed it. */
    int currentFrame() const;
    juce::Rectangle<int> handleBounds() const noexcept { return { handleX, handleY, handleW, handleH }; }
    bool isDragging() const noexcept { return dragging; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    void placeHandle();
    void announce();

    sarvane::ArtworkImage filmstrip;
    bool mirrored = false;
    int frameCount = 0;
    int frameWidth = 0, frameHeight = 0;
    float defaultX = 0.5f, defaultY = 0.0f;
    float x = 0.0f, y = 0.0f;
    int grabOffsetX = 0, grabOffsetY = 0;
    int positionX = 0, positionY = 0;
    bool dragging = false;
    int handleX = 0, handleY = 0, handleW = 0, handleH = 0;
    int originX = 0, originY = 0;
    int rangeX = 0, rangeY = 0;
    juce::Random random{ 0 };
};
