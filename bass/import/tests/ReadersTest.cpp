// The import's readers on files built byte by byte: VST2 programs and banks (and their opaque
// and damaged forms), FL Studio states of the FM and three-oscillator plug-ins (and of others),
// with every length, count and offset a file can lie about.

#include "bass/import/FlStateReader.h"
#include "bass/import/ImportReader.h"
#include "bass/import/Vst2Reader.h"
#include "bass/import/tests/ImportFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv::bass
{
using namespace fixtures;

namespace
{
// Goes through readImportFile instead of calling readVst2File directly, so the choice of reader by
// file name and the size limit are exercised along with the parsing. The file name also supplies
// the fallback name for records.
ImportRead readAs (const Bytes& b, const juce::String& fileName, const juce::String& folder = "Banks")
{
    return readImportFile (b.data(), b.size(), fileName, folder);
}

// Overwrites four bytes in place, most significant first, to falsify a header field. The buffer
// must already reach at + 4; nothing is appended.
void setBe (Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + (size_t) i] = (std::uint8_t) (v >> (24 - 8 * i));
}
} // namespace

//==============================================================================
TEST (GruntelImportVst2, AProgramFileGivesOneRecordMappedFromItsSixteenParameters)
{
    auto p = params16 (0.0f, 0.05f); // p[k] = 0.05 k
    // The padded name checks trimming, and it differs from the file's stem so that a record named
    // after the file would show up.
    const auto read = readAs (program ("  Deep  ", p), "Deep Sub.fxp");
    ASSERT_EQ (read.fm.size(), 1u);
    EXPECT_TRUE (read.problem.isEmpty());
    const auto& r = read.fm[0];
    EXPECT_EQ (r.name, "Deep");
    EXPECT_EQ (r.folder, "Banks");
    for (int k = 0; k <= 10; ++k)
        EXPECT_FLOAT_EQ (r.values[(size_t) k], 0.05f * (float) k) << k;
    // The expected values jump from p[10] to p[13] here, because p[11] and p[12] feed octave and
    // tune.
    EXPECT_FLOAT_EQ (r.values[11], 0.05f * 13); // waveform
    EXPECT_FLOAT_EQ (r.values[12], 0.05f * 14); // mod thru
    EXPECT_FLOAT_EQ (r.values[13], 0.05f * 15); // lfo rate
    for (int k = 14; k < 21; ++k)
        EXPECT_EQ (r.values[(size_t) k], 0.0f) << "the second modulator is ours alone: " << k;
    // With p[11] = 0.55 this is 6.9 * 0.55 = 3.795, floor 3, so octave 0.
    EXPECT_EQ (r.octave, (int) std::floor (6.9f * 0.55f) - 3);
    EXPECT_FLOAT_EQ (r.tune, 0.6f);
}

TEST (GruntelImportVst2, OctaveAndValuesAreKeptInRange)
{
    struct Case
    {
        float p11;
        int octave;
    };
    // Traced through floor (6.9 * p) - 3: 0.15 gives 1.035, so -2; 0.5 gives 3.45, so 0; 0.99
    // gives 6.831 and 1.0 gives 6.9, so both 3. The last two cases, -4 and 9, are first limited to
    // 0 and 1 and so land on the end octaves.
    for (const auto& c : { Case { 0.0f, -3 }, Case { 0.15f, -2 }, Case { 0.5f, 0 }, Case { 0.99f, 3 }, Case { 1.0f, 3 },
                           Case { -4.0f, -3 }, Case { 9.0f, 3 } })
    {
        auto p = params16();
        p[11] = c.p11;
        const auto read = readAs (program ("x", p), "x.fxp");
        ASSERT_EQ (read.fm.size(), 1u);
        EXPECT_EQ (read.fm[0].octave, c.octave) << c.p11;
    }

    auto p = params16();
    p[0] = -2.0f;
    p[1] = 7.0f;
    // NaN has no nearer end of the range and must become 0, while the infinities go to 1 and 0. A
    // plain clamp would let NaN through.
    p[2] = std::numeric_limits<float>::quiet_NaN();
    p[3] = std::numeric_limits<float>::infinity();
    p[12] = -std::numeric_limits<float>::infinity();
    const auto read = readAs (program ("x", p), "x.fxp");
    ASSERT_EQ (read.fm.size(), 1u);
    EXPECT_EQ (read.fm[0].values[0], 0.0f);
    EXPECT_EQ (read.fm[0].values[1], 1.0f);
    EXPECT_EQ (read.fm[0].values[2], 0.0f);
    EXPECT_EQ (read.fm[0].values[3], 1.0f);
    EXPECT_EQ (read.fm[0].tune, 0.0f);
}

TEST (GruntelImportVst2, NamesAreCutAtTheirFieldAndCleanOfControlCharacters)
{
    struct Case
    {
        std::string bytes;
        juce::String name;
    };
    // The first case fills the 28-byte field completely, so no zero ends it and the reader has to
    // stop by length. In the incomplete UTF-8 case the whole name is reread byte by byte: 0xe2
    // becomes a letter and 0x82 is dropped as a control character.
    const Case cases[] = {
        { "Twenty-eight characters long, and more", "Twenty-eight characters long" },
        { "Tab\there\nand\x01 there", "Tabhereand there" },
        { "Caf\xe9 Bass", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Bass")) },       // Latin-1
        { "Caf\xc3\xa9 Bass", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Bass")) },   // UTF-8
        { "Cut \xe2\x82", juce::String (juce::CharPointer_UTF8 ("Cut \xc3\xa2")) },           // not UTF-8: Latin-1, C1 dropped
        { "   ", "" },
    };
    for (const auto& c : cases)
    {
        const auto read = readAs (program (c.bytes, params16()), "Named.fxp");
        ASSERT_EQ (read.fm.size(), 1u) << c.bytes;
        // Three spaces trim to nothing, so that record takes the file's stem, just as one with an
        // all-zero name field would.
        EXPECT_EQ (read.fm[0].name, c.name.isEmpty() ? juce::String ("Named") : c.name) << c.bytes;
    }
}

TEST (GruntelImportVst2, ABankGivesItsProgramsInTheBanksOwnFolder)
{
    // The middle program has an empty name. Its fallback uses its position in the bank counted
    // from 1, so it is "My Bank 2" even though it is the first one without a name.
    const auto b = bank ({ program ("One", params16()), program ("", params16()), program ("Three", params16()) }, 3);
    // The upper-case extension must still be recognised, and it must not end up in the stem used
    // for the folder and the fallback name.
    const auto read = readAs (b, "My Bank.FXB", "Banks");
    ASSERT_EQ (read.fm.size(), 3u);
    EXPECT_TRUE (read.problem.isEmpty()) << read.problem;
    EXPECT_EQ (read.fm[0].name, "One");
    EXPECT_EQ (read.fm[1].name, "My Bank 2");
    EXPECT_EQ (read.fm[2].name, "Three");
    for (const auto& r : read.fm)
        EXPECT_EQ (r.folder, "Banks/My Bank");

    // With no parent folder the bank's folder is the stem alone, without a leading slash.
    EXPECT_EQ (readAs (b, "Top.fxb", "").fm[0].folder, "Top");
}

TEST (GruntelImportVst2, BanksStopAtTheirLimitOrTheirFirstBadProgramAndSaySo)
{
    struct Case
    {
        const char* what;
        Bytes file;
        std::size_t programs;
        const char* problem;
    };
    // A block with 12 parameters is 56 + 48 = 104 bytes. Padding it to 120 gives it the length of
    // a proper program, so it is the parameter count that gets it refused and not a short file.
    auto twelve = program ("Short", std::vector<float> (12, 0.5f));
    twelve.resize (120, 0);
    auto nestedBank = program ("Nested", params16());
    // Writes the bank tag over the kind at byte 8. The block then fails the program check, which
    // shows that a bank inside a bank is not descended into.
    std::memcpy (nestedBank.data() + 8, "FxBk", 4);
    // Each case pairs the records that must survive with the exact sentence. The count of
    // 0xffffffff has to be printed unsigned and must not drive the loop: it is first limited to
    // 512, and the loop then stops at the end of the data after two programs.
    const Case cases[] = {
        { "600 programs", bankOf (600), 512, "only the first 512 of its 600 programs were read" },
        { "a third program of 12 parameters", bank ({ program ("A", params16()), program ("B", params16()), twelve }, 3), 2,
          "only 2 of its 3 programs could be read" },
        { "a count far beyond the file", bank ({ program ("A", params16()), program ("B", params16()) }, 0xffffffffu), 2,
          "only 2 of its 4294967295 programs could be read" },
        { "a count above its programs", bank ({ program ("A", params16()) }, 2), 1, "only 1 of its 2 programs could be read" },
        { "a bank nested in a bank", bank ({ nestedBank }, 1), 0, "none of its 1 programs could be read" },
        { "no programs", bank ({}, 0), 0, "the bank holds no programs" },
        { "a last program cut short", [] { auto b = bank ({ program ("A", params16()), program ("B", params16()) }, 2);
                                           // The file is now 156 + 240 - 1 = 395 bytes, while the
                                           // second program needs bytes 276 to 395 inclusive, so
                                           // only the first one is read.
                                           b.resize (b.size() - 1);
                                           return b; }(),
          1, "only 1 of its 2 programs could be read" },
    };
    for (const auto& c : cases)
    {
        const auto read = readAs (c.file, "Big.fxb");
        // The records and the problem are both checked because a partly read bank returns both:
        // what was good is kept and the sentence tells what is lacking.
        EXPECT_EQ (read.fm.size(), c.programs) << c.what;
        EXPECT_EQ (read.problem, c.problem) << c.what;
    }
}

TEST (GruntelImportVst2, FilesOfTheWrongKindOrShapeGiveNothingAndOneSentence)
{
    struct Case
    {
        const char* what;
        Bytes file;
        const char* problem;
    };
    // The wrong magic fails on the first tag. The wrong kind passes that and then matches none of
    // the kinds the reader knows; both end in the same sentence.
    auto wrongMagic = program ("x", params16());
    std::memcpy (wrongMagic.data(), "CcnX", 4);
    auto wrongKind = program ("x", params16());
    std::memcpy (wrongKind.data() + 8, "FxXx", 4);
    auto hugeCount = program ("x", params16());
    // The count at byte 24 is only compared with 16. It must not be used as a size, so even the
    // largest value gives a plain refusal.
    setBe (hugeCount, 24, 0xffffffffu);
    auto cut = program ("x", params16());
    // 100 bytes pass the 60-byte minimum, the header check and the count check, and fail only on
    // the 120 bytes of a whole program. That is the one route to "cut short" for a single program.
    cut.resize (100);
    auto negativeSize = program ("x", params16());
    setBe (negativeSize, 4, 0x80000000u); // the size field plays no part
    // 59 bytes is one below the minimum, so it fails on length before a tag is looked at. The
    // opaque forms have a valid first tag and get a sentence of their own, since such a file is
    // intact but cannot be converted.
    const Case cases[] = {
        { "empty", {}, "the file is too short to be a preset or a bank" },
        { "59 bytes", [] { auto b = program ("x", params16()); b.resize (59); return b; }(),
          "the file is too short to be a preset or a bank" },
        { "wrong magic", wrongMagic, "it is not a vst2 preset or bank" },
        { "wrong kind", wrongKind, "it is not a vst2 preset or bank" },
        { "opaque program", opaqueChunk ("FPCh"), "its sound is stored as the plug-in's own chunk, which cannot be converted" },
        { "opaque bank", opaqueChunk ("FBCh"), "its sound is stored as the plug-in's own chunk, which cannot be converted" },
        { "parameter count beyond the file", hugeCount, "it is not a program of the fm instrument (it has no 16 parameters)" },
        { "12 parameters", program ("x", std::vector<float> (12, 0.1f)), "it is not a program of the fm instrument (it has no 16 parameters)" },
        { "cut in its parameters", cut, "the file is cut short" },
    };
    for (const auto& c : cases)
    {
        const auto read = readAs (c.file, "x.fxp");
        // A refused file must leave no half-filled record behind, so emptiness is checked as well
        // as the sentence.
        EXPECT_TRUE (read.empty()) << c.what;
        EXPECT_EQ (read.problem, c.problem) << c.what;
    }
    const auto negative = readAs (negativeSize, "x.fxp");
    EXPECT_EQ (negative.fm.size(), 1u);

    // The kind is in the file, not its name: a bank saved as ".fxp" still reads as a bank.
    EXPECT_EQ (readAs (bankOf (2), "two.fxp").fm.size(), 2u);
    EXPECT_EQ (readAs (program ("x", params16()), "x.txt").problem, "it is not a preset, bank or plug-in state file");
    // One byte over the limit and all zeros. If the content were looked at first, the sentence
    // would be about the kind of file, so this also fixes the order of the checks.
    const Bytes big ((size_t) maxImportFileBytes + 1, 0);
    EXPECT_EQ (readAs (big, "big.fxb").problem, "the file is larger than 1 mb");
}

//==============================================================================
TEST (GruntelImportFl, AnFmStateGivesItsTwentyOneValuesAndOctave)
{
    // The values are 16.16 fixed point, where 65536 stands for 1. So 32768 reads as 0.5, 70000
    // (about 1.07) is limited to 1 and -5 to 0.
    std::array<std::int32_t, 21> fixed {};
    fixed[0] = 32768;   // 0.5
    fixed[1] = 70000;   // above 1
    fixed[2] = -5;      // below 0
    fixed[20] = 65536;  // 1
    // The plug-in can be recognised from event 201 or from event 203, and in the second form
    // "DX10" is only part of a longer text.
    for (const auto& nameEvent : { Event { 201, utf16 ("DX10") }, Event { 203, utf16 ("The DX10 one") } })
    {
        juce::String problem;
        // The event 199 in front is unrelated and must be stepped over by its own length, or the
        // name after it would be missed. The data use version 2; the other accepted states here
        // use version 1.
        const auto b = flState ({ { 199, { 1, 2, 3 } }, nameEvent, { 213, dx10Data (fixed, 9, 2) } });
        const auto r = readDx10State (b.data(), b.size(), "Glass", "States", problem);
        ASSERT_TRUE (r.has_value()) << problem;
        EXPECT_FLOAT_EQ (r->values[0], 0.5f);
        EXPECT_EQ (r->values[1], 1.0f);
        EXPECT_EQ (r->values[2], 0.0f);
        EXPECT_EQ (r->values[20], 1.0f);
        // The state holds 9, which is limited to the same -3 to 3 that program files use.
        EXPECT_EQ (r->octave, 3);
        EXPECT_EQ (r->tune, 0.5f);
        EXPECT_EQ (r->name, "Glass");
        EXPECT_EQ (r->folder, "States");
    }

    // The first data event that fits wins; one of another version or too short is passed over.
    const auto b = flState ({ { 201, utf16 ("DX10") }, { 213, dx10Data (fixed, 0, 3) },
                              { 213, [] { auto d = dx10Data (fixedRamp(), 0); d.resize (91); return d; }() },
                              { 213, dx10Data (fixedRamp(), -7) } });
    // The first data event has version 3 and the second has 91 bytes, which cuts the last byte of
    // the octave at 88 to 91. The third is therefore used, and its octave of -7 becomes -3.
    juce::String problem;
    const auto r = readDx10State (b.data(), b.size(), "x", "", problem);
    ASSERT_TRUE (r.has_value());
    EXPECT_EQ (r->octave, -3);
    // Repeats the integer division of fixedRamp: 65536 * 20 / 21 is 62415, so the value is 62415 /
    // 65536, about 0.952, and not exactly 20 / 21.
    EXPECT_FLOAT_EQ (r->values[20], (float) (65536 * 20 / 21) / 65536.0f);
}

TEST (GruntelImportFl, AThreeOscStateGivesOscillatorsEnvelopesAndFilter)
{
    // Every group has values out of range or events to be ignored. Of the four 218 events the
    // second becomes envA and the third envB; the first and fourth hold odd values that would show
    // if they were taken.
    const auto b = flState ({
        { 201, utf16 ("3xOsc") },
        { 213, osc3Data ({ Osc { 5, 100, -300, 99 }, Osc { 3, 12, 25, -10 }, Osc { 1, -24, 0, 64 } }, 64, 400, 12) },
        { 218, envelope (true, 1, 1, 1, 1, 1, 1) }, // the first is not ours
        { 218, envelope (true, 65536 / 2, 65536 / 4, 65536, 64, 65536 / 8, 0) },
        { 218, envelope (true, 65536, 0, 65536 / 2, 32, 0, -96) },
        { 218, envelope (false, 9, 9, 9, 9, 9, 9) }, // nor the fourth
        { 220, ints ({ 128, 64, 0 }) },
        { 219, ints ({ 0, 0, 0, 64, 512, 0 }) },
        { 220, ints ({ 256, 256, 0 }) }, // a 219 was seen
    });
    juce::String problem;
    const auto r = read3xOscState (b.data(), b.size(), "Plucky", "Fl", problem);
    ASSERT_TRUE (r.has_value()) << problem;
    EXPECT_EQ (r->osc[0].shape, 5);
    // Coarse 100, fine -300 and detune 99 are each limited to their own range: 48, -100 and 64.
    EXPECT_EQ (r->osc[0].coarse, 48);
    EXPECT_EQ (r->osc[0].fine, -100);
    EXPECT_EQ (r->osc[0].detune, 64);
    EXPECT_EQ (r->osc[1].coarse, 12);
    EXPECT_EQ (r->osc[1].fine, 25);
    EXPECT_EQ (r->osc[1].detune, -10);
    EXPECT_EQ (r->osc[2].coarse, -24);
    // Levels are scaled by 128: 64 gives 0.5, and 400 is limited to 1.
    EXPECT_FLOAT_EQ (r->level2, 0.5f);
    EXPECT_EQ (r->level3, 1.0f);
    EXPECT_TRUE (r->envA.enabled);
    EXPECT_FLOAT_EQ (r->envA.attack, 0.5f);
    EXPECT_FLOAT_EQ (r->envA.hold, 0.25f);
    EXPECT_FLOAT_EQ (r->envA.decay, 1.0f);
    // Sustain and amount are scaled by 128 (64 gives 0.5, -96 gives -0.75), while the times are
    // scaled by 65536 (8192 gives 0.125). Mixing up the two scales would fail here.
    EXPECT_FLOAT_EQ (r->envA.sustain, 0.5f);
    EXPECT_FLOAT_EQ (r->envA.release, 0.125f);
    EXPECT_FLOAT_EQ (r->envB.sustain, 0.25f);
    EXPECT_FLOAT_EQ (r->envB.amount, -0.75f);
    // Event 219 gives 64 / 256 = 0.25. The 220 before it would give 0.5 and the one after it 1.0,
    // so 0.25 shows that 219 wins on either side. Its resonance of 512 / 256 is limited to 1.
    EXPECT_FLOAT_EQ (r->cutoff, 0.25f);
    EXPECT_EQ (r->resonance, 1.0f);
    EXPECT_EQ (r->name, "Plucky");
}

TEST (GruntelImportFl, AThreeOscStateTakesItsNameInEitherTextAndItsFilterFromTheOlderEvent)
{
    // The name must match in 8-bit or 16-bit text and whatever the spaces between its letters.
    for (const auto& name : { text8 ("3x Osc"), text8 ("3xOsc"), utf16 ("3 x O s c") })
    {
        // With no 219 event the filter comes from 220: 192 / 256 = 0.75 and 32 / 256 = 0.125. The
        // single 218 event is the first one, which the reader skips, so neither envelope is set.
        const auto b = flState ({ { 201, name }, { 213, osc3Data ({}, 0, 0, 10) }, { 220, ints ({ 192, 32, 0 }) },
                                  { 218, envelope (true, 1, 1, 1, 1, 1, 1) } });
        juce::String problem;
        const auto r = read3xOscState (b.data(), b.size(), "x", "", problem);
        ASSERT_TRUE (r.has_value()) << problem;
        EXPECT_FLOAT_EQ (r->cutoff, 0.75f);
        EXPECT_FLOAT_EQ (r->resonance, 0.125f);
        EXPECT_FALSE (r->envA.enabled) << "without a second envelope event both keep their rest values";
        EXPECT_EQ (r->envA.sustain, 1.0f);
        EXPECT_FALSE (r->envB.enabled);
    }
}

TEST (GruntelImportFl, LengthsAreCheckedAgainstTheFile)
{
    // A length in two 7-bit groups (200 bytes of name) reads; the events after it too.
    Bytes longName = utf16 ("DX10");
    // 200 needs two length bytes: 200 = 72 + 128, so 0xc8 and then 0x01. The text is the first 10
    // bytes and the rest is zeros, so the name must end at the first zero character.
    longName.resize (200, 0);
    auto b = flState ({ { 203, longName }, { 213, dx10Data (fixedRamp(), 2) } });
    juce::String problem;
    EXPECT_TRUE (readDx10State (b.data(), b.size(), "x", "", problem).has_value()) << problem;

    // An event whose data would end beyond the file ends the reading: what came before counts.
    auto cut = flState ({ { 201, utf16 ("DX10") }, { 213, dx10Data (fixedRamp(), 2) } });
    // The last event announces 96 bytes and only 95 are left. It is refused although the fields up
    // to the octave are all there. The name before it has been read, so the sentence is the one
    // for a damaged FM state and not for a foreign file.
    cut.resize (cut.size() - 1);
    EXPECT_FALSE (readDx10State (cut.data(), cut.size(), "x", "", problem).has_value());
    EXPECT_EQ (problem, "its fm settings are missing or damaged");

    struct Case
    {
        const char* what;
        Bytes file;
        const char* problem;
    };
    // Builds a state whose stated header length can be false: the data tag stays at byte 14
    // whatever headerLength says. A length of 2 makes the reader look at byte 10, where there are
    // only zeros.
    const auto header = [] (std::uint32_t headerLength, const Bytes& tail)
    {
        Bytes h;
        put (h, "FLhd");
        putLe (h, headerLength);
        h.resize (14, 0);
        put (h, "FLdt");
        putLe (h, 0);
        append (h, tail);
        return h;
    };
    const Bytes hugeLength = { 213, 0xff, 0xff, 0xff, 0xff, 0x7f, 1, 2, 3 };          // 2^35 - 1 bytes
    const Bytes endlessLength = { 213, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 4 }; // six groups
    // The cases follow the order of parsing: the file header, the position of the events, the
    // event lengths, and last the name and data. A foreign name is refused even though valid FM
    // data follow it, because the name decides which plug-in a state belongs to.
    const Case cases[] = {
        { "too short", { 'F', 'L', 'h', 'd', 6, 0, 0, 0 }, "it is not a plug-in state file" },
        { "the data tag not where the header length says", header (2, { 201, 1 }), "it is not a plug-in state file" },
        { "a header length far beyond the file", header (0xfffffff0u, { 201, 1 }), "the file is cut short" },
        { "events starting at the end", [] { auto s = flState ({}); return s; }(), "the file is cut short" },
        { "a length of 2^35", [&] { auto s = flState ({ { 201, utf16 ("DX10") } }); append (s, hugeLength); return s; }(),
          "its fm settings are missing or damaged" },
        { "a length of six groups", [&] { auto s = flState ({ { 201, utf16 ("DX10") } }); append (s, endlessLength); return s; }(),
          "its fm settings are missing or damaged" },
        { "another plug-in", flState ({ { 201, utf16 ("Some Synth") }, { 213, dx10Data (fixedRamp(), 0) } }),
          "it is not the state of an fm or 3-osc plug-in" },
        { "no name at all", flState ({ { 213, dx10Data (fixedRamp(), 0) } }), "it is not the state of an fm or 3-osc plug-in" },
        { "a three-osc name, no data", flState ({ { 201, text8 ("3xOsc") }, { 213, Bytes (83, 0) } }),
          "its 3-osc settings are missing or damaged" },
    };
    {
        auto wrong = header (6, {});
        std::memcpy (wrong.data(), "FLhx", 4);
        EXPECT_EQ (readAs (wrong, "w.fst").problem, "it is not a plug-in state file");
    }
    for (const auto& c : cases)
    {
        // Uses the common entry point, so the choice of sentence between the FM and the
        // three-oscillator reader is checked too, not just each reader's own.
        const auto read = readAs (c.file, "s.fst");
        EXPECT_TRUE (read.empty()) << c.what;
        EXPECT_EQ (read.problem, c.problem) << c.what;
    }
}

TEST (GruntelImportFl, AStateIsReadAsFmFirstThenAsThreeOsc)
{
    // Each state must fill exactly one of the two lists. The other is checked to be empty, so a
    // state read by both readers would fail.
    const auto fm = readAs (dx10State(), "Glass.fst", "States");
    ASSERT_EQ (fm.fm.size(), 1u);
    EXPECT_TRUE (fm.threeOsc.empty());
    EXPECT_EQ (fm.fm[0].name, "Glass");

    const auto osc = readAs (osc3State(), "Pluck.FST", "States");
    ASSERT_EQ (osc.threeOsc.size(), 1u);
    EXPECT_TRUE (osc.fm.empty());
    EXPECT_EQ (osc.threeOsc[0].name, "Pluck");
    EXPECT_EQ (osc.threeOsc[0].folder, "States");
}
} // namespace qv::bass
