// A replaced parameter tree leaves every parameter at exactly its entry's normalised value, with
// the host told, whatever the host gave it before: the value-tree state alone keeps a switch's
// raw value when it already reads as the entry's.

#include "framework/params/RestoredValues.h"
#include "TestProcessor.h"

#include <gtest/gtest.h>

#include <map>

namespace qv
{
namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout layout()
{
    params::Layout l;
    params::addBool (l, "on", "On", false);
    params::addBool (l, "lit", "Lit", true);
    params::addChoice (l, "mode", "Mode", { "a", "b", "c" }, 0);
    params::addInt (l, "steps", "Steps", 1, 8, 4);
    params::addFloat (l, "level", "Level", { 0.0f, 10.0f, 0.5f }, 5.0f, {});
    return params::groupParameters (std::move (l), {});
}

juce::ValueTree treeOf (std::initializer_list<std::pair<const char*, float>> values)
{
    juce::ValueTree tree ("PARAMS");
    for (const auto& [id, value] : values)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", value, nullptr);
        tree.appendChild (child, nullptr);
    }
    return tree;
}

struct Heard : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { last[index] = value; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::map<int, float> last;
};

struct Case
{
    const char* id;
    float hostValue;    // normalised, as a host may send it: between steps too (a switch keeps it)
    float restored;     // plain, as the tree holds it
    float expected;     // normalised
};

class ReplacedTree : public ::testing::TestWithParam<Case>
{
};
} // namespace

TEST_P (ReplacedTree, LeavesTheEntrysExactValueAndTellsTheHost)
{
    const auto& c = GetParam();
    TestProcessor p (layout());
    params::RestoredValues restored (p.tree);
    Heard host;
    p.addListener (&host);
    auto* param = p.tree.getParameter (c.id);
    param->setValueNotifyingHost (c.hostValue);
    const float before = param->getValue();
    host.last.clear();

    p.tree.replaceState (treeOf ({ { c.id, c.restored } }));
    EXPECT_FLOAT_EQ (param->getValue(), c.expected);
    EXPECT_FLOAT_EQ (p.tree.getRawParameterValue (c.id)->load(), c.restored);
    if (before != c.expected)
    {
        ASSERT_EQ (host.last.count (param->getParameterIndex()), 1u) << "the host is told";
        EXPECT_FLOAT_EQ (host.last[param->getParameterIndex()], c.expected);
    }
    p.removeListener (&host);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, ReplacedTree,
    ::testing::Values (Case { "on", 0.65f, 1.0f, 1.0f },     // "on" at 0.65, restored on
                       Case { "on", 0.3f, 0.0f, 0.0f },      // "off" at 0.3, restored off
                       Case { "on", 0.3f, 1.0f, 1.0f },      // off, restored on
                       Case { "mode", 0.55f, 1.0f, 0.5f },   // "b" between steps, restored "b"
                       Case { "steps", 0.1f, 8.0f, 1.0f },
                       Case { "level", 0.52f, 5.0f, 0.5f },  // the same step, restored
                       Case { "level", 0.9f, 2.5f, 0.25f }));

// What the value-tree state does with a tree, this does too: an entry without a value is the
// default, the last of two entries of one id wins, and an id nobody knows changes nothing.
TEST (ReplacedTree, ReadsTheTreeAsTheValueTreeStateDoes)
{
    TestProcessor p (layout());
    params::RestoredValues restored (p.tree);
    auto* lit = p.tree.getParameter ("lit");
    auto* level = p.tree.getParameter ("level");
    lit->setValueNotifyingHost (0.8f); // reads as its default, "on"
    level->setValueNotifyingHost (0.9f);

    auto tree = treeOf ({ { "level", 1.0f }, { "level", 7.5f }, { "nobody", 3.0f } });
    juce::ValueTree noValue ("PARAM");
    noValue.setProperty ("id", "lit", nullptr);
    tree.appendChild (noValue, nullptr);
    p.tree.replaceState (tree);

    EXPECT_FLOAT_EQ (lit->getValue(), 1.0f) << "no value: the default";
    EXPECT_FLOAT_EQ (level->getValue(), 0.75f) << "the last entry of an id";
    EXPECT_FLOAT_EQ (p.tree.getRawParameterValue ("level")->load(), 7.5f);
    EXPECT_FLOAT_EQ (p.tree.getRawParameterValue ("lit")->load(), 1.0f);
}
} // namespace qv
