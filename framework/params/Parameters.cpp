/*
 * Shortens parameter names to the room a host offers, builds parameters into a layout and sorts
 * that layout into groups. The four parameter classes differ from their JUCE bases only in
 * getName, which goes through fitName and, for names that are too long, the process-wide
 * short-name table. The add functions append to a Layout in creation order and return a reference
 * to the new parameter; groupParameters then consumes the Layout, so it comes last.
 */
#include "framework/params/Parameters.h"

#include <cmath>
#include <map>
#include <shared_mutex>

namespace qv::params
{
namespace
{
struct ShortNameTable
{
    // Shared, so that several getName calls can read at once and wait only while a table is being
    // swapped in.
    std::shared_mutex lock;
    std::map<juce::String, juce::String> names;
};

ShortNameTable& table()
{
    // Built on the first call; C++ guarantees that this happens once even when several threads
    // arrive together.
    static ShortNameTable t;
    return t;
}

template <typename Pairs>
void replaceShortNames (const Pairs& pairs)
{
    // Filled before the lock is taken, so readers are held up only for the swap. Being declared
    // before the lock holder, it is destroyed after it, which also frees the old names outside the
    // lock.
    std::map<juce::String, juce::String> fresh;
    for (const auto& p : pairs)
        fresh.emplace (p.first, p.second); // emplace keeps the first short name of an id

    auto& t = table();
    std::unique_lock<std::shared_mutex> hold (t.lock);
    t.names.swap (fresh);
}

// Applied in row order. "Release" appears twice; the second row can never match because the
// first has already replaced every occurrence.
const std::pair<const char*, const char*> abbreviations[] = {
    { "Attack", "Atk" },       { "Decay", "Dec" },           { "Sustain", "Sus" },
    { "Release", "Rel" },      { "Feedback", "Fdbk" },       { "Frequency", "Freq" },
    { "Threshold", "Thresh" }, { "Velocity", "Vel" },        { "Distortion", "Dist" },
    { "Reverb", "Verb" },      { "Chorus", "Chor" },         { "Delay", "Dly" },
    { "Octave", "Oct" },       { "Layer", "Lyr" },           { "Strings", "Str" },
    { "Progression", "Prog" }, { "Level", "Lvl" },           { "Makeup", "Gain" },
    { "Filter", "Flt" },       { "Amount", "Amt" },          { "Length", "Len" },
    { "Depth", "Dpth" },       { "Range", "Rng" },           { "Detune", "Dtn" },
    { "Bypass", "Off" },       { "Contour", "Cntr" },        { "Damping", "Damp" },
    { "Retrigger", "Retrig" }, { "Waveform", "Wave" },       { "Vibrato", "Vib" },
    { "Release", "Rel" },      { "Modulator", "Mod" },       { "Sub Octave", "SubOct" },
    { "Shelf", "Shf" },        { "Middle", "Mid" },          { "Compress", "Cmp" },
    { "Transient", "Trans" },  { "Humanize", "Human" },      { "Phase", "Ph" },
    { "Fade In", "Fade" },
};

juce::String fittedName (const juce::AudioProcessorParameterWithID& p, int maximumStringLength)
{
    // Only the first 1024 characters of the name take part, even when the host allows more.
    return fitName (p.getParameterID(), p.name.substring (0, 1024), maximumStringLength);
}
} // namespace

void setShortNames (std::initializer_list<std::pair<juce::String, juce::String>> pairs) { replaceShortNames (pairs); }
void setShortNames (const std::vector<std::pair<juce::String, juce::String>>& pairs) { replaceShortNames (pairs); }

juce::String shortNameFor (const juce::String& id)
{
    auto& t = table();
    std::shared_lock<std::shared_mutex> hold (t.lock);
    const auto it = t.names.find (id);
    // Returned by value: the copy is made while the lock is still held, so a later swap cannot
    // pull the string away.
    return it != t.names.end() ? it->second : juce::String();
}

juce::String fitName (const juce::String& id, const juce::String& name, int maxLength)
{
    // A length of zero or less means no limit here, and the full name is returned.
    if (maxLength <= 0 || name.length() <= maxLength)
        return name;

    // The short name is tried only once the full name has proved too long. It then replaces the
    // name for good: if it is too long itself, it is the text that gets abbreviated and cut below.
    auto text = shortNameFor (id);
    if (text.isEmpty())
        text = name;
    if (text.length() <= maxLength)
        return text;

    // Stops at the first row that makes the text fit, so words stay whole where they can. "Filter
    // Attack" at 10 becomes "Filter Atk"; at 8 it goes on to "Flt Atk". Row order therefore
    // decides which word is shortened first.
    for (const auto& row : abbreviations)
    {
        if (text.length() <= maxLength)
            break;
        text = text.replace (row.first, row.second);
    }

    // Spaces go only when the abbreviations were not enough: "Flt Atk" at 6 becomes "FltAtk".
    // Whatever is still too long is cut at the end.
    if (text.length() > maxLength)
        text = text.removeCharacters (" ");

    return text.substring (0, maxLength);
}

// Like the three classes below, passes its arguments unchanged to the JUCE base.
Float::Float (const juce::ParameterID& id, const juce::String& parameterName, juce::NormalisableRange<float> valueRange,
              float defaultValue, const juce::AudioParameterFloatAttributes& attributes)
    : juce::AudioParameterFloat (id, parameterName, valueRange, defaultValue, attributes)
{
}
Float::~Float() = default;
juce::String Float::getName (int maximumStringLength) const { return fittedName (*this, maximumStringLength); }

Bool::Bool (const juce::ParameterID& id, const juce::String& parameterName, bool defaultValue,
            const juce::AudioParameterBoolAttributes& attributes)
    : juce::AudioParameterBool (id, parameterName, defaultValue, attributes)
{
}
Bool::~Bool() = default;
juce::String Bool::getName (int maximumStringLength) const { return fittedName (*this, maximumStringLength); }

Int::Int (const juce::ParameterID& id, const juce::String& parameterName, int minValue, int maxValue, int initialValue,
          const juce::AudioParameterIntAttributes& attributes)
    : juce::AudioParameterInt (id, parameterName, minValue, maxValue, initialValue, attributes)
{
}
Int::~Int() = default;
juce::String Int::getName (int maximumStringLength) const { return fittedName (*this, maximumStringLength); }

Choice::Choice (const juce::ParameterID& id, const juce::String& parameterName, const juce::StringArray& choiceNames,
                int defaultIndex, const juce::AudioParameterChoiceAttributes& attributes)
    : juce::AudioParameterChoice (id, parameterName, choiceNames, defaultIndex, attributes)
{
}
Choice::~Choice() = default;
juce::String Choice::getName (int maximumStringLength) const { return fittedName (*this, maximumStringLength); }

float stableDefault (const juce::NormalisableRange<float>& range, float requested)
{
    // A value is stable when its normalised form comes back bit for bit after being restored,
    // snapped to the range and normalised again. The exact comparison is intended: a difference of
    // one float step counts as unstable.
    const auto stable = [&range] (float v)
    {
        const float n = range.convertTo0to1 (v);
        const float back = range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 (n)));
        return n == back; // NaN compares unequal, as it should
    };

    if (stable (requested))
        return requested;

    float upper = requested, lower = requested;
    // Searches outwards one float step at a time on both sides, the upper neighbour first, so the
    // first hit is the closest. nextafter stops at the range's ends. After 4096 rounds without a
    // hit the requested value is used as it is.
    for (int round = 0; round < 4096; ++round)
    {
        upper = std::nextafter (upper, range.end);
        lower = std::nextafter (lower, range.start);
        if (stable (upper))
            return upper;
        if (stable (lower))
            return lower;
    }
    return requested;
}

Float& addFloat (Layout& layout, const juce::String& id, const juce::String& name,
                 juce::NormalisableRange<float> range, float defaultValue,
                 std::function<juce::String (float)> valueToText)
{
    auto attributes = juce::AudioParameterFloatAttributes();
    // The second argument, the host's maximum length, is dropped, so the text may be longer than
    // asked for. An empty function leaves JUCE's own formatting in place.
    if (valueToText)
        attributes = attributes.withStringFromValueFunction ([f = std::move (valueToText)] (float v, int) { return f (v); });

    const auto def = stableDefault (range, defaultValue);
    auto p = std::make_unique<Float> (juce::ParameterID (id, 1), name, range, def, attributes);
    // Taken before the pointer is moved away. It stays valid when the layout grows, since the
    // vector moves only the pointers and not the parameters, and lasts as long as the parameter's
    // owner keeps it.
    auto& ref = *p;
    layout.push_back (std::move (p));
    return ref;
}

Bool& addBool (Layout& layout, const juce::String& id, const juce::String& name, bool defaultValue)
{
    auto p = std::make_unique<Bool> (juce::ParameterID (id, 1), name, defaultValue);
    auto& ref = *p;
    layout.push_back (std::move (p));
    return ref;
}

Choice& addChoice (Layout& layout, const juce::String& id, const juce::String& name,
                   const juce::StringArray& choices, int defaultIndex)
{
    // defaultIndex is a position in choices, counted from 0.
    auto p = std::make_unique<Choice> (juce::ParameterID (id, 1), name, choices, defaultIndex);
    auto& ref = *p;
    layout.push_back (std::move (p));
    return ref;
}

Int& addInt (Layout& layout, const juce::String& id, const juce::String& name, int minValue, int maxValue,
             int defaultValue, std::function<juce::String (int)> valueToText)
{
    auto attributes = juce::AudioParameterIntAttributes();
    if (valueToText)
        attributes = attributes.withStringFromValueFunction ([f = std::move (valueToText)] (int v, int) { return f (v); });

    auto p = std::make_unique<Int> (juce::ParameterID (id, 1), name, minValue, maxValue, defaultValue, attributes);
    auto& ref = *p;
    layout.push_back (std::move (p));
    return ref;
}

juce::AudioProcessorValueTreeState::ParameterLayout groupParameters (Layout&& parameters,
                                                                     const std::vector<GroupDef>& groups)
{
    juce::AudioProcessorValueTreeState::ParameterLayout result;
    Layout remaining = std::move (parameters);

    for (const auto& def : groups)
    {
        auto group = std::make_unique<juce::AudioProcessorParameterGroup> (def.id, def.name, " | ");
        for (const auto& member : def.members)
        {
            // Takes the first parameter with this id. An id that matches nothing is skipped, and
            // one listed in two groups lands in the first, because it has left remaining by then.
            for (auto it = remaining.begin(); it != remaining.end(); ++it)
            {
                if (*it != nullptr && (*it)->getParameterID() == member)
                {
                    group->addChild (std::move (*it));
                    remaining.erase (it);
                    // Needed for more than speed: erase has invalidated the iterator, so the loop
                    // must not advance it.
                    break;
                }
            }
        }
        // Added even when none of its members were found, unlike "More" below.
        result.add (std::move (group));
    }

    auto more = std::make_unique<juce::AudioProcessorParameterGroup> ("more", "More", " | ");
    bool any = false;
    for (auto& p : remaining)
    {
        if (p != nullptr)
        {
            more->addChild (std::move (p));
            any = true;
        }
    }
    if (any)
        result.add (std::move (more));

    return result;
}

// Counts from 0 while the ids count from 1: index 7 gives "macro8".
juce::String macroId (int index) { return "macro" + juce::String (index + 1); }
} // namespace qv::params
