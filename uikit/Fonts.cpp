#include "uikit/Fonts.h"

#include "QuorvelFonts.h"

namespace qv::uikit
{
juce::Typeface::Ptr monoTypeface()
{
    static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor (
        QuorvelFonts::DMMono_500Medium_ttf, (size_t) QuorvelFonts::DMMono_500Medium_ttfSize);
    return face;
}

juce::Typeface::Ptr sansTypeface()
{
    static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor (
        QuorvelFonts::InterTight_600SemiBold_ttf, (size_t) QuorvelFonts::InterTight_600SemiBold_ttfSize);
    return face;
}

juce::Typeface::Ptr handTypeface()
{
    static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor (
        QuorvelFonts::Caveat_600SemiBold_ttf, (size_t) QuorvelFonts::Caveat_600SemiBold_ttfSize);
    return face;
}

juce::Font monoFont (float h, float k)
{
    auto font = juce::Font (monoTypeface()).withHeight (h * 1.2f);
    font.setExtraKerningFactor (k * 0.2f);
    return font;
}

juce::Font legibleMonoFont (float h, float k)
{
    // 7 reads as it is (its capitals' top row all but whole); 7.5 is the smallest size whose
    // capitals stand on five whole rows, and the height the smaller ones are drawn at.
    constexpr float readsAsItIs = 7.0f, wholeRows = 7.5f;
    if (h >= readsAsItIs)
        return monoFont (h, k);
    auto font = juce::Font (monoTypeface()).withHeight (wholeRows * 1.2f);
    font.setHorizontalScale (h / wholeRows);
    font.setExtraKerningFactor (k * 0.2f);
    return font;
}

juce::Font sansFont (float h, float k)
{
    auto font = juce::Font (sansTypeface()).withHeight (h * 0.8f);
    font.setExtraKerningFactor (k - 0.015f);
    return font;
}

juce::Font handFont (float height)
{
    return juce::Font (handTypeface()).withHeight (height);
}

float kerningWidth (const juce::Font& font)
{
    return font.getHeight() * font.getHorizontalScale() * font.getExtraKerningFactor();
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    // JUCE 7 lays every glyph out with the extra kerning after it, the last one included, so the
    // string width already is the drawn width; adding the kerning again would count it twice.
    return font.getStringWidthFloat (text);
}
} // namespace qv::uikit
