#pragma once

// Grooves: a drum pattern described by lanes of drum kinds rather than by the rows of a kit. The
// tree form is the ".tbgroove" file; the factory grooves are one letter string per lane.
//
// Threading: message thread, except factoryGrooves (any thread; built once on first use).

#include "steps/Step.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace qv::steps
{
/** The drum kinds by index. */
inline const char* const laneTypeNames[8] { "kick", "snare", "closed hat", "open hat",
                                            "cymbal", "tom", "percussion", "other" };

struct LaneStep
{
    int step = 0; // 0..63
    int velocity = 0;
    bool flam = false;
    int rolls = 1;
    int chance = 100;
    int swing = 0;

    Step toStep() const noexcept { return { velocity, flam, rolls, chance, swing }; }
};

struct GrooveLane
{
    int type = 7;
    juce::String name, path;
    int key = -1;     // -1 = none, else 0..127
    float swing = 0;  // 0 = none, else 0.5..0.75
    std::vector<LaneStep> steps;
};

struct Groove
{
    juce::String name, genre;
    int bpm = 0;
    int length = 16;
    float swing = 0.5f;
    std::vector<GrooveLane> lanes;
    juce::File file, kitFile; // set by the groove-kit loader only; never in the tree
};

struct FactoryGroove
{
    struct Lane
    {
        int type;
        const char* letters;
    };
    const char* genre;
    const char* name;
    int bpm;
    float swing;
    std::vector<Lane> lanes;
};

juce::ValueTree grooveToTree (const Groove& groove);
/** The default groove for a tree that is not a "GROOVE". */
Groove grooveFromTree (const juce::ValueTree& tree);
/** Step texts separated by spaces; unusable texts and steps of velocity 0 are dropped. */
std::vector<LaneStep> parseStepList (const juce::String& text);

const std::vector<FactoryGroove>& factoryGrooves();
/** The default groove for an index outside the table. */
Groove factoryGroove (int index);
/** The step a factory letter stands for; velocity 0 for a rest. */
Step factoryLetter (juce::juce_wchar letter) noexcept;
} // namespace qv::steps
