// The SFZ interpreter: header inheritance and the opcodes the sampler reproduces.

#include "sampler/import/Sfz.h"

#include "sampler/import/Source.h"
#include "sampler/import/Values.h"

#include <algorithm>
#include <optional>
#include <set>

namespace qv::sampler::importer
{
namespace
{
using Opcodes = std::map<juce::String, juce::String>;

const std::set<juce::String>& knownOpcodes()
{
    static const std::set<juce::String> names {
        "sample", "lokey", "hikey", "key", "pitch_keycenter", "lovel", "hivel", "seq_length", "seq_position",
        "lorand", "hirand", "trigger", "loop_mode", "loopmode", "loop_start", "loopstart", "loop_end", "loopend",
        "offset", "end", "tune", "transpose", "volume", "pan", "ampeg_attack", "ampeg_decay", "ampeg_sustain",
        "ampeg_release", "fil_type", "filtype", "cutoff", "resonance", "group", "off_by", "default_path",
        "pitch_keytrack", "amp_veltrack", "fil_veltrack", "polyphony", "off_mode",
    };
    return names;
}

/** The value of an opcode, empty when absent (an empty value counts as absent). */
juce::String valueOf (const Opcodes& ops, const char* name)
{
    const auto it = ops.find (name);
    return it != ops.end() ? it->second : juce::String();
}

bool has (const Opcodes& ops, const char* name) { return valueOf (ops, name).isNotEmpty(); }

double number (const Opcodes& ops, const char* name, double absent)
{
    const auto text = valueOf (ops, name);
    if (text.isEmpty())
        return absent;
    return decimalOf (text);
}

/** Truncated toward zero, and held inside int's range first so the conversion is defined. */
int integer (const Opcodes& ops, const char* name, int absent)
{
    if (! has (ops, name))
        return absent;
    return (int) juce::jlimit (-2.0e9, 2.0e9, number (ops, name, 0.0));
}

float clampedFloat (double v, double lo, double hi) { return (float) juce::jlimit (lo, hi, v); }

void setNote (const Opcodes& ops, const char* name, int& field)
{
    if (const int note = sfzNoteNumber (valueOf (ops, name)); note >= 0)
        field = note;
}

void readKeys (const Opcodes& ops, ImportedRegion& r)
{
    // Without a root of its own a region plays at the root its sample stores.
    r.fileRoot = true;
    if (const int note = sfzNoteNumber (valueOf (ops, "key")); note >= 0)
    {
        r.keyLo = r.keyHi = r.root = note;
        r.fileRoot = false;
    }
    setNote (ops, "lokey", r.keyLo);
    setNote (ops, "hikey", r.keyHi);
    if (const int note = sfzNoteNumber (valueOf (ops, "pitch_keycenter")); note >= 0)
    {
        r.root = note;
        r.fileRoot = false;
    }
    if (r.keyHi < r.keyLo)
        std::swap (r.keyLo, r.keyHi);
    r.velLo = juce::jlimit (1, 127, integer (ops, "lovel", 1));
    r.velHi = juce::jlimit (r.velLo, 127, integer (ops, "hivel", 127));
}

void readRoundRobin (const Opcodes& ops, ImportedRegion& r)
{
    r.rrCount = juce::jlimit (1, 64, integer (ops, "seq_length", 1));
    r.rrPos = juce::jlimit (1, 64, integer (ops, "seq_position", 1));
    if (has (ops, "lorand") || has (ops, "hirand"))
    {
        r.rrRandom = true;
        r.rrPos = 1 + (int) juce::jlimit (0.0, 1.0e6, 100.0 * number (ops, "lorand", 0.0));
        r.rrCount = 2;
    }
}

void readTriggerAndLoop (const Opcodes& ops, ImportedRegion& r, ImportedInstrument& record)
{
    const auto trigger = valueOf (ops, "trigger").toLowerCase();
    if (trigger == "release" || trigger == "release_key")
        r.releaseTrigger = true;
    else if (trigger.isNotEmpty() && trigger != "attack")
        record.ignore ("trigger=" + trigger);

    const auto mode = (has (ops, "loop_mode") ? valueOf (ops, "loop_mode") : valueOf (ops, "loopmode")).toLowerCase();
    r.oneShot = mode == "one_shot";
    r.loop = mode == "loop_continuous" || mode == "loop_sustain";
    // The format's own rule: loop points default to the sample's, and a sample with a loop loops
    // unless the mode says it does not.
    r.fileLoop = mode.isEmpty() || r.loop;
    r.loopStart = number (ops, "loop_start", number (ops, "loopstart", -1.0));
    r.loopEnd = number (ops, "loop_end", number (ops, "loopend", -1.0));
    r.offset = juce::jmax (0.0, number (ops, "offset", 0.0));
    r.end = number (ops, "end", -1.0);
}

void readLevels (const Opcodes& ops, ImportedRegion& r)
{
    r.transpose = clampedFloat (number (ops, "transpose", 0.0), -1.0e6, 1.0e6);
    r.tune = clampedFloat (number (ops, "tune", 0.0), -1.0e6, 1.0e6);
    r.volume = clampedFloat (number (ops, "volume", 0.0), -60.0, 24.0);
    r.pan = clampedFloat (number (ops, "pan", 0.0) / 100.0, -1.0, 1.0);
    auto seconds = [&] (const char* name, float& field)
    {
        if (has (ops, name))
            field = clampedFloat (number (ops, name, 0.0), 0.0, 100.0) * 1000.0f;
    };
    seconds ("ampeg_attack", r.attack);
    seconds ("ampeg_decay", r.decay);
    if (has (ops, "ampeg_sustain"))
        r.sustain = clampedFloat (number (ops, "ampeg_sustain", 0.0) / 100.0, 0.0, 1.0);
    seconds ("ampeg_release", r.release);
}

void readFilter (const Opcodes& ops, ImportedRegion& r, ImportedInstrument& record)
{
    if (! has (ops, "cutoff"))
        return;
    r.cutoff = clampedFloat (number (ops, "cutoff", 0.0), 20.0, 20000.0);
    const auto type = (has (ops, "fil_type") ? valueOf (ops, "fil_type") : valueOf (ops, "filtype")).toLowerCase();
    r.filterType = type.startsWith ("hpf") ? 2 : type.startsWith ("bpf") ? 1 : 0;
    if (type.isNotEmpty() && ! type.startsWith ("lpf") && ! type.startsWith ("hpf") && ! type.startsWith ("bpf"))
        record.ignore ("fil_type=" + type);
    r.resonance = clampedFloat (number (ops, "resonance", 0.0) / 24.0, 0.0, 1.0);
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
    // Most names are no controller opcode: one look at the first letter sends them on.
    const auto first = name[0];
    if (first != 's' && first != 'l' && first != 'h')
        return std::nullopt;
    for (const auto& spelling : controllerSpellings)
    {
        if (const auto digits = controllerDigits (name, spelling.prefix); digits.isNotEmpty())
            return ControllerOpcode { &spelling, digits };
    }
    return std::nullopt;
}

/** Opcodes that decide whether a region sounds when the instrument starts: the sampler plays no
    keyswitch or controller, so it keeps what plays first. Their values are inherited like the
    known opcodes', and their names still count as features it does not reproduce. */
bool decidesStart (const juce::String& name)
{
    if (name == "sw_last" || name == "sw_default" || name == "loprog" || name == "hiprog")
        return true;
    return controllerOpcode (name).has_value();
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
bool noKey (const Opcodes& ops, const char* name)
{
    const auto text = valueOf (ops, name).trim();
    return text.startsWithChar ('-') && text.length() > 1 && text.substring (1).containsOnly ("0123456789");
}

bool onNoKey (const Opcodes& ops)
{
    return noKey (ops, "key") || noKey (ops, "hikey") || (noKey (ops, "lokey") && sfzNoteNumber (valueOf (ops, "hikey")) < 0);
}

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

    void set (SfzSection&& section, std::initializer_list<const Layer*> outer)
    {
        *this = {};
        for (auto& [name, value] : section.opcodes)
        {
            if (isKnownSfzOpcode (name))
            {
                known.emplace (name, std::move (value));
                continue;
            }
            if (decidesStart (name))
                assign (known, name, value);
            unknown.insert (name);
            bool outerHasIt = false;
            for (const auto* o : outer)
                outerHasIt = outerHasIt || o->unknown.count (name) > 0;
            if (! outerHasIt)
                counted.push_back (name);
        }
    }

    void flush (ImportedInstrument& record)
    {
        for (const auto& name : counted)
            record.ignore (name, regions);
        regions = 0;
    }
};

/** Builds the region; false when the record got none. */
bool buildRegion (const Opcodes& merged, const juce::File& folder, const juce::String& defaultPath, ImportedInstrument& record)
{
    const auto sample = valueOf (merged, "sample").replaceCharacter ('\\', '/');
    if (sample.isEmpty())
    {
        record.ignore ("a region with no sample");
        return false;
    }
    if (sample.startsWithChar ('*'))
    {
        record.ignore ("built-in waves (*sine ...)");
        return false;
    }
    const auto file = sampleFileFrom (folder, defaultPath + sample);
    if (file == juce::File())
    {
        // A sample the path rule refuses is one the import cannot play: listed like a missing one.
        record.addMissing (fileNameOf (sample));
        return false;
    }
    ImportedRegion r;
    r.sample = file.getFullPathName();
    readKeys (merged, r);
    readRoundRobin (merged, r);
    readTriggerAndLoop (merged, r, record);
    readLevels (merged, r);
    readFilter (merged, r, record);
    r.group = integer (merged, "group", 0);
    r.offBy = integer (merged, "off_by", 0);
    const auto before = record.regions.size();
    record.add (std::move (r));
    return record.regions.size() > before;
}

/** Keeps the regions keep answers true for (by index), counting the others as ignored under
    what; switches, each region's keyswitch, keeps step with the regions kept. */
template <typename Keep>
void keepRegions (ImportedInstrument& record, std::vector<int>& switches, const Keep& keep, const char* what)
{
    std::vector<ImportedRegion> kept;
    std::vector<int> keptSwitches;
    kept.reserve (record.regions.size());
    int others = 0;
    for (size_t i = 0; i < record.regions.size(); ++i)
    {
        if (! keep (i))
        {
            ++others;
            continue;
        }
        kept.push_back (std::move (record.regions[i]));
        keptSwitches.push_back (switches[i]);
    }
    record.regions = std::move (kept);
    switches = std::move (keptSwitches);
    if (others > 0)
        record.ignore (what, others);
}

/** Keeps, of a bank of programs, the program it starts on: the one no program change is needed
    for (0), else the lowest any region plays. programs holds each region's loprog and hiprog. */
void keepFirstProgram (ImportedInstrument& record, const std::vector<std::pair<int, int>>& programs, std::vector<int>& switches)
{
    int first = -1;
    for (const auto& [lo, hi] : programs)
        if (lo <= hi && hi >= 0 && (first < 0 || std::max (lo, 0) < first))
            first = std::max (lo, 0);
    if (first < 0)
        return;
    keepRegions (record, switches, [&] (size_t i) { return programs[i].first <= first && programs[i].second >= first; },
                 "programs of the bank but the first");
}

/** Keeps, of a keyswitched instrument, the articulation it starts on: sw_default, else the
    lowest keyswitch. switches holds each region's keyswitch (-1: none). */
void keepFirstArticulation (ImportedInstrument& record, std::vector<int>& switches, int defaultSwitch)
{
    // A default no region plays is no articulation: the lowest one is then the first.
    int first = std::find (switches.begin(), switches.end(), defaultSwitch) != switches.end() ? defaultSwitch : -1;
    if (first < 0)
        for (const int k : switches)
            if (k >= 0 && (first < 0 || k < first))
                first = k;
    if (first < 0)
        return;
    keepRegions (record, switches, [&] (size_t i) { return switches[i] < 0 || switches[i] == first; },
                 "keyswitched articulations but the first");
}
} // namespace

bool isKnownSfzOpcode (const juce::String& name) { return knownOpcodes().count (name) > 0; }

std::vector<juce::String> sfzSpellingsOf (const juce::String& name)
{
    std::vector<juce::String> names;
    if (const auto opcode = controllerOpcode (name))
        for (const auto& spelling : controllerSpellings)
            if (spelling.role == opcode->spelling->role)
                names.push_back (spelling.prefix + opcode->number);
    return names;
}

int sfzNoteNumber (const juce::String& value)
{
    const auto text = value.trim();
    if (text.isEmpty())
        return -1;
    auto inRange = [] (juce::int64 note) { return note >= 0 && note <= 127 ? (int) note : -1; };
    if (text.containsOnly ("-0123456789"))
        return text.length() > 12 ? -1 : inRange (text.getLargeIntValue());

    static constexpr int classes[] = { 9, 11, 0, 2, 4, 5, 7 }; // a .. g
    const auto letter = juce::CharacterFunctions::toLowerCase (text[0]);
    if (letter < 'a' || letter > 'g')
        return -1;
    int note = classes[letter - 'a'];
    int rest = 1;
    if (text[1] == '#')
    {
        ++note;
        rest = 2;
    }
    else if ((text[1] == 'b' || text[1] == 'B') && text.length() > 2)
    {
        --note;
        rest = 2;
    }
    const auto octave = text.substring (rest);
    if (octave.isEmpty() || ! octave.containsOnly ("-0123456789") || octave.length() > 6)
        return -1;
    return inRange (note + 12 * octave.getLargeIntValue() + 12);
}

ImportedInstrument readSfz (const juce::String& path, const juce::String& text, const std::atomic<bool>* stop)
{
    ImportedInstrument record;
    record.source = "SFZ";
    const juce::File file (path);
    record.name = file.getFileNameWithoutExtension();

    SfzExpansion expansion;
    const auto utf8 = text.toStdString();
    const auto expanded = preprocessSfz (file, utf8, expansion, 0, record);
    if (expansion.overflowed)
    {
        record.error = "too big";
        return record;
    }
    Opcodes control;
    Layer global, master, group;
    bool metRegion = false;
    std::vector<int> switches; // each region's keyswitch, -1 for none
    std::vector<std::pair<int, int>> programs; // each region's program range
    int defaultSwitch = -1;
    const auto folder = file.getParentDirectory();
    forEachSfzSection (expanded, [&] (SfzSection&& section)
    {
        if (stop != nullptr && stop->load (std::memory_order_relaxed))
            return;
        if (section.dropped > 0)
            record.ignore ("more opcodes under one header than Tembrix reads");
        const auto& h = section.header;
        if (h == "control")
        {
            for (const auto& [name, value] : section.opcodes)
                assign (control, name, value);
        }
        else if (h == "global")
        {
            for (auto* layer : { &global, &master, &group })
                layer->flush (record);
            global.set (std::move (section), {});
            master = {};
            group = {};
        }
        else if (h == "master")
        {
            master.flush (record);
            group.flush (record);
            master.set (std::move (section), { &global });
            group = {};
        }
        else if (h == "group")
        {
            group.flush (record);
            group.set (std::move (section), { &global, &master });
        }
        else if (h == "region")
        {
            metRegion = true;
            if (record.isFull())
            {
                ++record.leftOut;
                return;
            }
            Opcodes merged = global.known;
            for (const Opcodes* layer : std::initializer_list<const Opcodes*> { &master.known, &group.known })
                for (const auto& [name, value] : *layer)
                    assign (merged, name, value);
            for (auto& [name, value] : section.opcodes)
            {
                if (isKnownSfzOpcode (name))
                {
                    merged[name] = std::move (value);
                    continue;
                }
                if (decidesStart (name))
                    assign (merged, name, value);
                if (global.unknown.count (name) == 0 && master.unknown.count (name) == 0 && group.unknown.count (name) == 0)
                    record.ignore (name);
            }
            for (auto* layer : { &global, &master, &group })
                ++layer->regions;
            // What does not sound when the instrument starts stays out rather than sounding
            // with everything else on every key.
            if (onNoKey (merged))
            {
                record.holdOut ("a region on no key", "every region is on no key");
                return;
            }
            if (heldOffByController (merged, control))
            {
                record.holdOut (heldOffFeature, heldOffWhy);
                return;
            }
            if (defaultSwitch < 0)
                defaultSwitch = sfzNoteNumber (merged.count ("sw_default") > 0 ? merged.at ("sw_default") : valueOf (control, "sw_default"));
            if (buildRegion (merged, folder, valueOf (control, "default_path").replaceCharacter ('\\', '/'), record))
            {
                switches.push_back (sfzNoteNumber (valueOf (merged, "sw_last")));
                programs.emplace_back (integer (merged, "loprog", 0), integer (merged, "hiprog", 127));
            }
        }
        else
        {
            record.ignore ("<" + h + ">");
        }
    });
    for (auto* layer : { &global, &master, &group })
        layer->flush (record);
    // A bank plays its first program until the host sends a program change, which the kit has
    // no place for: the other programs would otherwise all sound at once on every key.
    keepFirstProgram (record, programs, switches);
    keepFirstArticulation (record, switches, defaultSwitch);
    if (! metRegion)
        record.error = "no regions in it";
    return record;
}
} // namespace qv::sampler::importer
