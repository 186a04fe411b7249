// The artwork the build draws and links in: every image in the size and frame layout the window
// expects, at one and two times its logical size, and the process-wide cache that decodes it.
#include <editor/ArtworkCache.h>
#include <editor/ArtworkImage.h>
#include <editor/ArtworkResampling.h>
#include <editor/PluginEditor.h>
#include <plugin/PluginProcessor.h>

#include <artwork/PixelCodec.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

namespace
{
using sarvane::ArtworkCache;
using sarvane::artwork::Id;
using sarvane::artwork::microphoneStrip;
using sarvane::artwork::Side;

/** The images of the window and its dialogs: frame width, frame height, frames. Written out from
    the window's layout, not read from the generator's list. */
struct Expected
{
    Id id;
    int frameWidth, frameHeight, frames;
};

const Expected expectedImages[] = {
    { Id::background, 650, 500, 1 },
    { Id::topBar, 650, 30, 1 },
    { Id::bottomBar, 650, 30, 1 },
    { Id::bypassButton, 21, 21, 2 },
    { Id::smallKnob, 26, 26, 51 },
    { Id::inputMeter, 46, 16, 10 },
    { Id::fileButton, 29, 18, 2 },
    { Id::presetPrevious, 14, 16, 2 },
    { Id::presetNext, 14, 16, 2 },
    { Id::abButton, 47, 20, 2 },
    { Id::copyAToB, 47, 20, 2 },
    { Id::copyBToA, 47, 20, 2 },
    { Id::gateSwitch, 32, 12, 2 },
    { Id::gateKnob, 15, 15, 51 },
    { Id::cabPanelButton, 29, 19, 2 },
    { Id::hiqButton, 29, 19, 2 },
    { Id::powerSwitch, 76, 48, 2 },
    { Id::gainKnob, 48, 50, 101 },
    { Id::bassKnob, 47, 50, 101 },
    { Id::middleKnob, 46, 50, 101 },
    { Id::trebleKnob, 46, 50, 101 },
    { Id::presenceKnob, 46, 50, 101 },
    { Id::masterKnob, 44, 50, 101 },
    { Id::speedKnob, 46, 50, 101 },
    { Id::depthKnob, 46, 50, 101 },
    { Id::reverbKnob, 46, 50, 101 },
    { Id::modelSwitch, 13, 34, 3 },
    { Id::channelSwitch, 13, 24, 2 },
    { Id::fxOnButton, 14, 14, 2 },
    { Id::fxSyncButton, 14, 13, 2 },
    { Id::monoStereoButton, 24, 20, 2 },
    { Id::cabOnButton, 20, 20, 2 },
    { Id::menuStrip, 240, 21, 1 },
    { Id::phaseButton, 20, 20, 2 },
    { Id::micAngleButtonLeft, 20, 20, 2 },
    { Id::micAngleButtonRight, 20, 20, 2 },
    { Id::mixScale, 292, 21, 1 },
    { Id::volPanLeft, 240, 21, 1 },
    { Id::volPanRight, 240, 21, 1 },
    { Id::sliderHandle, 10, 8, 1 },
    { Id::cabMicCaption, 28, 35, 1 },
    { Id::resampleButton, 27, 18, 2 },
    { Id::irLoadButton, 20, 20, 2 },
    { Id::irUnloadButton, 20, 20, 2 },
    { Id::irPrevious, 14, 20, 2 },
    { Id::irNext, 14, 20, 2 },
    { Id::limiterButton, 27, 18, 2 },
    { Id::clipLed, 13, 13, 2 },
    { Id::dialogBackground, 486, 200, 1 },
    { Id::browserBackground, 640, 480, 1 },
    { Id::savePresetTitle, 100, 20, 1 },
    { Id::loadIrTitle, 100, 20, 1 },
    { Id::okButton, 108, 30, 2 },
    { Id::cancelButton, 108, 30, 2 },
    { Id::saveButton, 108, 30, 2 },
    { Id::loadButton, 108, 30, 2 },
    { Id::newFolderButton, 108, 30, 2 },
    { Id::warningIcon, 50, 50, 1 },
    { Id::sadIcon, 50, 50, 1 },
    { Id::aboutPanel, 460, 381, 1 },
    { Id::closeButton, 15, 15, 1 },
    // The microphone strips: 33 frames; image widths and heights as the window's geometry table.
    { microphoneStrip (Side::left, 1, false), 291, 7359 / 33, 33 },
    { microphoneStrip (Side::left, 1, true), 273, 7557 / 33, 33 },
    { microphoneStrip (Side::left, 2, false), 292, 7392 / 33, 33 },
    { microphoneStrip (Side::left, 2, true), 276, 7590 / 33, 33 },
    { microphoneStrip (Side::left, 3, false), 295, 8052 / 33, 33 },
    { microphoneStrip (Side::left, 3, true), 295, 8052 / 33, 33 },
    { microphoneStrip (Side::left, 4, false), 295, 8118 / 33, 33 },
    { microphoneStrip (Side::left, 4, true), 295, 8118 / 33, 33 },
    { microphoneStrip (Side::right, 1, false), 291, 7359 / 33, 33 },
    { microphoneStrip (Side::right, 1, true), 273, 7557 / 33, 33 },
    { microphoneStrip (Side::right, 2, false), 293, 7392 / 33, 33 },
    { microphoneStrip (Side::right, 2, true), 274, 7590 / 33, 33 },
    { microphoneStrip (Side::right, 3, false), 296, 8052 / 33, 33 },
    { microphoneStrip (Side::right, 3, true), 296, 8052 / 33, 33 },
    { microphoneStrip (Side::right, 4, false), 296, 8118 / 33, 33 },
    { microphoneStrip (Side::right, 4, true), 296, 8118 / 33, 33 },
};

} // namespace

TEST (Artwork, EveryImageHasTheSizeAndFrameLayoutTheWindowExpectsAtBothScales)
{
    ASSERT_EQ (std::size (expectedImages), static_cast<std::size_t> (sarvane::artwork::count));
    for (const auto& e : expectedImages)
        for (const int scale : { 1, 2 })
        {
            const auto header = sarvane::artwork::pixels::readHeader (sarvane::artwork::imageBytes (e.id, scale));
            ASSERT_TRUE (header.has_value()) << sarvane::artwork::entry (e.id).name << " at " << scale;
            EXPECT_EQ (header->width, e.frameWidth * scale) << sarvane::artwork::entry (e.id).name << " at " << scale;
            EXPECT_EQ (header->height, e.frameHeight * e.frames * scale) << sarvane::artwork::entry (e.id).name << " at " << scale;
        }
}

TEST (Artwork, EveryImageDecodesToItsSizeAndTheWindowBackgroundIsOpaque)
{
    // Every image at scale 1; the window's images (the microphone strips aside) at scale 2 too.
    for (int i = 0; i < sarvane::artwork::count; ++i)
    {
        const auto id = static_cast<Id> (i);
        const auto& e = sarvane::artwork::entry (id);
        const auto logical = ArtworkCache::decode (id, 1);
        EXPECT_EQ (logical.getBounds(), juce::Rectangle<int> (e.frameWidth, e.frameHeight * e.frames)) << e.name;
        if (!sarvane::artwork::isMicrophoneStrip (id))
        {
            const auto doubled = ArtworkCache::decode (id, 2);
            EXPECT_EQ (doubled.getBounds(), juce::Rectangle<int> (2 * e.frameWidth, 2 * e.frameHeight * e.frames)) << e.name;
        }
    }
    const auto background = ArtworkCache::decode (Id::background, 1);
    EXPECT_FALSE (background.hasAlphaChannel());
}

TEST (Artwork, EveryKnobFrameDiffersFromTheNextAndTheMicrophoneShrinksWithDistance)
{
    // A knob's frames show its pointer at different angles: no two neighbours are the same picture.
    const auto knob = ArtworkCache::decode (Id::gainKnob, 1);
    const auto frameDiffers = [&knob] (int a, int b)
    {
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 48; ++x)
                if (knob.getPixelAt (x, a * 50 + y) != knob.getPixelAt (x, b * 50 + y))
                    return true;
        return false;
    };
    for (int f = 0; f < 100; ++f)
        EXPECT_TRUE (frameDiffers (f, f + 1)) << f;

    // The nearest frame of a microphone covers more of its picture than the furthest.
    const auto strip = ArtworkCache::decode (microphoneStrip (Side::right, 3, false), 1);
    const auto covered = [&strip] (int frame)
    {
        int n = 0;
        for (int y = 0; y < 244; ++y)
            for (int x = 0; x < 85; ++x) // the grab rectangle's width: the microphone, not its cable
                n += strip.getPixelAt (x, frame * 244 + y).getAlpha() > 128 ? 1 : 0;
        return n;
    };
    EXPECT_GT (covered (0), covered (32) * 3 / 2);
}

// A plug-in instance without its window decodes nothing; its window decodes what it draws and
// shares it with every other window; the last window to close frees it all.
TEST (ArtworkCacheTest, OnlyOpenWindowsHoldArtworkAndTheyShareOneDecodedCopy)
{
    TubenwerkSarvaneAudioProcessor first (TubenwerkSarvaneAudioProcessorEditor::factory());
    TubenwerkSarvaneAudioProcessor second (TubenwerkSarvaneAudioProcessorEditor::factory());
    first.prepareToPlay (48000.0, 512);
    EXPECT_EQ (ArtworkCache::acquire()->decodedCount(), 0);

    {
        const std::unique_ptr<juce::AudioProcessorEditor> window (first.createEditor());
        const auto cache = ArtworkCache::acquire();
        const int decoded = cache->decodedCount();
        EXPECT_GT (decoded, 0);
        // The window's two microphones show one strip each: no other strip is decoded.
        int strips = 0;
        for (int i = 0; i < sarvane::artwork::microphoneStripCount; ++i)
            for (const int scale : { 1, 2 })
                strips += cache->isDecoded (static_cast<Id> (static_cast<int> (Id::firstMicrophoneStrip) + i), scale) ? 1 : 0;
        EXPECT_LE (strips, 2);

        const std::unique_ptr<juce::AudioProcessorEditor> otherWindow (second.createEditor());
        EXPECT_EQ (cache->decodedCount(), decoded);
        const sarvane::ArtworkImage a (cache, Id::gainKnob);
        const sarvane::ArtworkImage b (ArtworkCache::acquire(), Id::gainKnob);
        EXPECT_EQ (a.logicalImage().getPixelData(), b.logicalImage().getPixelData());
    }
    EXPECT_EQ (ArtworkCache::acquire()->decodedCount(), 0);
}

// A strip no control holds any more is let go, at either scale, when a control asks for another.
TEST (ArtworkCacheTest, MicrophoneStripsGoWhenNoControlHoldsThem)
{
    const auto cache = ArtworkCache::acquire();
    const auto leftStrip = microphoneStrip (Side::left, 2, true);
    const auto rightStrip = microphoneStrip (Side::right, 2, true);
    {
        const sarvane::ArtworkImage mic (cache, leftStrip);
        EXPECT_EQ (mic.forScale (2.0f).getWidth(), 2 * 276);
        EXPECT_TRUE (cache->isDecoded (leftStrip, 1));
        EXPECT_TRUE (cache->isDecoded (leftStrip, 2));
    }
    const sarvane::ArtworkImage other (cache, rightStrip);
    EXPECT_EQ (other.forScale (2.0f).getWidth(), 2 * 274);
    for (const int scale : { 1, 2 })
    {
        EXPECT_FALSE (cache->isDecoded (leftStrip, scale));
        EXPECT_TRUE (cache->isDecoded (rightStrip, scale));
    }
}

// Resampling keeps a flat frame flat and each frame to itself, and leaves a picture at its own
// size as it was.
TEST (ArtworkResampling, FramesStayApartFlatStaysFlatAndTheSameSizeIsTheSamePicture)
{
    // Two frames of 20 × 10: opaque red over half-covering blue.
    const auto red = juce::Colour (0xffff0000), blue = juce::Colour (0x800000ff);
    juce::Image strip (juce::Image::ARGB, 20, 20, true, juce::SoftwareImageType());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            strip.setPixelAt (x, y, y < 10 ? red : blue);
    const auto redPixel = strip.getPixelAt (0, 0).getARGB(), bluePixel = strip.getPixelAt (0, 10).getARGB();
    struct Size
    {
        int width, height;
    };
    for (const Size size : { Size{ 15, 7 }, Size{ 30, 15 }, Size{ 7, 3 }, Size{ 41, 23 } })
    {
        SCOPED_TRACE (size.width);
        const auto out = sarvane::resampleFrames (strip, 2, size.width, size.height);
        ASSERT_EQ (out.getWidth(), size.width);
        ASSERT_EQ (out.getHeight(), 2 * size.height);
        EXPECT_EQ (out.getFormat(), juce::Image::ARGB);
        int wrong = 0;
        for (int y = 0; y < out.getHeight(); ++y)
            for (int x = 0; x < out.getWidth(); ++x)
                wrong += out.getPixelAt (x, y).getARGB() != (y < size.height ? redPixel : bluePixel) ? 1 : 0;
        EXPECT_EQ (wrong, 0);
    }

    juce::Image pattern (juce::Image::RGB, 13, 9, false, juce::SoftwareImageType());
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x)
            pattern.setPixelAt (x, y, juce::Colour (static_cast<juce::uint8> (x * 19), static_cast<juce::uint8> (y * 29), static_cast<juce::uint8> ((x * y * 7) % 256)));
    const auto same = sarvane::resampleFrames (pattern, 1, 13, 9);
    ASSERT_EQ (same.getFormat(), juce::Image::RGB);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x)
            EXPECT_EQ (same.getPixelAt (x, y).getARGB(), pattern.getPixelAt (x, y).getARGB()) << x << ", " << y;

    EXPECT_FALSE (sarvane::resampleFrames (strip, 3, 10, 10).isValid()); // 20 rows are not 3 frames
    EXPECT_FALSE (sarvane::resampleFrames (strip, 2, 0, 10).isValid());
}

namespace
{
/** A share of an image's pixels, kept while the picture it came from is replaced. */
juce::Image shareOf (const juce::Image& image) { return image; }
} // namespace

// Besides scale 1 the cache holds the pictures of one density: a window that goes from 150 % to
// 200 % and on to 175 % holds two scales' worth at each step, and a picture is resampled once per
// density the cache holds, never per paint.
TEST (ArtworkCacheTest, PicturesOfOneDensityBesidesScaleOneAreHeld)
{
    const auto cache = ArtworkCache::acquire();
    const sarvane::ArtworkImage knob (cache, Id::gainKnob);
    const auto& entry = sarvane::artwork::entry (Id::gainKnob);

    cache->holdDensity (150); // as a window opening at 150 % does
    const auto at150 = shareOf (knob.forScale (1.5f));
    EXPECT_EQ (at150.getWidth(), std::lround (entry.frameWidth * 1.5));
    EXPECT_EQ (at150.getHeight(), entry.frames * std::lround (entry.frameHeight * 1.5));
    EXPECT_EQ (cache->heldDensity(), 150);
    EXPECT_TRUE (cache->isResampled (Id::gainKnob, 150));
    EXPECT_FALSE (cache->isDecoded (Id::gainKnob, 2)); // decoded for the resampling only
    EXPECT_EQ (knob.forScale (1.5f).getPixelData(), at150.getPixelData());
    EXPECT_EQ (sarvane::ArtworkImage (cache, Id::gainKnob).forScale (1.5f).getPixelData(), at150.getPixelData());

    EXPECT_EQ (knob.forScale (2.0f).getWidth(), 2 * entry.frameWidth);
    EXPECT_EQ (cache->heldDensity(), 200);
    EXPECT_TRUE (cache->isDecoded (Id::gainKnob, 2));
    EXPECT_FALSE (cache->isResampled (Id::gainKnob, 150));

    // A density the cache does not hold (a window being resized) makes no picture: the one drawn
    // last is drawn scaled. Once the window has settled and the cache holds it, it is made.
    EXPECT_EQ (knob.forScale (1.75f).getWidth(), 2 * entry.frameWidth);
    EXPECT_FALSE (cache->isResampled (Id::gainKnob, 175));
    cache->holdDensity (175);
    EXPECT_EQ (knob.forScale (1.75f).getWidth(), std::lround (entry.frameWidth * 1.75));
    EXPECT_EQ (cache->heldDensity(), 175);
    EXPECT_FALSE (cache->isDecoded (Id::gainKnob, 2));
    EXPECT_TRUE (cache->isDecoded (Id::gainKnob, 1));

    // At 100 % only the logical picture is drawn.
    EXPECT_EQ (knob.forScale (1.0f).getPixelData(), knob.logicalImage().getPixelData());
}
