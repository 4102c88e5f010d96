/*
 * Holds the captions, hints and kinds of the kit's controls as three tables, from which the page
 * makes its knobs, pills and choices. Each row's first value is the parameter's id, under which
 * the page also keeps and finds the control. Each table is built on the first call and returned by
 * const reference, so later calls build nothing and the rows stay valid while the program runs.
 * Rows for the three squeezed bands are generated, with ids ending in 1, 2 or 3.
 */
#include "sampler/editor/kit/KitTables.h"

namespace qv::sampler::kitcontrols
{
juce::String bandWord (int band)
{
    static const char* const words[] = { "lows", "middle", "top" };
    // Bands count from 1 here, as in the parameter ids. The clamp turns 0 into lows and 4 into
    // top, so the index stays inside the array.
    return words[juce::jlimit (1, 3, band) - 1];
}

const std::vector<KnobRow>& knobs()
{
    // The lambda lets the rows be put together in steps and still end in a const vector; the
    // static runs it once, even if two threads make the first call.
    static const std::vector<KnobRow> rows = [] {
        // The id is what tells rows apart: captions repeat, such as rate for srate, chorusrate,
        // tremdiv and tremhz. The fourth value, set for fenv, eqlow, eqmid and eqhigh, marks a
        // knob as bipolar, and rows without it take the struct's default. A row added here gets
        // its knob on the kit page without further code, but stays hidden until layout() places
        // it.
        std::vector<KnobRow> r {
            { "tune", "tune", "every sound higher or lower, in semitones" },
            { "volume", "volume", "how loud it all is (never past 0 dbfs)" },
            { "cutoff", "cutoff", "the whole kit, darker or brighter. A sound can have its own (FILTER)" },
            { "reso", "resonance", "a ring at the cutoff: more makes it sing" },
            { "attack", "attack", "how fast notes come in. A sound can have its own (ENV)" },
            { "release", "release", "how long a note rings on after you let go" },
            { "decay", "decay", "how fast it falls to the sustain level" },
            { "sustain", "sustain", "the level held while the key is down" },
            { "velsens", "velocity", "how much playing softer plays quieter" },
            { "fenv", "filter env", "each note opens the filter (right) or closes it (left)", true },
            { "fdecay", "filter decay", "how fast the filter settles after each note" },
            { "drive", "drive", "warm grit on everything" },
            { "glide", "glide", "mono: each note slides from the last one" },
            { "poly", "voices", "how many notes can sound at once" },
            { "rate", "speed", "classic mode: faster and higher together, or slower and lower" },
            { "bendrange", "bend range", "how far the pitch wheel bends, up or down" },
            { "lofi", "lo fi", "classic mode: fewer bits and a lower rate, the old sampler sound" },
            { "velxfade", "layer blend", "loudness layers: a hard switch, or blended into each other" },
            { "keyxfade", "key blend", "between two samples' notes: a hard switch, or blended" },
            { "touch", "touch", "softer is darker, harder brighter. 100 is the sound as it is" },
            { "legatojump", "jump", "mono legato: the next note starts this far in (0: it glides)" },
            { "eqlow", "eq low", "more or less of the lows (100 hz down)", true },
            { "eqmid", "eq mid", "more or less of the middle, at MID FREQ", true },
            { "eqmidhz", "mid freq", "where EQ MID works" },
            { "eqhigh", "eq high", "more or less of the top (5 khz up)", true },
            { "eqlowhz", "low freq", "where EQ LOW works: the shelf's corner, or where the cut starts" },
            { "eqhighhz", "high freq", "where EQ HIGH works: the shelf's corner, or where the cut starts" },
            { "eqmidq", "width", "how wide EQ MID is: left wide and gentle, right narrow" },
            { "highcut", "high cut", "the whole kit darker, down to 60 hz: underwater, the next room" },
            { "lowcut", "low cut", "the whole kit thinner: the lows away, up to 1 khz" },
            { "srate", "rate", "the old sampler over everything, any mode. Fully up: off" },
        };
        // Five rows a band, fifteen in all. The ids have to match those that layoutBands() puts
        // together: its shown band 1 becomes the 2 at the end of thresh2.
        for (int n = 1; n <= 3; ++n)
        {
            // Only the hints use the word: for n = 2, makeup2 reads "extra level for the middle".
            const auto w = bandWord (n);
            const juce::String s (n);
            r.push_back ({ "thresh" + s, "threshold", "where the " + w + " start being squeezed: lower, more squeeze" });
            r.push_back ({ "ratio" + s, "ratio", "how hard the " + w + " are squeezed past the threshold" });
            r.push_back ({ "attack" + s, "attack", "how fast it grabs: slower lets the " + w + " punch through first" });
            r.push_back ({ "release" + s, "release", "how fast it lets go. Auto follows the music" });
            r.push_back ({ "makeup" + s, "makeup", "extra level for the " + w + ": the squeeze is already made up for you" });
        }
        // tremdiv and tremhz have the same caption because they take turns at one place on the MOD
        // page, chosen by tremsync.
        const std::vector<KnobRow> effects {
            { "echo", "echo", "how loud the echo comes back" },
            { "echotime", "time", "how far apart the repeats are, in time with the song" },
            { "echofb", "repeats", "how many times it comes back" },
            { "echotone", "high cut", "the echoes' top: darker each time round, or bright" },
            { "echolow", "low cut", "thins the echoes' low end so they don't muddy the sound" },
            { "roomlow", "low cut", "thins the room's low end so it doesn't muddy the sound" },
            { "roomhigh", "high cut", "a darker room, softer on the top end" },
            { "room", "room", "how loud the room comes back" },
            { "roomsize", "size", "how long the room rings" },
            { "roompre", "pre-delay", "a gap before the room starts" },
            { "sub", "sub", "a clean sine under each note. Beats: a thump under the kicks" },
            { "subtune", "sub tune", "beats: the thump's note. The other modes follow the keys" },
            { "chorus", "chorus", "how much chorus on the whole kit" },
            { "chorusrate", "rate", "how fast the chorus swings" },
            { "trem", "tremolo", "the level dipping in time: how deep" },
            { "tremdiv", "rate", "how fast it dips, in time with the song" },
            { "tremhz", "rate", "how fast it dips, in hz" },
        };
        r.insert (r.end(), effects.begin(), effects.end());
        return r;
    }();
    return rows;
}

const std::vector<PillRow>& pills()
{
    static const std::vector<PillRow> rows = [] {
        std::vector<PillRow> r {
            { "mono", "mono", "one note at a time, like a lead or a bass line" },
            { "legato", "legato", "mono: notes played joined slide on without starting again" },
            { "mpe", "mpe", "each note its own bend, pressure and slide (an MPE keyboard)" },
            { "macroson", "macros on", "off: everything mapped goes back to where it sits" },
            { "bands", "3 bands", "squeeze the lows, the middle and the top each on its own" },
        };
        // One switch a band, all captioned "band on", because the page shows only the one of the
        // band picked; the hint says which it is.
        for (int n = 1; n <= 3; ++n)
            r.push_back ({ "band" + juce::String (n), "band on", "squeeze the " + bandWord (n) + ". Off: they pass untouched" });
        // The last value asks for a new layout after a click: here the tremolo's rate knob is
        // swapped, and for subsolid the octave list is dimmed. trempan changes no other control
        // and leaves it out.
        r.push_back ({ "tremsync", "sync", "in time with the song, or free in hz", true });
        r.push_back ({ "trempan", "pan", "left and right take turns (auto pan)" });
        r.push_back ({ "subsolid", "solid", "the sub stays between C0 and C1 (33 to 65 hz), whatever the note", true });
        return r;
    }();
    return rows;
}

const std::vector<ChoiceRow>& choices()
{
    using K = ChoiceRow::Kind;
    // The order of the words carries meaning: the page reads eqlowtype and eqhightype above 0.5 as
    // a cut, so cut has to stay second. The kind matters as much, since layout() fetches ftype,
    // velcurve, rrmode and the two EQ types with wordChoice() and counts on finding them; a row
    // turned into a list would no longer be there.
    static const std::vector<ChoiceRow> rows {
        { "ftype", K::wordRow, "filter type", { "LOW", "BAND", "HIGH" }, "low keeps the lows, high keeps the highs, band the middle" },
        { "velcurve", K::wordRow, "velocity", { "SOFT", "STRAIGHT", "HARD" }, "soft: a light touch goes further. Hard: you dig in" },
        { "rrmode", K::wordRow, "takes", { "IN TURN", "AT RANDOM" }, "a note's takes: one after another, or at random (never twice)" },
        { "eqlowtype", K::wordRow, "eq low type", { "shelf", "cut" }, "a shelf (more or less of the lows) or a cut (the lows away)" },
        { "eqhightype", K::wordRow, "eq high type", { "shelf", "cut" }, "a shelf (more or less of the top) or a cut (the top away)" },
        { "drivetype", K::list, "drive type", { "soft", "tape", "tube", "fuzz", "hard clip", "fold", "radio" },
          "what kind of grit. How much: DRIVE, on the right" },
        { "suboct", K::list, "sub octave", { "-1 octave", "-2 octaves" }, "the sub one octave under each note, or two" },
        { "chorustype", K::list, "chorus type", { "chorus", "ensemble", "flanger" }, "the 80s chorus, a lush ensemble, or a flanger's jet" },
        { "tremshape", K::list, "tremolo shape", { "sine", "square", "ramp" }, "a smooth swell, on and off, or a fall to each beat" },
        { "echotype", K::list, "echo type", { "ping pong", "stereo", "tape" }, "side to side, each side its own, or warm tape" },
        { "roomtype", K::list, "room type", { "room", "hall", "plate", "80s" }, "a small room, a hall, a bright plate or a huge 80s hall" },
    };
    return rows;
}
} // namespace qv::sampler::kitcontrols
