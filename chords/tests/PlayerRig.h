/*
 * Feeds a ProgressionPlayer one block at a time and keeps its note events with sample positions
 * counted from the rig's start. Rig::run and Rig::keys both go through Rig::block, which
 * processes, collects, then moves the play head and the sample count on together. The pitch-class
 * and balance queries read that collected list afterwards. Tests compare it with stepPcs, which
 * has to match fourBars step for step.
 */
#pragma once

// A progression player driven the way a processor drives it: blocks of MIDI in, a scripted host
// transport, and its generated MIDI collected (which notes, at which samples, on which channel).

#include "chords/player/ProgressionPlayer.h"
#include "tools/vst3host/PlayHead.h"
#include "tools/vst3host/RtWatch.h"

#include <map>
#include <memory>
#include <set>

using namespace qv::chords;

namespace qvhost::rt
{
}
namespace qv::host::rt
{
}
namespace rtwatch
{
using namespace qvhost::rt;
using namespace qv::host::rt;
} // namespace rtwatch

namespace playertest
{
struct Params
{
    // Atomics can't be copied or moved, so each sits behind a pointer, and the address that lookup
    // hands out holds for as long as the Params lives.
    std::map<juce::String, std::unique_ptr<std::atomic<float>>> values;

    Params()
    {
        for (auto [id, v] : std::initializer_list<std::pair<const char*, float>> {
                 { "chordmode", 0 }, { "chordtype", 3 }, { "chordkey", 0 }, { "chordscale", 0 }, { "chordsize", 1 },
                 { "basssplit", 0 }, { "humanize", 0 }, { "strum", 0 }, { "transpose", 12 }, { "progsync", 1 },
                 { "progonce", 0 }, { "progfeel", 0 }, { "progbass", 0 } })
            values[id] = std::make_unique<std::atomic<float>> (v);
    }
    // at() throws for an id missing from the list above, so a mistyped name fails the test instead
    // of setting nothing.
    void set (const char* id, float v) { values.at (id)->store (v); }
    ProgressionPlayer::ParameterLookup lookup()
    {
        return [this] (const juce::String& id) -> std::atomic<float>* {
            auto it = values.find (id);
            return it == values.end() ? nullptr : it->second.get();
        };
    }
};

struct Note
{
    juce::int64 sample;
    int note, velocity, channel;
    bool on;
};

struct Rig
{
    // Has to stay above player, which is built from its lookup: members are initialised in this
    // order and destroyed in reverse.
    Params params;
    ProgressionPlayer player { params.lookup() };
    qv::host::ScriptedPlayHead head;
    juce::int64 done = 0;
    std::vector<Note> out;

    void block (const juce::MidiBuffer& in, int n, bool withHead = true)
    {
        player.process (in, n, withHead ? &head : nullptr);
        for (const auto m : player.generated)
        {
            const auto msg = m.getMessage();
            // JUCE's isNoteOn() is false for a note-on with velocity 0, so such a message is
            // stored as an off.
            if (msg.isNoteOnOrOff())
                out.push_back ({ done + m.samplePosition, msg.getNoteNumber(), msg.getVelocity(), msg.getChannel(), msg.isNoteOn() });
        }
        head.advance (n);
        done += n;
    }
    void run (int samples, int blockSize = 512, bool withHead = true)
    {
        const juce::MidiBuffer none;
        // The last block is cut to what is left: 1000 samples run as 512 and 488.
        for (int left = samples; left > 0; left -= blockSize)
            block (none, std::min (left, blockSize), withHead);
    }
    void keys (std::initializer_list<int> notes, bool on, bool withHead = true)
    {
        juce::MidiBuffer in;
        for (int k : notes)
            in.addEvent (on ? juce::MidiMessage::noteOn (1, k, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, k), 0);
        block (in, 512, withHead);
    }
    /** The pitch classes of the note-ons in [fromSample, toSample) of the output. */
    std::set<int> pitchClassesOnBetween (juce::int64 fromSample, juce::int64 toSample) const
    {
        std::set<int> pcs;
        for (const auto& n : out)
            if (n.on && n.sample >= fromSample && n.sample < toSample)
                pcs.insert (n.note % 12);
        return pcs;
    }
    /** Notes switched on and not yet off, per channel and note; a second note-on of a note that
        is on counts as a fault. */
    int unbalanced (std::set<int>* stuck = nullptr) const
    {
        int on[16][128] {};
        int faults = 0;
        for (const auto& n : out)
        {
            auto& c = on[n.channel - 1][n.note];
            // A repeated note-on is a fault at once, and an off clears the count: on, on, off
            // gives 1, while on, on gives 2, the repeat plus the note still held. An off without a
            // note-on isn't counted.
            if (n.on)
                faults += c++ > 0 ? 1 : 0;
            else
                c = 0;
        }
        for (int ch = 0; ch < 16; ++ch)
            for (int k = 0; k < 128; ++k)
                if (on[ch][k] > 0)
                {
                    ++faults;
                    if (stuck != nullptr)
                        stuck->insert (k);
                }
        return faults;
    }
    std::set<int> pitchClassesOnFrom (size_t first) const
    {
        std::set<int> pcs;
        for (size_t i = first; i < out.size(); ++i)
            if (out[i].on)
                pcs.insert (out[i].note % 12);
        return pcs;
    }
};

inline prog::Progression fourBars()
{
    prog::Progression p;
    p.genre = "Yours";
    p.name = "four";
    p.steps = { prog::makeStep (0, "M", 4), prog::makeStep (5, "M", 4), prog::makeStep (7, "M", 4), prog::makeStep (9, "m", 4) };
    return p;
}

// Reduced to pitch classes, so octave shifts such as the default transpose of 12 don't matter: the
// last step, 9 minor, is 9, 12, 16 and becomes 9, 0, 4.
const std::set<int> stepPcs[4] = { { 0, 4, 7 }, { 5, 9, 0 }, { 7, 11, 2 }, { 9, 0, 4 } };

inline qv::host::Transport at (double ppq, double bpm = 120.0, int num = 4, int den = 4)
{
    qv::host::Transport t;
    t.startPpq = ppq;
    t.bpm = bpm;
    t.numerator = num;
    t.denominator = den;
    return t;
}
} // namespace playertest
