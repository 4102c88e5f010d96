/*
 * Turns a source, macro or shape number into the words, colours and levels the window shows. Names
 * and colours come from fixed tables, while summaries and levels are read afresh from the
 * parameters and the modulation service on each call. Sources 0 to 2 are the LFOs, 3 the wheel and
 * 4 pressure, and that order has to match the colour table.
 */
#include "sampler/editor/move/ModSources.h"

#include "framework/params/ChoiceLists.h"
#include "sampler/processor/ModulationService.h"
#include "sampler/processor/TembrixServices.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::sampler::kitui
{
juce::String modSourceName (int source)
{
    if (source == 3)
        return "mod wheel";
    if (source == 4)
        return "pressure";
    return "lfo " + juce::String (source + 1);
}

juce::Colour modSourceColour (int source)
{
    static const juce::uint32 colours[] = { 0xFF4CB87C, 0xFF3FB6D6, 0xFFE0609A, 0xFFE8833D, 0xFFA98DE0 };
    return juce::Colour (colours[juce::jlimit (0, 4, source)]);
}

juce::Colour macroColour (int macro)
{
    static const juce::uint32 colours[] = { 0xFFE25B4F, 0xFF4F8FE0, 0xFFB07CE8 };
    return juce::Colour (colours[juce::jlimit (0, 2, macro)]);
}

juce::String lfoShapeName (float shape)
{
    static const char* const names[] = { "sine", "triangle", "saw up", "saw down", "square", "random", "smooth random" };
    // The cast truncates before the clamp: 1.9 gives "triangle", and 7 or more gives "smooth
    // random".
    return names[juce::jlimit (0, shapeCount - 1, (int) shape)];
}

float plainValue (TembrixServices processor, const juce::String& id)
{
    const auto* raw = processor.parameters().getRawParameterValue (id);
    return raw != nullptr ? raw->load() : 0.0f;
}

juce::String modSourceSummary (TembrixServices processor, int source)
{
    if (source == 3)
        return "the wheel, 0 to 100";
    if (source < 0 || source > 2)
        return "how hard, 0 to 100";
    // The parameter ids are built from the number counted from 1, so source 0 reads "lfo1shape",
    // "lfo1sync" and so on.
    const juce::String n ("lfo" + juce::String (source + 1));
    auto text = lfoShapeName (plainValue (processor, n + "shape")) + ", ";
    if (plainValue (processor, n + "sync") > 0.5f)
        return text + mod::divisionNames()[(int) plainValue (processor, n + "div")]; // empty out of range
    return text + juce::String (plainValue (processor, n + "hz"), 1) + " hz";
}

float sourceLevel (TembrixServices processor, int source)
{
    // The wheel's 0..1 is stretched to the LFOs' two-sided range: 0 gives -1, 0.5 gives 0 and 1
    // gives 1. A wheel at rest therefore reads -1, not 0.
    if (source == 3)
        return 2.0f * processor.modulation().modWheel() - 1.0f;
    if (source == 4)
        return 2.0f * processor.modulation().pressure() - 1.0f;
    return processor.modulation().lfoValue (juce::jlimit (0, 2, source));
}
} // namespace qv::sampler::kitui
