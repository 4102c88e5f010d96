// What the shell promises, held by every product that stands on it: the host's controls agree
// with the plug-in at creation, a restored state saves the same bytes after a second round
// whatever came in, a host re-selecting the restored program keeps the user's changes, and state
// calls from another thread leave the message thread's part to the message thread.

#include "clipper/processor/RazzekProcessor.h"
#include "ducker/processor/NebbitProcessor.h"
#include "kick/processor/ThumporaProcessor.h"
#include "meters/processor/LumetraProcessor.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
struct Product
{
    const char* name;
    std::function<std::unique_ptr<qv::shell::Processor>()> make;
};

const std::vector<Product>& products()
{
    static const std::vector<Product> list {
        { "Razzek", [] { return std::make_unique<qv::clipper::RazzekProcessor>(); } },
        { "Thumpora", [] { return std::make_unique<qv::kick::ThumporaProcessor>(); } },
        { "Lumetra", [] { return std::make_unique<qv::meters::LumetraProcessor>(); } },
        { "Nebbit", [] { return std::make_unique<qv::ducker::NebbitProcessor>(); } },
    };
    return list;
}

juce::MemoryBlock save (juce::AudioProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

void restore (juce::AudioProcessor& p, const juce::MemoryBlock& m) { p.setStateInformation (m.getData(), (int) m.getSize()); }

juce::MemoryBlock wrap (const juce::XmlElement& xml)
{
    juce::MemoryBlock m;
    juce::AudioProcessor::copyXmlToBinary (xml, m);
    return m;
}

void randomise (juce::AudioProcessor& p, juce::Random& random)
{
    for (auto* param : p.getParameters())
        if (param != p.getBypassParameter())
            param->setValueNotifyingHost (random.nextFloat());
}
} // namespace

// JUCE's VST3 wrapper shows each control at its parameter's default until the host reads the
// plug-in's values, which not every host does: what a product is made with is its defaults.
TEST (ShellProducts, AtCreationEveryParameterHoldsItsDefault)
{
    for (const auto& product : products())
    {
        SCOPED_TRACE (product.name);
        auto p = product.make();
        for (auto* param : p->getParameters())
            EXPECT_NEAR (param->getValue(), param->getDefaultValue(), 1.0e-6f) << param->getName (64);
    }
}

TEST (ShellProducts, RestoreSaveRestoreSaveGivesTheSameBytesForAnyInput)
{
    for (const auto& product : products())
    {
        SCOPED_TRACE (product.name);
        juce::Random random (5);
        auto source = product.make();
        randomise (*source, random);
        const auto good = save (*source);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (good.getData(), (int) good.getSize());
        ASSERT_NE (xml, nullptr);

        std::vector<std::pair<juce::String, juce::MemoryBlock>> inputs { { "a saved state", good } };
        for (auto* replacement : { "nan", "-inf", "1e30", "-1e30", "text", "" })
        {
            // Every attribute that is a number, anywhere in the tree, replaced.
            auto copy = std::make_unique<juce::XmlElement> (*xml);
            std::function<void (juce::XmlElement&)> poison = [&] (juce::XmlElement& e)
            {
                for (int i = 0; i < e.getNumAttributes(); ++i)
                    if (e.getAttributeValue (i).containsOnly ("0123456789.-+eE") && e.getAttributeValue (i).isNotEmpty())
                        e.setAttribute (e.getAttributeName (i), replacement);
                for (auto* child : e.getChildIterator())
                    poison (*child);
            };
            poison (*copy);
            inputs.push_back ({ juce::String ("numbers set to \"") + replacement + "\"", wrap (*copy) });
        }
        {
            // Entries shuffled, dropped and duplicated, with strangers among them.
            auto copy = std::make_unique<juce::XmlElement> (*xml);
            auto* extra = copy->createNewChildElement ("PARAM");
            extra->setAttribute ("id", "nosuch");
            extra->setAttribute ("value", "1");
            if (auto* first = copy->getFirstChildElement())
            {
                auto* twin = new juce::XmlElement (*first);
                twin->setAttribute ("value", "0.001");
                copy->prependChildElement (twin);
            }
            copy->setAttribute ("zzz", "unknown");
            inputs.push_back ({ "shuffled entries", wrap (*copy) });
        }
        {
            auto copy = std::make_unique<juce::XmlElement> (xml->getTagName());
            inputs.push_back ({ "the root alone", wrap (*copy) });
        }

        for (const auto& [what, input] : inputs)
        {
            SCOPED_TRACE (what);
            auto b = product.make();
            restore (*b, input);
            const auto first = save (*b);
            auto c = product.make();
            restore (*c, first);
            const auto second = save (*c);
            EXPECT_EQ (first, second) << first.toString() << "\n" << second.toString();
            for (auto* param : c->getParameters())
                EXPECT_TRUE (param->getValue() >= 0.0f && param->getValue() <= 1.0f) << param->getName (64);
        }
    }
}

TEST (ShellProducts, AHostSelectingTheSavedProgramAfterARestoreKeepsTheTweaks)
{
    for (const auto& product : products())
    {
        SCOPED_TRACE (product.name);
        auto a = product.make();
        if (a->getNumPrograms() < 2)
            continue; // nothing to select
        a->setCurrentProgram (2);
        // Tweaks: every parameter the program set, moved a little.
        for (auto* param : a->getParameters())
            if (param != a->getBypassParameter())
                param->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, param->getValue() + 0.13f));
        const auto saved = save (*a);

        auto restoredOnly = product.make();
        restore (*restoredOnly, saved);
        auto b = product.make();
        restore (*b, saved);
        b->setCurrentProgram (a->getCurrentProgram());
        EXPECT_EQ (b->getCurrentProgram(), 2);
        EXPECT_EQ (save (*b), save (*restoredOnly));
        int moved = 0;
        for (int i = 0; i < b->getParameters().size(); ++i)
        {
            EXPECT_EQ (b->getParameters()[i]->getValue(), restoredOnly->getParameters()[i]->getValue())
                << b->getParameters()[i]->getName (64);
            moved += std::abs (restoredOnly->getParameters()[i]->getValue() - a->getParameters()[i]->getDefaultValue()) > 1.0e-3f;
        }
        EXPECT_GT (moved, 2) << "the tweaks reached the restored instance";
    }
}

TEST (ShellProducts, StateCallsFromAnotherThreadRestoreTheWholeState)
{
    for (const auto& product : products())
    {
        SCOPED_TRACE (product.name);
        juce::Random random (9);
        auto a = product.make();
        randomise (*a, random);
        a->uiScale() = 1.5f;
        a->darkMode() = false;
        const auto saved = save (*a);

        auto b = product.make();
        juce::MemoryBlock resaved;
        std::thread host ([&]
        {
            restore (*b, saved);
            resaved = save (*b);
        });
        host.join();
        EXPECT_EQ (resaved, saved);
        // Once the message thread has taken its part, its own save is the same.
        ASSERT_TRUE (qv::qtest::pumpUntil ([&] { return save (*b) == saved; }, 10000));
    }
}
