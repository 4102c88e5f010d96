// The built Tembrix.vst3 in our headless host: a kit of sound files with step rows, saved by one
// hosted instance and restored into a fresh one, comes back whole, its files loaded again by the
// loader and playing.

#include "sampler/dsp/KitText.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/tests/HostedSupport.h"
#include "sampler/tests/TembrixTestSupport.h"
#include "testing/TestSupport.h"
#include "tools/vst3host/Plugin.h"
#include "testing/Bundle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

namespace qv::sampler
{
namespace
{
using namespace testfiles;
using hosted::hostedState;
using hosted::soundsWithin;

std::unique_ptr<host::Plugin> loadHosted()
{
    return qtest::loadBundle ("Tembrix", 48000.0, 256);
}

/** The processor's own tree inside the hosted state (JUCE's VST3 host keeps it as base64). */
std::unique_ptr<juce::XmlElement> componentTree (const juce::MemoryBlock& hosted)
{
    const auto outer = juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize());
    if (outer == nullptr || outer->getChildByName ("IComponent") == nullptr)
        return nullptr;
    juce::MemoryBlock component;
    component.fromBase64Encoding (outer->getChildByName ("IComponent")->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}



juce::String childText (const juce::XmlElement& root, const char* name)
{
    const auto* child = root.getChildByName (name);
    return child != nullptr ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : juce::String();
}

/** The state a fresh hosted instance saves once it has restored made and key has sounded; null
    when it never sounded. */
std::unique_ptr<juce::XmlElement> savedByAFreshInstance (const juce::MemoryBlock& made, int key)
{
    auto fresh = loadHosted();
    if (fresh == nullptr)
        return nullptr;
    const auto state = hostedState (made);
    fresh->processor().setStateInformation (state.getData(), (int) state.getSize());
    const bool sounded = soundsWithin (*fresh, key, 30000);
    juce::MemoryBlock again;
    fresh->processor().getStateInformation (again);
    const auto tree = componentTree (again);
    const auto* kit = tree != nullptr ? tree->getChildByName ("KIT") : nullptr;
    std::cout << "[ figure ] state made: " << made.getSize() << " bytes; a fresh instance saves " << again.getSize()
              << " bytes holding the kit \"" << (tree != nullptr ? tree->getStringAttribute ("kitName") : juce::String()) << "\" of "
              << (kit != nullptr ? kit->getNumChildElements() : 0) << " sounds\n";
    return sounded ? componentTree (again) : nullptr;
}

/** A WAV file named by raw bytes, as a file system keeps a name, and its path as JUCE reads it
    back from the system (the form a drop hands the sampler). */
juce::String writeNamed (const Folder& folder, const char* rawName)
{
    const auto made = folder.file ("made.wav");
    if (! write (made, sine (440.0, 48000.0, 0.2, 1), 48000.0))
        return {};
    const std::string path = folder.dir.getFullPathName().toStdString() + "/" + rawName;
    if (::rename (made.getFullPathName().toRawUTF8(), path.c_str()) != 0)
        return {};
    return juce::String::fromUTF8 (path.c_str());
}
} // namespace

// Sounds with every kind of name a disk may hold, dropped one to a key: whatever the sampler
// keeps, the state it writes is read back the same by a fresh hosted instance. A name whose
// bytes are no UTF-8 (an encoded surrogate, a stray byte, an overlong form) is refused at the
// drop, since no state could carry it.
TEST (TembrixStateThroughHost, OddFileNamesRoundTripThroughAFreshHostedInstance)
{
    struct Name
    {
        const char* raw;
        bool kept;
    };
    const Name names[] = {
        { "plain.wav", true },
        { "Grand Piano \xc3\xa9t\xc3\xa9 & <pp> \"soft\" 'rel'.wav", true },
        { "\xe6\xbc\xa2\xe5\xad\x97 \xf0\x9f\x8e\xb9 kick.wav", true },   // CJK and a character beyond the BMP
        { "tab\tand%20escape\\back.wav", true },
        { "e\xcc\x81 combining.wav", true },
        { "surrogate \xed\xa0\x80.wav", false },          // an encoded UTF-16 surrogate
        { "stray \xff.wav", false },
        { "overlong \xc0\xaf.wav", false },
        { "lone \x80.wav", false },
    };
    Folder folder;
    juce::MemoryBlock made;
    {
        TembrixProcessor p;
        p.editing().setZones ({});
        int key = 40;
        for (const auto& n : names)
        {
            const auto path = writeNamed (folder, n.raw);
            ASSERT_TRUE (path.isNotEmpty()) << n.raw;
            EXPECT_EQ (p.drops().addDroppedFiles ({ path }, key++), n.kept) << n.raw;
        }
        int kept = 0;
        for (const auto& n : names)
            kept += n.kept ? 1 : 0;
        ASSERT_EQ ((int) p.editing().zones().size(), kept);
        p.editing().setKitName ("odd names");
        p.getStateInformation (made);
    }

    const auto againTree = savedByAFreshInstance (made, 40);
    const auto madeTree = juce::AudioProcessor::getXmlFromBinary (made.getData(), (int) made.getSize());
    ASSERT_NE (againTree, nullptr) << "the fresh instance took the kit and loaded its files";
    ASSERT_NE (madeTree, nullptr);
    EXPECT_EQ (againTree->getStringAttribute ("kitName"), "odd names");
    EXPECT_EQ (childText (*againTree, "KIT"), childText (*madeTree, "KIT"));
}

// A state an older build wrote with such a name in it still brings the rest of its kit back.
TEST (TembrixStateThroughHost, AnOlderStateHoldingASurrogateNameKeepsTheRestOfItsKit)
{
    Folder folder;
    const auto good = writeNamed (folder, "good.wav");
    const auto odd = writeNamed (folder, "odd \xed\xa0\x80.wav");
    juce::MemoryBlock made;
    {
        TembrixProcessor p;
        Zone a, b;
        a.path = good;
        b.path = odd;
        a.keyLow = a.keyHigh = a.root = 60;
        b.keyLow = b.keyHigh = b.root = 62;
        p.editing().setZones ({ a, b }); // as the drop of an older build kept them
        p.editing().setKitName ("older");
        p.getStateInformation (made);
    }
    const auto tree = savedByAFreshInstance (made, 60);
    ASSERT_NE (tree, nullptr) << "the good sound plays";
    EXPECT_EQ (tree->getStringAttribute ("kitName"), "older");
    const auto* kit = tree->getChildByName ("KIT");
    ASSERT_NE (kit, nullptr);
    ASSERT_EQ (kit->getNumChildElements(), 2);
    EXPECT_EQ (kit->getChildElement (0)->getStringAttribute ("path"), good);
    EXPECT_TRUE (kit->getChildElement (1)->getStringAttribute ("path").endsWith (juce::String::fromUTF8 ("odd \xef\xbf\xbd.wav")));
}

TEST (TembrixStateThroughHost, AKitWithStepsSurvivesAFreshHostedInstance)
{
    Folder folder;
    const auto file = folder.file ("Bell.wav");
    ASSERT_TRUE (write (file, sine (440.0, 48000.0, 1.0, 2), 48000.0));

    // The state a user would have made: a sound from a file, tuned and cut, and a step row on it.
    juce::MemoryBlock made;
    {
        TembrixProcessor p;
        Zone z;
        z.path = file.getFullPathName();
        z.keyLow = z.keyHigh = z.root = 62;
        z.tune = 1.5f;
        z.cuts = { 0.5f };
        z.setOwn (OwnSetting::cutoff, 2000.0f);
        Zone missing;
        missing.path = folder.file ("gone.wav").getFullPathName();
        missing.keyLow = missing.keyHigh = missing.root = 64;
        p.editing().setZones ({ z, missing });
        p.steps().rowSound[0] = p.editing().zones()[0].id;
        p.syncStepRows();
        p.editing().setKitName ("bells");
        p.getStateInformation (made);
    }

    auto first = loadHosted();
    ASSERT_NE (first, nullptr);
    first->processor().setStateInformation (hostedState (made).getData(), (int) hostedState (made).getSize());
    ASSERT_TRUE (soundsWithin (*first, 62, 30000)) << "the loader brings the file";
    juce::MemoryBlock saved;
    first->processor().getStateInformation (saved);
    const auto savedTree = componentTree (saved);
    ASSERT_NE (savedTree, nullptr);
    EXPECT_EQ (savedTree->getStringAttribute ("kitName"), "bells");
    EXPECT_EQ (savedTree->getIntAttribute ("paramLayout"), 2);
    const auto* kit = savedTree->getChildByName ("KIT");
    ASSERT_NE (kit, nullptr);
    ASSERT_EQ (kit->getNumChildElements(), 2) << "the missing sound keeps its place";
    EXPECT_EQ (kit->getChildElement (1)->getStringAttribute ("path"), folder.file ("gone.wav").getFullPathName());
    first.reset();

    auto second = loadHosted();
    ASSERT_NE (second, nullptr);
    second->processor().setStateInformation (saved.getData(), (int) saved.getSize());
    ASSERT_TRUE (soundsWithin (*second, 62, 30000));
    juce::MemoryBlock again;
    second->processor().getStateInformation (again);
    const auto againTree = componentTree (again);
    ASSERT_NE (againTree, nullptr);
    EXPECT_EQ (childText (*againTree, "KIT"), childText (*savedTree, "KIT"));
    EXPECT_EQ (childText (*againTree, "STEPS"), childText (*savedTree, "STEPS"));
    EXPECT_TRUE (childText (*againTree, "STEPS").contains ("key=\"62\"")) << "the row plays its sound's key";
    EXPECT_EQ (childText (*againTree, "KITBASE"), childText (*savedTree, "KITBASE"));
    EXPECT_EQ (second->realtimeCounts().allocations, 0u);
}
} // namespace qv::sampler
