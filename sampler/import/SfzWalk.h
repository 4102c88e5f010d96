#pragma once

// The SFZ interpreter's walk of a preprocessed text: the control header's opcodes and the header
// inheritance (global, master, group) down to each region, which is handed on with what its
// headers give it. A region that cannot sound on a first note with no key held because of what it
// says alone (on no key or no velocity, under a held key or after a given note, on a note played
// over another, held off by a controller's start value) is held out on the way. A walk given a
// record counts in it what the file holds that the sampler does not reproduce; one given none
// only looks, so that the reader may walk a text more than once and count it once.
//
// Threading: the import worker's thread; nothing here is shared.

#include "sampler/import/Instrument.h"
#include "sampler/import/Sfz.h"

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace qv::sampler::importer::sfz
{
using Opcodes = SfzOpcodes;

/** The value of an opcode, empty when absent (an empty value counts as absent). */
const juce::String& valueOf (const Opcodes& ops, const char* name);
bool has (const Opcodes& ops, const char* name);
double number (const Opcodes& ops, const char* name, double absent);
/** Truncated toward zero, and held inside int's range first so the conversion is defined. */
int integer (const Opcodes& ops, const char* name, int absent);
int integerOf (const juce::String& text, int absent);

/** A region as the walk meets it. A name the reader knows, or one that decides the start and is
    no controller opcode, is looked up in the region's own header, then in its group's, master's
    and global's, as the inheritance gives it. The merged opcodes (every such name, and each
    spelling of a controller opcode standing for the others) are made only when asked for: a
    walk meets every region, and keeps few. */
class Region
{
public:
    Region (const Opcodes& own, const Opcodes& group, const Opcodes& master, const Opcodes& global, const Opcodes& control);

    /** The value the innermost header gives, empty when none does. */
    const juce::String& valueOf (const char* name) const;
    /** Whether a header of the region gives the name at all, even empty. */
    bool gives (const char* name) const;
    /** The merged opcodes, made on the first call. */
    const Opcodes& merged() const;

    const Opcodes& control; // the control opcodes in force where the region stands

private:
    const Opcodes* levels[4]; // the region's own header first, the global one last
    mutable std::optional<Opcodes> made;
};

/** The semitones every key of a region moves by: note_offset plus 12 x octave_offset, each
    taken from the region's own headers, else from the control headers met before it (a later
    one replaces what an earlier one gave), held within the format's -127..127 and -10..10. */
int keyOffsetOf (const Region& region);

/** The key a value names (sfzNoteNumber) moved by offset semitones; -1 when it names none or the
    move takes it off 0..127, as for a key that is none. */
int keyOf (const juce::String& value, int offset);

/** The keys from low to high that key, lokey and hikey give a region, each moved by offset
    semitones (keyOf): key sets both ends, lokey and hikey then replace one each, and an end that
    names no key stays at the keyboard's. Low above high where no key plays the region. */
std::pair<int, int> keyRangeOf (const juce::String& key, const juce::String& lokey, const juce::String& hikey, int offset);

/** Takes each region of the walk; the region lasts as long as the call. */
using RegionTaker = std::function<void (const Region&)>;

/** Walks the sections of text in file order, handing take every region that is not held out;
    counts, when given, receives what is ignored and held out. Stops early when stop is raised.
    True when the text holds a region header at all. */
bool walkRegions (const std::string& text, ImportedInstrument* counts, const std::atomic<bool>* stop, const RegionTaker& take);
} // namespace qv::sampler::importer::sfz
