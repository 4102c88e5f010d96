// The bass synthesizer's import readers: whatever the bytes, each reader answers with records
// whose every value lies in its range, or with nothing and one short sentence, and a bank never
// gives more than 512 programs.

#include "fuzz/entries/readers/Readers.h"

#include "bass/import/ImportReader.h"
#include "bass/import/tests/ImportFixtures.h"

#include <cmath>

namespace qv::fuzz
{
namespace
{
bool inUnit (float v) { return v >= 0.0f && v <= 1.0f; } // false for NaN too

// Envelope fields are held to no range, only to being finite, so a negative amount passes while
// NaN or an infinity does not.
bool finite (const bass::ThreeOscRecord::Envelope& e)
{
    for (auto v : { e.t8, e.attack, e.hold, e.decay, e.sustain, e.release, e.amount })
        if (! std::isfinite (v))
            return false;
    return true;
}

// An empty answer means the name passes. Only fm names come here: a 3-osc name is compared with
// one fixed text instead.
std::string nameFault (const juce::String& name)
{
    if (name.isEmpty())
        return "a record has no name";
    if (name != name.trim())
        return "a name is not trimmed";
    // The walk goes by character, not by byte, so a letter outside ASCII is never mistaken for a
    // control code. Tabs and line breaks inside a name are refused; a space inside it is allowed.
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); c < 0x20 || c == 0x7f)
            return "a name holds a control character";
    return {};
}

// Answers with the first broken rule, or an empty string. Records and a problem may come together,
// so a bank read in part can still say what went wrong; only a read with neither is a fault.
std::string checkRead (const bass::ImportRead& read, const juce::String& ext, const juce::String& folder)
{
    if (read.empty() && read.problem.isEmpty())
        return ext.toStdString() + ": nothing read and nothing said";
    if (read.problem.isNotEmpty())
    {
        // The first character must equal its own lower-case form, so a digit or a quote may also
        // open the sentence.
        const auto first = read.problem[0];
        if (read.problem.length() > 100 || first != juce::CharacterFunctions::toLowerCase (first) || read.problem.endsWith ("."))
            return ext.toStdString() + ": not one short lower-case sentence: " + read.problem.toStdString();
    }
    // An "fst" holds one record of either kind: one fm and one 3-osc pass their separate limits,
    // but their sum of 2 is over the cap of 1. A bank may hold no 3-osc record at all.
    const size_t most = ext == "fst" ? 1 : (size_t) bass::maxBankPrograms;
    if (read.fm.size() > most || read.threeOsc.size() > (ext == "fst" ? 1u : 0u) || read.fm.size() + read.threeOsc.size() > most)
        return ext.toStdString() + ": more records than a file of its kind holds";

    for (const auto& r : read.fm)
    {
        for (auto v : r.values)
            if (! inUnit (v))
                return "an fm value outside 0..1";
        if (r.octave < -3 || r.octave > 3 || ! inUnit (r.tune))
            return "an fm octave or tune outside its range";
        if (ext != "fst" && r.name.length() > 28)
            return "a program name longer than its field";
        if (auto fault = nameFault (r.name); ! fault.empty())
            return fault;
        // "x" is the stem of the file name that gruntelImport makes up, so an fm record may lie in
        // the given folder or in a subfolder named after its file. The two must change together.
        if (r.folder != folder && r.folder != folder + "/x")
            return "a record filed elsewhere than its file";
    }
    for (const auto& r : read.threeOsc)
    {
        for (const auto& o : r.osc)
            if (o.coarse < -48 || o.coarse > 48 || o.fine < -100 || o.fine > 100 || o.detune < -64 || o.detune > 64)
                return "a 3-osc oscillator setting outside its range";
        if (! inUnit (r.level2) || ! inUnit (r.level3) || ! inUnit (r.cutoff) || ! inUnit (r.resonance))
            return "a 3-osc level or filter value outside 0..1";
        if (! finite (r.envA) || ! finite (r.envB))
            return "a 3-osc envelope value that is not finite";
        if (r.name != "x" || r.folder != folder)
            return "a 3-osc record named or filed other than its file";
    }
    return {};
}

juce::MemoryBlock blockOf (const bass::fixtures::Bytes& b) { return { b.data(), b.size() }; }
} // namespace

// The same bytes go through both readers, whatever kind they were made as, and the first fault
// ends the run.
std::string gruntelImport (const std::uint8_t* data, std::size_t size)
{
    // ".fxp" and ".fxb" share one reader (the kind is in the bytes), so one of them serves both.
    const juce::String folder ("Fuzz");
    for (const char* ext : { "fxb", "fst" })
        if (auto fault = checkRead (bass::readImportFile (data, size, juce::String ("x.") + ext, folder), ext, folder); ! fault.empty())
            return fault;
    return {};
}

std::vector<Seed> gruntelImportSeeds()
{
    using namespace bass::fixtures;
    // Seven bytes short, so the data ends before the three programs do.
    auto cutBank = bankOf (3);
    cutBank.resize (cutBank.size() - 7);
    // In the fxp layout a 56-byte header and sixteen four-byte values make 120 bytes. Twelve
    // values make 104, and the zeros fill the rest, so this program takes as much room as its
    // neighbours in the bank.
    auto twelve = program ("Short", std::vector<float> (12, 0.5f));
    twelve.resize (120, 0);
    // Several seeds sit on an edge checkRead judges: 600 programs against the cap of 512, a count
    // of 0xffffffff over a single program, and a program with an empty name, though each record
    // must have one.
    return {
        { "program.fxp", blockOf (program ("Deep", params16())) },
        { "bank.fxb", blockOf (bank ({ program ("One", params16()), program ("", params16 (0.5f, 0.02f)) }, 2)) },
        { "bank-600.fxb", blockOf (bankOf (600)) },
        { "bank-third-short.fxb", blockOf (bank ({ program ("A", params16()), program ("B", params16()), twelve }, 3)) },
        { "bank-count-beyond.fxb", blockOf (bank ({ program ("A", params16()) }, 0xffffffffu)) },
        { "bank-cut.fxb", blockOf (cutBank) },
        { "opaque-program.fxp", blockOf (opaqueChunk ("FPCh")) },
        { "opaque-bank.fxb", blockOf (opaqueChunk ("FBCh")) },
        { "dx10.fst", blockOf (dx10State()) },
        { "3xosc.fst", blockOf (osc3State ({ { 218, envelope (true, 1, 1, 1, 1, 1, 1) },
                                             { 218, envelope (true, 65536 / 2, 65536 / 4, 65536, 64, 65536 / 8, 0) },
                                             { 218, envelope (true, 65536, 0, 65536 / 2, 32, 0, -96) },
                                             { 220, ints ({ 128, 64, 0 }) },
                                             { 219, ints ({ 0, 0, 0, 64, 512, 0 }) } })) },
        { "other-plugin.fst", blockOf (flState ({ { 201, utf16 ("Some Synth") }, { 213, dx10Data (fixedRamp(), 0) } })) },
    };
}
} // namespace qv::fuzz
