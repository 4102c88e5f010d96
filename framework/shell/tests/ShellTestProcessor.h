#pragma once

// A small product on the shell for its tests: a skewed float, a choice and a kept switch, three
// programs, a shared extra (an atomic) and an owned one (plain members of the message thread, as
// a panel keeps them), so that every path of the shell's contract shows.

#include "framework/params/Parameters.h"
#include "framework/params/ValueTexts.h"
#include "framework/shell/Processor.h"
#include "testing/TestProcessor.h"

namespace qv::shelltest
{
inline juce::AudioProcessorValueTreeState::ParameterLayout layout()
{
    params::Layout l;
    // Skewed, so that a value may move by a float step through normalise and restore.
    params::addFloat (l, "gain", "Gain", params::rangeWithCentre (0.1f, 10.0f, 1.0f), 1.0f, {});
    params::addChoice (l, "mode", "Mode", { "soft", "hard", "limit" }, 1);
    params::addBool (l, "keep", "Keep", false);
    params::addFloat (l, "tone", "Tone", { -12.0f, 12.0f, 0.1f }, 0.0f, {});
    return params::groupParameters (std::move (l), { { "main", "Main", { "tone", "gain" } } });
}

inline const std::vector<shell::Program>& programs()
{
    static const std::vector<shell::Program> table {
        { "Plain", { { "gain", 1.0f }, { "mode", 1.0f } } },
        { "Loud", { { "gain", 6.0f }, { "tone", 3.0f }, { "keep", 1.0f } } },
        { "Soft", { { "mode", 0.0f } } },
    };
    return table;
}

struct Processor : qtest::Silent<shell::Processor>
{
    Processor() : Silent (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo()), layout(),
                                    { &programs(), { "keep" } })
    {
        history().attach (this, {});
        shellReady();
    }
    ~Processor() override { shellClosing(); }

    const juce::String getName() const override { return "shelltest"; }
    void processAudio (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    float plain (const char* id) { return parameters().getRawParameterValue (id)->load(); }

    // Shared: atomic. Owned: plain members of the message thread.
    std::atomic<int> colour { 3 };
    juce::String note { "none" };
    int ownedRestores = 0;
    std::atomic<int> ownedStepsOffMessageThread { 0 };

    void saveShared (juce::ValueTree& state) override
    {
        state.setProperty ("colour", colour.load(), nullptr);
        state.setProperty ("program", currentProgram.load(), nullptr);
    }
    void saveOwned (juce::ValueTree& state) override
    {
        countIfOffMessageThread();
        state.setProperty ("note", note, nullptr);
        juce::ValueTree extra ("Extra");
        extra.setProperty ("length", note.length(), nullptr);
        state.appendChild (extra, nullptr);
    }
    void restoreShared (const juce::ValueTree& t) override
    {
        colour = juce::jlimit (0, 9, (int) t.getProperty ("colour", 3));
        currentProgram = juce::jlimit (0, 2, (int) t.getProperty ("program", 0));
    }
    void restoreOwned (const juce::ValueTree& t) override
    {
        countIfOffMessageThread();
        note = t.getProperty ("note", "none").toString().substring (0, 16);
        ++ownedRestores;
    }

    void countIfOffMessageThread()
    {
        if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++ownedStepsOffMessageThread;
    }
};
} // namespace qv::shelltest
