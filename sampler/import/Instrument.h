#pragma once

// The record every reader of another sampler's instrument file fills: what the file maps onto
// keys in terms the sampler understands, what it could not use, and why it failed if it did. A
// plain value: a reader builds it on the import worker, the sample check completes it there, and
// it is moved whole to the message thread, where the processor turns its regions into zones. It
// knows nothing of zones or parameters, only the paths it carries.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace qv::sampler::importer
{
/** One mapped sample. -1 marks a value the source left unset. */
struct ImportedRegion
{
    juce::String sample; // full path of the sample file
    int keyLo = 0, keyHi = 127, root = 60;
    int velLo = 1, velHi = 127;
    int rrCount = 1, rrPos = 1; // round-robin set size and position (from 1)
    bool rrRandom = false;
    bool releaseTrigger = false, oneShot = false, loop = false;
    double loopStart = -1.0, loopEnd = -1.0; // frames from the file's start
    double offset = 0.0;                     // frame where playing starts, never negative
    double end = -1.0;                       // frame where playing ends; -1 and 0 the file's end
    float transpose = 0.0f;                  // semitones
    float tune = 0.0f;                       // cents
    float volume = 0.0f;                     // dB
    float pan = 0.0f;                        // -1 .. 1
    float attack = -1.0f, decay = -1.0f;     // ms
    float sustain = -1.0f;                   // 0..1
    float release = -1.0f;                   // ms
    int filterType = -1;                     // 0 low-pass, 1 band-pass, 2 high-pass
    float cutoff = -1.0f;                    // Hz
    float resonance = -1.0f;                 // 0..1
    int group = 0, offBy = 0;                // the source's exclusive groups
    int choke = 0;                           // 1..8, worked out by the sample check
    std::int64_t length = 0;                 // frames, filled by the sample check
    bool reverse = false;
    float crossfade = -1.0f;                 // loop crossfade, ms
    bool fixedPitch = false;                 // plays at its recorded pitch on every key
    /** The source leaves the loop to the sample: a loop the file stores plays unless the source
        set loop off, and gives the points the source left unset (-1). Filled by the sample check. */
    bool fileLoop = false;
    /** A loop the source turned on without points: where neither it nor the file gives them,
        the whole sample loops. Filled by the sample check. */
    bool loopWhole = false;
    /** The source named no root: the file's own root note, when it stores one, is the root. */
    bool fileRoot = false;
};

struct ImportedInstrument
{
    ImportedInstrument() = default;
    ImportedInstrument (const ImportedInstrument&) = default;
    ImportedInstrument& operator= (const ImportedInstrument&) = default;
    ImportedInstrument (ImportedInstrument&& other) noexcept;
    ImportedInstrument& operator= (ImportedInstrument&& other) noexcept;

    juce::String name;   // becomes the kit name; empty: the file's name
    juce::String source; // the format's short label ("SFZ", "SoundFont")
    juce::String error;  // empty on success, else a lower-case phrase shown after the file name
    // Why a sample the import had to write (unpacked or converted) could not be, from the
    // system's own error ("the disk is full"): the import is refused whole and says that.
    juce::String writeProblem;
    std::vector<ImportedRegion> regions;
    std::map<juce::String, int> ignored; // what the sampler does not reproduce, counted
    juce::StringArray missing;           // file names of samples not there or not read, each once
    /** Of those, the files that are there but hold no sound the import reads, each once. */
    juce::StringArray unreadable;
    /** Regions a reader left out because they do not sound when the instrument starts, counted by
        what the import says of them when no region is left ("a controller holds every layer off
        at the start"). */
    std::map<juce::String, int> heldOut;
    bool drumKit = false;                // a drum or pad program, not a keyboard instrument
    juce::StringArray presets;           // the file's presets when it holds several
    /** Regions that would sound that a reader met past the most it keeps (maxRegions): they
        count as left out. */
    int leftOut = 0;

    /** The most regions a record holds: enough for any kit, few enough that a file of millions
        of regions costs a bounded amount of memory and sample checking. */
    static constexpr int maxRegions = 4096;

    /** The most features ignored names apart: a file of a million made-up opcode names costs no
        more than this many entries. The rest are counted together under otherFeatures. */
    static constexpr int maxIgnoredFeatures = 1024;
    static constexpr const char* otherFeatures = "more kinds of things than Tembrix lists";

    /** Counts times more meetings of a feature the sampler does not reproduce. */
    void ignore (const juce::String& feature, int times = 1);
    /** Appends a region, or counts it as left out once the record is full. */
    void add (ImportedRegion&& region);
    bool isFull() const noexcept { return (int) regions.size() >= maxRegions; }
    /** Distinct keys covered by the regions that are not release-triggered. */
    int noteCount() const;
    /** Lists a file name among the missing samples, once; an empty name is not listed. */
    void addMissing (const juce::String& fileName);
    /** Lists a file that is there but no sound the import reads: among the missing samples, and
        among the unreadable ones, once each. */
    void addUnreadable (const juce::String& fileName);
    /** Leaves out a region that does not sound at the start: counts feature as ignored, and why
        among the regions held out. */
    void holdOut (const juce::String& feature, const juce::String& why);
    /** What an import that kept no region says after "couldn't read <file>: " when its reader gave
        no error: that the samples are not there, that they are there but no sound it reads (one
        named), or why every region was left out. */
    juce::String whyNothingPlays() const;

    /** Files this import wrote (extracted or converted samples): what it removes when it is
        refused, and of which it keeps only those its regions play. */
    juce::StringArray written;

private:
    std::set<juce::String> missingSeen; // the names in missing, for a look-up that stays quick
};
} // namespace qv::sampler::importer
