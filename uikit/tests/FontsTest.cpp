#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace qv
{
TEST (Fonts, EmbeddedFacesLoad)
{
    EXPECT_EQ (uikit::monoTypeface()->getName(), "DM Mono");
    EXPECT_EQ (uikit::sansTypeface()->getName(), "Inter Tight");
    EXPECT_EQ (uikit::handTypeface()->getName(), "Caveat");
    EXPECT_EQ (uikit::monoTypeface()->getStyle(), "Medium");
    EXPECT_EQ (uikit::sansTypeface()->getStyle(), "SemiBold");
    // Real glyphs: a wide and a narrow letter differ in the sans face, not in the mono face.
    EXPECT_GT (uikit::sansFont (20, 0).getStringWidthFloat ("W"), uikit::sansFont (20, 0).getStringWidthFloat ("i"));
    EXPECT_FLOAT_EQ (uikit::monoFont (20, 0).getStringWidthFloat ("W"), uikit::monoFont (20, 0).getStringWidthFloat ("i"));
}

TEST (Fonts, LoadedOncePerProcessFromAnyThread)
{
    std::vector<juce::Typeface*> seen (8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = (i % 2 == 0 ? uikit::monoTypeface() : uikit::sansTypeface()).get(); });
    for (auto& t : threads)
        t.join();
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ (seen[i], (i % 2 == 0 ? uikit::monoTypeface() : uikit::sansTypeface()).get());
    EXPECT_NE (uikit::monoTypeface().get(), uikit::sansTypeface().get());
}

TEST (Fonts, NominalSizesMapToRealSettings)
{
    struct Case { juce::Font font; float height, kerning; juce::Typeface* face; };
    const Case cases[] = {
        { uikit::monoFont (10, 0), 12.0f, 0.0f, uikit::monoTypeface().get() },
        { uikit::monoFont (11, 0.08f), 13.2f, 0.016f, uikit::monoTypeface().get() },
        { uikit::sansFont (60, -0.01f), 48.0f, -0.025f, uikit::sansTypeface().get() },
        { uikit::sansFont (20, 0.03f), 16.0f, 0.015f, uikit::sansTypeface().get() },
    };
    for (auto& c : cases)
    {
        EXPECT_NEAR (c.font.getHeight(), c.height, 1.0e-4f);
        EXPECT_NEAR (c.font.getExtraKerningFactor(), c.kerning, 1.0e-6f);
        EXPECT_EQ (c.font.getTypefacePtr().get(), c.face);
        EXPECT_NEAR (uikit::kerningWidth (c.font), c.height * c.kerning, 1.0e-4f);
    }
}

TEST (Fonts, TextWidthCountsTrailingSpacesAndKerning)
{
    const auto font = uikit::monoFont (10, 0.2f);
    const auto plain = uikit::textWidth (font, "AB");
    const auto spaced = uikit::textWidth (font, "AB ");
    // Mono: every glyph advances the same; the space counts like a letter, kerning included.
    EXPECT_NEAR (spaced - plain, plain / 2.0f, 0.01f);
    // The drawn width of n glyphs is n advances plus n kerning widths (JUCE adds it after the last).
    const auto unkerned = uikit::textWidth (uikit::monoFont (10, 0), "AB");
    EXPECT_NEAR (plain - unkerned, 2.0f * uikit::kerningWidth (font), 0.01f);
}

// The smallest mono size read at scale 1: its capitals on five whole rows where monoFont's own
// stand on four and a third of a fifth, wherever the line's top falls; every width as monoFont's,
// so no layout moves; from 7 up it is monoFont itself.
TEST (Fonts, TheSmallestMonoSizeStandsOnFiveWholeRows)
{
    const auto rowsOf = [] (const juce::Font& font, float y) {
        juce::Image image (juce::Image::RGB, 160, 30, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            uikit::drawText (g, "SHARE PACKS OF YOUR OWN", { 2.0f, y, 150.0f, 12.0f }, font, juce::Colours::white,
                             juce::Justification::centredLeft);
        }
        int whole = 0;
        for (int row = 0; row < image.getHeight(); ++row)
        {
            int most = 0;
            for (int x = 0; x < image.getWidth(); ++x)
                most = juce::jmax (most, (int) image.getPixelAt (x, row).getRed());
            whole += most >= 200 ? 1 : 0;
        }
        return whole;
    };
    for (const float y : { 8.0f, 8.25f, 8.5f, 8.75f })
    {
        EXPECT_EQ (rowsOf (uikit::legibleMonoFont (6.5f, 0.04f), y), 5) << y;
        EXPECT_EQ (rowsOf (uikit::monoFont (6.5f, 0.04f), y), 4) << y << ": the plain face, for comparison";
    }
    for (const auto* text : { "COMING SOON: SHARE PACKS OF YOUR OWN", "QUORVEL  80 MB", "I" })
        for (const float k : { 0.04f, 0.06f, 0.1f })
        {
            EXPECT_NEAR (uikit::textWidth (uikit::legibleMonoFont (6.5f, k), text), uikit::textWidth (uikit::monoFont (6.5f, k), text), 1.0e-3f)
                << text;
            EXPECT_NEAR (uikit::kerningWidth (uikit::legibleMonoFont (6.5f, k)), uikit::kerningWidth (uikit::monoFont (6.5f, k)), 1.0e-5f);
        }
    for (const float h : { 7.0f, 9.5f })
    {
        const auto font = uikit::legibleMonoFont (h, 0.1f);
        EXPECT_FLOAT_EQ (font.getHeight(), h * 1.2f);
        EXPECT_FLOAT_EQ (font.getHorizontalScale(), 1.0f);
    }
}
} // namespace qv
