// Factory programs and the host state.

#include "ClipTestSupport.h"
#include "clipper/processor/FactoryPresets.h"
#include "testing/StateBlobs.h"

#include <gtest/gtest.h>

namespace qv::clipper
{
using qtest::stateOf;

namespace
{
// Normalised values in the host's order, so two processors, or one before and after a call, can be
// compared exactly in one step.
std::vector<float> values (RazzekProcessor& p)
{
    std::vector<float> v;
    for (auto* prm : p.getParameters())
        v.push_back (prm->getValue());
    return v;
}
} // namespace

TEST (RazzekPrograms, SeventeenInTableOrderAndOutOfRangeNamesEmpty)
{
    RazzekProcessor p;
    // The saved state holds the program as a number, so a change of order here would make old
    // sessions show another name.
    const char* names[] = { "Init", "Gentle Glue", "Loud & Clean", "Loud & Hard", "Drum Bus", "Punchy Drums",
                            "Snare Crack", "Kick Tamer", "Sub Glue", "Bass Grit", "Vocal Peaks", "Guitar Edge",
                            "Clean Limit", "Sub Limiter", "Dense Master", "Thick Drums", "Full Sub" };
    ASSERT_EQ (p.getNumPrograms(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ (p.getProgramName (i), names[i]);
    // Out-of-range names are empty, not those of the nearest program.
    EXPECT_EQ (p.getProgramName (17), "");
    EXPECT_EQ (p.getProgramName (-1), "");
}

TEST (RazzekPrograms, EachProgramSetsItsRowAndLeavesLinkAndBypass)
{
    RazzekProcessor p;
    p.setParameterValue (ids::link, 1.0f);
    // Off its default, so a program that reset bypass would be noticed.
    p.setParameterValue (ids::bypass, 1.0f);
    for (int i = 0; i < p.getNumPrograms(); ++i)
    {
        // Start from somewhere else, so every value has to move.
        p.setCurrentProgram ((i + 5) % 17);
        // Coming from another row, the drive usually moves while link is on, so the volume check
        // below also shows that the link adds nothing of its own.
        p.setCurrentProgram (i);
        const auto& row = clipper::factoryPresets()[(size_t) i];
        EXPECT_EQ (p.getCurrentProgram(), i);
        EXPECT_NEAR (p.plainValue (ids::drive), row.drive, 1.0e-4f) << row.name;
        EXPECT_NEAR (p.plainValue (ids::volume), clipper::programVolume (row), 1.0e-4f) << row.name;
        EXPECT_NEAR (p.plainValue (ids::bandlo), row.bandFrom, 0.01f) << row.name;
        // The tolerance is wider than for bandlo because rounding through the skewed 0..1 range
        // costs more hertz at the top.
        EXPECT_NEAR (p.plainValue (ids::bandhi), row.bandTo, 0.5f) << row.name;
        EXPECT_EQ (p.plainValue (ids::hard) > 0.5f, row.hard) << row.name;
        EXPECT_EQ (p.plainValue (ids::limit) > 0.5f, row.limit) << row.name;
        EXPECT_NEAR (p.plainValue (ids::release), row.release, 0.01f) << row.name;
        EXPECT_NEAR (p.plainValue (ids::density), row.density, 1.0e-4f) << row.name;
        EXPECT_EQ (p.plainValue (ids::link), 1.0f);
        EXPECT_EQ (p.plainValue (ids::bypass), 1.0f);
    }

    // The two the table spells out.
    p.setCurrentProgram (9);
    EXPECT_FLOAT_EQ (p.plainValue (ids::drive), 8.0f);
    // Not simply the drive turned round: the link alone would give -8 for a drive of 8.
    EXPECT_FLOAT_EQ (p.plainValue (ids::volume), -9.0f);
    EXPECT_NEAR (p.plainValue (ids::bandlo), 100.0f, 0.01f);
    EXPECT_NEAR (p.plainValue (ids::bandhi), 2000.0f, 0.1f);
    p.setCurrentProgram (13);
    EXPECT_NEAR (p.plainValue (ids::release), 120.0f, 0.01f);
    EXPECT_EQ (p.plainValue (ids::limit), 1.0f);
    EXPECT_EQ (p.plainValue (ids::hard), 0.0f);

    // Out of range: nothing moves.
    const auto before = values (p);
    // Ignored here, whereas a number out of range in a saved state is brought to the nearest
    // program (see PropertiesAreReadWithTheirDefaultsAndBounds).
    p.setCurrentProgram (17);
    p.setCurrentProgram (-3);
    EXPECT_EQ (values (p), before);
    EXPECT_EQ (p.getCurrentProgram(), 13);
}

TEST (RazzekPrograms, AProgramIsOneUndoStepAndTheLinkDoesNotMoveItsVolumeAgain)
{
    RazzekProcessor p;
    ASSERT_EQ (p.plainValue (ids::link), 1.0f);
    p.setCurrentProgram (5); // drive 8, volume -8
    EXPECT_FLOAT_EQ (p.plainValue (ids::volume), -8.0f);
    p.setCurrentProgram (1); // drive 8 -> 2 would lift the volume by 6 through the link
    EXPECT_FLOAT_EQ (p.plainValue (ids::volume), -2.0f);

    // The link still works for the user's next move: the program's drive is the new start.
    p.setParameterValue (ids::drive, 5.0f);
    // The drive goes from 2 to 5, so the volume drops by 3 from -2 to -5. Measured from the
    // earlier drive of 8 it would have gone up instead.
    EXPECT_FLOAT_EQ (p.plainValue (ids::volume), -5.0f);

    RazzekProcessor q;
    auto& h = q.history();
    q.setCurrentProgram (3);
    // The history gathers the changes into a step only once messages have run. A timeout is not
    // checked here, as the size check after it fails in that case.
    qtest::pumpUntil ([&] { return ! h.undoSteps().empty(); }, 2000);
    ASSERT_EQ (h.undoSteps().size(), 1u);
    // A single undo must bring back drive, volume and hard together, since the whole program is
    // one step.
    h.undo();
    EXPECT_FLOAT_EQ (q.plainValue (ids::drive), 0.0f);
    EXPECT_FLOAT_EQ (q.plainValue (ids::volume), 0.0f);
    EXPECT_EQ (q.plainValue (ids::hard), 0.0f);
    h.redo();
    EXPECT_FLOAT_EQ (q.plainValue (ids::drive), 6.0f);
    // The redo restores the stored volume; a link move for the drive's 0 to 6 on top of it would
    // end at -12.
    EXPECT_FLOAT_EQ (q.plainValue (ids::volume), -6.0f);
}

TEST (RazzekState, RoundTripsThroughTheVc2WrapperWithItsThreeProperties)
{
    RazzekProcessor a;
    a.setCurrentProgram (11);
    a.setParameterValue (ids::link, 0.0f);
    a.setParameterValue (ids::density, 37.0f);
    // uiScale and darkMode are not parameters, so they travel as attributes of the root element
    // and are checked apart from values().
    a.uiScale() = 1.25f;
    a.darkMode() = false;
    const auto blob = stateOf (a);

    // The wrapper: magic, little-endian length of the text, the text, a terminating zero.
    ASSERT_GT (blob.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    // 4 bytes of magic, 4 of length and the terminating zero make the 9 that the length does not
    // count.
    EXPECT_EQ (length + 9u, blob.getSize());
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);
    const auto xml = juce::parseXML (juce::String::fromUTF8 ((const char*) bytes + 8, (int) length));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("uiScale"), 1.25);
    // The fallback is true, so a missing attribute fails as well as a wrong one.
    EXPECT_FALSE (xml->getBoolAttribute ("darkMode", true));
    EXPECT_EQ (xml->getIntAttribute ("program"), 11);
    // One child for each parameter, those at their defaults included.
    EXPECT_EQ (xml->getNumChildElements(), 10);

    RazzekProcessor b;
    b.setParameterValue (ids::drive, 1.0f); // the link would move the volume if it ran on load
    b.setStateInformation (blob.getData(), (int) blob.getSize());
    // Exact equality: the values must survive the way through text without losing a digit that
    // matters.
    EXPECT_EQ (values (b), values (a));
    EXPECT_FLOAT_EQ (b.uiScale().load(), 1.25f);
    EXPECT_FALSE (b.darkMode().load());
    EXPECT_EQ (b.getCurrentProgram(), 11);
    // Saving straight after loading gives the same bytes, so a host that compares states sees no
    // change.
    EXPECT_EQ (stateOf (b), blob);

    // After loading, the link measures from the loaded drive.
    b.setParameterValue (ids::link, 1.0f);
    b.setParameterValue (ids::drive, 7.0f);
    // With loaded drive D and volume V the link gives V - (7 - D). That is -7 because the
    // program's volume mirrors its drive; counting from the drive of 1 set before loading would
    // give V - 6.
    EXPECT_NEAR (b.plainValue (ids::volume), -7.0f, 1.0e-4f);
}

TEST (RazzekState, PropertiesAreReadWithTheirDefaultsAndBounds)
{
    struct Case
    {
        const char* attributes;
        float scale;
        bool dark;
        int program;
    };
    // Numbers out of range go to the nearest bound (3.5 to 2.0, 0.2 to 0.6, program 40 to 16), but
    // "nan" has no nearest bound and falls back to the default of 1.0.
    const Case cases[] = {
        { "", 1.0f, true, 0 },
        { "uiScale=\"3.5\" program=\"40\" darkMode=\"0\"", 2.0f, false, 16 },
        { "uiScale=\"0.2\" program=\"-4\"", 0.6f, true, 0 },
        { "uiScale=\"0.8\" program=\"7\"", 0.8f, true, 7 },
        { "uiScale=\"nan\"", 1.0f, true, 0 },
    };
    for (const auto& c : cases)
    {
        RazzekProcessor p;
        const auto blob = qtest::vc2Blob (juce::String ("<PARAMS ") + c.attributes + "/>");
        p.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_FLOAT_EQ (p.uiScale().load(), c.scale) << c.attributes;
        EXPECT_EQ (p.darkMode().load(), c.dark) << c.attributes;
        EXPECT_EQ (p.getCurrentProgram(), c.program) << c.attributes;
    }
}

TEST (RazzekState, MissingParametersEndAtTheirDefaultsAndBadValuesAreDropped)
{
    RazzekProcessor p;
    // Moved off their defaults and left out of the state below, so keeping the old value and going
    // back to the default give different results.
    p.setParameterValue (ids::density, 80.0f);
    p.setParameterValue (ids::hard, 1.0f);
    const auto blob = qtest::vc2Blob ("<PARAMS><PARAM id=\"drive\" value=\"4.0\"/><PARAM id=\"release\" value=\"nan\"/>"
                            "<PARAM id=\"volume\" value=\"-4.0\"/></PARAMS>");
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (p.plainValue (ids::density), 0.0f);
    EXPECT_FLOAT_EQ (p.plainValue (ids::hard), 0.0f);
    EXPECT_FLOAT_EQ (p.plainValue (ids::drive), 4.0f);
    EXPECT_FLOAT_EQ (p.plainValue (ids::volume), -4.0f); // not moved by the link on load
    // The "nan" is dropped as if the entry were missing, which leaves the default of 60 ms.
    EXPECT_FLOAT_EQ (p.plainValue (ids::release), 60.0f);
}

TEST (RazzekState, GarbageTruncatedOrForeignStatesChangeNothing)
{
    RazzekProcessor good;
    good.setCurrentProgram (6);
    const auto blob = stateOf (good);

    std::vector<juce::MemoryBlock> bad;
    bad.emplace_back (blob.getData(), 8);                          // header only
    bad.emplace_back ("VC2!", 4);
    // Wrapper and XML are both valid here; only the root tag tells that the state belongs to
    // something else.
    bad.push_back (qtest::vc2Blob ("<OTHER><PARAM id=\"drive\" value=\"9\"/></OTHER>"));
    bad.push_back (qtest::vc2Blob ("this is not xml <"));
    {
        auto zeroLength = blob;
        // Bytes 4 to 7 are the length field, so the text is still there but declared to be empty.
        static_cast<juce::uint8*> (zeroLength.getData())[4] = 0;
        static_cast<juce::uint8*> (zeroLength.getData())[5] = 0;
        static_cast<juce::uint8*> (zeroLength.getData())[6] = 0;
        static_cast<juce::uint8*> (zeroLength.getData())[7] = 0;
        bad.push_back (zeroLength);
        auto negative = blob;
        // The highest byte of the little-endian length: 0x80 sets the sign bit, so the length is
        // negative when read as an int.
        static_cast<juce::uint8*> (negative.getData())[7] = 0x80;
        bad.push_back (negative);
        auto noMagic = blob;
        static_cast<char*> (noMagic.getData())[0] = 'X';
        bad.push_back (noMagic);
    }
    // A fixed seed, so a blob that fails does so again on the next run.
    juce::Random random (42);
    for (int i = 0; i < 20; ++i)
    {
        // 0 to 299 bytes, so an empty block can be among them.
        juce::MemoryBlock noise ((size_t) random.nextInt (300));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        bad.push_back (noise);
        // The real state cut short: the XML does not parse.
        bad.emplace_back (blob.getData(), (size_t) random.nextInt ({ 9, (int) blob.getSize() / 2 }));
    }

    // In the messages, blobs 0 to 6 are the hand-made ones; from 7 on, odd numbers are noise and
    // even ones the shortened state.
    for (size_t i = 0; i < bad.size(); ++i)
    {
        RazzekProcessor p;
        // Program and scale are set away from their defaults, so both a partial load and a reset
        // to defaults would show.
        p.setCurrentProgram (2);
        p.uiScale() = 1.5f;
        const auto before = values (p);
        p.setStateInformation (bad[i].getData(), (int) bad[i].getSize());
        EXPECT_EQ (values (p), before) << "blob " << i;
        EXPECT_EQ (p.getCurrentProgram(), 2) << "blob " << i;
        EXPECT_FLOAT_EQ (p.uiScale().load(), 1.5f) << "blob " << i;
    }
    RazzekProcessor p;
    // No data at all must be as harmless as bad data.
    p.setStateInformation (nullptr, 0);
    EXPECT_EQ (p.getCurrentProgram(), 0);
}

TEST (RazzekState, LoadingClearsTheUndoHistory)
{
    RazzekProcessor p;
    p.setCurrentProgram (4);
    qtest::pumpUntil ([&] { return ! p.history().undoSteps().empty(); }, 2000);
    ASSERT_EQ (p.history().undoSteps().size(), 1u);
    const auto blob = stateOf (p);
    // The state is the processor's own, so no value changes; the history has to be emptied by the
    // load itself.
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FALSE (p.history().canUndo());
    EXPECT_FALSE (p.history().canRedo());
}
} // namespace qv::clipper
