/*
 * Turns the bytes of a plug-in state file into an FM or a 3-osc record. Both readers walk the
 * file's events with forEachEvent, and their visitors note the plug-in's name and the place of its
 * settings. The settings are decoded only after the walk, once header, name and settings have been
 * checked in that order, and the first check that fails supplies the problem text. readFlState
 * tries the FM reading first and walks the file again for the other one. Events hold offsets and
 * not copies, so the caller's bytes must stay alive throughout the call.
 */
#include "bass/import/FlStateReader.h"

#include "bass/import/ImportBytes.h"

#include <string>

namespace qv::bass
{
namespace
{
struct Event
{
    int id = 0;
    std::uint64_t at = 0, length = 0; // the data's offset and size
};

enum class Header
{
    fine,
    notState,
    cut
};

// Calls visit for each event in file order and stops at the first whose data would end beyond
// the file (or whose length is not a proper 7-bit group run): at most one call per two bytes.
template <typename Visit>
Header forEachEvent (const ImportBytes& in, Visit&& visit)
{
    // 16 bytes are the least that two chunk heads take, each a 4-byte tag and a 4-byte length.
    if (in.size() < 16 || ! in.hasTag (0, "FLhd"))
        return Header::notState;
    // The sum is made in 64 bits, so a huge header length cannot wrap. A header of 6 bytes puts
    // the data tag at 14 and the first event at 22.
    const std::uint64_t dataTag = 8 + (std::uint64_t) in.u32le (4);
    // Four other bytes at that place mean a different format; a place beyond the end means a
    // truncated file.
    if (! in.hasTag (dataTag, "FLdt"))
        return in.holds (dataTag, 4) ? Header::notState : Header::cut;
    std::uint64_t pos = dataTag + 8;
    if (pos >= in.size())
        return Header::cut;

    while (pos < in.size())
    {
        Event e;
        e.id = in.data()[pos++];
        if (e.id < 192)
            e.length = e.id < 64 ? 1 : (e.id < 128 ? 2 : 4);
        else
        {
            bool ended = false;
            // Five groups give at most 35 bits, well within the 64-bit length. The bytes 0xAC 0x02
            // give 44 + (2 << 7) = 300.
            for (int group = 0; group < 5 && pos < in.size(); ++group)
            {
                const auto b = in.data()[pos++];
                e.length |= (std::uint64_t) (b & 0x7f) << (7 * group);
                if ((b & 0x80) == 0)
                {
                    ended = true;
                    break;
                }
            }
            if (! ended)
                break;
        }
        // Checked before the visit, so a visitor may read anything within e.length without a
        // bounds check of its own.
        if (! in.holds (pos, e.length))
            break;
        e.at = pos;
        pos += e.length;
        visit (e);
    }
    // A damaged event ends the walk but is not a header problem: a state still loads if the events
    // it needs came earlier.
    return Header::fine;
}

// The event's data as text: each byte (or each UTF-16LE unit's low byte), spaces left out when
// asked.
std::string textOf (const ImportBytes& in, const Event& e, bool utf16, bool dropSpaces)
{
    std::string s;
    const std::uint64_t step = utf16 ? 2 : 1;
    // The condition drops an odd last byte of UTF-16 data instead of reading past the event.
    for (std::uint64_t i = 0; i + step <= e.length; i += step)
    {
        const char c = (char) in.data()[e.at + i];
        if (! (dropSpaces && c == ' '))
            s.push_back (c);
    }
    return s;
}

bool contains (const std::string& text, const char* what) { return text.find (what) != std::string::npos; }

juce::String headerProblem (Header h)
{
    return h == Header::cut ? "the file is cut short" : "it is not a plug-in state file";
}

float unit (double v) noexcept { return (float) juce::jlimit (0.0, 1.0, v); }
} // namespace

std::optional<FmRecord> readDx10State (const void* data, std::size_t size, const juce::String& fileStem,
                                       const juce::String& folder, juce::String& problem)
{
    const ImportBytes in (data, size);
    bool named = false;
    std::optional<Event> settings;
    const auto header = forEachEvent (in, [&] (const Event& e)
    {
        // Once a name has matched, later name events cannot undo it.
        if ((e.id == 201 || e.id == 203) && ! named)
            named = contains (textOf (in, e, true, false), "DX10");
        else if (e.id == 213 && ! settings && e.length >= 92)
            if (const auto version = in.u32le (e.at); version == 1 || version == 2)
                settings = e;
    });
    if (header != Header::fine)
    {
        problem = headerProblem (header);
        return std::nullopt;
    }
    if (! named)
    {
        problem = "it is not the state of an fm or 3-osc plug-in";
        return std::nullopt;
    }
    if (! settings)
    {
        // readFlState looks for "fm settings" in this text to tell that the file named the FM
        // plug-in, so the two must change together.
        problem = "its fm settings are missing or damaged";
        return std::nullopt;
    }

    FmRecord r;
    for (int k = 0; k < 21; ++k)
        r.values[(size_t) k] = unit (in.i32le (settings->at + 4 + 4 * (std::uint64_t) k) / 65536.0);
    r.octave = juce::jlimit (-3, 3, (int) in.i32le (settings->at + 88));
    r.name = fileStem;
    r.folder = folder;
    return r;
}

std::optional<ThreeOscRecord> read3xOscState (const void* data, std::size_t size, const juce::String& fileStem,
                                              const juce::String& folder, juce::String& problem)
{
    const ImportBytes in (data, size);
    ThreeOscRecord r;
    bool named = false, filterSeen = false;
    std::optional<Event> settings;
    int envelopes = 0;
    const auto header = forEachEvent (in, [&] (const Event& e)
    {
        if (e.id == 201 && ! named)
            named = contains (textOf (in, e, false, true), "3xOsc") || contains (textOf (in, e, true, true), "3xOsc");
        else if (e.id == 213 && ! settings && e.length >= 84)
        {
            if (const auto version = in.u32le (e.at); version >= 10 && version <= 12)
                settings = e;
        }
        else if (e.id == 218 && e.length >= 36)
        {
            // The first envelope event is the volume's own; the second and third are A and B.
            ++envelopes;
            if (envelopes == 2 || envelopes == 3)
            {
                auto& env = envelopes == 2 ? r.envA : r.envB;
                const auto at = e.at;
                env.enabled = in.i32le (at + 4) != 0;
                env.t8 = (float) (in.i32le (at + 8) / 65536.0);
                env.attack = (float) (in.i32le (at + 12) / 65536.0);
                env.hold = (float) (in.i32le (at + 16) / 65536.0);
                env.decay = (float) (in.i32le (at + 20) / 65536.0);
                env.sustain = (float) (in.i32le (at + 24) / 128.0);
                env.release = (float) (in.i32le (at + 28) / 65536.0);
                env.amount = (float) (in.i32le (at + 32) / 128.0);
            }
        }
        else if (e.id == 219 && e.length >= 24)
        {
            // Event 219 wins over 220 in either order: it overwrites values already taken from a
            // 220, and filterSeen keeps a later 220 out. In both, 256 stands for 1.0.
            r.cutoff = unit (in.i32le (e.at + 12) / 256.0);
            r.resonance = unit (in.i32le (e.at + 16) / 256.0);
            filterSeen = true;
        }
        else if (e.id == 220 && e.length >= 12 && ! filterSeen)
        {
            r.cutoff = unit (in.i32le (e.at) / 256.0);
            r.resonance = unit (in.i32le (e.at + 4) / 256.0);
        }
    });
    if (header != Header::fine)
    {
        problem = headerProblem (header);
        return std::nullopt;
    }
    if (! named)
    {
        problem = "it is not the state of an fm or 3-osc plug-in";
        return std::nullopt;
    }
    if (! settings)
    {
        problem = "its 3-osc settings are missing or damaged";
        return std::nullopt;
    }

    const auto at = settings->at;
    for (std::uint64_t k = 0; k < 3; ++k)
    {
        // The oscillator blocks are 28 bytes apart and start at 8, 36 and 64 within the settings.
        const auto base = at + 8 + 28 * k;
        auto& osc = r.osc[(size_t) k];
        osc.shape = in.i32le (base);
        osc.coarse = juce::jlimit (-48, 48, (int) in.i32le (base + 4));
        osc.fine = juce::jlimit (-100, 100, (int) in.i32le (base + 8));
        osc.detune = juce::jlimit (-64, 64, (int) in.i32le (base + 16));
    }
    // These lie 20 bytes into the first and second blocks (8 + 20 and 36 + 20). A stored 64 gives
    // 0.5.
    r.level2 = unit (in.i32le (at + 28) / 128.0);
    r.level3 = unit (in.i32le (at + 56) / 128.0);
    r.name = fileStem;
    r.folder = folder;
    return r;
}

ImportRead readFlState (const void* data, std::size_t size, const juce::String& fileStem, const juce::String& folder)
{
    ImportRead read;
    juce::String fmProblem, oscProblem;
    if (auto fm = readDx10State (data, size, fileStem, folder, fmProblem))
        read.fm.push_back (std::move (*fm));
    else if (auto osc = read3xOscState (data, size, fileStem, folder, oscProblem))
        read.threeOsc.push_back (std::move (*osc));
    else
        // The fm reading's answer when the file names that plug-in, the other's otherwise.
        read.problem = fmProblem.contains ("fm settings") ? fmProblem : oscProblem;
    return read;
}
} // namespace qv::bass
