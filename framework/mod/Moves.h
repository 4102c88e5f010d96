#pragma once

// Built-in moves: ready-made macro sets a product keeps as a table. The table is the product's
// (built once, read-only afterwards); these types and buildMoveSet are shared. No shared state.

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <vector>

namespace qv::mod
{
/** One parameter a built-in macro turns: by a signed normalised distance, or to an absolute
    value when `set` is on. */
struct FxTarget
{
    juce::String param;
    float amount = 0.0f;
    bool set = false;
};

/** One macro of a move: its name once applied, what it turns, its start value and its lane. */
struct FxMacro
{
    juce::String name;
    std::vector<FxTarget> targets;
    float value = 0.0f;
    bool on = false;
    int rate = 2;
    int length = 16;
    bool glide = false;
    juce::String steps; // the steps text form; may have fewer than 16 entries
};

struct FxMove
{
    juce::String category;
    juce::String name;
    juce::String description;
    std::array<FxMacro, 3> macros;
};

/** The MACROSET tree of move `index` (an empty MACROSET when out of range): per macro its name,
    one MAP per target (from 0, to = amount, set only when on), a LANE with the steps padded
    with "0" to 16 entries, and its start value. */
juce::ValueTree buildMoveSet (const std::vector<FxMove>& moves, int index);
} // namespace qv::mod
