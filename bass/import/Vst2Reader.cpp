/*
 * Turns the bytes of a program or bank file into FmRecords. readVst2File settles the kind of file
 * from the tags at bytes 0 and 8, then takes the single-program path or walks the bank block by
 * block. Each block must pass checkProgram before recordOf reads it, since recordOf does no bounds
 * checks of its own. Failures come back as text in problem, and a bank can return both records and
 * a problem.
 */
#include "bass/import/Vst2Reader.h"

#include "bass/import/ImportBytes.h"
#include "framework/xml/SafeXml.h"

#include <cmath>

namespace qv::bass
{
namespace
{
// A program is its 56-byte header plus 16 floats of 4 bytes: 56 + 64 = 120.
constexpr std::uint64_t programBytes = 120, programHeaderBytes = 56, bankHeaderBytes = 156;
constexpr int fmParameterCount = 16;

// NaN is handled first because it fails both comparisons in jlimit and would come out unchanged,
// and recordOf later casts a value derived from this to int. Infinities clamp to 0 or 1.
float unitValue (float v) noexcept { return std::isnan (v) ? 0.0f : juce::jlimit (0.0f, 1.0f, v); }

enum class ProgramCheck
{
    fine,
    cut,
    notProgram,
    wrongCount
};

ProgramCheck checkProgram (const ImportBytes& in, std::uint64_t at)
{
    // The header alone is checked first so that the tag and count reads stay inside the data. The
    // full 120 bytes wait until the count is known: a 12-parameter program of 56 + 48 = 104 bytes
    // is then reported as a wrong count, not as cut.
    if (! in.holds (at, programHeaderBytes))
        return ProgramCheck::cut;
    if (! in.hasTag (at, "CcnK") || ! in.hasTag (at + 8, "FxCk"))
        return ProgramCheck::notProgram;
    if (in.u32be (at + 24) != (std::uint32_t) fmParameterCount)
        return ProgramCheck::wrongCount;
    if (! in.holds (at, programBytes))
        return ProgramCheck::cut;
    return ProgramCheck::fine;
}

// The FM instrument's 16 parameters in our FM record: its octave and fine tune have settings of
// their own, its second modulator does not exist (left at 0).
FmRecord recordOf (const ImportBytes& in, std::uint64_t at)
{
    float p[fmParameterCount];
    for (int k = 0; k < fmParameterCount; ++k)
        p[k] = unitValue (in.f32be (at + programHeaderBytes + 4 * (std::uint64_t) k));

    FmRecord r;
    for (int k = 0; k <= 10; ++k)
        r.values[(size_t) k] = p[k];
    // From here the indices shift by two, because p[11] and p[12] go to octave and tune.
    r.values[11] = p[13];
    r.values[12] = p[14];
    r.values[13] = p[15];
    // p[11] from 0 to 1 gives steps 0 to 6, then -3 to 3: 0.5 gives 3.45, floor 3, octave 0; 1.0
    // gives 6.9, floor 6, octave 3.
    r.octave = juce::jlimit (-3, 3, (int) std::floor (6.9f * p[11]) - 3);
    r.tune = p[12];
    r.name = programNameFromBytes (in.data() + at + 28, 28);
    return r;
}

juce::String whyNot (ProgramCheck check)
{
    switch (check)
    {
        case ProgramCheck::cut: return "the file is cut short";
        case ProgramCheck::wrongCount: return "it is not a program of the fm instrument (it has no 16 parameters)";
        case ProgramCheck::notProgram:
        case ProgramCheck::fine: break;
    }
    return "its program header is damaged";
}
} // namespace

juce::String programNameFromBytes (const std::uint8_t* bytes, std::size_t available)
{
    std::size_t n = 0;
    while (n < available && n < 28 && bytes[n] != 0)
        ++n;

    // Old programs were written in a Latin code page, newer ones often in UTF-8.
    juce::String decoded;
    if (xml::isValidUtf8 (bytes, n))
        decoded = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), (int) n);
    else
        for (std::size_t i = 0; i < n; ++i)
            decoded += juce::String::charToString ((juce::juce_wchar) bytes[i]);

    juce::String clean;
    for (auto p = decoded.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Besides the ASCII controls this drops 0x80 to 0x9f, which appear when bytes that are not
        // UTF-8 are widened one by one.
        if (c >= 0x20 && c != 0x7f && ! (c >= 0x80 && c < 0xa0))
            clean += juce::String::charToString (c);
    }
    return clean.trim();
}

ImportRead readVst2File (const void* data, std::size_t size, const juce::String& fileStem, const juce::String& folder)
{
    ImportRead read;
    const ImportBytes in (data, size);
    // With 60 bytes present, the tags at 0 and 8 and the bank's count at 24 can be read without
    // further checks.
    if (in.size() < 60)
    {
        read.problem = "the file is too short to be a preset or a bank";
        return read;
    }
    if (! in.hasTag (0, "CcnK"))
    {
        read.problem = "it is not a vst2 preset or bank";
        return read;
    }
    if (in.hasTag (8, "FPCh") || in.hasTag (8, "FBCh"))
    {
        read.problem = "its sound is stored as the plug-in's own chunk, which cannot be converted";
        return read;
    }

    if (in.hasTag (8, "FxCk"))
    {
        const auto check = checkProgram (in, 0);
        if (check != ProgramCheck::fine)
        {
            read.problem = whyNot (check);
            return read;
        }
        auto r = recordOf (in, 0);
        if (r.name.isEmpty())
            r.name = fileStem;
        r.folder = folder;
        read.fm.push_back (std::move (r));
        return read;
    }

    if (! in.hasTag (8, "FxBk"))
    {
        read.problem = "it is not a vst2 preset or bank";
        return read;
    }

    const std::uint64_t declared = in.u32be (24);
    // The minimum is taken in 64 bits before the cast, so a declared count of 4294967295 becomes
    // the limit and not a negative int.
    const int wanted = (int) std::min<std::uint64_t> (declared, (std::uint64_t) maxBankPrograms);
    const auto bankFolder = folder.isEmpty() ? fileStem : folder + "/" + fileStem;
    for (int i = 0; i < wanted; ++i)
    {
        const auto at = bankHeaderBytes + programBytes * (std::uint64_t) i;
        if (checkProgram (in, at) != ProgramCheck::fine)
            break;
        auto r = recordOf (in, at);
        if (r.name.isEmpty())
            r.name = fileStem + " " + juce::String (i + 1);
        r.folder = bankFolder;
        read.fm.push_back (std::move (r));
    }

    const auto got = (int) read.fm.size();
    const auto count = juce::String ((juce::uint64) declared);
    // The order matters: an empty bank also has got == 0, and a short read of an over-long bank
    // must report what was really read, not the limit.
    if (declared == 0)
        read.problem = "the bank holds no programs";
    else if (got == 0)
        read.problem = "none of its " + count + " programs could be read";
    else if (got < wanted)
        read.problem = "only " + juce::String (got) + " of its " + count + " programs could be read";
    else if (declared > (std::uint64_t) maxBankPrograms)
        read.problem = "only the first " + juce::String (maxBankPrograms) + " of its " + count + " programs were read";
    return read;
}
} // namespace qv::bass
