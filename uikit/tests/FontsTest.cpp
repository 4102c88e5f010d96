#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace qv
{
TEST (Fonts, EmbeddedFacesLoad)
{
    EXPECT_EQ (sui::monoTypeface()->getName(), "DM Mono");
    EXPECT_EQ (sui::sansTypeface()->getName(), "Inter Tight");
    EXPECT_EQ (sui::handTypeface()->getName(), "Caveat");
    EXPECT_EQ (sui::monoTypeface()->getStyle(), "Medium");
    EXPECT_EQ (sui::sansTypeface()->getStyle(), "SemiBold");
    // Real glyphs: a wide and a narrow letter differ in the sans face, not in the mono face.
    EXPECT_GT (sui::sansFont (20, 0).getStringWidthFloat ("W"), sui::sansFont (20, 0).getStringWidthFloat ("i"));
    EXPECT_FLOAT_EQ (sui::monoFont (20, 0).getStringWidthFloat ("W"), sui::monoFont (20, 0).getStringWidthFloat ("i"));
}

TEST (Fonts, LoadedOncePerProcessFromAnyThread)
{
    std::vector<juce::Typeface*> seen (8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = (i % 2 == 0 ? sui::monoTypeface() : sui::sansTypeface()).get(); });
    for (auto& t : threads)
        t.join();
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ (seen[i], (i % 2 == 0 ? sui::monoTypeface() : sui::sansTypeface()).get());
    EXPECT_NE (sui::monoTypeface().get(), sui::sansTypeface().get());
}

TEST (Fonts, NominalSizesMapToRealSettings)
{
    struct Case { juce::Font font; float height, kerning; juce::Typeface* face; };
    const Case cases[] = {
        { sui::monoFont (10, 0), 12.0f, 0.0f, sui::monoTypeface().get() },
        { sui::monoFont (11, 0.08f), 13.2f, 0.016f, sui::monoTypeface().get() },
        { sui::sansFont (60, -0.01f), 48.0f, -0.025f, sui::sansTypeface().get() },
        { sui::sansFont (20, 0.03f), 16.0f, 0.015f, sui::sansTypeface().get() },
    };
    for (auto& c : cases)
    {
        EXPECT_NEAR (c.font.getHeight(), c.height, 1.0e-4f);
        EXPECT_NEAR (c.font.getExtraKerningFactor(), c.kerning, 1.0e-6f);
        EXPECT_EQ (c.font.getTypefacePtr().get(), c.face);
        EXPECT_NEAR (sui::kerningWidth (c.font), c.height * c.kerning, 1.0e-4f);
    }
}

TEST (Fonts, TextWidthCountsTrailingSpacesAndKerning)
{
    const auto font = sui::monoFont (10, 0.2f);
    const auto plain = sui::textWidth (font, "AB");
    const auto spaced = sui::textWidth (font, "AB ");
    // Mono: every glyph advances the same; the space counts like a letter, kerning included.
    EXPECT_NEAR (spaced - plain, plain / 2.0f, 0.01f);
    // The drawn width of n glyphs is n advances plus n kerning widths (JUCE adds it after the last).
    const auto unkerned = sui::textWidth (sui::monoFont (10, 0), "AB");
    EXPECT_NEAR (plain - unkerned, 2.0f * sui::kerningWidth (font), 0.01f);
}
} // namespace qv
