/*
 * Builds small groove files as XML, plain or gzipped, and checks the feel, grid, length, note
 * count and error text that importGrooveFile gets from them. A Clip starts as a working four-beat
 * groove without notes; a test fills in the notes, swaps the parts it is about, and passes it
 * through grooveText and then plain or gzipped. Other tests call the number reader and the element
 * search directly, and the last one feeds damaged files to checkGrooveImport.
 */
#include "steps/GrooveImport.h"

#include <gtest/gtest.h>

#include <random>

using namespace qv::steps;

namespace
{
// The parts of a test groove. Apart from the notes and the root's name, they are raw XML pasted in
// as they are, so an empty string leaves that element out and a test can write a malformed one.
// Times are in beats, with the 1/16 grid being 0.25 of a beat.
struct Clip
{
    std::vector<std::pair<double, double>> notes; // time, velocity (< 0: no Velocity attribute)
    juce::String loop = "<LoopStart Value=\"0\"/><LoopEnd Value=\"4\"/>";
    juce::String grid = "<Grid><FixedNumerator Value=\"1\"/><FixedDenominator Value=\"16\"/></Grid>";
    juce::String settings = "<TimingAmount Value=\"100\"/><VelocityAmount Value=\"100\"/>";
    juce::String extraNotes;
    juce::String root = "Ableton";
};

juce::String grooveText (const Clip& c)
{
    juce::String notes;
    for (auto [t, v] : c.notes)
        notes << "<MidiNoteEvent Time=\"" << t << "\" Duration=\"0.1\""
              << (v >= 0 ? " Velocity=\"" + juce::String (v) + "\"" : juce::String()) << "/>";
    juce::String groove;
    groove << "<Groove><Name Value=\"x\"/><Clip><Value><MidiClip Time=\"0\">" << "<Loop>" << c.loop << "</Loop>"
           << c.grid << "<Notes><KeyTracks><KeyTrack><Notes>" << notes << c.extraNotes
           << "</Notes></KeyTrack></KeyTracks></Notes></MidiClip></Value></Clip>" << c.settings << "</Groove>";
    // With this name the groove is itself the root of the document; any other name becomes an
    // element wrapped around it.
    if (c.root == "Groove")
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + groove;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + c.root + " MajorVersion=\"5\">" + groove + "</" + c.root + ">";
}

// The size counts UTF-8 bytes, without the terminating zero.
juce::MemoryBlock plain (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

juce::MemoryBlock gzipped (const juce::MemoryBlock& data)
{
    // The compressor has to be destroyed before the block is taken, since it writes the end of the
    // stream when it closes; hence the inner scope.
    juce::MemoryOutputStream out;
    {
        juce::GZIPCompressorOutputStream z (out, 6, 15 + 16); // zlib's gzip wrapper
        z.write (data.getData(), data.getSize());
    }
    return out.getMemoryBlock();
}

// Sixteen notes a quarter beat apart, one for each step of the default loop, each late by the same
// part of a beat.
std::vector<std::pair<double, double>> sixteenLate (double late, double velocity = 100)
{
    std::vector<std::pair<double, double>> n;
    for (int i = 0; i < 16; ++i)
        n.push_back ({ i * 0.25 + late, velocity });
    return n;
}
} // namespace

TEST (GrooveImport, SixteenLateNotesGiveTheirShiftScaledByTheTimingAmount)
{
    struct Case
    {
        int amount;
        float shift;
    };
    // A note 0.05 beats late is 0.05 / 0.25 = 0.2 of a sixteenth late, which the amount scales in
    // percent. The amount is held to -100 to 200: 300 gives 0.4 rather than 0.6, and -150 gives
    // -0.2 rather than -0.3.
    for (auto c : { Case { 100, 0.2f }, { 50, 0.1f }, { 300, 0.4f }, { -150, -0.2f } })
    {
        Clip clip;
        clip.notes = sixteenLate (0.05);
        clip.settings = "<TimingAmount Value=\"" + juce::String (c.amount) + "\"/>";
        for (bool compress : { false, true })
        {
            const auto bytes = compress ? gzipped (plain (grooveText (clip))) : plain (grooveText (clip));
            if (compress)
            {
                // Gzip data starts with this byte, so the compressed round really tests the
                // unpacking.
                ASSERT_EQ (static_cast<const std::uint8_t*> (bytes.getData())[0], 0x1f);
            }
            const auto r = importGrooveFile (bytes, "late");
            ASSERT_EQ (r.error, "") << c.amount;
            EXPECT_EQ (r.feel.name, "late");
            EXPECT_EQ (r.notes, 16);
            EXPECT_DOUBLE_EQ (r.grid, 0.25);
            EXPECT_DOUBLE_EQ (r.length, 4.0);
            for (size_t k = 0; k < 16; ++k)
            {
                EXPECT_NEAR (r.feel.shift[k], c.shift, 1e-5f) << c.amount << " " << k;
                EXPECT_NEAR (r.feel.vel[k], 1.0f, 1e-6f);
            }
        }
    }
}

TEST (GrooveImport, LevelsAgainstTheLoudestNoteAndTheVelocityAmount)
{
    Clip clip;
    for (int i = 0; i < 16; ++i)
        clip.notes.push_back ({ i * 0.25, i % 2 == 0 ? 120.0 : 60.0 });
    clip.notes[3].second = -1; // no Velocity: counts as 100
    clip.extraNotes = "<MidiNoteEvent Time=\"0.5\" Velocity=\"10\" IsEnabled=\"false\"/>";
    clip.settings = "<VelocityAmount Value=\"50\"/>";
    const auto r = importGrooveFile (plain (grooveText (clip)), "levels");
    ASSERT_EQ (r.error, "");
    EXPECT_NEAR (r.feel.vel[0], 1.0f, 1e-6f);
    // A note's level is its velocity over the loudest: 60 / 120 = 0.5. The amount of 50 percent
    // then takes it half of the way from 1, to 0.75. Note 3, counted as 100, goes from 0.833 to
    // about 0.917.
    EXPECT_NEAR (r.feel.vel[1], (0.5f - 1.0f) * 0.5f + 1.0f, 1e-6f);
    EXPECT_NEAR (r.feel.vel[2], 1.0f, 1e-6f) << "the disabled note is not measured";
    EXPECT_NEAR (r.feel.vel[3], (100.0f / 120.0f - 1.0f) * 0.5f + 1.0f, 1e-6f);

    // With all velocities 0 there is no loudest note to divide by, so the factors stay at 1.
    Clip silent;
    silent.notes = sixteenLate (0.0, 0.0);
    const auto s = importGrooveFile (plain (grooveText (silent)), "silent");
    ASSERT_EQ (s.error, "");
    for (auto v : s.feel.vel)
        EXPECT_FLOAT_EQ (v, 1.0f);
}

TEST (GrooveImport, RootsThatHoldAGrooveAndThoseThatDoNot)
{
    Clip clip;
    clip.notes = sixteenLate (0.02);
    clip.root = "Groove";
    EXPECT_EQ (importGrooveFile (plain (grooveText (clip)), "g").error, "");
    clip.root = "Session";
    EXPECT_EQ (importGrooveFile (plain (grooveText (clip)), "g").error, "that isn't a groove file (no groove in it)");
    EXPECT_EQ (importGrooveFile (plain ("<Ableton><Other/></Ableton>"), "g").error, "that isn't a groove file (no groove in it)");
    EXPECT_EQ (importGrooveFile (plain ("<Ableton><Groove><MidiClip/></Groove></Ableton>"), "g").error,
               "that groove file has no notes to take a feel from");
    // A note needs a time that is a number and not negative. These three have none, -1 and nan, so
    // the file counts as having no notes at all.
    EXPECT_EQ (importGrooveFile (plain ("<Ableton><Groove><MidiNoteEvent Velocity=\"3\"/><MidiNoteEvent Time=\"-1\"/>"
                                        "<MidiNoteEvent Time=\"nan\"/></Groove></Ableton>"), "g").error,
               "that groove file has no notes to take a feel from");

    // This clip does have notes, at 8.55 and 8.6, but its loop ends at 8.5. That gets a message of
    // its own, and the result carries no half-filled feel.
    Clip outside;
    outside.notes = { { 9.0, 100 } };
    outside.loop = "<LoopStart Value=\"8\"/><LoopEnd Value=\"8.5\"/>";
    outside.notes.push_back ({ 8.6, 100 });
    outside.notes[0].first = 8.55;
    const auto r = importGrooveFile (plain (grooveText (outside)), "g");
    EXPECT_EQ (r.error, "that groove file has no notes in its clip");
    EXPECT_EQ (r.feel.name, "");

    const char* unreadable = "that isn't a groove file we can read";
    EXPECT_EQ (importGrooveFile ({}, "g").error, unreadable);
    EXPECT_EQ (importGrooveFile (plain ("not xml at all"), "g").error, unreadable);
    // The byte 0xc3 opens a two-byte UTF-8 character, but a plain < follows it, so the text is not
    // valid UTF-8.
    const char badUtf8[] = "<Ableton><Groove>\xc3</Groove></Ableton>";
    EXPECT_EQ (importGrooveFile ({ badUtf8, sizeof (badUtf8) - 1 }, "g").error, unreadable);
    const std::uint8_t brokenGzip[] { 0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3, 0xde, 0xad, 0xbe, 0xef };
    EXPECT_EQ (importGrooveFile ({ brokenGzip, sizeof (brokenGzip) }, "g").error, unreadable);
}

TEST (GrooveImport, DecompressedTextPastTheCapIsRefused)
{
    // 64 MiB of white space after a valid start compresses to almost nothing.
    juce::MemoryOutputStream out;
    {
        juce::GZIPCompressorOutputStream z (out, 1, 15 + 16);
        const juce::String head = "<Ableton><Groove><MidiNoteEvent Time=\"0\"/></Groove>";
        z.write (head.toRawUTF8(), head.getNumBytesAsUTF8());
        // One MiB of spaces written 64 times, so the test itself never holds the whole text in
        // memory.
        std::vector<char> spaces (1 << 20, ' ');
        for (int i = 0; i < 64; ++i)
            z.write (spaces.data(), spaces.size());
        z.write ("</Ableton>", 10);
    }
    // The packed file is under 1 MiB and its XML is well formed, with a note in it, so it is the
    // size after unpacking that gets it refused.
    EXPECT_LT (out.getDataSize(), (size_t) 1 << 20);
    EXPECT_EQ (readGrooveXml (out.getMemoryBlock()), nullptr);
    EXPECT_EQ (importGrooveFile (out.getMemoryBlock(), "bomb").error, "that isn't a groove file we can read");
}

TEST (GrooveImport, EighthGridFillsTheSixteenthsBetween)
{
    Clip clip;
    for (int i = 0; i < 8; ++i)
        clip.notes.push_back ({ i * 0.5 + (i % 2 == 1 ? 0.1 : 0.0), 100 });
    // Without a Grid element the grid comes from Base, where 1 stands for eighths, 0.5 of a beat.
    clip.grid = {};
    clip.settings = "<Base Value=\"1\"/>";
    const auto r = importGrooveFile (plain (grooveText (clip)), "eighths");
    ASSERT_EQ (r.error, "");
    EXPECT_DOUBLE_EQ (r.grid, 0.5);
    for (size_t k = 0; k < 16; k += 4)
    {
        EXPECT_NEAR (r.feel.shift[k], 0.0f, 1e-6f);
        // Shifts count in sixteenths even on an eighth grid: 0.1 beats late is 0.1 / 0.25 = 0.4.
        EXPECT_NEAR (r.feel.shift[k + 2], 0.4f, 1e-5f);
        EXPECT_NEAR (r.feel.shift[k + 1], 0.2f, 1e-5f) << "halfway between the eighths";
        // For step 15 the next eighth is step 0 of the following round, so the filling has to wrap
        // around to give 0.2 there too.
        EXPECT_NEAR (r.feel.shift[k + 3], 0.2f, 1e-5f);
        EXPECT_FLOAT_EQ (r.feel.vel[k + 1], 1.0f);
    }
}

TEST (GrooveImport, StretchesPeriodsAndMerging)
{
    // A two-beat loop: period 8, sixteenths 8..15 repeat 0..7.
    Clip two;
    // Each note is 0.01 beats later than the one before, which is 0.04 of a sixteenth, so every
    // step has its own shift and a repeat that started at the wrong step would show.
    for (int i = 0; i < 8; ++i)
        two.notes.push_back ({ i * 0.25 + 0.01 * i, 100 });
    two.loop = "<LoopStart Value=\"0\"/><LoopEnd Value=\"2\"/>";
    const auto r2 = importGrooveFile (plain (grooveText (two)), "two");
    ASSERT_EQ (r2.error, "");
    EXPECT_DOUBLE_EQ (r2.length, 2.0);
    for (size_t k = 0; k < 8; ++k)
    {
        EXPECT_NEAR (r2.feel.shift[k], 0.04f * (float) k, 1e-5f);
        EXPECT_FLOAT_EQ (r2.feel.shift[k + 8], r2.feel.shift[k]);
    }

    // Three beats: 12 steps do not divide 16, so the period is 16 and 12..15 stay plain.
    Clip three;
    for (int i = 0; i < 12; ++i)
        three.notes.push_back ({ i * 0.25 + 0.03, i == 0 ? 100.0 : 50.0 });
    three.loop = "<LoopStart Value=\"0\"/><LoopEnd Value=\"3\"/>";
    const auto r3 = importGrooveFile (plain (grooveText (three)), "three");
    ASSERT_EQ (r3.error, "");
    EXPECT_NEAR (r3.feel.shift[11], 0.12f, 1e-5f);
    EXPECT_NEAR (r3.feel.vel[11], 0.5f, 1e-5f);
    for (size_t k = 12; k < 16; ++k)
    {
        // Steps past the loop's end get no shift and full velocity; they are not filled from the
        // steps around them.
        EXPECT_FLOAT_EQ (r3.feel.shift[k], 0.0f);
        EXPECT_FLOAT_EQ (r3.feel.vel[k], 1.0f);
    }

    // A note 0.00005 beats after another merges into it, keeping the louder velocity.
    Clip merged;
    merged.notes = sixteenLate (0.0, 50);
    // This one merges into step 4. The count stays 16, and as its 100 is now the loudest, the
    // notes at 50 fall to 0.5. The merged note keeps the earlier time, since 0.00005 beats would
    // show as a shift of 0.0002.
    merged.notes.push_back ({ 1.00005, 100 });
    const auto rm = importGrooveFile (plain (grooveText (merged)), "merged");
    ASSERT_EQ (rm.error, "");
    EXPECT_EQ (rm.notes, 16);
    EXPECT_NEAR (rm.feel.vel[4], 1.0f, 1e-6f);
    EXPECT_NEAR (rm.feel.vel[5], 0.5f, 1e-6f);
    EXPECT_NEAR (rm.feel.shift[4], 0.0f, 1e-6f);

    // A loop of 0.1 beats and no current range: the notes from 0 in whole 4-beat bars.
    Clip tiny;
    // The note at 5.26 needs a second bar, so the length becomes 8. It belongs to sixteenth 21,
    // which is step 21 - 16 = 5, and is 0.01 beats late: 0.01 / 0.25 = 0.04.
    tiny.notes = { { 0.0, 100 }, { 5.26, 100 } };
    tiny.loop = "<LoopStart Value=\"0\"/><LoopEnd Value=\"0.1\"/>";
    const auto rt = importGrooveFile (plain (grooveText (tiny)), "tiny");
    ASSERT_EQ (rt.error, "");
    EXPECT_DOUBLE_EQ (rt.length, 8.0);
    EXPECT_EQ (rt.notes, 2);
    EXPECT_NEAR (rt.feel.shift[5], 0.04f, 1e-5f);
}

TEST (GrooveImport, NumbersFromValueManualAndText)
{
    double v = 0;
    // One element for each way a number may be written: an attribute with spaces around it, true
    // for 1, a Manual or Value child, and plain text. An empty value and a number with other text
    // after it are refused.
    const auto xml = juce::parseXML ("<R><A Value=\" 2.5 \"/><B Value=\"true\"/><C Value=\"\"/><D><Manual Value=\"7\"/></D>"
                                     "<E>-1.5e1</E><F>12 px</F><G><Value>3</Value></G></R>");
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (grooveNumber (xml->getChildByName ("A"), v));
    EXPECT_DOUBLE_EQ (v, 2.5);
    EXPECT_TRUE (grooveNumber (xml->getChildByName ("B"), v));
    EXPECT_DOUBLE_EQ (v, 1.0);
    EXPECT_FALSE (grooveNumber (xml->getChildByName ("C"), v));
    EXPECT_TRUE (grooveNumber (xml->getChildByName ("D"), v));
    EXPECT_DOUBLE_EQ (v, 7.0);
    EXPECT_TRUE (grooveNumber (xml->getChildByName ("E"), v));
    EXPECT_DOUBLE_EQ (v, -15.0);
    EXPECT_FALSE (grooveNumber (xml->getChildByName ("F"), v));
    EXPECT_TRUE (grooveNumber (xml->getChildByName ("G"), v));
    EXPECT_DOUBLE_EQ (v, 3.0);
    // Null is answered with false, so the result of a search that found nothing can be passed
    // straight in.
    EXPECT_FALSE (grooveNumber (nullptr, v));

    // Settings inside the clip are not the groove's: skipped by name.
    const auto g = juce::parseXML ("<Groove><Clip><TimingAmount Value=\"5\"/></Clip><X><TimingAmount Value=\"9\"/></X></Groove>");
    // The one inside Clip comes first in the document, so a search without the skipped name would
    // return 5.
    const auto* found = findGrooveElement (g.get(), "TimingAmount", "Clip");
    ASSERT_NE (found, nullptr);
    EXPECT_EQ (found->getStringAttribute ("Value"), "9");
}

TEST (GrooveImport, SeededMutationsNeverBreakTheReader)
{
    Clip clip;
    clip.notes = sixteenLate (0.03);
    const auto text = plain (grooveText (clip));
    const std::vector<juce::MemoryBlock> seeds { text, gzipped (text) };
    // The undamaged files must pass first, so that a fault later on comes from a mutation. An
    // empty string means no fault.
    for (const auto& s : seeds)
        ASSERT_EQ (checkGrooveImport (static_cast<const std::uint8_t*> (s.getData()), s.getSize()), "");

    // With a fixed seed, mutation i has the same bytes in every run, so the number in a failure
    // message is enough to find it again.
    std::mt19937 rng (0x6A0E);
    // Pieces of the format itself and extreme numbers, which can leave the text close enough to a
    // real groove to get past the XML parser.
    const char* tokens[] { "<", ">", "\"", "=", "/", "Value=\"", "1e308", "-0", "nan", "<MidiNoteEvent Time=\"", "</Groove>",
                           "\xc3", "\xff", "<Base Value=\"", "<Grid>", "<LoopEnd Value=\"-", "IsEnabled=\"false\"" };
    for (int i = 0; i < 3000; ++i)
    {
        // A copy, so damage doesn't pile up from one round to the next. Even rounds start from the
        // plain text, odd ones from the gzipped bytes.
        auto bytes = seeds[(size_t) (i % 2)];
        const int edits = 1 + (int) (rng() % 8);
        // Cutting at position 0 empties the block, and the next edit would then take a remainder
        // by zero; the size check stops before that.
        for (int e = 0; e < edits && bytes.getSize() > 0; ++e)
        {
            const auto at = (size_t) (rng() % bytes.getSize());
            switch (rng() % 4)
            {
                case 0: static_cast<std::uint8_t*> (bytes.getData())[at] = (std::uint8_t) rng(); break;
                case 1: bytes.removeSection (at, 1 + rng() % 16); break;
                case 2:
                {
                    const auto* t = tokens[rng() % (sizeof (tokens) / sizeof (tokens[0]))];
                    bytes.insert (t, std::strlen (t), at);
                    break;
                }
                default: bytes.setSize (at); break;
            }
        }
        const auto fault = checkGrooveImport (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
        ASSERT_EQ (fault, "") << "mutation " << i;
    }
}
