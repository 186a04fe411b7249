// The default scale of new windows in the user's settings file, and the scale as documents say it.
#include <presets/WindowSettings.h>
#include <tests/support/TemporaryFolder.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace sarvane;

// readWindowScale clamps finite numbers to [1, 2]: 0.5 gives 1, and 2.01 and 1e9 give 2. NaN,
// infinity, "1e999" (beyond float range), empty text and non-numbers fall back to 1 instead of
// being clamped.
TEST (WindowSettings, ScalesFromTextClampOrFallBackToOne)
{
    struct Case
    {
        const char* text;
        float scale;
    };
    const Case cases[] = {
        { "1", 1.0f },
        { "1.5", 1.5f },
        { "2", 2.0f },
        { "1.3333", 1.3333f },
        { "0", 1.0f },
        { "0.5", 1.0f },
        { "-1.5", 1.0f },
        { "2.01", 2.0f },
        { "1e9", 2.0f },
        { "nan", 1.0f },
        { "inf", 1.0f },
        { "1e999", 1.0f },
        { "", 1.0f },
        { "scale", 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (preset::readWindowScale (c.text), c.scale) << c.text;

    juce::XmlElement state ("ostrelPatch");
    // A fresh element has no scale, giving an empty optional rather than 1.
    EXPECT_FALSE (preset::readStateWindowScale (state).has_value());
    preset::writeStateWindowScale (state, 1.75f);
    // value_or (0.0f) ensures that a missing value fails the expectation instead of matching.
    EXPECT_FLOAT_EQ (preset::readStateWindowScale (state).value_or (0.0f), 1.75f);
    preset::writeStateWindowScale (state, std::nanf (""));
    // A NaN written into the document reads back as 1.
    EXPECT_FLOAT_EQ (preset::readStateWindowScale (state).value_or (0.0f), 1.0f);
}

TEST (WindowSettings, TheDefaultIsWrittenWholeAndReadTolerantly)
{
    const sarvane::testing::TemporaryFolder folder ("sarvane-window-settings");
    // The Presets subfolder does not exist yet, so the first write must create it.
    const auto file = folder.folder.getChildFile ("Presets/TubenwerkSarvane Settings.xml");

    EXPECT_FLOAT_EQ (preset::readDefaultWindowScale (file), 1.0f); // missing
    ASSERT_TRUE (preset::writeDefaultWindowScale (1.5f, file));    // the folder is made
    EXPECT_FLOAT_EQ (preset::readDefaultWindowScale (file), 1.5f);
    ASSERT_TRUE (preset::writeDefaultWindowScale (1.25f, file)); // over the old one, nothing left beside it
    EXPECT_FLOAT_EQ (preset::readDefaultWindowScale (file), 1.25f);
    // A single entry in the folder: replacing the file leaves no other file beside it.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // Garbled, foreign or hostile files: 100 %.
    const char* const garbled[] = {
        "",
        "<<<",
        "<TubenwerkSarvaneSettings windowScale=\"1.5\"", // cut off
        "<OtherSettings windowScale=\"1.5\"/>",
        "<!DOCTYPE x [<!ENTITY e \"1.5\">]><TubenwerkSarvaneSettings windowScale=\"&e;\"/>",
        "<TubenwerkSarvaneSettings windowScale=\"nan\"/>",
    };
    // Each garbled text overwrites the file in turn and must read as 1; none of them is taken as
    // 1.5.
    for (const char* text : garbled)
    {
        ASSERT_TRUE (file.replaceWithText (text));
        EXPECT_FLOAT_EQ (preset::readDefaultWindowScale (file), 1.0f) << text;
    }
    ASSERT_TRUE (file.replaceWithText ("<TubenwerkSarvaneSettings windowScale=\"7\"/>"));
    // 7 is clamped to 2, as with readWindowScale.
    EXPECT_FLOAT_EQ (preset::readDefaultWindowScale (file), 2.0f);

    // A folder where the file should be: 100 %, and a write fails without touching it.
    ASSERT_TRUE (file.deleteFile());
    // A directory now sits at the file's path, so reading falls back to 1 and writing must fail.
    ASSERT_TRUE (file.createDirectory());
    EXPECT_FLOAT_EQ (preset::readDefaultWindowScale (file), 1.0f);
    EXPECT_FALSE (preset::writeDefaultWindowScale (1.5f, file));
    // The failed write left the directory in place.
    EXPECT_TRUE (file.isDirectory());
}
