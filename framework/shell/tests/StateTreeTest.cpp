// The state wrapper and the rebuild every restored tree goes through, over the small test
// product: one entry per known parameter, finite and in range, defaults for what is missing or
// bad, the same bytes after a second round, and the checked door in front of JUCE's parser.

#include "framework/shell/StateTree.h"
#include "framework/shell/tests/ShellTestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using qv::shelltest::Processor;

// Frames XML text as a binary state: magic number, length, then the UTF-8 bytes with their closing
// zero, which the length counts. A text of nine ASCII characters gets length 10 and a blob of 4 +
// 4 + 10 = 18 bytes.
juce::MemoryBlock blobOf (const juce::String& xmlText)
{
    juce::MemoryOutputStream out;
    // writeInt stores the low byte first, so 0x21324356 lands in memory as the four characters V,
    // C, 2, !.
    out.writeInt (0x21324356); // "VC2!"
    out.writeInt ((int) xmlText.getNumBytesAsUTF8() + 1);
    out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8() + 1);
    return out.getMemoryBlock();
}

juce::MemoryBlock save (Processor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

void restore (Processor& p, const juce::MemoryBlock& m) { p.setStateInformation (m.getData(), (int) m.getSize()); }

// The parameter reports its default normalised, while the trees under test hold plain values, so
// it is converted before any comparison.
float defaultOf (Processor& p, const char* id)
{
    auto* param = p.parameters().getParameter (id);
    return param->convertFrom0to1 (param->getDefaultValue());
}
} // namespace

// Each case places its gain entries between an unknown parameter, a child that is no PARAM, and a
// good tone entry. A damaged gain must therefore neither disturb its neighbours nor let the
// strangers through.
TEST (ShellState, RebuildKeepsOneFiniteInRangeEntryPerKnownParameter)
{
    Processor p;
    struct Case
    {
        const char* what;
        const char* gainEntries; // the PARAM entries for "gain" in the restored text
        // A negative number can serve as the marker because gain's range starts at 0.1, so no real
        // expectation is below zero.
        float expected;          // -1: the default
    };
    // Text that gives no finite number falls back to the default, while a finite number out of
    // range is pulled to the nearer end: 1e30 becomes 10 and -4 becomes 0.1. 1e999 is too large
    // for a double and so counts as infinite, not as a value to clamp to 10.
    const Case cases[] = {
        { "a value", R"(<PARAM id="gain" value="2.5"/>)", 2.5f },
        { "missing", "", -1.0f },
        { "not a number", R"(<PARAM id="gain" value="loud"/>)", -1.0f },
        { "a number with text after it", R"(<PARAM id="gain" value="2.5dB"/>)", -1.0f },
        { "NaN", R"(<PARAM id="gain" value="nan"/>)", -1.0f },
        { "infinite", R"(<PARAM id="gain" value="1e999"/>)", -1.0f },
        { "above the range", R"(<PARAM id="gain" value="1e30"/>)", 10.0f },
        { "below the range", R"(<PARAM id="gain" value="-4"/>)", 0.1f },
        { "twice: the first counts", R"(<PARAM id="gain" value="3"/><PARAM id="gain" value="7"/>)", 3.0f },
        { "the first with the id is no PARAM: the default", R"(<Other id="gain" value="3"/><PARAM id="gain" value="7"/>)", -1.0f },
        { "no value", R"(<PARAM id="gain"/>)", -1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto text = juce::String (R"(<PARAMS><PARAM id="nosuch" value="1"/><Other/>)") + c.gainEntries
                          + R"(<PARAM id="tone" value="-3.3"/></PARAMS>)";
        const auto tree = qv::shell::rebuildParameters (juce::ValueTree::fromXml (text), p.parameters(), p.parameterOrder());

        // A wrong count ends the test here, before the loop uses each child's position as an index
        // into the parameter order.
        ASSERT_EQ (tree.getNumChildren(), 4);
        EXPECT_EQ (tree.getNumProperties(), 0);
        for (int i = 0; i < tree.getNumChildren(); ++i)
        {
            EXPECT_TRUE (tree.getChild (i).hasType ("PARAM"));
            // The text names tone after gain and leaves mode out, so matching ids at each position
            // show that the order comes from the processor and not from the input.
            EXPECT_EQ (tree.getChild (i).getProperty ("id").toString(), p.parameterOrder()[i]);
        }
        const float gain = (float) tree.getChildWithProperty ("id", "gain").getProperty ("value");
        // The tolerance below is relative, 1e-4 at a gain of 10 but 1e-6 at 0.1, because float
        // precision shrinks with the size of the value.
        const float expected = c.expected < 0 ? defaultOf (p, "gain") : c.expected;
        EXPECT_NEAR (gain, expected, 1.0e-5f * expected);
        EXPECT_NEAR ((float) tree.getChildWithProperty ("id", "tone").getProperty ("value"), -3.3f, 1.0e-5f);
        // No case mentions mode, so it has to be filled in with its default, compared exactly.
        EXPECT_EQ ((float) tree.getChildWithProperty ("id", "mode").getProperty ("value"), defaultOf (p, "mode"));
    }
}

// A settled value must survive the trip to normalised and back unchanged. If it did not, a value
// could drift by a rounding step at each restore, and the second save would differ from the first.
TEST (ShellState, ValuesAreSettledOnWhatTheParameterKeeps)
{
    Processor p;
    auto* gain = p.parameters().getParameter ("gain");
    // The fixed seed repeats the same 2000 values on each run, so a failure can be reproduced.
    juce::Random random (7);
    for (int i = 0; i < 2000; ++i)
    {
        // nextFloat stays below 1, so x runs from 0.1 to about 10, the whole range of gain.
        const float x = 0.1f + 9.9f * random.nextFloat();
        const float settled = qv::shell::settledPlain (*gain, x);
        EXPECT_EQ (gain->convertFrom0to1 (gain->convertTo0to1 (settled)), settled) << x;
        // Settling may move a value by at most one part in ten thousand, for example 0.0005 at 5.
        EXPECT_NEAR (settled, x, 1.0e-4f * x);
    }
}

TEST (ShellState, TheCheckedDoorRefusesWhatJuceWouldMisread)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
        // Passed on to readState; when true, a root whose name differs only in letter case is
        // accepted.
        bool anyCase;
        bool accepted;
    };
    juce::MemoryBlock badUtf8 = blobOf (R"(<PARAMS note="x"/>)");
    // The header takes 8 bytes, so index 16 is the ninth byte of the text, the n of note. 0xc3
    // needs a continuation byte after it, and the o that follows is not one.
    static_cast<char*> (badUtf8.getData())[16] = (char) 0xc3; // a lead byte before an ASCII quote
    // The 200 nested elements are closed again in full, so the text is well formed and its depth
    // is the one reason to refuse it.
    juce::String deep = "<PARAMS>";
    for (int i = 0; i < 200; ++i)
        deep << "<a>";
    for (int i = 0; i < 200; ++i)
        deep << "</a>";
    deep << "</PARAMS>";
    // The same lower-case root appears twice and only anyCase decides its fate. The last two blobs
    // lack part of the frame: one has no magic in front of its text, the other ends before the
    // length.
    const Case cases[] = {
        { "a good state", blobOf ("<PARAMS/>"), false, true },
        { "invalid UTF-8", badUtf8, false, false },
        { "nested past the cap", blobOf (deep), false, false },
        { "another root", blobOf ("<SOMETHING/>"), false, false },
        { "a root in other letter case", blobOf ("<params/>"), false, false },
        { "... accepted where the product reads it", blobOf ("<params/>"), true, true },
        { "no wrapper", juce::MemoryBlock ("<PARAMS/>", 9), false, false },
        { "the magic alone", juce::MemoryBlock ("VC2!", 4), false, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (qv::shell::readState (c.blob.getData(), (int) c.blob.getSize(), "PARAMS", c.anyCase).isValid(), c.accepted)
            << c.what;
}

// Whatever comes in, the second round saves the bytes the first saved.
TEST (ShellState, RestoreSaveRestoreSaveGivesTheSameBytesForAnyInput)
{
    std::vector<std::pair<const char*, juce::String>> inputs {
        { "a saved state", {} },
        { "properties in another order, unknown ones, an unknown child",
          R"(<PARAMS program="1" junk="x" colour="5" note="hi"><Foo/><PARAM id="gain" value="3.3"/></PARAMS>)" },
        { "every number damaged", R"(<PARAMS colour="nan" program="inf"><PARAM id="gain" value="nan"/><PARAM id="mode" value="-1e30"/><PARAM id="tone" value="0x"/></PARAMS>)" },
        { "a value between two floats", R"(<PARAMS><PARAM id="gain" value="1.2345678901234567"/><PARAM id="tone" value="0.05"/></PARAMS>)" },
        { "entries twice", R"(<PARAMS><PARAM id="mode" value="2"/><PARAM id="mode" value="0"/><Extra length="99"/></PARAMS>)" },
        { "a lower-case root", R"(<params note="x"/>)" },
    };
    juce::Random random (11);
    for (int i = 0; i < 20; ++i)
    {
        // The values run from -4.2 to just under 9.8, so some fall below gain's lower end of 0.1.
        // Nine decimals are more than a float can hold for many of them, which makes the restore
        // round as well as clamp.
        juce::String text ("<PARAMS>");
        for (const auto* id : { "gain", "mode", "keep", "tone" })
            text << "<PARAM id=\"" << id << "\" value=\"" << juce::String ((random.nextDouble() - 0.3) * 14.0, 9) << "\"/>";
        text << "</PARAMS>";
        inputs.push_back ({ "random values", text });
    }

    for (const auto& [what, text] : inputs)
    {
        SCOPED_TRACE (what);
        Processor a;
        a.parameters().getParameter ("gain")->setValueNotifyingHost (0.37f);
        // The entry without text uses what a saves, after its gain was moved; the others are
        // framed from their own XML.
        const auto input = text.isEmpty() ? save (a) : blobOf (text);

        Processor b;
        restore (b, input);
        const auto first = save (b);
        // A new instance sees nothing but the first save's bytes, so a value that b merely kept in
        // memory cannot hide a loss.
        Processor c;
        restore (c, first);
        const auto second = save (c);
        EXPECT_EQ (first, second) << first.toString() << "\n" << second.toString();

        // The same instance restored again over what it holds.
        restore (b, first);
        EXPECT_EQ (save (b), first);
    }
}

TEST (ShellState, AFreshSaveIsJucesWrapperOfTheTreeInItsOwnOrder)
{
    Processor p;
    const auto blob = save (p);
    juce::MemoryBlock expected;
    auto tree = p.parameters().copyState();
    // The comparison is byte for byte and the XML lists properties in the order they were set, so
    // note, colour and program have to be added in exactly this order, with the Extra child after
    // the parameters.
    tree.setProperty ("note", "none", nullptr);
    tree.setProperty ("colour", 3, nullptr);
    tree.setProperty ("program", 0, nullptr);
    juce::ValueTree extra ("Extra");
    extra.setProperty ("length", 4, nullptr);
    tree.appendChild (extra, nullptr);
    juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), expected);
    EXPECT_EQ (blob, expected) << blob.toString();
}

// The restored root differs from the wanted type only in letter case, which makes the function
// build a new tree. Entries are dropped for a value that is not finite, whatever their element
// name.
TEST (ShellState, FiniteValuesTakeTheOwnTypeAndDropEveryEntryThatIsNotANumber)
{
    const juce::Identifier own ("PARAMS");
    juce::ValueTree restored ("params");
    restored.setProperty ("kept", 3, nullptr);
    const auto entry = [&restored] (const char* element, const char* id, const juce::var& value) {
        juce::ValueTree child (element);
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", value, nullptr);
        restored.appendChild (child, nullptr);
    };
    entry ("PARAM", "finite", 0.5);
    entry ("PARAM", "nan", std::numeric_limits<double>::quiet_NaN());
    entry ("OTHER", "inf", std::numeric_limits<double>::infinity());
    entry ("OTHER", "fine", -2.0);
    // A child with no value at all has nothing to reject and stays; it is the empty id at the end
    // of the expected list.
    restored.appendChild (juce::ValueTree ("NOTE"), nullptr);

    const auto out = qv::shell::withFiniteValues (restored, own);
    EXPECT_EQ (out.getType(), own);
    EXPECT_EQ ((int) out.getProperty ("kept"), 3);
    juce::StringArray ids;
    for (const auto& child : out)
        ids.add (child.getProperty ("id").toString());
    EXPECT_EQ (ids, juce::StringArray ({ "finite", "fine", "" }));
    EXPECT_EQ (restored.getNumChildren(), 5) << "a tree of another type is copied, not changed";

    // A tree already of the own type is worked on as it is, like the processors' own trees.
    juce::ValueTree ownTree (own);
    ownTree.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "x", nullptr).setProperty ("value", std::nan (""), nullptr), nullptr);
    const auto same = qv::shell::withFiniteValues (ownTree, own);
    // Comparing two ValueTrees asks whether they refer to the same underlying node, so an equal
    // copy would fail here.
    EXPECT_EQ (same, ownTree);
    EXPECT_EQ (same.getNumChildren(), 0);
}
