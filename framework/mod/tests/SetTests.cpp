// Macro sets: the MACROS element of states, relative application of MACROSET trees, built-in
// moves and the macro-set files.

#include "TestProcessor.h"

#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv
{
using modtest::TestProcessor;

namespace
{
// The "set" property is written only when true, so an ordinary link arrives without it and is read
// as relative.
juce::ValueTree mapOf (int macro, const juce::String& param, double from, double to, bool set = false)
{
    juce::ValueTree map ("MAP");
    map.setProperty ("macro", macro, nullptr);
    map.setProperty ("param", param, nullptr);
    map.setProperty ("from", from, nullptr);
    map.setProperty ("to", to, nullptr);
    if (set)
        map.setProperty ("set", true, nullptr);
    return map;
}

// Wraps the children in the MACROS element of a new MACROSET. They must not belong to another tree
// yet, since a ValueTree node has one parent at most.
juce::ValueTree setOf (std::initializer_list<juce::ValueTree> children)
{
    juce::ValueTree set ("MACROSET");
    juce::ValueTree macros ("MACROS");
    for (auto c : children)
        macros.appendChild (c, nullptr);
    set.appendChild (macros, nullptr);
    return set;
}

// ctest gives each test a home of its own; run by hand the tests share one, so each file test
// starts from an empty macro folder.
juce::File emptyMacroFolder (TestProcessor& p)
{
    const auto folder = p.model->macroFolder();
    // This removes the folder itself, not just its contents. Tests that place files by hand must
    // create it again first, while saveMacroFile creates what it needs.
    folder.deleteRecursively();
    return folder;
}

// Trees that went through XML, as files and host states do, carry their numbers as text.
juce::ValueTree throughXml (const juce::ValueTree& t)
{
    return juce::ValueTree::fromXml (*t.createXml());
}
} // namespace

TEST (MacroSets, AppliedSetStartsEachLinkFromTheCurrentValue)
{
    struct Case
    {
        double from, to;
        bool set;
        float expectTo;
    };
    // A relative link keeps its distance and moves its start to the current 0.3: 0.5 to 0.9
    // becomes 0.3 to 0.7. The results -0.2 and 1.1 stop at 0 and 1. With "set" the end stays at
    // 0.9 as written, and only the start moves.
    for (const auto c : { Case { 0.5, 0.9, false, 0.7f }, Case { 0.5, 0.0, false, 0.0f }, Case { 0.5, 0.9, true, 0.9f },
                          Case { 0.1, 0.9, false, 1.0f } })
    {
        TestProcessor p;
        // The value has to be in place before the set is applied, because the link's start is
        // taken from it at that moment.
        p.set ("cutoff", 0.3f);
        ASSERT_TRUE (p.model->applyMacroSet (throughXml (setOf ({ mapOf (0, "cutoff", c.from, c.to, c.set) }))));
        const auto links = p.model->copyMacroLinks();
        ASSERT_EQ (links.size(), 1u);
        EXPECT_NEAR (links[0].from, 0.3f, 1e-6);
        EXPECT_NEAR (links[0].to, c.expectTo, 1e-6) << c.from << " " << c.to << " " << c.set;
    }
}

TEST (MacroSets, MacroValuesComeFromTheSetOrFromARunningLane)
{
    TestProcessor p;
    p.set ("cutoff", 0.3f);
    p.set ("reso", 0.3f);
    // A value other than 0 beforehand, so that the 0 expected below shows that applying the set
    // resets the macro.
    p.set ("macro2", 0.6f);
    // Both links cover a distance of 0.4 and start at 0.3, so they run to 0.7. Macro 1 at full
    // puts "cutoff" at 0.7, and macro 2 at 0 leaves "reso" at 0.3.
    auto set = setOf ({ mapOf (0, "cutoff", 0.5, 0.9), mapOf (1, "reso", 0.0, 0.4) });
    set.setProperty ("value1", 1.7, nullptr);

    ASSERT_TRUE (p.model->applyMacroSet (throughXml (set)));
    EXPECT_EQ (p.value ("macro1"), 1.0f); // clamped
    EXPECT_EQ (p.value ("macro2"), 0.0f); // no value, lane off: stays at 0
    // the set's macro drives its new links at once; macro 2's parameter sits at its start
    EXPECT_NEAR (p.value ("cutoff"), 0.7f, 1e-5);
    EXPECT_NEAR (p.value ("reso"), 0.3f, 1e-5);

    // This set has no "value2" either, but its lane for macro 2 is on, and then the macro starts
    // at 1 instead of 0. That takes "reso" to the end of its link, 0.3 + 0.4.
    auto withLane = setOf ({ mapOf (1, "reso", 0.0, 0.4), mod::laneToTree (mod::defaultLane(), 1) });
    // getChildWithName and getChild return handles to the same nodes, so the property lands in
    // withLane itself. Child 1 is the lane, after the MAP.
    withLane.getChildWithName ("MACROS").getChild (1).setProperty ("on", true, nullptr);
    ASSERT_TRUE (p.model->applyMacroSet (throughXml (withLane)));
    EXPECT_EQ (p.value ("macro2"), 1.0f);
    EXPECT_TRUE (p.model->lanes()[1].on.load());
    EXPECT_NEAR (p.value ("reso"), 0.7f, 1e-5);
}

TEST (MacroSets, ASetReplacesTheOldMacrosAfterPuttingTheirParametersBack)
{
    TestProcessor p;
    p.set ("cutoff", 0.2f);
    // The new link runs from 0.2 to 0.7, so macro 1 at full holds "cutoff" at 0.7 when the new set
    // arrives.
    ASSERT_TRUE (p.model->toggleMacroLink (0, "cutoff"));
    p.model->setMacroName (0, "Old");
    p.set ("macro1", 1.0f);
    ASSERT_NEAR (p.value ("cutoff"), 0.7f, 1e-5);

    // The "macro" property counts from 0 while the name properties count from 1, so "name2"
    // belongs to the macro that the "reso" link uses.
    auto set = setOf ({ mapOf (1, "reso", 0.0, 0.2), mapOf (2, "nosuch", 0.0, 1.0) });
    set.getChildWithName ("MACROS").setProperty ("name2", "New", nullptr);
    ASSERT_TRUE (p.model->applyMacroSet (set));

    // The old macro's effect has to be undone while its link still exists. If the links were
    // dropped first, "cutoff" would stay at 0.7 with nothing left to bring it back to 0.2.
    EXPECT_NEAR (p.value ("cutoff"), 0.2f, 1e-5);
    EXPECT_EQ (p.value ("macro1"), 0.0f);
    EXPECT_EQ (p.model->macroName (0), "macro 1");
    EXPECT_EQ (p.model->macroName (1), "New");
    const auto links = p.model->copyMacroLinks();
    ASSERT_EQ (links.size(), 1u); // the unknown parameter is dropped
    EXPECT_EQ (links[0].param, "reso");

    // a tree that is not a macro set changes nothing
    EXPECT_FALSE (p.model->applyMacroSet (juce::ValueTree ("PRESET")));
    EXPECT_EQ (p.model->copyMacroLinks().size(), 1u);
}

TEST (MacroSets, SetsAndStatesHoldSixtyFourLinksAtMost)
{
    juce::ValueTree set ("MACROSET");
    juce::ValueTree macros ("MACROS");
    // The parameters differ because this policy allows one macro per parameter. The 66 links are
    // spread over three macros, 22 to a macro, so the limit counts the whole list. The first 64
    // stay, "p0" to "p63".
    for (int i = 0; i < 66; ++i)
        macros.appendChild (mapOf (i % 3, "p" + juce::String (i), 0.0, 0.1), nullptr);
    set.appendChild (macros, nullptr);

    TestProcessor p;
    ASSERT_TRUE (p.model->applyMacroSet (set));
    EXPECT_EQ (p.model->copyMacroLinks().size(), 64u);
    EXPECT_EQ (p.model->copyMacroLinks().back().param, "p63");

    TestProcessor q;
    // readMacros looks for the MACROS child, so the same tree can stand in for a state.
    q.model->readMacros (set);
    EXPECT_EQ (q.model->copyMacroLinks().size(), 64u);
}

TEST (MacroSets, BuiltInMoves)
{
    TestProcessor p;
    ASSERT_EQ (p.model->moveCount(), 2);
    EXPECT_EQ (p.model->moveName (1), "Swell");
    // Index 2 is one past the end: the name is empty, the set built from it has no children, and
    // applyMove refuses it.
    EXPECT_EQ (p.model->moveName (2), "");

    const auto swell = p.model->buildMoveSet (1);
    const auto macros = swell.getChildWithName ("MACROS");
    int lanes = 0;
    for (const auto& child : macros)
        if (child.hasType ("LANE"))
        {
            ++lanes;
            juce::StringArray steps;
            // The move table gives eight steps for this lane. The built lane is filled up with "0"
            // to 16 steps, while its length stays 8, so the added steps lie beyond the part in
            // use.
            steps.addTokens (child["steps"].toString(), ",", "");
            ASSERT_EQ (steps.size(), 16);
            for (int s = 8; s < 16; ++s)
                EXPECT_EQ (steps[s], "0");
            EXPECT_EQ ((int) child["length"], 8);
        }
    EXPECT_EQ (lanes, 3);
    EXPECT_EQ (macros["name1"].toString(), "SWELL");
    EXPECT_EQ ((double) swell["value3"], 1.0);

    const auto none = p.model->buildMoveSet (2);
    EXPECT_TRUE (none.hasType ("MACROSET"));
    EXPECT_EQ (none.getNumChildren(), 0);
    EXPECT_FALSE (p.model->applyMove (2));

    // applied: links run from each parameter's value by the amount, or to the absolute value
    p.set ("cutoff", 0.8f);
    p.set ("room", 0.9f);
    // The links come in the order of the macros and, within a macro, of its table entry. "cutoff"
    // goes from 0.8 by -0.3 to 0.5, and "mode" goes to the absolute 1.0. The policy lists "mode"
    // among its unlinkable ids, yet a move may still link it.
    ASSERT_TRUE (p.model->applyMove (0));
    const auto links = p.model->copyMacroLinks();
    ASSERT_EQ (links.size(), 4u);
    EXPECT_NEAR (links[0].from, 0.8f, 1e-6);
    EXPECT_NEAR (links[0].to, 0.5f, 1e-6);
    EXPECT_NEAR (links[2].to, 1.0f, 1e-6); // 0.9 + 0.35 stops at the edge
    EXPECT_EQ (links[3].param, "mode");
    EXPECT_NEAR (links[3].to, 1.0f, 1e-6);
    EXPECT_EQ (p.model->macroName (0), "OPEN");
    // The first macro of this move starts at 1, so "cutoff" sits at the end of its link straight
    // away.
    EXPECT_EQ (p.value ("macro1"), 1.0f);
    EXPECT_NEAR (p.value ("cutoff"), 0.5f, 1e-5);
    EXPECT_TRUE (p.model->lanes()[0].glide.load());
}

TEST (MacroSets, StateElementWritesAndReadsBack)
{
    TestProcessor p;
    for (auto id : { "cutoff", "reso", "drive" })
        ASSERT_TRUE (p.model->toggleMacroLink (1, id));

    juce::ValueTree state ("STATE");
    state.appendChild (juce::ValueTree ("MACROS"), nullptr); // an old element is replaced
    p.model->writeMacros (state);
    ASSERT_EQ (state.getNumChildren(), 1);
    const auto macros = state.getChild (0);
    // Names that were never changed are not written, so a state without them reads back as the
    // defaults.
    EXPECT_FALSE (macros.hasProperty ("name1"));
    EXPECT_FALSE (macros.hasProperty ("name2"));
    EXPECT_FALSE (macros.hasProperty ("name3"));
    // Three links and then three lanes: the MAP children come first, and the lanes are written
    // even though none was edited.
    ASSERT_EQ (macros.getNumChildren(), 6);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (macros.getChild (i).hasType ("MAP"));
    for (int i = 3; i < 6; ++i)
        EXPECT_TRUE (macros.getChild (i).hasType ("LANE"));

    p.model->setMacroName (2, "Grit");
    // The state already has a MACROS element from the first write. If this one were added beside
    // it, the reader could find the old one without the name.
    p.model->writeMacros (state);
    TestProcessor q;
    q.set ("cutoff", 0.9f); // a state keeps its links as stored, whatever the values now
    q.model->readMacros (throughXml (state));
    const auto a = p.model->copyMacroLinks();
    const auto b = q.model->copyMacroLinks();
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        // Start and end are compared exactly, because readMacros must not shift the links as
        // applyMacroSet does. Shifted to q's "cutoff" of 0.9, the first link would differ.
        EXPECT_EQ (a[i].macro, b[i].macro);
        EXPECT_EQ (a[i].param, b[i].param);
        EXPECT_EQ (a[i].from, b[i].from);
        EXPECT_EQ (a[i].to, b[i].to);
    }
    EXPECT_EQ (q.model->macroName (2), "Grit");

    // no MACROS: no links, no names, default lanes
    q.model->readMacros (juce::ValueTree ("STATE"));
    EXPECT_TRUE (q.model->copyMacroLinks().empty());
    EXPECT_EQ (q.model->macroName (2), "macro 3");
}

TEST (MacroSetFiles, SaveListAndLoad)
{
    TestProcessor p;
    p.set ("cutoff", 0.2f);
    ASSERT_TRUE (p.model->toggleMacroLink (0, "cutoff")); // 0.2 -> 0.7
    p.model->setMacroName (0, "Open");
    p.model->lanes()[0].setValue (1, 0, 0.25f);
    p.model->publishLanes();
    // Half way along the link, "cutoff" itself now stands at 0.45. The file must still carry the
    // link's own distance of 0.5 and the macro's 0.5.
    p.set ("macro1", 0.5f);

    const auto folder = emptyMacroFolder (p);
    // The slash makes a subfolder, which does not exist yet and is created by the save. The lists
    // give names relative to the macro folder, without the extension, in the form loadMacroFile
    // takes.
    ASSERT_TRUE (p.model->saveMacroFile ("Drums/My Set"));
    EXPECT_EQ (folder, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("ModTest Macros"));
    const auto file = folder.getChildFile ("Drums/My Set.tsmacros");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (p.model->listMacroFiles(), juce::StringArray ("Drums/My Set"));
    EXPECT_EQ (p.model->listMacroFolders(), juce::StringArray ("Drums"));

    // JUCE's default text format: declaration, CR LF lines; the steps with three decimals
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "MACROSET");
    EXPECT_NEAR (xml->getDoubleAttribute ("value1"), 0.5, 1e-6);
    auto* macros = xml->getChildByName ("MACROS");
    ASSERT_NE (macros, nullptr);
    EXPECT_EQ (macros->getStringAttribute ("name1"), "Open");
    // The second entry is the step set to 0.25 above; its neighbours still have the default 1.
    EXPECT_TRUE (macros->getChildByName ("LANE")->getStringAttribute ("steps").startsWith ("1.000,0.250,1.000,"));

    // on another sound the set keeps only the distance
    TestProcessor q;
    // From 0.1 the link runs to 0.6, and the saved macro value of 0.5 puts "cutoff" in the middle:
    // 0.1 + 0.5 * 0.5 = 0.35.
    q.set ("cutoff", 0.1f);
    ASSERT_TRUE (q.model->loadMacroFile ("Drums/My Set"));
    const auto links = q.model->copyMacroLinks();
    ASSERT_EQ (links.size(), 1u);
    EXPECT_NEAR (links[0].from, 0.1f, 1e-6);
    EXPECT_NEAR (links[0].to, 0.6f, 1e-6);
    EXPECT_EQ (q.model->macroName (0), "Open");
    EXPECT_NEAR (q.value ("macro1"), 0.5f, 1e-6);
    EXPECT_NEAR (q.value ("cutoff"), 0.35f, 1e-5);
    EXPECT_EQ (q.model->lanes()[0].value (1, 0), 0.25f);
}

TEST (MacroSetFiles, WhatDoesNotLoadChangesNothing)
{
    TestProcessor p;
    const auto folder = emptyMacroFolder (p);
    ASSERT_TRUE (folder.createDirectory().wasOk());
    // A good set except for its lower-case root tag, which is accepted: the root's name is matched
    // without regard to case.
    folder.getChildFile ("lower.tsmacros")
        .replaceWithText ("<macroset value1=\"0.25\"><MACROS name1=\"Low\"><MAP macro=\"0\" param=\"reso\" from=\"0\" to=\"0.1\"/></MACROS></macroset>");
    folder.getChildFile ("junk.tsmacros").replaceWithText ("not xml at all");
    folder.getChildFile ("other.tsmacros").replaceWithText ("<PRESET/>");

    // A link made beforehand would be lost if a failed load had cleared the macros before finding
    // out that the file is no use.
    ASSERT_TRUE (p.model->toggleMacroLink (2, "drive"));
    // In turn: no such file, a file that is not XML, XML with another root, and an empty name.
    for (auto name : { "missing", "junk", "other", "" })
    {
        EXPECT_FALSE (p.model->loadMacroFile (name)) << name;
        EXPECT_TRUE (p.model->hasLink (2, "drive")) << name;
    }

    EXPECT_TRUE (p.model->loadMacroFile ("lower"));
    EXPECT_EQ (p.model->macroName (0), "Low");
    EXPECT_TRUE (p.model->hasLink (0, "reso"));
    EXPECT_NEAR (p.value ("macro1"), 0.25f, 1e-6);
}

TEST (MacroSetFiles, NamesNeverReachOutsideTheMacroFolder)
{
    TestProcessor p;
    const auto folder = emptyMacroFolder (p);
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto documents = folder.getParentDirectory();

    // a valid set lying just outside the folder
    const juce::String outsideSet = "<MACROSET><MACROS name1=\"Outside\"/></MACROSET>";
    // The content is valid, so a refusal below can come only from the name. Had the file been
    // read, macro 1 would be called "Outside".
    documents.getChildFile ("outside.tsmacros").replaceWithText (outsideSet);
    const auto absolute = documents.getChildFile ("outside").getFullPathName();
    // The three ways out are a leading "..", a climb that starts inside a subfolder, and a full
    // path.
    for (const auto& name : { juce::String ("../outside"), juce::String ("Sub/../../outside"), absolute })
    {
        EXPECT_FALSE (p.model->loadMacroFile (name)) << name;
        EXPECT_EQ (p.model->macroName (0), "macro 1") << name;
    }

    // names that clean to nothing are not saved; climbing pieces are dropped, not followed
    for (auto name : { "///", "../..", " . / .. " })
        EXPECT_FALSE (p.model->saveMacroFile (name)) << name;
    // Only "escaped" remains of this name. Followed literally, it would end in the parent of the
    // documents folder, so that place is checked below as well as the documents folder.
    EXPECT_TRUE (p.model->saveMacroFile ("../../escaped"));
    EXPECT_TRUE (folder.getChildFile ("escaped.tsmacros").existsAsFile());
    EXPECT_FALSE (documents.getChildFile ("escaped.tsmacros").exists());
    EXPECT_FALSE (documents.getParentDirectory().getChildFile ("escaped.tsmacros").exists());
    // A full path is accepted as a name for saving, but it leads to a file below the macro folder.
    // The file it spells out keeps its content, and the list has two entries: "escaped" and this
    // one.
    EXPECT_TRUE (p.model->saveMacroFile (absolute));
    EXPECT_EQ (documents.getChildFile ("outside.tsmacros").loadFileAsString(), outsideSet);
    EXPECT_EQ (p.model->listMacroFiles().size(), 2);
}
} // namespace qv
