// The host state: the "VC2!" wrapper around the parameter tree with its properties and the edit
// guard, what a restore clamps, renames and cleans, older states re-ordered, and blobs that are
// not ours changing nothing. Programs: one factory preset each, the performance settings kept.

#include "SquovalTestSupport.h"

#include "compressor/processor/FactoryPresets.h"
#include "framework/editguard/ValueLists.h"
#include "testing/StateBlobs.h"

#include <gtest/gtest.h>

namespace qv::compressor
{
namespace
{
using qtest::restore;
using qtest::stateOf;
using qtest::vc2Blob;

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& m)
{
    // JUCE gives null when the magic or the XML is bad, so a caller that can't be sure of the blob
    // has to check before using the result.
    return juce::AudioProcessor::getXmlFromBinary (m.getData(), (int) m.getSize());
}

/** The state of a processor, as XML text, for editing by hand. */
juce::String stateText (SquovalProcessor& p)
{
    // Single-line text matches what the wrapper itself stores, so it can be edited, put through
    // vc2Blob again and restored, or compared as a whole string to show that nothing changed.
    return xmlOf (stateOf (p))->toString (juce::XmlElement::TextFormat().singleLine());
}

TEST (SquovalState, WrapperHoldsTheTreeTheGuardAndTheProperties)
{
    SquovalProcessor p;
    p.setParameterValue ("thresh", -20.0f);
    p.uiScale() = 1.5f;
    const auto blob = stateOf (p);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    // Guards the reads below and the unsigned `getSize() - 9`, which would wrap on a shorter blob.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    // The layout is 4 bytes of magic, 4 of little-endian length, the text, then one zero byte. The
    // length counts the text alone, hence the size less 9.
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ (length, blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);
    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) length);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = xmlOf (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    int params = 0;
    // A PARAM lacking its id or its value adds 0, so a half-written entry fails the count just as
    // a missing one does.
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        params += child->hasAttribute ("id") && child->hasAttribute ("value") ? 1 : 0;
    EXPECT_EQ (params, 36);
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("uiScale"), 1.5);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Init");
    EXPECT_EQ (xml->getIntAttribute ("paramLayout"), 2);
    auto* guard = xml->getChildByName ("EditGuard");
    ASSERT_NE (guard, nullptr);
    EXPECT_EQ (editguard::valuesFromText (guard->getStringAttribute ("base")).size(), 33u); // 36 less the three performance ids
}

TEST (SquovalState, RoundTripIntoAFreshInstance)
{
    SquovalProcessor a;
    // The program goes first because it would overwrite the threshold. Edits made after it also
    // leave the guard reporting an edited sound, which the restore has to carry over.
    a.setCurrentProgram (2);
    a.setParameterValue ("thresh", -30.0f); // edited after the program
    a.setParameterValue ("output", -3.0f);
    a.setParameterValue ("bypass", 1.0f);
    // Dark mode is on when a state doesn't mention it, so only false shows that the property
    // travelled.
    a.darkMode() = false;
    SquovalProcessor b;
    restore (b, stateOf (a));
    for (auto* param : a.getParameters())
    {
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (param)->getParameterID();
        EXPECT_FLOAT_EQ (b.plainValue (id), a.plainValue (id)) << id;
    }
    EXPECT_EQ (b.getCurrentProgram(), 2);
    EXPECT_EQ (b.getPresetName(), "Drum Smash");
    EXPECT_FALSE (b.darkMode().load());
    // True only if the baseline came from the blob. Had the restore taken the values it just set
    // as the baseline, nothing would count as edited.
    EXPECT_TRUE (b.editGuard().isEdited (b));
    EXPECT_EQ (b.editGuard().baseline.size(), a.editGuard().baseline.size());
}

TEST (SquovalState, RestoreClampsRenamesAndCleans)
{
    // A case gives the root's attributes and what a restore must make of them. Fields its
    // attributes don't touch hold the fallbacks: scale 1, program 0, name "Init".
    struct Case
    {
        const char* attributes;
        float scale;
        int program;
        const char* name;
    };
    // Scales are held to 0.6 to 2 and programs to 0 to 9. Without a presetName the name follows
    // the clamped program, so 25 gives "Vocal Smooth". The old factory name is matched with its
    // case, and after cleaning: "/808 + Kick" loses its slash and is then renamed. Cleaning strips
    // leading dots and slashes but leaves the slash inside "etc/My Glue".
    for (const auto& c : { Case { "uiScale=\"5\"", 2.0f, 0, "Init" }, Case { "uiScale=\"0.1\"", 0.6f, 0, "Init" },
                           Case { "program=\"25\"", 1.0f, 9, "Vocal Smooth" }, Case { "program=\"-3\"", 1.0f, 0, "Init" },
                           Case { "presetName=\"808 + Kick\"", 1.0f, 0, "Sub + Kick" },
                           Case { "presetName=\"808 + kick\"", 1.0f, 0, "808 + kick" },
                           Case { "presetName=\"/808 + Kick\"", 1.0f, 0, "Sub + Kick" },
                           Case { "presetName=\"../../etc/My Glue\" presetIsUser=\"1\"", 1.0f, 0, "etc/My Glue" } })
    {
        SquovalProcessor p;
        restore (p, vc2Blob (juce::String ("<?xml version=\"1.0\"?><PARAMS ") + c.attributes
                             + "><PARAM id=\"thresh\" value=\"-20\"/></PARAMS>"));
        EXPECT_FLOAT_EQ (p.uiScale().load(), c.scale) << c.attributes;
        EXPECT_EQ (p.getCurrentProgram(), c.program) << c.attributes;
        EXPECT_EQ (p.getPresetName(), c.name) << c.attributes;
        EXPECT_TRUE (p.darkMode().load()) << c.attributes;
        EXPECT_FLOAT_EQ (p.plainValue ("thresh"), -20.0f) << c.attributes;
        EXPECT_FLOAT_EQ (p.plainValue ("ratio"), 0.0f) << c.attributes; // missing: the default
        EXPECT_FALSE (p.editGuard().isEdited (p)) << c.attributes; // no guard: the values are the baseline
    }
}

TEST (SquovalState, LowerCaseRootIsAccepted)
{
    SquovalProcessor p;
    // Only the root's tag is in lower case here; the PARAM child keeps its usual spelling.
    restore (p, vc2Blob ("<?xml version=\"1.0\"?><params><PARAM id=\"makeup\" value=\"6\"/></params>"));
    EXPECT_FLOAT_EQ (p.plainValue ("makeup"), 6.0f);
}

TEST (SquovalState, BlobsThatAreNotOursChangeNothing)
{
    SquovalProcessor p;
    // Moves the state off its defaults, so a blob that reset the processor would show up as well
    // as one that set something. The commit gives the history a step for the first restore to
    // clear.
    p.setCurrentProgram (4);
    p.setParameterValue ("makeup", 5.0f);
    p.history().commit();
    const auto before = stateText (p);

    auto wrongMagic = vc2Blob ("<PARAMS/>");
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    auto zeroLength = vc2Blob ("<PARAMS/>");
    // Bytes 4 to 7 are the length field; the magic and the text stay intact.
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    juce::MemoryBlock garbage;
    juce::Random random (5);
    for (int i = 0; i < 300; ++i)
        garbage.append (&i, 1);
    // The blobs fail at different stages: a header promising 5 bytes with none following, a bad
    // magic, a zero length, no wrapper at all, a foreign root tag, broken XML. The explicit size 8
    // is needed because the literal contains zeros.
    const juce::MemoryBlock blobs[] = { juce::MemoryBlock ("VC2!\x05\0\0\0", 8), wrongMagic, zeroLength, garbage,
                                        vc2Blob ("<OTHER><PARAM id=\"makeup\" value=\"1\"/></OTHER>"),
                                        vc2Blob ("<PARAMS <<< not xml"), vc2Blob ("\xff\xfe<PARAMS/>") };
    for (const auto& blob : blobs)
    {
        restore (p, blob);
        EXPECT_EQ (stateText (p), before);
        EXPECT_FALSE (p.history().canUndo()); // the history is cleared whatever the blob holds
    }
}

TEST (SquovalState, GuardBaselineOfAnotherLengthCountsAsNone)
{
    SquovalProcessor p;
    // Three values can't be matched to 33 parameters, so the guard is dropped while the parameters
    // beside it are still restored.
    restore (p, vc2Blob ("<?xml version=\"1.0\"?><PARAMS paramLayout=\"2\"><PARAM id=\"thresh\" value=\"-30\"/>"
                         "<EditGuard base=\"0.5 0.5 0.5\"/></PARAMS>"));
    EXPECT_FLOAT_EQ (p.plainValue ("thresh"), -30.0f);
    EXPECT_FALSE (p.editGuard().isEdited (p));
    EXPECT_EQ (p.editGuard().baseline.size(), 33u);
    p.setParameterValue ("thresh", -10.0f);
    EXPECT_TRUE (p.editGuard().isEdited (p)); // and it guards from there on
}

TEST (SquovalState, KeptEditNeedsExactlyOneTree)
{
    SquovalProcessor source;
    source.setParameterValue ("thresh", -33.0f);
    // Order matters: the threshold must be edited before the program change, since it is leaving
    // an edited sound that fills the kept slot.
    source.setCurrentProgram (1); // the edited sound is remembered
    ASSERT_TRUE (source.editGuard().hasKept());
    const auto text = stateText (source);

    SquovalProcessor p;
    restore (p, vc2Blob (text));
    EXPECT_TRUE (p.editGuard().hasKept());
    EXPECT_TRUE (p.restoreLastEdit());
    EXPECT_FLOAT_EQ (p.plainValue ("thresh"), -33.0f);
    // The name returns with the sound: "Init" was current when the edit was made, not program 1.
    EXPECT_EQ (p.getPresetName(), "Init");

    SquovalProcessor q;
    // A second tree makes it unclear which sound was kept, so neither is used.
    restore (q, vc2Blob (text.replace ("</Kept>", "<PARAMS/></Kept>")));
    EXPECT_FALSE (q.editGuard().hasKept());
    EXPECT_FALSE (q.restoreLastEdit());
}

TEST (SquovalState, OlderStatesListTheirGuardInPresetOrder)
{
    // Written before the grouped order: values in creation order, no "paramLayout".
    SquovalProcessor reference;
    // Two values off their defaults make the order visible: with all at default, a shuffled
    // baseline could still match.
    reference.setParameterValue ("mix", 50.0f); // creation index 6, grouped index 5
    reference.setParameterValue ("range", 10.0f);
    // Builds the baseline as an older state held it: normalised values in preset order, without
    // the performance ids. Parameters absent from the XML restore to their defaults, which the
    // fresh reference also has.
    std::vector<float> legacy;
    for (const auto& id : presetParamIds())
        if (! performanceIds().contains (id))
            legacy.push_back (reference.parameters().getParameter (id)->getValue());

    const auto text = "<?xml version=\"1.0\"?><PARAMS><PARAM id=\"mix\" value=\"50\"/><PARAM id=\"range\" value=\"10\"/>"
                      "<EditGuard base=\"" + editguard::valuesToText (legacy) + "\"/></PARAMS>";
    SquovalProcessor p;
    restore (p, vc2Blob (text));
    EXPECT_FALSE (p.editGuard().isEdited (p)); // re-ordered, it matches the restored values

    SquovalProcessor unchanged;
    // The same values with a layout number present are not re-ordered, so they land on the wrong
    // parameters and the sound reads as edited. This also shows that the match above depends on
    // the re-ordering.
    restore (unchanged, vc2Blob (juce::String (text).replace ("<PARAMS>", "<PARAMS paramLayout=\"7\">")));
    EXPECT_TRUE (unchanged.editGuard().isEdited (unchanged)); // read as written
}

TEST (SquovalPrograms, EachSetsItsPresetAndKeepsThePerformance)
{
    SquovalProcessor p;
    // Set before the program change, so that it has the chance to overwrite them.
    p.setParameterValue ("extkey", 1.0f);
    p.setParameterValue ("bandsolo", 2.0f);
    p.setParameterValue ("output", -5.0f);
    p.setCurrentProgram (7);
    EXPECT_EQ (p.getCurrentProgram(), 7);
    EXPECT_EQ (p.getPresetName(), "Sub + Kick");
    EXPECT_FLOAT_EQ (p.plainValue ("bands"), 1.0f);
    EXPECT_FLOAT_EQ (p.plainValue ("band1"), 0.0f);
    EXPECT_FLOAT_EQ (p.plainValue ("xlow"), 150.0f);
    EXPECT_FLOAT_EQ (p.plainValue ("ratio2"), 1.0f);
    EXPECT_FLOAT_EQ (p.plainValue ("extkey"), 1.0f);
    EXPECT_FLOAT_EQ (p.plainValue ("bandsolo"), 2.0f);
    EXPECT_FLOAT_EQ (p.plainValue ("output"), -5.0f);
    EXPECT_FALSE (p.editGuard().isEdited (p));

    const auto before = stateText (p);
    // Numbers just outside 0 to 9 are ignored here, not clamped as a restored "program" attribute
    // is.
    p.setCurrentProgram (10);
    p.setCurrentProgram (-1);
    EXPECT_EQ (stateText (p), before);

    ASSERT_EQ (p.getNumPrograms(), 10);
    EXPECT_EQ (p.getProgramName (0), "Init");
    EXPECT_EQ (p.getProgramName (9), "Vocal Smooth");
    EXPECT_EQ (p.getProgramName (10), "");
    EXPECT_EQ (presetValues (3).size(), 32u);
}

TEST (SquovalPrograms, AProgramChangeIsOneUndoStep)
{
    SquovalProcessor p;
    p.setCurrentProgram (2);
    // Closes the pending changes into one step. The single undo must then bring back the
    // threshold, the mix and the preset name together.
    p.history().commit();
    ASSERT_TRUE (p.history().canUndo());
    p.history().undo();
    EXPECT_FLOAT_EQ (p.plainValue ("thresh"), -12.0f);
    EXPECT_FLOAT_EQ (p.plainValue ("mix"), 100.0f);
    EXPECT_EQ (p.getPresetName(), "Init");
}
} // namespace
} // namespace qv::compressor
