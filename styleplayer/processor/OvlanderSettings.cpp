/*
 * Turns parameter ids into pointers once, then fills plain settings structs from them. The
 * constructor runs the id tables through fill and tap, and readStyle and readRoad afterwards load
 * the values by index alone, with the lane offsets added inside Tap::read. The tables, the Voice
 * enum and the settings arrays are tied together only by position, so their orders have to change
 * together. Choices and switches arrive as floats and become integers and bools here.
 */
#include "styleplayer/processor/OvlanderSettings.h"

namespace qv::styleplayer
{
namespace
{
// Same order as the Voice enum, which readStyle uses as the index: "style" is slot 0 and
// "layersbypass" slot 22. The size check in fill catches a missing id but not two swapped ones.
constexpr const char* voiceIds[] = {
    "style", "front", "filter", "octave", "frontlvl", "frontlen", "bright", "bite", "sweep", "colour", "width",
    "attack", "decay", "sustain", "release", "velsens", "vibrato", "glide", "scoop", "mono", "scoopshape", "glideshape",
    "layersbypass"
};
// Index i means the same layer in this table and the three below, and in the layer arrays of
// StyleSettings.
constexpr const char* levelIds[] = { "lkeys", "lpad", "lbell", "lstrings", "lbrass", "lorgan", "llead", "lpluck" };
constexpr const char* octaveIds[] = { "lkeysoct",  "lpadoct",   "lbelloct", "lstringsoct",
                                      "lbrassoct", "lorganoct", "lleadoct", "lpluckoct" };
constexpr const char* panIds[] = { "lkeyspan",  "lpadpan",   "lbellpan", "lstringspan",
                                   "lbrasspan", "lorganpan", "lleadpan", "lpluckpan" };
constexpr const char* toneIds[] = { "lkeystone",  "lpadtone",   "lbelltone", "lstringstone",
                                    "lbrasstone", "lorgantone", "lleadtone", "lplucktone" };
static_assert (std::size (levelIds) == numStyles && std::size (octaveIds) == numStyles
               && std::size (panIds) == numStyles && std::size (toneIds) == numStyles);

template <size_t N, typename Taps, typename Make>
void fill (Taps& taps, const char* const (&ids)[N], Make&& make)
{
    // N comes from the id table, so a table and a tap array of different lengths fail to compile.
    static_assert (std::tuple_size<Taps>::value == N);
    for (size_t i = 0; i < N; ++i)
        taps[i] = make (ids[i]);
}
} // namespace

SettingsReader::Tap SettingsReader::tap (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    Tap t { tree.getRawParameterValue (id), tree.getParameter (id) };
    // Every id must already be in the tree: Tap::read dereferences raw without a check, and this
    // assertion only reports in debug builds.
    jassert (t.raw != nullptr && t.parameter != nullptr);
    return t;
}

SettingsReader::SettingsReader (juce::AudioProcessorValueTreeState& tree)
{
    const auto make = [&tree] (const char* id) { return tap (tree, id); };
    fill (voice, voiceIds, make);
    fill (layerLevel, levelIds, make);
    fill (layerOctave, octaveIds, make);
    fill (layerPan, panIds, make);
    fill (layerTone, toneIds, make);
    fill (fx, fxParamIds, make);
    volume = tap (tree, "volume");
    bypassValue = tap (tree, "bypass").raw;
    mpeValue = tap (tree, "mpe").raw;
}

void SettingsReader::readStyle (StyleSettings& s, const ModOffsets& lanes) const noexcept
{
    const auto v = [&] (Voice slot) { return voice[(size_t) slot].read (lanes); };
    // The cast drops the fraction before the clamp, so a lane offset that lifts a choice to 2.9
    // still picks 2, and one that pushes it past the end stays on the last choice.
    const auto pick = [] (float raw, int low, int high) { return juce::jlimit (low, high, (int) raw); };
    // An octave choice counts from two below.
    const auto octaveOf = [] (float raw) { return juce::jlimit (-2, 2, (int) raw - 2); };
    s.style = pick (v (style), 0, 7);
    s.front = pick (v (front), 0, 3);
    s.filter = pick (v (filter), 0, 3);
    // A raw 3 becomes 3 - 2 = 1, and a raw 0 becomes -2.
    s.octave = octaveOf (v (octave));
    s.frontlvl = v (frontlvl);
    s.frontlen = v (frontlen);
    s.bright = v (bright);
    s.bite = v (bite);
    s.sweep = v (sweep);
    s.colour = v (colour);
    s.width = v (width);
    s.attack = v (attack);
    s.decay = v (decay);
    s.sustain = v (sustain);
    s.release = v (release);
    s.velsens = v (velsens);
    s.vibrato = v (vibrato);
    s.glide = v (glide);
    s.scoop = v (scoop);
    s.mono = v (mono) > 0.5f;
    s.scoopshape = pick (v (scoopshape), 0, 3);
    s.glideshape = pick (v (glideshape), 0, 3);

    // The bypass silences the layers through their levels alone; octave, pan and tone are still
    // read, so they stay current.
    const bool layersOff = v (layersbypass) > 0.5f;
    for (size_t i = 0; i < (size_t) numStyles; ++i)
    {
        s.layerLevel[i] = layersOff ? 0.0f : layerLevel[i].read (lanes);
        s.layerOctave[i] = octaveOf (layerOctave[i].read (lanes));
        s.layerPan[i] = layerPan[i].read (lanes);
        s.layerTone[i] = layerTone[i].read (lanes);
    }
}

RoadSettings SettingsReader::readRoad (const ModOffsets& lanes, double tempoBpm, bool playing) const noexcept
{
    FxValues values {};
    // fx was filled in fxParamIds order, so values has that order too when fxSettingsFrom takes
    // it.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = fx[i].read (lanes);
    return { fxSettingsFrom (values, tempoBpm, playing), volume.read (lanes) };
}
} // namespace qv::styleplayer
