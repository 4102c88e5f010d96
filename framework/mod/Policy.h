#pragma once

// What one product tells the modulation model about itself: which parameters may be linked or
// routed, its switches, its capacities, where its macro sets live and its built-in moves.
// A policy is plain data handed to mod::Model at construction and never changed afterwards; its
// functions are called on the message thread only, except onParameterChange (any thread that
// changes a parameter, the audio thread included: it must not allocate, lock or wait).

#include "framework/mod/Moves.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace qv::mod
{
using RouteTargetRule = std::function<bool (const juce::String& target, juce::AudioProcessorValueTreeState& tree)>;
using TargetCodeRule = std::function<int (const juce::String& name)>;

struct Policy
{
    // ---- macros and links
    /** The switch of all three macros (a bool parameter). The macros are params::macroId (0..2). */
    juce::String macrosOnId { "macroson" };
    /** Optional switch of each macro on its own (empty: the macro has none). */
    std::array<juce::String, 3> macroOnIds;
    /** Ids that begin with one of these, or equal one of those, are never linked by the user. */
    juce::StringArray unlinkablePrefixes { "macro" };
    juce::StringArray unlinkableIds;
    /** Linking a parameter to a macro moves it away from any other macro it followed. */
    bool oneMacroPerParameter = false;
    /** How many lane offsets a block may add (the product's offset table may hold more). */
    int laneOffsetLimit = 96;

    // ---- macro-set files and built-in moves
    std::function<juce::File()> macroFolder;
    juce::String macroExtension; // ".tbmacros", ".ovmacros", ".vdmacros"
    /** The product's move table (a static it owns); null for none. */
    const std::vector<FxMove>* moves = nullptr;

    // ---- LFO routes
    /** Number of modulation sources (route lfo 0 .. routeSources - 1); 0: no routes. */
    int routeSources = 0;
    RouteTargetRule isRouteTarget;
    /** The product's shorthand for a target it applies per voice, from the name before "@". */
    TargetCodeRule routeTargetCode;
    /** Depth used when addLfoRoute is asked for a depth below -1.5; empty: none. */
    std::function<float (const juce::String& target)> defaultRouteDepth;
    /** Between source, target and depth in the routes text. */
    juce::juce_wchar routeSeparator = '|';
    /** A loaded route list is cut at 32 routes (else only the published table is). */
    bool capRoutesOnRead = false;
    /** With 32 routes, addLfoRoute refuses even a new depth for a route that exists. */
    bool fullRouteListRefusesDepthChange = false;

    // ---- product reactions
    /** Called for a parameter change before the macro reactions, with the value the mirror held
        before; true means the product handled it and the macros do not react. */
    std::function<bool (int index, float value, float previous)> onParameterChange;
};

/** A target rule over name lists: a target without "@" must be one of `names`; with "@" the
    part before the first "@" must be one of `zoneNames` (the part after it names one sound). */
RouteTargetRule namedTargets (juce::StringArray names, juce::StringArray zoneNames = {});

/** A target rule over the product's parameters: a float parameter whose id is not one of
    `refusedIds` and does not begin with one of `refusedPrefixes`. */
RouteTargetRule floatParameterTargets (juce::StringArray refusedIds, juce::StringArray refusedPrefixes);

/** Target codes from a table of names and codes; -1 for any other name. */
TargetCodeRule targetCodes (std::vector<std::pair<juce::String, int>> table);
} // namespace qv::mod
