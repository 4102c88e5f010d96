/*
 * Holds the texts of the side-chain and outputs guides and picks the DAW they are shown for. One
 * number from 0 to 9 ties everything together: it is the index into dawNames, the row in both step
 * tables and the result of guessDaw and dawFromHostName. Lookups in the step tables clamp that
 * number first, so a stray one still gives a guide. Two small rules, sideChainStepNumber and
 * lightsLastStep, depend on how the side-chain rows are worded and must follow them when the texts
 * change.
 */
#include "sampler/editor/record/DawGuides.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace qv::sampler::kitui
{
namespace
{
// One more than otherDaw, so clamping a number that is too high lands on Other.
constexpr int dawCount = 10;

// 12 becomes 9 (Other), while -1 becomes 0 (Logic Pro).
int clampDaw (int daw) { return juce::jlimit (0, dawCount - 1, daw); }

const juce::StringArray& stepsOf (const std::array<juce::StringArray, dawCount>& table, int daw)
{
    // The returned reference points into the caller's table, which therefore has to be static, as
    // both tables below are.
    return table[(size_t) clampDaw (daw)];
}
} // namespace

const juce::StringArray& dawNames()
{
    // The order is fixed by the numbers in the word list, in guessDaw, in both step tables and in
    // garageBand and otherDaw. A new DAW needs its place in all of them, and dawCount raised.
    static const juce::StringArray names { "Logic Pro", "Ableton Live", "Pro Tools", "Cubase / Nuendo", "FL Studio",
                                           "Studio One", "Reaper", "Bitwig Studio", "GarageBand", "Other" };
    return names;
}

int dawFromHostName (const juce::String& hostName)
{
    // The words below are in lower case and the search is case sensitive, so the name is lowered
    // first.
    const auto name = hostName.toLowerCase();
    struct Word
    {
        const char* text;
        int daw;
    };
    // Several words may lead to one number, as "cubase" and "nuendo" both give 3.
    static constexpr Word words[] = {
        { "garageband", 8 }, { "logic", 0 },      { "ableton", 1 },    { "live", 1 },   { "pro tools", 2 },
        { "protools", 2 },   { "cubase", 3 },     { "nuendo", 3 },     { "fl studio", 4 }, { "fruity", 4 },
        { "studio one", 5 }, { "reaper", 6 },     { "bitwig", 7 },
    };
    // The order of the table decides, not the order of the words in the name. "Ableton Live 12"
    // stops at "ableton" and gives 1; "live" catches names that leave the maker out.
    for (const auto& w : words)
        if (name.contains (w.text))
            return w.daw;
    // An empty name contains none of the words and ends here too.
    return otherDaw;
}

int guessDaw()
{
    // The framework's own detection is asked first; the name is searched only when none of these
    // kinds fits.
    const juce::PluginHostType host;
    if (host.isAbletonLive())
        return 1;
    if (host.isGarageBand())
        return 8;
    if (host.isLogic())
        return 0;
    if (host.isProTools())
        return 2;
    if (host.isBitwigStudio())
        return 7;
    if (host.isFruityLoops())
        return 4;
    if (host.isReaper())
        return 6;
    // Both hosts share one entry in the lists, so they share one number.
    if (host.isCubase() || host.isNuendo())
        return 3;
    if (host.isStudioOne())
        return 5;
    // A host that is still unknown here gets Other, whose steps are worded for any DAW.
    return dawFromHostName (host.getHostDescription());
}

int sideChainStepNumber (int daw, int step)
{
    // Clamping comes before the comparisons, so a number past the list, such as 12, counts as
    // Other and gets no numbers.
    daw = clampDaw (daw);
    if (daw == otherDaw)
        return 0;
    // Steps count from 0. For Logic Pro, steps 0 to 3 show 1 to 4; for GarageBand, step 0 gives 0,
    // which means no number, and step 1 shows 1.
    return daw == garageBand ? step : step + 1;
}

// Other is included: its single step is also its last and asks the user to sing.
bool lightsLastStep (int daw, bool heard) { return ! heard && clampDaw (daw) != garageBand; }

const juce::StringArray& sideChainSteps (int daw)
{
    // One row for each DAW, in the order of dawNames. A row too many doesn't compile, but a
    // missing one does: the array fills up with an empty list, and the last DAW would have no
    // steps. Each row but GarageBand's must end with the step that asks for sound, since
    // lightsLastStep lights whatever stands last. GarageBand's row must keep its opening sentence
    // first, because sideChainStepNumber leaves that entry without a number.
    static const std::array<juce::StringArray, dawCount> table {
        juce::StringArray { "Plug in your mic and wear headphones.",
                            "In Tembrix's window, open the Side Chain menu at the top right.",
                            "Choose your mic's input (for example Input 1), or the audio track your mic is on.",
                            "Sing: the level bar below should move." },
        juce::StringArray { "Make an audio track and set Audio From to your interface and your mic's input.",
                            "Set Monitor to In (wear headphones).",
                            "On the Tembrix device, click the small triangle in its title bar to show the sidechain.",
                            "Set Audio From to your mic track, and choose Pre FX.", "Sing: the level bar should move." },
        juce::StringArray { "Make a mono audio track with your mic as its input, and turn on input monitoring (wear headphones).",
                            "On that track, add a send to a new bus (for example Bus 1) and turn the send up.",
                            "In Tembrix's window, click the key icon (key input) and choose that bus.",
                            "Sing: the level bar should move." },
        juce::StringArray { "Make an audio track with your mic as its input and turn monitoring on (wear headphones).",
                            "In Tembrix's window, switch on the side-chain button at the top.",
                            "On the mic track, add a send and choose Tembrix, Side-Chain. Turn the send up.",
                            "Sing: the level bar should move." },
        juce::StringArray { "In the Mixer, pick an empty mixer track and set its input (top right) to your mic.",
                            "Select that mixer track, then right-click the small arrow at the bottom of Tembrix's mixer track and choose Sidechain to this track.",
                            "In Tembrix's window, click the cog, go to Processing, and set the sidechain input to that mixer track.",
                            "Sing: the level bar should move." },
        juce::StringArray { "Make an audio track with your mic as its input and turn monitoring on (wear headphones).",
                            "In Tembrix's window, click Side-chain at the top and tick your mic track.",
                            "Sing: the level bar should move." },
        juce::StringArray { "Make a track with your mic as its input, arm it and turn monitoring on (wear headphones).",
                            "Click Route on the mic track and add a send to Tembrix's track, going to channels 3/4.",
                            "In Tembrix's window, click the plugin pin connector (the \"2 in 2 out\" button) and connect inputs 3 and 4 to the sidechain.",
                            "Sing: the level bar should move." },
        juce::StringArray { "Make an audio track with your mic as its input and turn monitoring on (wear headphones).",
                            "On the Tembrix device, open its sidechain selector and choose your mic track.",
                            "Sing: the level bar should move." },
        juce::StringArray { "GarageBand can't send audio to a plugin's sidechain. Easiest way:",
                            "Record your voice on an audio track in GarageBand.",
                            "Drag the recording (or the file from Finder) onto Tembrix.", "Choose Voice, Melodic, Beats or Chop." },
        juce::StringArray { "Send your mic track to Tembrix's sidechain input (look for side chain, key input or input routing in your DAW's plugin window), then sing and watch the level bar." },
    };
    // The table is static, so the reference stays valid after the return and callers needn't copy
    // the list.
    return stepsOf (table, daw);
}

const juce::StringArray& outputsSteps (int daw)
{
    // The same row order and count apply here. The rows differ in length, from one entry to three,
    // so callers have to go by the size of the list. GarageBand's row is a statement and not a
    // step, as it has no extra outputs to route.
    static const std::array<juce::StringArray, dawCount> table {
        juce::StringArray { "Insert Tembrix as Multi Output: in the instrument slot choose AU Instruments, Quorvel Audio, Tembrix, Multi Output.",
                            "On its channel strip, click the small + under the meter to add a track for each output.",
                            "In KEYS, RANGE, give sounds their own OUTPUT (or SPREAD TO OUTPUTS)." },
        juce::StringArray { "Make an audio track for each sound you want on its own.",
                            "Set its Audio From to Tembrix's track, and the second menu to its output (Output 2, 3 ...).",
                            "Set Monitor to In, then give sounds their own OUTPUT here." },
        juce::StringArray { "Insert Tembrix on an instrument track as its multichannel version.",
                            "Make a stereo aux track for each output, with its input set to Tembrix's output (Output 2, 3 ...).",
                            "Give sounds their own OUTPUT here." },
        juce::StringArray { "In the instrument rack (or the instrument track's output menu), switch on the outputs you want.",
                            "Each one gets its own channel in the mixer.", "Give sounds their own OUTPUT here." },
        juce::StringArray { "In Tembrix's wrapper, click the cog, then Processing.",
                            "Set the outputs you want, and route each to its own mixer track.", "Give sounds their own OUTPUT here." },
        juce::StringArray { "In the instrument's output list (the Instruments panel), expand Tembrix and switch on its outputs.",
                            "Each one gets its own channel in the console.", "Give sounds their own OUTPUT here." },
        juce::StringArray { "Click the plugin's I/O pins button (\"2 in 2 out\") and set it to 32 output channels.",
                            "Make child tracks, and send each pair of outputs (3/4, 5/6 ...) to its own track.",
                            "Give sounds their own OUTPUT here." },
        juce::StringArray { "On the Tembrix device, open its chains (multi output) and add a chain for each output.",
                            "Each chain is its own channel in the mixer.", "Give sounds their own OUTPUT here." },
        juce::StringArray { "GarageBand plays one output. Every sound plays on the main output." },
        juce::StringArray { "Turn on Tembrix's extra outputs in your DAW (look for multi output or outputs on the instrument), then give sounds their own OUTPUT here." },
    };
    // A number past the list gives the general advice of the last row.
    return stepsOf (table, daw);
}
} // namespace qv::sampler::kitui
