#pragma once

// The SFZ reader: a text of headers and opcodes read in three passes. The preprocessor strips
// comments and expands "#define" and "#include"; the tokenizer cuts the text into header
// sections of name-value pairs; the interpreter applies the header inheritance (global, master,
// group, region) and converts the opcodes it knows into regions. The interpreter walks the
// sections as they are cut, twice where the text names keyswitches or programs: once to find
// what the instrument starts on, once to keep the regions that sound then, so the record's cap
// (ImportedInstrument::maxRegions) counts only those and no region is held longer than its walk.
//
// Expansion is bounded: includes nest at most 8 deep, a file is read once along one chain of
// includes (one that includes itself, or another that includes it, is not read again inside
// itself), at most maxSfzIncludes of them are followed, and the text read and written by the
// expansion, with the bytes its define look-ups step over, together stays within maxTextBytes,
// so a file that defines a name as many copies of another or names its defines by long runs of
// "$" cannot run away.

#include "sampler/import/Instrument.h"
#include "sampler/import/Source.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace qv::sampler::importer
{
constexpr int maxSfzIncludeLevel = 7; // an include at a deeper level is not followed
constexpr juce::int64 maxSfzIncludeBytes = 8388607;
/** Include files followed in one instrument: published pianos of a file a note and a few layers
    each use a few hundred. */
constexpr int maxSfzIncludes = 1024;
constexpr int maxSfzDefines = 4096;
/** Opcode names one header keeps besides the ones the reader knows; the pairs of further names
    are dropped, so a header of a million made-up opcodes costs no more than this. */
constexpr int maxSfzSectionOpcodes = 4096;

/** Opcode names in the order of their bytes (for UTF-8, that of their characters): a look-up
    by a literal name makes no string, and each comparison is one of memory. */
struct SfzNameOrder
{
    using is_transparent = void;
    static const char* bytes (const juce::String& s) noexcept { return s.toRawUTF8(); }
    static const char* bytes (const char* s) noexcept { return s; }
    template <typename A, typename B>
    bool operator() (const A& a, const B& b) const noexcept { return std::strcmp (bytes (a), bytes (b)) < 0; }
};

/** A header's opcodes, by name. */
using SfzOpcodes = std::map<juce::String, juce::String, SfzNameOrder>;

struct SfzSection
{
    juce::String header; // lower case, without the angle brackets
    SfzOpcodes opcodes;
    int dropped = 0; // pairs past maxSfzSectionOpcodes names
};

/** One of the opcodes the reader turns into region fields (or reads and lets pass). */
bool isKnownSfzOpcode (const juce::String& name);

/** Every spelling the format has for the controller opcode name is, name among them: set_ccN,
    set_hdccN and set_realccN (the controller's value at the start), loccN, lohdccN and lorealccN,
    or hiccN, hihdccN and hirealccN (the range a region plays in; the "hd" and "real" spellings
    take 0..1). Empty for any other name. One header keeps the spelling it gives last. */
std::vector<juce::String> sfzSpellingsOf (const juce::String& name);

/** What one expansion shares across its includes: the defines, the main file's folder and what
    it may still spend. */
struct SfzExpansion
{
    std::map<std::string, std::string> defines;
    juce::File mainFolder; // set by the call at level 0 when left empty
    juce::int64 budget = maxTextBytes;
    int includes = 0;
    bool overflowed = false; // the budget ran out: the text is incomplete
    std::vector<juce::File> chain; // the files being read, the main file first, each inside the one before
};

/** The text with comments gone, defines substituted and includes expanded. Level 0 for the file
    itself. An include names its file relative to the main file's folder, as published libraries
    write them at any depth; where no file is there, relative to the folder of the file that
    includes it. One that names a file of the chain being read counts "an #include that includes
    itself" and is not followed. */
std::string preprocessSfz (const juce::File& file, const std::string& text, SfzExpansion& expansion, int level,
                           ImportedInstrument& record);

std::vector<SfzSection> tokenizeSfz (const std::string& text);

/** The same sections handed to take one by one, in file order. */
void forEachSfzSection (const std::string& text, const std::function<void (SfzSection&&)>& take);

/** The MIDI note of an SFZ key ("60", "c4" = 60, "c#4", "eb4", "C-1" = 0), -1 when it is none. */
int sfzNoteNumber (const juce::String& text);

/** The record of an SFZ file from its path and whole text. */
ImportedInstrument readSfz (const juce::String& path, const juce::String& text, const std::atomic<bool>* stop = nullptr);
} // namespace qv::sampler::importer
