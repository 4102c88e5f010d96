// The SFZ interpreter's walk: the control header, the header inheritance, the controller opcodes
// and the regions held out for what they say alone.

#include "sampler/import/SfzWalk.h"

#include "sampler/import/Sfz.h"
#include "sampler/import/Source.h"
#include "sampler/import/Values.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace qv::sampler::importer
{
namespace
{
using sfz::Opcodes;
using sfz::valueOf;

/** What a look-up of a name no header gives answers: an empty value that outlives the call. */
const juce::String& noValue()
{
    static const juce::String none;
    return none;
}

/** What an opcode may hold a region out by, one bit a kind: the walk asks a region only what its
    headers name, as it meets every region of a text and keeps few. */
enum Asks : unsigned
{
    asksRange = 1,      // lokey, hikey, lovel, hivel
    asksHeldKey = 2,    // sw_down, sw_previous
    asksTrigger = 4,    // trigger
    asksController = 8, // a controller opcode
};

/** The opcodes the reader knows, each with what it asks (Asks). */
const std::unordered_map<std::string_view, unsigned>& knownOpcodes()
{
    static const std::unordered_map<std::string_view, unsigned> names {
        { "sample", 0 }, { "lokey", asksRange }, { "hikey", asksRange }, { "key", 0 }, { "pitch_keycenter", 0 },
        { "lovel", asksRange }, { "hivel", asksRange }, { "seq_length", 0 }, { "seq_position", 0 }, { "lorand", 0 },
        { "hirand", 0 }, { "trigger", asksTrigger }, { "loop_mode", 0 }, { "loopmode", 0 }, { "loop_start", 0 },
        { "loopstart", 0 }, { "loop_end", 0 }, { "loopend", 0 }, { "offset", 0 }, { "end", 0 }, { "tune", 0 },
        { "transpose", 0 }, { "volume", 0 }, { "pan", 0 }, { "ampeg_attack", 0 }, { "ampeg_decay", 0 },
        { "ampeg_sustain", 0 }, { "ampeg_release", 0 }, { "fil_type", 0 }, { "filtype", 0 }, { "cutoff", 0 },
        { "resonance", 0 }, { "group", 0 }, { "off_by", 0 }, { "default_path", 0 }, { "pitch_keytrack", 0 },
        { "amp_veltrack", 0 }, { "fil_veltrack", 0 }, { "polyphony", 0 }, { "off_mode", 0 }, { "note_offset", 0 },
        { "octave_offset", 0 },
    };
    return names;
}

/** What a known opcode asks, or nothing when the reader does not know the name. */
std::optional<unsigned> knownAsks (const juce::String& name)
{
    const auto it = knownOpcodes().find (name.toRawUTF8());
    return it != knownOpcodes().end() ? std::optional<unsigned> (it->second) : std::nullopt;
}

/** What a controller opcode gives: the controller's value at the start, or one end of the range
    a region plays in. */
enum class ControllerRole
{
    start,
    low,
    high
};

/** The spellings of the controller opcodes: the "hd" and "real" ones (the second a name the
    format keeps for older files) take 0..1 where the others take 0..127. */
struct ControllerSpelling
{
    const char* prefix;
    ControllerRole role;
    bool unit;
};

constexpr ControllerSpelling controllerSpellings[] = {
    { "set_cc", ControllerRole::start, false }, { "set_hdcc", ControllerRole::start, true }, { "set_realcc", ControllerRole::start, true },
    { "locc", ControllerRole::low, false },     { "lohdcc", ControllerRole::low, true },     { "lorealcc", ControllerRole::low, true },
    { "hicc", ControllerRole::high, false },    { "hihdcc", ControllerRole::high, true },    { "hirealcc", ControllerRole::high, true },
};

struct ControllerOpcode
{
    const ControllerSpelling* spelling;
    juce::String number; // the controller's digits as written
};

/** The controller opcode a name is (a spelling above and one to three digits), or none. */
std::optional<ControllerOpcode> controllerOpcode (const juce::String& name)
{
    // Most names are no controller opcode: a look at the first letter and the last (every
    // spelling ends in the controller's digits) sends them on.
    const auto* bytes = name.toRawUTF8();
    const auto length = std::strlen (bytes);
    if (length == 0 || (bytes[0] != 's' && bytes[0] != 'l' && bytes[0] != 'h') || bytes[length - 1] < '0' || bytes[length - 1] > '9')
        return std::nullopt;
    for (const auto& spelling : controllerSpellings)
    {
        if (const auto digits = controllerDigits (name, spelling.prefix); digits.isNotEmpty())
            return ControllerOpcode { &spelling, digits };
    }
    return std::nullopt;
}

/** Opcodes that decide whether a region sounds when the instrument starts: the sampler plays no
    keyswitch or controller, and no key is held before the first note, so it keeps what plays
    first. Their values are inherited like the known opcodes', and their names still count as
    features it does not reproduce. */
bool decidesStart (const juce::String& name)
{
    static const std::unordered_set<std::string_view> names { "sw_last", "sw_lolast", "sw_hilast", "sw_default", "sw_down",
                                                              "sw_previous", "loprog", "hiprog" };
    if (names.count (name.toRawUTF8()) > 0)
        return true;
    return controllerOpcode (name).has_value();
}

/** What an opcode that decides the start and that the reader does not know asks (Asks). */
unsigned startAsks (const juce::String& name)
{
    if (name == "sw_down" || name == "sw_previous")
        return asksHeldKey;
    return controllerOpcode (name).has_value() ? (unsigned) asksController : 0u;
}

/** Sets an opcode in place of every other spelling of it: the value given last wins, as one
    header keeps its last value and an inner header's replaces an outer one's. */
void assign (Opcodes& ops, const juce::String& name, juce::String value)
{
    for (const auto& other : sfzSpellingsOf (name))
        if (other != name)
            ops.erase (other);
    ops[name] = std::move (value);
}

/** A key opcode the format reads as no key at all: a region sounded by a pedal or controller. */
bool noKey (const sfz::Region& region, const char* name)
{
    const auto& given = region.valueOf (name);
    if (! given.containsChar ('-'))
        return false;
    const auto text = given.trim();
    return text.startsWithChar ('-') && text.length() > 1 && text.substring (1).containsOnly ("0123456789");
}

bool onNoKey (const sfz::Region& region)
{
    return noKey (region, "key") || noKey (region, "hikey") || (noKey (region, "lokey") && sfzNoteNumber (region.valueOf ("hikey")) < 0);
}

/** A low key above the high one: no key plays the region, as a maker turns one off. */
bool onEmptyKeys (const sfz::Region& region)
{
    const auto& low = region.valueOf ("lokey");
    const auto& high = region.valueOf ("hikey");
    if (low.isEmpty() && high.isEmpty())
        return false;
    const auto keys = sfz::keyRangeOf (region.valueOf ("key"), low, high, sfz::keyOffsetOf (region));
    return keys.first > keys.second;
}

/** No velocity a note-on has (1..127) is in the region's range: hivel=0 turns a region off. */
bool onNoVelocity (const sfz::Region& region)
{
    const auto& low = region.valueOf ("lovel");
    const auto& high = region.valueOf ("hivel");
    if (low.isEmpty() && high.isEmpty())
        return false;
    return std::max (1, sfz::integerOf (low, 1)) > std::min (127, sfz::integerOf (high, 127));
}

/** The region waits for the key an opcode names (held down, or played just before): none is at
    the start. A value that names no key asks for nothing. */
bool waitsFor (const sfz::Region& region, const char* name) { return sfzNoteNumber (region.valueOf (name)) >= 0; }

/** A region sounded only by a note played while another is held: never by a first note. */
bool onLegatoOnly (const sfz::Region& region) { return region.valueOf ("trigger").equalsIgnoreCase ("legato"); }

/** Whether a controller range the region asks for leaves out the controller's value at the start:
    the start value the region's own headers give, else the control header's, else 0. Every
    spelling is read on the 0..127 scale, the 0..1 ones times 127. */
bool heldOffByController (const Opcodes& merged, const Opcodes& control)
{
    std::map<int, double> starts;
    std::map<int, std::pair<double, double>> ranges;
    auto read = [&] (const Opcodes& ops, bool withRanges)
    {
        for (const auto& [name, value] : ops)
        {
            const auto opcode = controllerOpcode (name);
            if (! opcode)
                continue;
            const auto cc = opcode->number.getIntValue();
            const auto v = decimalOf (value) * (opcode->spelling->unit ? 127.0 : 1.0);
            if (opcode->spelling->role == ControllerRole::start)
            {
                starts[cc] = juce::jlimit (0.0, 127.0, v);
            }
            else if (withRanges)
            {
                auto& range = ranges.try_emplace (cc, 0.0, 127.0).first->second;
                (opcode->spelling->role == ControllerRole::low ? range.first : range.second) = v;
            }
        }
    };
    read (control, false);
    read (merged, true);
    for (const auto& [cc, range] : ranges)
    {
        const auto known = starts.find (cc);
        const auto start = known != starts.end() ? known->second : 0.0;
        if (start < range.first || start > range.second)
            return true;
    }
    return false;
}

/** One level of the header inheritance. Only the opcodes a region reads are merged; the names of
    the others are counted as ignored once for every region built under the level, the count
    added when the level ends, so a group of thousands of made-up opcodes over thousands of
    regions costs its names once rather than once a region. */
struct Layer
{
    Opcodes known;
    std::set<juce::String> unknown;     // every other name met in this header
    std::vector<juce::String> counted;  // those of them no outer level holds (the outer one counts them)
    int regions = 0;
    unsigned asks = 0;                  // what the opcodes among known ask of a region under it (Asks)

    void set (SfzSection&& section, std::initializer_list<const Layer*> outer)
    {
        *this = {};
        for (auto& [name, value] : section.opcodes)
        {
            if (const auto opcodeAsks = knownAsks (name))
            {
                asks |= *opcodeAsks;
                known.emplace (name, std::move (value));
                continue;
            }
            if (decidesStart (name))
            {
                asks |= startAsks (name);
                assign (known, name, value);
            }
            unknown.insert (name);
            bool outerHasIt = false;
            for (const auto* o : outer)
                outerHasIt = outerHasIt || o->unknown.count (name) > 0;
            if (! outerHasIt)
                counted.push_back (name);
        }
    }

    void flush (ImportedInstrument* counts)
    {
        if (counts != nullptr)
            for (const auto& name : counted)
                counts->ignore (name, regions);
        regions = 0;
    }
};
} // namespace

bool isKnownSfzOpcode (const juce::String& name) { return knownAsks (name).has_value(); }

std::vector<juce::String> sfzSpellingsOf (const juce::String& name)
{
    std::vector<juce::String> names;
    if (const auto opcode = controllerOpcode (name))
        for (const auto& spelling : controllerSpellings)
            if (spelling.role == opcode->spelling->role)
                names.push_back (spelling.prefix + opcode->number);
    return names;
}

namespace sfz
{
const juce::String& valueOf (const Opcodes& ops, const char* name)
{
    const auto it = ops.find (name);
    return it != ops.end() ? it->second : noValue();
}

bool has (const Opcodes& ops, const char* name) { return valueOf (ops, name).isNotEmpty(); }

double number (const Opcodes& ops, const char* name, double absent)
{
    const auto& text = valueOf (ops, name);
    return text.isEmpty() ? absent : decimalOf (text);
}

int integer (const Opcodes& ops, const char* name, int absent) { return integerOf (valueOf (ops, name), absent); }

int integerOf (const juce::String& text, int absent)
{
    return text.isEmpty() ? absent : (int) juce::jlimit (-2.0e9, 2.0e9, decimalOf (text));
}

Region::Region (const Opcodes& own, const Opcodes& group, const Opcodes& master, const Opcodes& global, const Opcodes& controlOpcodes)
    : control (controlOpcodes), levels { &own, &group, &master, &global }
{
}

const juce::String& Region::valueOf (const char* name) const
{
    for (const auto* level : levels)
        if (const auto it = level->find (name); it != level->end())
            return it->second;
    return noValue();
}

bool Region::gives (const char* name) const
{
    return std::any_of (std::begin (levels), std::end (levels), [name] (const Opcodes* level) { return level->count (name) > 0; });
}

const Opcodes& Region::merged() const
{
    if (! made)
    {
        made = *levels[3];
        for (const auto* level : { levels[2], levels[1] })
            for (const auto& [name, value] : *level)
                assign (*made, name, value);
        for (const auto& [name, value] : *levels[0])
        {
            if (isKnownSfzOpcode (name))
                (*made)[name] = value;
            else if (decidesStart (name))
                assign (*made, name, value);
        }
    }
    return *made;
}

int keyOffsetOf (const Region& region)
{
    auto read = [&] (const char* name, int most)
    {
        const auto& own = region.valueOf (name);
        const auto& text = own.isNotEmpty() ? own : valueOf (region.control, name);
        return text.isEmpty() ? 0 : (int) juce::jlimit ((double) -most, (double) most, decimalOf (text));
    };
    return read ("note_offset", 127) + 12 * read ("octave_offset", 10);
}

int keyOf (const juce::String& value, int offset)
{
    const int note = sfzNoteNumber (value);
    if (note < 0)
        return -1;
    const int moved = note + offset;
    return moved >= 0 && moved <= 127 ? moved : -1;
}

std::pair<int, int> keyRangeOf (const juce::String& key, const juce::String& lokey, const juce::String& hikey, int offset)
{
    std::pair<int, int> keys { 0, 127 };
    if (const int note = keyOf (key, offset); note >= 0)
        keys = { note, note };
    if (const int note = keyOf (lokey, offset); note >= 0)
        keys.first = note;
    if (const int note = keyOf (hikey, offset); note >= 0)
        keys.second = note;
    return keys;
}

bool walkRegions (const std::string& text, ImportedInstrument* counts, const std::atomic<bool>* stop, const RegionTaker& take)
{
    const auto ignore = [counts] (const juce::String& feature)
    {
        if (counts != nullptr)
            counts->ignore (feature);
    };
    const auto holdOut = [counts] (const juce::String& feature, const juce::String& why)
    {
        if (counts != nullptr)
            counts->holdOut (feature, why);
    };
    Opcodes control;
    Layer global, master, group;
    bool metRegion = false;
    forEachSfzSection (text, [&] (SfzSection&& section)
    {
        if (stop != nullptr && stop->load (std::memory_order_relaxed))
            return;
        if (section.dropped > 0)
            ignore ("more opcodes under one header than Tembrix reads");
        const auto& h = section.header;
        if (h == "control")
        {
            for (const auto& [name, value] : section.opcodes)
                assign (control, name, value);
        }
        else if (h == "global")
        {
            for (auto* layer : { &global, &master, &group })
                layer->flush (counts);
            global.set (std::move (section), {});
            master = {};
            group = {};
        }
        else if (h == "master")
        {
            master.flush (counts);
            group.flush (counts);
            master.set (std::move (section), { &global });
            group = {};
        }
        else if (h == "group")
        {
            group.flush (counts);
            group.set (std::move (section), { &global, &master });
        }
        else if (h == "region")
        {
            metRegion = true;
            unsigned asks = global.asks | master.asks | group.asks;
            for (const auto& [name, value] : section.opcodes)
            {
                if (const auto known = knownAsks (name))
                {
                    asks |= *known;
                    continue;
                }
                if (decidesStart (name))
                    asks |= startAsks (name);
                if (global.unknown.count (name) == 0 && master.unknown.count (name) == 0 && group.unknown.count (name) == 0)
                    ignore (name);
            }
            for (auto* layer : { &global, &master, &group })
                ++layer->regions;
            const Region region (section.opcodes, group.known, master.known, global.known, control);
            // What does not sound on a first note with nothing held stays out rather than
            // sounding with everything else on every key, and takes no room from what does.
            if (onNoKey (region) || ((asks & asksRange) != 0 && onEmptyKeys (region)))
                holdOut ("a region on no key", "every region is on no key");
            else if ((asks & asksRange) != 0 && onNoVelocity (region))
                holdOut ("a region on no velocity", "every region is on no velocity");
            else if ((asks & asksHeldKey) != 0 && waitsFor (region, "sw_down"))
                holdOut ("a region that sounds only while a keyswitch is held", "every region sounds only while a keyswitch is held");
            else if ((asks & asksHeldKey) != 0 && waitsFor (region, "sw_previous"))
                holdOut ("a region that sounds only after a given note", "every region sounds only after a given note");
            else if ((asks & asksTrigger) != 0 && onLegatoOnly (region))
                holdOut ("trigger=legato", "every region sounds only on a note played while another is held");
            else if ((asks & asksController) != 0 && heldOffByController (region.merged(), control))
                holdOut (heldOffFeature, heldOffWhy);
            else
                take (region);
        }
        else
        {
            ignore ("<" + h + ">");
        }
    });
    for (auto* layer : { &global, &master, &group })
        layer->flush (counts);
    return metRegion;
}
} // namespace sfz
} // namespace qv::sampler::importer
