// The host state: the "VC2!" wrapper round trip with every property and the edit guard, the
// migrations of older states, the clamps, and blobs that must change nothing.

#include "NebbitTestSupport.h"

#include "framework/editguard/ValueLists.h"
#include "testing/StateBlobs.h"

#include <gtest/gtest.h>

namespace qv::ducker
{
namespace
{
/** A state as an older or foreign writer might have left it: params as (id, plain value). */
juce::String stateXml (const juce::String& rootAttributes, const juce::String& children,
                       std::initializer_list<std::pair<const char*, float>> params = {})
{
    // The attributes and children go in as raw XML text without escaping, so callers pass
    // complete, well-formed fragments. Parameters that aren't listed are simply absent from the
    // state.
    juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PARAMS " + rootAttributes + ">";
    for (const auto& [id, v] : params)
        xml << "<PARAM id=\"" << id << "\" value=\"" << juce::String (v) << "\"/>";
    return xml + children + "</PARAMS>";
}

// Lists are stored with 6 decimals.
void expectSameList (const std::vector<float>& a, const std::vector<float>& b)
{
    // A size mismatch has to end the helper here, because the loop below indexes b with a's size.
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR (a[i], b[i], 1.0e-6f) << i;
}

std::vector<float> normalised (NebbitProcessor& p, std::initializer_list<const char*> ids)
{
    // These are the 0 to 1 values the host sees, in the order of the ids passed in, so two calls
    // with the same ids can be compared directly.
    std::vector<float> v;
    for (auto* id : ids)
        v.push_back (p.parameters().getParameter (id)->getValue());
    return v;
}
} // namespace

TEST (NebbitState, RoundTripsParametersPropertiesAndTheEditGuard)
{
    NebbitProcessor a;
    a.setCurrentProgram (3);
    a.setParameterValue ("split", 90.0f); // an edit, remembered by the next program choice
    a.setCurrentProgram (4);
    // Edits made after program 4 was chosen make the current sound differ from its baseline. A
    // restore that took the restored values as a new baseline would then fail the list comparison
    // further down.
    a.setParameterValue ("trim", -2.5f);
    a.setParameterValue ("gaptarget", 11.5f);
    a.setProfileName ("My kick");
    a.darkMode().store (false);
    a.uiScale().store (1.25f);
    a.setUiTab ("PROFILE");
    a.setPresetName ("Folder/Mine");
    a.presetIsUser().store (true);
    // Without a kept sound the later checks on the kept name and baseline would prove nothing, so
    // the test stops here if the program change kept none.
    ASSERT_TRUE (a.editGuard().hasKept());

    const auto blob = qtest::stateOf (a);
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::String ((const char*) blob.getData(), 4), "VC2!");

    NebbitProcessor b;
    qtest::restore (b, blob);
    // Parameter values must come back exactly, with no tolerance, unlike the edit guard lists,
    // which are rounded when saved.
    for (auto* id : { "depth", "length", "lowsonly", "split", "gaptarget", "diptarget", "trim", "delay", "bypass" })
        EXPECT_EQ (b.parameters().getParameter (id)->getValue(), a.parameters().getParameter (id)->getValue()) << id;
    EXPECT_EQ (b.getProfileName(), "My kick");
    EXPECT_FALSE (b.darkMode().load());
    EXPECT_FLOAT_EQ (b.uiScale().load(), 1.25f);
    EXPECT_EQ (b.getUiTab(), "PROFILE");
    EXPECT_EQ (b.getCurrentProgram(), 4);
    EXPECT_EQ (b.getPresetName(), "Folder/Mine");
    EXPECT_TRUE (b.presetIsUser().load());
    expectSameList (b.editGuard().baseline, a.editGuard().baseline);
    ASSERT_TRUE (b.editGuard().hasKept());
    // The kept sound carries the name that was current when split was edited, under program 3, not
    // the name set later.
    EXPECT_EQ (b.editGuard().keptName, "Log Bass");
    expectSameList (b.editGuard().keptBaseline, a.editGuard().keptBaseline);

    // And saves the same again.
    const auto again = qtest::stateOf (b);
    // Byte equality also shows that loading adds nothing to the state and that the rounded lists
    // don't drift when they are read and written again.
    EXPECT_EQ (again, blob);
}

TEST (NebbitState, AStateFromBeforeTheGroupsHasItsEditGuardListsReordered)
{
    // Legacy order without trim and bypass: delay, depth, length, lowsonly, split, gaptarget, diptarget.
    const auto legacy = "0.100000 0.200000 0.300000 1.000000 0.400000 0.500000 0.600000";
    // An XML declaration may stand only at the start of a document, so the text up to "?>" is cut
    // from this inner state before it is nested in the outer one.
    const auto kept = stateXml ("", "", { { "depth", 5.0f } });
    const auto xml = stateXml ("presetName=\"Init\"",
                               "<EditGuard base=\"" + juce::String (legacy) + "\"><Kept name=\"Old\" user=\"1\" base=\""
                                   + juce::String (legacy) + "\">" + kept.fromFirstOccurrenceOf ("?>", false, false)
                                   + "</Kept></EditGuard>");
    NebbitProcessor p;
    qtest::restore (p, qtest::vc2Blob (xml));
    // Each value follows its id. Delay came first in the old order with 0.1 and is now last, so
    // the other six each move up one place.
    const std::vector<float> expected { 0.2f, 0.3f, 1.0f, 0.4f, 0.5f, 0.6f, 0.1f }; // depth ... diptarget, delay
    EXPECT_EQ (p.editGuard().baseline, expected);
    ASSERT_TRUE (p.editGuard().hasKept());
    EXPECT_EQ (p.editGuard().keptBaseline, expected);
    EXPECT_EQ (p.editGuard().keptName, "Old");
    EXPECT_TRUE (p.editGuard().keptUser);

    // The same lists in a state that says it has the present layout stay as they are.
    NebbitProcessor q;
    // Only the paramLayout attribute differs in kind from the state above: its presence stops the
    // reordering, so 0.1 stays first.
    qtest::restore (q, qtest::vc2Blob (stateXml ("paramLayout=\"2\"", "<EditGuard base=\"" + juce::String (legacy) + "\"/>")));
    EXPECT_EQ (q.editGuard().baseline, editguard::valuesFromText (legacy));
}

TEST (NebbitState, PropertiesAreReadWithTheirDefaultsRenamesAndBounds)
{
    // One row holds the root attributes of a state and the scale, program and preset name expected
    // after restoring it.
    struct Case
    {
        const char* attributes;
        float scale;
        int program;
        const char* preset;
    };
    // Numbers out of range land on the nearest bound: scale 0.3 becomes 0.6 and 5 becomes 2,
    // program -3 becomes 0 and 99 becomes 7. A scale of nan gives the default 1. An old preset
    // name is mapped to its new one, with or without the leading #. Path parts that climb upwards
    // are dropped, and when nothing is left, as with "..", or no name was saved, the name of the
    // program is used.
    for (const auto& c : { Case { "uiScale=\"0.3\" program=\"-3\" presetName=\"808 Room\"", 0.6f, 0, "Sub Room" },
                           Case { "presetName=\"#808 Room\"", 1.0f, 0, "Sub Room" },
                           Case { "uiScale=\"5\" program=\"99\"", 2.0f, 7, "Full Pump" },
                           Case { "uiScale=\"nan\" program=\"2\" presetName=\"../../../etc/passwd\"", 1.0f, 2, "etc/passwd" },
                           Case { "presetName=\"..\" program=\"1\"", 1.0f, 1, "House Kick + Bass" },
                           Case { "", 1.0f, 0, "Init" } })
    {
        NebbitProcessor p;
        qtest::restore (p, qtest::vc2Blob (stateXml (c.attributes, "", { { "depth", 4.0f } })));
        EXPECT_FLOAT_EQ (p.uiScale().load(), c.scale) << c.attributes;
        EXPECT_EQ (p.getCurrentProgram(), c.program) << c.attributes;
        EXPECT_EQ (p.getPresetName(), c.preset) << c.attributes;
        // None of the rows sets these properties, so each must show its default.
        EXPECT_TRUE (p.darkMode().load());
        EXPECT_EQ (p.getUiTab(), "DUCK");
        EXPECT_EQ (p.getProfileName(), "House / Techno");
        EXPECT_FALSE (p.presetIsUser().load());
        EXPECT_FLOAT_EQ (p.plainValue ("depth"), 4.0f);
        EXPECT_FLOAT_EQ (p.plainValue ("split"), 120.0f) << "missing parameters take their defaults";
        // No edit guard: the restored sound is the baseline, so it reads as unedited.
        EXPECT_FALSE (p.editGuard().isEdited (p));
        // Nine parameters less trim and bypass, which the guard doesn't compare.
        EXPECT_EQ (p.editGuard().baseline.size(), 7u);
    }
}

TEST (NebbitState, GarbageOrForeignStatesChangeNothingAndLeaveUndoEmpty)
{
    NebbitProcessor p;
    p.setParameterValue ("depth", 17.0f);
    p.setProfileName ("Keep");
    p.uiScale().store (1.5f);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return true; }, 10));
    const auto before = normalised (p, { "depth", "length", "split", "trim" });

    juce::MemoryBlock random (512);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    juce::Random rng (3);
    for (size_t i = 0; i < random.getSize(); ++i)
        random[i] = (char) rng.nextInt (256);
    juce::MemoryBlock shortBlob ("VC2!", 4);
    // The blobs fail in different ways: noise, a marker with nothing after it, well-formed XML
    // with a foreign root, text that isn't XML, and a tag left open. The foreign one carries a
    // depth of 1, which would show against the 17 set above if it were applied.
    const juce::MemoryBlock blobs[] = { random, shortBlob, qtest::vc2Blob ("<OTHER><PARAM id=\"depth\" value=\"1\"/></OTHER>"),
                                        qtest::vc2Blob ("not xml at all"), qtest::vc2Blob ("<PARAMS><unclosed") };
    for (const auto& blob : blobs)
    {
        // One processor takes all the blobs in turn, so a change caused by one of them would also
        // show in the later rounds.
        qtest::restore (p, blob);
        EXPECT_EQ (normalised (p, { "depth", "length", "split", "trim" }), before);
        EXPECT_EQ (p.getProfileName(), "Keep");
        EXPECT_FLOAT_EQ (p.uiScale().load(), 1.5f);
        EXPECT_TRUE (p.history().undoSteps().empty());
        EXPECT_TRUE (p.history().redoSteps().empty());
    }
}
} // namespace qv::ducker
