/*
 * Holds the built-in sounds as short rows of parameter ids and values and turns them into the full
 * table that the lookups use. The data go from factoryPresets through soundValues, which adds a
 * missing tightId, and expandedParamIds, which replaces the old shared envelope ids, into
 * factoryTable. Both tables are function-local statics: they are built at the first call, never
 * change afterwards and can be handed out by reference. presetCategory works apart from them, from
 * the name alone, so its rules and the category column have to agree.
 */
#include "bass/processor/FactoryPresets.h"

#include <algorithm>

namespace qv::bass
{
// Returns the rows as they are written, before expansion. Code that wants to apply a sound should
// go through factoryTable or soundValues with expandedParamIds; read directly, a row can still
// contain "aatk", "adec" or "asus" and may not mention tightId.
const std::vector<presets::FactoryPreset>& factoryPresets()
{
    // Each row is a name, a category and the parameters the sound sets, with the values in each
    // parameter's own unit: cutoff goes up to 18000 here, while drive stays below 1. Rows may use
    // the old ids, which set all three oscillators alike, or the ids per oscillator, as "Analog
    // Log Drum" and "Lane Swell" do together with adslink at 0. Nothing checks the ids or removes
    // doubles, so a misspelt id or a parameter set by both forms goes through to the final table
    // as it is. A new row's category must match what presetCategory gives for its name.
    static const std::vector<presets::FactoryPreset> table {
        { "Init", "bass", { { "tight", 1.0f } } },
        { "Fat Bass", "bass", { { "o1range", 0.0f }, { "o2range", 0.0f }, { "o2detune", 0.09f }, { "o3range", 2.0f }, { "o3wave", 3.0f }, { "o3level", 0.55f }, { "cutoff", 320.0f }, { "emphasis", 0.3f }, { "contour", 0.55f }, { "fatk", 1.0f }, { "fdec", 380.0f }, { "fsus", 0.15f }, { "adec", 800.0f }, { "asus", 0.85f }, { "drive", 0.45f }, { "sub", 0.5f } } },
        { "Classic Lead", "bass", { { "o1range", 2.0f }, { "o2range", 2.0f }, { "o2detune", -0.12f }, { "o3range", 3.0f }, { "o3detune", 0.1f }, { "o3level", 0.6f }, { "cutoff", 1500.0f }, { "emphasis", 0.45f }, { "contour", 0.35f }, { "fatk", 20.0f }, { "fdec", 700.0f }, { "fsus", 0.5f }, { "glide", 70.0f }, { "keytrack", 2.0f }, { "drive", 0.35f } } },
        { "Pluck", "bass", { { "mono", 0.0f }, { "o1wave", 3.0f }, { "o2detune", 0.05f }, { "cutoff", 450.0f }, { "emphasis", 0.35f }, { "contour", 0.6f }, { "fatk", 1.0f }, { "fdec", 230.0f }, { "fsus", 0.0f }, { "aatk", 1.0f }, { "adec", 500.0f }, { "asus", 0.0f }, { "release", 1.0f }, { "keytrack", 2.0f } } },
        { "Wobble", "bass", { { "o1range", 1.0f }, { "o2range", 1.0f }, { "o2detune", 0.1f }, { "o3range", 0.0f }, { "o3kbd", 0.0f }, { "o3wave", 0.0f }, { "o3detune", 1.8f }, { "o3level", 0.0f }, { "modmix", 0.0f }, { "modamt", 0.6f }, { "modfilter", 1.0f }, { "cutoff", 500.0f }, { "emphasis", 0.55f }, { "contour", 0.1f }, { "drive", 0.5f } } },
        { "Poly Pad", "bass", { { "mono", 0.0f }, { "o2detune", 0.14f }, { "o3range", 1.0f }, { "o3level", 0.4f }, { "cutoff", 850.0f }, { "emphasis", 0.2f }, { "contour", 0.3f }, { "fatk", 900.0f }, { "fdec", 2500.0f }, { "fsus", 0.5f }, { "aatk", 700.0f }, { "adec", 1800.0f }, { "asus", 0.8f }, { "release", 1.0f }, { "drift", 0.6f } } },
        { "Analog Log Drum", "bass", { { "adslink", 0.0f }, { "tight", 1.0f }, { "glide", 40.0f }, { "o1wave", 6.0f }, { "o1level", 0.8f }, { "o2on", 0.0f }, { "o2wave", 6.0f }, { "o2range", 2.0f }, { "o3level", 0.0f }, { "fm", 0.55f }, { "pdrop", 7.0f }, { "ptime", 70.0f }, { "l1atk", 1.0f }, { "l1dec", 450.0f }, { "l1sus", 0.0f }, { "l2atk", 1.0f }, { "l2dec", 120.0f }, { "l2sus", 0.0f }, { "cutoff", 2500.0f }, { "emphasis", 0.15f }, { "contour", 0.3f }, { "fatk", 1.0f }, { "fdec", 200.0f }, { "fsus", 0.0f }, { "keytrack", 3.0f }, { "drive", 0.35f }, { "saturate", 0.25f }, { "volume", 0.0f } } },
        { "Pure Sine", "subs", { { "tight", 1.0f }, { "o1on", 0.0f }, { "o2on", 0.0f }, { "o3range", 3.0f }, { "o3wave", 6.0f }, { "o3level", 0.8f }, { "o3clean", 1.0f }, { "aatk", 10.0f }, { "adec", 300.0f }, { "asus", 1.0f }, { "reltime", 50.0f }, { "drive", 0.0f }, { "saturate", 0.0f }, { "contour", 0.0f }, { "emphasis", 0.0f }, { "cutoff", 18000.0f } } },
        { "Classic Log Drum", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f } } },
        { "Reese Classic", "reese", { { "o1range", 1.0f }, { "o2range", 1.0f }, { "o3range", 2.0f }, { "o1wave", 2.0f }, { "o2wave", 2.0f }, { "o3wave", 2.0f }, { "o2detune", 0.18f }, { "o3detune", -0.11f }, { "o3level", 0.6f }, { "drift", 0.4f }, { "cutoff", 900.0f }, { "emphasis", 0.25f }, { "contour", 0.1f }, { "keytrack", 2.0f }, { "drive", 0.4f }, { "sub", 0.4f }, { "saturate", 0.3f }, { "glide", 30.0f }, { "reltime", 120.0f } } },
        { "Reese Dark", "reese", { { "o1range", 1.0f }, { "o2range", 1.0f }, { "o1wave", 2.0f }, { "o2wave", 2.0f }, { "o3level", 0.0f }, { "o2detune", 0.12f }, { "drift", 0.3f }, { "cutoff", 330.0f }, { "emphasis", 0.35f }, { "contour", 0.15f }, { "keytrack", 2.0f }, { "drive", 0.5f }, { "sub", 0.6f }, { "saturate", 0.25f }, { "glide", 40.0f }, { "reltime", 150.0f } } },
        { "Reese Growl", "reese", { { "o1range", 1.0f }, { "o2range", 1.0f }, { "o1wave", 2.0f }, { "o2wave", 2.0f }, { "o2detune", 0.2f }, { "o3range", 0.0f }, { "o3kbd", 0.0f }, { "o3wave", 0.0f }, { "o3detune", -2.75f }, { "o3level", 0.0f }, { "modmix", 0.0f }, { "modamt", 0.35f }, { "modfilter", 1.0f }, { "cutoff", 600.0f }, { "emphasis", 0.5f }, { "contour", 0.1f }, { "keytrack", 2.0f }, { "drive", 0.6f }, { "sub", 0.35f }, { "saturate", 0.4f }, { "glide", 30.0f }, { "reltime", 120.0f } } },
        { "Reese Neuro", "reese", { { "o1range", 1.0f }, { "o2range", 1.0f }, { "o3range", 2.0f }, { "o1wave", 2.0f }, { "o2wave", 3.0f }, { "o3wave", 2.0f }, { "o2detune", 0.25f }, { "o3detune", -0.2f }, { "o3level", 0.45f }, { "drift", 0.5f }, { "cutoff", 1400.0f }, { "emphasis", 0.3f }, { "contour", 0.2f }, { "keytrack", 2.0f }, { "drive", 0.7f }, { "sub", 0.3f }, { "saturate", 0.5f }, { "glide", 20.0f }, { "reltime", 100.0f } } },
        { "Reese Sub", "reese", { { "o1range", 1.0f }, { "o2range", 1.0f }, { "o1wave", 2.0f }, { "o2wave", 2.0f }, { "o3level", 0.0f }, { "o2detune", 0.1f }, { "drift", 0.2f }, { "cutoff", 240.0f }, { "emphasis", 0.15f }, { "contour", 0.0f }, { "keytrack", 2.0f }, { "drive", 0.3f }, { "sub", 0.8f }, { "glide", 50.0f }, { "reltime", 150.0f } } },
        { "Log Short", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.2f }, { "dxrel", 0.4f }, { "dxcoarse", 0.32f }, { "dxminit", 0.4f }, { "dxmdec", 0.06f }, { "dxmsus", 0.1f }, { "dxmrel", 0.45f }, { "dxvel", 0.4f }, { "dxwave", 0.15f }, { "dxthru", 0.0f } } },
        { "Log Knock", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.25f }, { "dxrel", 0.45f }, { "dxcoarse", 0.32f }, { "dxminit", 0.55f }, { "dxmdec", 0.03f }, { "dxmsus", 0.05f }, { "dxmrel", 0.45f }, { "dxvel", 0.6f }, { "dxwave", 0.25f }, { "dxthru", 0.0f } } },
        { "Log Hollow", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.3f }, { "dxrel", 0.45f }, { "dxcoarse", 0.25f }, { "dxminit", 0.25f }, { "dxmdec", 0.15f }, { "dxmsus", 0.2f }, { "dxmrel", 0.5f }, { "dxvel", 0.45f }, { "dxwave", 0.1f }, { "dxthru", 0.0f } } },
        { "Log Round", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.35f }, { "dxrel", 0.45f }, { "dxcoarse", 0.17f }, { "dxminit", 0.15f }, { "dxmdec", 0.1f }, { "dxmsus", 0.05f }, { "dxmrel", 0.5f }, { "dxvel", 0.4f }, { "dxwave", 0.05f }, { "dxthru", 0.0f } } },
        { "Log Long", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.55f }, { "dxrel", 0.5f }, { "dxcoarse", 0.32f }, { "dxminit", 0.35f }, { "dxmdec", 0.12f }, { "dxmsus", 0.15f }, { "dxmrel", 0.5f }, { "dxvel", 0.45f }, { "dxwave", 0.15f }, { "dxthru", 0.0f } } },
        { "Log Deep", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.45f }, { "dxrel", 0.5f }, { "dxcoarse", 0.32f }, { "dxminit", 0.3f }, { "dxmdec", 0.1f }, { "dxmsus", 0.12f }, { "dxmrel", 0.5f }, { "dxvel", 0.4f }, { "dxwave", 0.12f }, { "dxthru", 0.0f }, { "dxoct", -2.0f }, { "dxsub", 0.4f }, { "dxsubdec", 900.0f } } },
        { "Log Sub", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.4f }, { "dxrel", 0.5f }, { "dxcoarse", 0.32f }, { "dxminit", 0.35f }, { "dxmdec", 0.08f }, { "dxmsus", 0.1f }, { "dxmrel", 0.5f }, { "dxvel", 0.4f }, { "dxwave", 0.15f }, { "dxthru", 0.0f }, { "dxsub", 0.7f }, { "dxsubdec", 2000.0f } } },
        { "Log Woody", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.22f }, { "dxrel", 0.4f }, { "dxcoarse", 0.28f }, { "dxminit", 0.65f }, { "dxmdec", 0.02f }, { "dxmsus", 0.0f }, { "dxmrel", 0.4f }, { "dxvel", 0.55f }, { "dxwave", 0.3f }, { "dxthru", 0.0f } } },
        { "Log Bright", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.3f }, { "dxrel", 0.45f }, { "dxcoarse", 0.32f }, { "dxminit", 0.7f }, { "dxmdec", 0.08f }, { "dxmsus", 0.25f }, { "dxmrel", 0.5f }, { "dxvel", 0.5f }, { "dxwave", 0.4f }, { "dxthru", 0.05f } } },
        { "Log Soft", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.32f }, { "dxrel", 0.45f }, { "dxcoarse", 0.32f }, { "dxminit", 0.2f }, { "dxmdec", 0.1f }, { "dxmsus", 0.1f }, { "dxmrel", 0.5f }, { "dxvel", 0.8f }, { "dxwave", 0.08f }, { "dxthru", 0.0f } } },
        { "Log Pluck", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.15f }, { "dxrel", 0.35f }, { "dxcoarse", 0.32f }, { "dxminit", 0.5f }, { "dxmdec", 0.04f }, { "dxmsus", 0.05f }, { "dxmrel", 0.4f }, { "dxvel", 0.5f }, { "dxwave", 0.2f }, { "dxthru", 0.0f } } },
        { "Log Punch", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.18f }, { "dxrel", 0.3f }, { "dxcoarse", 0.32f }, { "dxminit", 0.45f }, { "dxmdec", 0.05f }, { "dxmsus", 0.08f }, { "dxmrel", 0.35f }, { "dxvel", 0.5f }, { "dxwave", 0.18f }, { "dxthru", 0.0f }, { "dxsub", 0.5f }, { "dxsubdec", 250.0f } } },
        { "Log Ring", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.5f }, { "dxrel", 0.55f }, { "dxcoarse", 0.36f }, { "dxminit", 0.4f }, { "dxmdec", 0.2f }, { "dxmsus", 0.35f }, { "dxmrel", 0.6f }, { "dxvel", 0.45f }, { "dxwave", 0.15f }, { "dxthru", 0.0f } } },
        { "Log Bounce", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.38f }, { "dxrel", 0.45f }, { "dxcoarse", 0.32f }, { "dxminit", 0.45f }, { "dxmdec", 0.06f }, { "dxmsus", 0.12f }, { "dxmrel", 0.45f }, { "dxvel", 0.65f }, { "dxwave", 0.2f }, { "dxthru", 0.0f } } },
        { "Log Grit", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.3f }, { "dxrel", 0.45f }, { "dxcoarse", 0.32f }, { "dxminit", 0.6f }, { "dxmdec", 0.07f }, { "dxmsus", 0.15f }, { "dxmrel", 0.45f }, { "dxvel", 0.5f }, { "dxwave", 0.6f }, { "dxthru", 0.1f } } },
        { "Log Dusty", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.28f }, { "dxrel", 0.45f }, { "dxcoarse", 0.32f }, { "dxminit", 0.38f }, { "dxmdec", 0.09f }, { "dxmsus", 0.1f }, { "dxmrel", 0.45f }, { "dxvel", 0.3f }, { "dxwave", 0.45f }, { "dxthru", 0.0f } } },
        { "Log Wobble", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.45f }, { "dxrel", 0.5f }, { "dxcoarse", 0.32f }, { "dxminit", 0.35f }, { "dxmdec", 0.1f }, { "dxmsus", 0.12f }, { "dxmrel", 0.5f }, { "dxvel", 0.4f }, { "dxwave", 0.15f }, { "dxthru", 0.0f }, { "dxvib", 0.25f }, { "dxlfo", 0.35f } } },
        { "Log Hold", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.65f }, { "dxrel", 0.55f }, { "dxcoarse", 0.32f }, { "dxminit", 0.3f }, { "dxmdec", 0.12f }, { "dxmsus", 0.15f }, { "dxmrel", 0.55f }, { "dxvel", 0.4f }, { "dxwave", 0.12f }, { "dxthru", 0.0f }, { "dxsub", 0.5f }, { "dxsubdec", 5000.0f } } },
        { "Log Thump", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.25f }, { "dxrel", 0.45f }, { "dxcoarse", 0.17f }, { "dxminit", 0.3f }, { "dxmdec", 0.06f }, { "dxmsus", 0.05f }, { "dxmrel", 0.45f }, { "dxvel", 0.45f }, { "dxwave", 0.1f }, { "dxthru", 0.0f }, { "dxsub", 0.6f }, { "dxsubdec", 600.0f } } },
        { "Log Glass", "log drums", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.35f }, { "dxrel", 0.45f }, { "dxcoarse", 0.4f }, { "dxminit", 0.3f }, { "dxmdec", 0.1f }, { "dxmsus", 0.15f }, { "dxmrel", 0.5f }, { "dxvel", 0.45f }, { "dxwave", 0.15f }, { "dxthru", 0.0f } } },
        { "Sine Sub", "subs", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 0.5901f }, { "dxrel", 0.4249f }, { "dxcoarse", 0.0006f }, { "dxfine", 0.0f }, { "dxminit", 0.0f }, { "dxmdec", 0.105f }, { "dxmsus", 0.1263f }, { "dxmrel", 0.3188f }, { "dxvel", 0.691f }, { "dxvib", 0.1758f }, { "dxwave", 0.1953f }, { "dxthru", 0.757f }, { "dxlfo", 0.3867f }, { "dx2coarse", 0.0005f }, { "dx2fine", 0.0f }, { "dx2init", 0.1602f }, { "dx2dec", 0.3359f }, { "dx2sus", 0.5039f }, { "dx2rel", 0.0f }, { "dx2vel", 0.3086f }, { "dxoct", -1.0f } } },
        { "Sine Sub Long", "subs", { { "dxmode", 1.0f }, { "mono", 0.0f }, { "dxatt", 0.0f }, { "dxdec", 1.0f }, { "dxrel", 0.0f }, { "dxcoarse", 0.0006f }, { "dxfine", 0.0f }, { "dxminit", 0.1931f }, { "dxmdec", 0.4525f }, { "dxmsus", 0.1144f }, { "dxmrel", 0.2414f }, { "dxvel", 0.691f }, { "dxvib", 0.1758f }, { "dxwave", 0.1953f }, { "dxthru", 0.757f }, { "dxlfo", 0.3867f }, { "dx2coarse", 0.0005f }, { "dx2fine", 0.0f }, { "dx2init", 0.1602f }, { "dx2dec", 0.3359f }, { "dx2sus", 0.5039f }, { "dx2rel", 0.0f }, { "dx2vel", 0.3086f }, { "dxoct", -1.0f } } },
        { "Lane Swell", "bass", { { "adslink", 0.0f }, { "o1wave", 2.0f }, { "o2wave", 6.0f }, { "o2range", 1.0f }, { "o3wave", 3.0f }, { "o3range", 4.0f }, { "o3level", 0.45f }, { "cutoff", 1400.0f }, { "emphasis", 0.25f }, { "l1atk", 2.0f }, { "l1dec", 350.0f }, { "l1sus", 0.2f }, { "l2atk", 400.0f }, { "l2dec", 2000.0f }, { "l2sus", 0.9f }, { "l3atk", 1500.0f }, { "l3dec", 3000.0f }, { "l3sus", 0.7f } } },
    };
    // The reference stays valid until the program ends, because the vector is static and const.
    return table;
}

// Builds the id of one envelope stage of one oscillator from two indices counted from 0, while the
// id itself counts from 1: (0, 0) gives "l1atk" and (1, 2) gives "l2sus". Indices outside 0 to 2
// are limited to the nearest end, so (5, 9) gives "l3sus" and the array is not read out of bounds.
// The caller gets no sign that this happened.
juce::String envelopeParamId (int oscillator, int stage)
{
    // The order must match that of the old ids in expandedParamIds, which passes its own index on
    // as the stage. Swapping two entries in just one of the lists would send attack times to the
    // decay parameters, for example.
    static const char* stages[] = { "atk", "dec", "sus" };
    return "l" + juce::String (juce::jlimit (0, 2, oscillator) + 1) + stages[juce::jlimit (0, 2, stage)];
}

// Gives the ids a stored id stands for today. An old envelope id becomes one id per oscillator, so
// "adec" gives "l1dec", "l2dec" and "l3dec"; any other id comes back alone and unchanged, known or
// not. The result is never empty, so callers can loop over it without a special case, and running
// it on an id that is already expanded changes nothing.
juce::StringArray expandedParamIds (const juce::String& id)
{
    static const char* old[] = { "aatk", "adec", "asus" };
    // The comparison is exact, including case, so ids that merely contain an old name are left
    // alone.
    for (int stage = 0; stage < 3; ++stage)
        if (id == old[stage])
            return { envelopeParamId (0, stage), envelopeParamId (1, stage), envelopeParamId (2, stage) };
    return { id };
}

// Gives a preset's own values with tightId added when the row leaves it out, so that applying a
// sound sets it in every case and it does not keep the value of the sound before. "Wobble" has 15
// pairs without it and comes out with 16. Old envelope ids are not expanded here; factoryTable
// does that in a second step.
std::vector<std::pair<juce::String, float>> soundValues (const presets::FactoryPreset& preset)
{
    std::vector<std::pair<juce::String, float>> values;
    // The whole row is searched, because the pair can stand anywhere: it comes first in "Init" but
    // second in "Analog Log Drum".
    const bool named = std::any_of (preset.values.begin(), preset.values.end(),
                                    [] (const auto& pair) { return pair.first == tightId; });
    // Added only when it is missing, so the id does not occur twice and a row's own choice is not
    // contradicted by the fallback.
    if (! named)
        values.emplace_back (tightId, unnamedTight);
    // The row's pairs follow in their written order. That order is kept into the final table,
    // which matters if a later pair is meant to override an earlier one.
    values.insert (values.end(), preset.values.begin(), preset.values.end());
    return values;
}

// Returns the table that names and indices are looked up in. The lambda runs once, at the first
// call, and C++ makes other threads wait until a function-local static is finished, so no extra
// lock is needed. Later calls only return the reference.
const presets::FactoryTable& factoryTable()
{
    // The rows as the service and the shell apply them: Tight off where a sound does not name
    // it, the old envelope ids expanded to their layers.
    static const presets::FactoryTable table = []
    {
        std::vector<presets::FactoryPreset> rows;
        for (const auto& preset : factoryPresets())
        {
            // Name and category are copied and the values start empty, since the row's own pairs
            // must not get in unexpanded.
            presets::FactoryPreset row { preset.name, preset.category, {} };
            // Every expanded id gets the same value. "Fat Bass" has 16 pairs and becomes 17 with
            // tightId; its adec of 800 and asus of 0.85 each turn into three pairs, which makes
            // 21.
            for (const auto& [id, value] : soundValues (preset))
                for (const auto& expanded : expandedParamIds (id))
                    row.values.emplace_back (expanded, value);
            // Rows are added in the order of factoryPresets, so a new sound placed in the middle
            // there moves all the rows after it.
            rows.push_back (std::move (row));
        }
        // The rows are moved in, so the finished table takes over the vector without copying every
        // string again.
        return presets::FactoryTable (std::move (rows));
    }();
    return table;
}

// Taken from the shared table, so the names are in the order of the rows. The first call to this
// or to factoryIndexOf pays for building the table.
const juce::StringArray& factoryPresetNames() { return factoryTable().names(); }

// Looks in the same table as factoryPresetNames, so both speak of the same set of sounds. The
// answer for an unknown name is whatever the table's indexOf gives.
int factoryIndexOf (const juce::String& name) { return factoryTable().indexOf (name); }

// Derives the category from the name without consulting the table, so it also answers for names
// that are not factory sounds. The tests respect case and are made in order, and the first match
// wins. Renaming a factory sound can therefore change its category here while the table's column
// stays as it was.
juce::String presetCategory (const juce::String& name)
{
    // The space after "Log" keeps out names that only begin with those letters. "Classic Log Drum"
    // has to be named in full because it lacks the prefix, and "Analog Log Drum" matches neither
    // test and ends as "bass", the same as in its row.
    if (name.startsWith ("Log ") || name == "Classic Log Drum")
        return "log drums";
    // The prefix covers both "Sine Sub" and "Sine Sub Long"; "Pure Sine" begins differently and
    // needs its own test.
    if (name.startsWith ("Sine Sub") || name == "Pure Sine")
        return "subs";
    if (name.startsWith ("Reese"))
        return "reese";
    // Everything else is a bass, including an empty name, so the caller always gets a category
    // that the table uses.
    return "bass";
}
} // namespace qv::bass
