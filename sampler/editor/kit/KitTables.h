#pragma once

// The kit-wide controls of the sampler's panel as tables, in the order the panel builds them: a
// knob, an on/off pill or a word row for each kit parameter (envelope, filter, playing, EQ, cuts,
// the three compressor bands, drive and sub, chorus, tremolo, echo and room). Every row names its
// parameter by id; the kit's rooms make the controls from these rows and nothing else, so a test
// can walk every control the panel has for the kit.
//
// Plain data, built once under the compiler's thread-safe initialisation of function-local
// statics and never changed.

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::sampler::kitcontrols
{
struct KnobRow
{
    juce::String id, caption, hint;
    bool bipolar = false; // the dial is drawn from its centre
};

struct PillRow
{
    juce::String id, caption, hint;
    bool relayout = false; // the page shows other controls while it is on
};

struct ChoiceRow
{
    enum Kind
    {
        wordRow, // a WordChoice: its title and words drawn by itself
        list     // a QuietList: one row a word
    };
    juce::String id;
    Kind kind;
    juce::String title;
    juce::StringArray words;
    juce::String hint;
};

/** Every kit knob, the three compressor bands' included (right after "srate", band by band). */
const std::vector<KnobRow>& knobs();
/** The kit's on/off pills: playing, macros, the bands and each band, tremolo and sub. */
const std::vector<PillRow>& pills();
/** The kit's word rows and lists. */
const std::vector<ChoiceRow>& choices();

/** "lows", "middle", "top": how the hints of band 1, 2 and 3 name it. */
juce::String bandWord (int band);
} // namespace qv::sampler::kitcontrols
