/*
 * Builds the table of ready-made macro sets and hands it out by reference. Each move carries three
 * macros, and each macro pushes parameters by the amounts in its targets, either along a lane of
 * steps in time or by the user's hand. The target names have to match the ids in buildList of
 * TembrixParameters.cpp; the compiler does not tie the two together.
 */
#include "sampler/processor/TembrixMoves.h"

namespace qv::sampler
{
namespace
{
// Rate indexes of a lane: the beats one step lasts (1, 1/2, 1/4).
constexpr int wholeBeat = 0, halfBeat = 1, quarterBeat = 2;

/** A macro whose lane runs. */
mod::FxMacro laned (const char* name, std::vector<mod::FxTarget> targets, float value, int rate, int length, bool glide,
                    const char* steps)
{
    return { name, std::move (targets), value, true, rate, length, glide, steps };
}

/** A macro without a lane: the user turns it. */
mod::FxMacro still (const char* name, std::vector<mod::FxTarget> targets)
{
    // The value starts at 0, so the targets stay where they are until the macro is turned.
    return { name, std::move (targets), 0.0f, false, quarterBeat, 16, false, {} };
}

mod::FxMove move (const char* category, const char* name, const char* description, mod::FxMacro a, mod::FxMacro b,
                  mod::FxMacro c)
{
    return { category, name, description, { std::move (a), std::move (b), std::move (c) } };
}
} // namespace

const std::vector<mod::FxMove>& fxMoves()
{
    static const std::vector<mod::FxMove> table = []
    {
        const auto dark = [] { return still ("DARK", { { "cutoff", -0.3f } }); };
        // Eight steps falling by about a seventh each; at half a beat per step they last four
        // beats. Against a target of -1 the first step takes the whole level away and the last
        // gives it back.
        const char* const swell = "1,0.86,0.71,0.57,0.43,0.29,0.14,0";
        std::vector<mod::FxMove> t;
        // Sixteen steps of one beat are four bars of four. The pull on the cutoff fades from -0.6
        // to nothing.
        t.push_back (move ("Filter", "Filter Sweep", "the filter opens over four bars, in time",
                           laned ("OPEN", { { "cutoff", -0.6f } }, 1.0f, wholeBeat, 16, true,
                                  "1,0.933,0.867,0.8,0.733,0.667,0.6,0.533,0.467,0.4,0.333,0.267,0.2,0.133,0.067,0"),
                           still ("RING", { { "reso", 0.4f } }), still ("SPACE", { { "room", 0.35f }, { "roomsize", 0.2f } })));
        t.push_back (move ("Stutters", "Gate 1/16", "the sound cut on and off every sixteenth",
                           laned ("GATE", { { "level", -1.0f } }, 1.0f, quarterBeat, 16, false, "0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1"),
                           dark(), still ("GRIT", { { "drive", 0.35f } })));
        // Twelve empty quarter-beat steps fill three beats, so steps 13 to 16 are the last beat.
        t.push_back (move ("Stutters", "Stutter Repeat", "the start played again and again on the last beat",
                           laned ("REPEAT", { { "repeat", 1.0f } }, 1.0f, quarterBeat, 16, false,
                                  "0,0,0,0,0,0,0,0,0,0,0,0,1|0,1|0,1|0,1|0"),
                           still ("GATE", { { "level", -0.6f } }), dark()));
        t.push_back (move ("Transitions", "Tape Stop", "slows down to a stop at the end of the bar",
                           laned ("STOP", { { "tune", -0.5f } }, 1.0f, quarterBeat, 16, true, "0,0,0,0,0,0,0,0,0,0,0,0,0.25,0.5,0.75,1"),
                           still ("DUST", { { "lofi", 0.4f } }), dark()));
        t.push_back (move ("Transitions", "Reverse Swell", "comes in from nothing over a bar, washed, like a reversed hit",
                           laned ("SWELL", { { "level", -1.0f } }, 1.0f, halfBeat, 8, true, swell),
                           laned ("WASH", { { "room", 0.5f }, { "roomsize", 0.3f } }, 1.0f, halfBeat, 8, true, swell),
                           laned ("OPEN", { { "cutoff", -0.45f } }, 1.0f, halfBeat, 8, true, swell)));
        return t;
    }();
    return table;
}
} // namespace qv::sampler
