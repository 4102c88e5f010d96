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
} // namespace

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
