// The SFZ interpreter's regions: what the instrument starts on, found before any region is kept,
// and the opcodes the sampler reproduces turned into region fields.

#include "sampler/import/Sfz.h"

#include "sampler/import/SfzWalk.h"
#include "sampler/import/Source.h"

#include <algorithm>
#include <bitset>
#include <optional>
#include <string_view>
#include <tuple>

namespace qv::sampler::importer
{
namespace
{
using sfz::has;
using sfz::integer;
using sfz::keyOf;
using sfz::keyOffsetOf;
using sfz::number;
using sfz::Opcodes;
using sfz::Region;
using sfz::valueOf;

float clampedFloat (double v, double lo, double hi) { return (float) juce::jlimit (lo, hi, v); }

/** Every key moved by offset semitones (keyOffsetOf); a key the move takes off the keyboard
    reads as one that is none. */
void readKeys (const Opcodes& ops, int offset, ImportedRegion& r)
{
    // Without a root of its own a region plays at the root its sample stores. A region no key
    // plays was held out by the walk: none is turned round here into one that plays.
    r.fileRoot = true;
    std::tie (r.keyLo, r.keyHi) = sfz::keyRangeOf (valueOf (ops, "key"), valueOf (ops, "lokey"), valueOf (ops, "hikey"), offset);
    for (const char* name : { "key", "pitch_keycenter" })
    {
        if (const int note = keyOf (valueOf (ops, name), offset); note >= 0)
        {
            r.root = note;
            r.fileRoot = false;
        }
    }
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
    // A loop turned on with no points: the format's loop_start is 0 and its loop_end the
    // sample's end, where the sample stores no loop of its own (a single-cycle wave).
    r.loopWhole = r.loop && r.loopStart < 0.0 && r.loopEnd < 0.0;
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

/** Whether a region names a sample at all: not none, nor one of the built-in waves, each
    counted in counts when it is given. Whether the file is there, or the path rule takes it, is
    only asked of the regions kept. */
bool namesASample (const Region& region, ImportedInstrument* counts)
{
    const auto& sample = region.valueOf ("sample");
    const char* none = sample.isEmpty() ? "a region with no sample" : sample.startsWithChar ('*') ? "built-in waves (*sine ...)" : nullptr;
    if (none != nullptr && counts != nullptr)
        counts->ignore (none);
    return none == nullptr;
}

/** The file of a region's sample, or none when the path rule refuses it: listed like a missing
    one, as a sample the import cannot play. */
juce::File sampleFileOf (const Region& region, const juce::File& folder, ImportedInstrument& record)
{
    const auto sample = region.valueOf ("sample").replaceCharacter ('\\', '/');
    const auto file = sampleFileFrom (folder, valueOf (region.control, "default_path").replaceCharacter ('\\', '/') + sample);
    if (file == juce::File())
        record.addMissing (fileNameOf (sample));
    return file;
}

ImportedRegion regionOf (const Opcodes& merged, const juce::File& sample, int offset, ImportedInstrument& record)
{
    ImportedRegion r;
    r.sample = sample.getFullPathName();
    readKeys (merged, offset, r);
    readRoundRobin (merged, r);
    readTriggerAndLoop (merged, r, record);
    readLevels (merged, r);
    readFilter (merged, r, record);
    r.group = integer (merged, "group", 0);
    r.offBy = integer (merged, "off_by", 0);
    return r;
}

/** Last keyswitches, one a key. */
using Switches = std::bitset<128>;

/** The last keyswitches after which a region plays: the one sw_last names, else the range of
    sw_lolast and sw_hilast (an end they leave unnamed is the keyboard's), each moved by offset;
    empty when the range holds none, and nothing when the region names no keyswitch and plays
    after any. */
std::optional<Switches> switchesOf (const Region& region, int offset)
{
    Switches keys;
    if (const int k = keyOf (region.valueOf ("sw_last"), offset); k >= 0)
        return keys.set ((size_t) k);
    const int low = keyOf (region.valueOf ("sw_lolast"), offset), high = keyOf (region.valueOf ("sw_hilast"), offset);
    if (low < 0 && high < 0)
        return std::nullopt;
    for (int k = std::max (low, 0); k <= (high < 0 ? 127 : high); ++k)
        keys.set ((size_t) k);
    return keys;
}

/** The programs a region plays in (loprog, hiprog). */
std::pair<int, int> programsOf (const Region& region)
{
    return { sfz::integerOf (region.valueOf ("loprog"), 0), sfz::integerOf (region.valueOf ("hiprog"), 127) };
}

/** What the instrument starts on. A bank plays its first program until the host sends a program
    change, and a keyswitched instrument its first articulation until a keyswitch is played; the
    kit has no place for either, so the others would all sound at once on every key. */
struct Start
{
    /** The program no program change is needed for (0), else the lowest any region plays; -1
        when no region names programs it plays in, and every region plays. */
    int program = -1;
    /** Of the last keyswitches the regions in that program play after, the one sw_default names,
        else the lowest; -1 when none is keyswitched. */
    int articulation = -1;

    bool inProgram (std::pair<int, int> programs) const
    {
        return program < 0 || (programs.first <= program && program <= programs.second);
    }
};

/** Which of the opcodes only some instruments use the text names anywhere, in any case (names
    are read lower-cased): of the others, a walk asks nothing of any region. */
struct Named
{
    bool programs = false; // loprog, hiprog
    bool switches = false; // sw_last, sw_lolast, sw_hilast
    bool offsets = false;  // note_offset, octave_offset
};

Named namedIn (const std::string& text)
{
    const auto lower = [] (char c) { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; };
    const auto at = [&] (size_t i, std::string_view name)
    {
        return text.size() - i >= name.size()
               && std::equal (name.begin(), name.end(), text.begin() + (std::ptrdiff_t) i, [&] (char a, char b) { return a == lower (b); });
    };
    Named named;
    for (size_t i = 0; i < text.size() && ! (named.programs && named.switches && named.offsets); ++i)
    {
        switch (lower (text[i]))
        {
            case 'l': named.programs = named.programs || at (i, "loprog"); break;
            case 'h': named.programs = named.programs || at (i, "hiprog"); break;
            case 's': named.switches = named.switches || at (i, "sw_last") || at (i, "sw_lolast") || at (i, "sw_hilast"); break;
            case 'n': named.offsets = named.offsets || at (i, "note_offset"); break;
            case 'o': named.offsets = named.offsets || at (i, "octave_offset"); break;
            default: break;
        }
    }
    return named;
}

/** The start of the instrument, found in a walk of the regions that keeps nothing but the
    program so far and a bit a last keyswitch: a region of another program or articulation met first
    takes no room from the ones that sound. Only a region that would change what is found has its
    sample looked at. A program found lower than one before it (rare: a bank's programs out of
    order) may take in regions met before, so their keyswitches are looked at again in a second
    walk. */
Start startOf (const std::string& text, const Named& named, const std::atomic<bool>* stop)
{
    Start start;
    if (! named.programs && ! named.switches)
        return start; // every region plays: no walk needed
    int defaultSwitch = -1;
    Switches switches; // those the regions in start.program play after
    const auto offsetOf = [&] (const Region& region) { return named.offsets ? keyOffsetOf (region) : 0; };
    const auto programsIn = [&] (const Region& region) { return named.programs ? programsOf (region) : std::pair<int, int> (-1, -2); };
    // The keyswitches a region would add.
    const auto newSwitches = [&] (const Region& region, int offset, std::pair<int, int> programs)
    {
        const auto keys = named.switches ? switchesOf (region, offset) : std::nullopt;
        return keys && start.inProgram (programs) ? *keys & ~switches : Switches();
    };
    bool lowered = false;
    sfz::walkRegions (text, nullptr, stop, [&] (const Region& region)
    {
        const int offset = offsetOf (region);
        if (defaultSwitch < 0 && named.switches)
            defaultSwitch = keyOf (region.gives ("sw_default") ? region.valueOf ("sw_default") : valueOf (region.control, "sw_default"), offset);
        const auto programs = programsIn (region);
        const bool lower = programs.first <= programs.second && programs.second >= 0
                           && (start.program < 0 || std::max (programs.first, 0) < start.program);
        if ((! lower && newSwitches (region, offset, programs).none()) || ! namesASample (region, nullptr))
            return;
        if (lower)
        {
            lowered = lowered || start.program >= 0;
            start.program = std::max (programs.first, 0);
            switches.reset();
        }
        switches |= newSwitches (region, offset, programs);
    });
    if (lowered && named.switches)
    {
        switches.reset();
        sfz::walkRegions (text, nullptr, stop, [&] (const Region& region)
        {
            if (const auto keys = newSwitches (region, offsetOf (region), programsIn (region)); keys.any() && namesASample (region, nullptr))
                switches |= keys;
        });
    }
    // A default no region plays is no articulation: the lowest one is then the first.
    if (defaultSwitch >= 0 && switches.test ((size_t) defaultSwitch))
        start.articulation = defaultSwitch;
    else
        for (int k = 0; k < 128 && start.articulation < 0; ++k)
            if (switches.test ((size_t) k))
                start.articulation = k;
    return start;
}
} // namespace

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
    const auto folder = file.getParentDirectory();
    // The record's room, and its count of what was left out past it, are for regions that sound
    // when the instrument starts: what it starts on is found first.
    const auto named = namedIn (expanded);
    const auto start = startOf (expanded, named, stop);
    int otherPrograms = 0, otherArticulations = 0;
    const bool metRegion = sfz::walkRegions (expanded, &record, stop, [&] (const Region& region)
    {
        const int offset = named.offsets ? keyOffsetOf (region) : 0;
        if (start.program >= 0 && ! start.inProgram (programsOf (region)))
        {
            ++otherPrograms;
            return;
        }
        // A range of last keyswitches that holds none plays after no keyswitch at all.
        if (const auto keys = named.switches ? switchesOf (region, offset) : std::nullopt;
            keys && (start.articulation < 0 ? keys->none() : ! keys->test ((size_t) start.articulation)))
        {
            ++otherArticulations;
            return;
        }
        if (! namesASample (region, &record))
            return;
        if (record.isFull())
        {
            ++record.leftOut;
            return;
        }
        if (const auto sample = sampleFileOf (region, folder, record); sample != juce::File())
            record.add (regionOf (region.merged(), sample, offset, record));
    });
    record.ignore ("programs of the bank but the first", otherPrograms);
    record.ignore ("keyswitched articulations but the first", otherArticulations);
    if (! metRegion)
        record.error = "no regions in it";
    return record;
}
} // namespace qv::sampler::importer
