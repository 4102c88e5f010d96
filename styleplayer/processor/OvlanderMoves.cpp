/*
 * Builds the fixed table of twelve production effects, each made of three macros. Small helpers
 * fill a macro's fields by position: laned for one that a step lane drives, still for one the user
 * turns, and move joins three of them under a category, a name and a description. moveTable runs
 * them once, on first use, and then hands out the same read-only vector. Targets name parameters
 * by plain text, so their ids must match those created in the parameter layout.
 */
#include "styleplayer/processor/OvlanderMoves.h"

namespace qv::styleplayer
{
namespace
{
// Sixteen steps, each 1/15 above the last, so the ends are exactly 0 and 1. At one beat per step
// the ramp takes 16 beats, four bars of 4/4.
const char* const rampUp = "0,0.067,0.133,0.2,0.267,0.333,0.4,0.467,0.533,0.6,0.667,0.733,0.8,0.867,0.933,1";
const char* const rampDown = "1,0.933,0.867,0.8,0.733,0.667,0.6,0.533,0.467,0.4,0.333,0.267,0.2,0.133,0.067,0";
// Twelve resting steps, then four active ones: at a quarter beat per step they cover beat four of
// a 4/4 bar.
const char* const lastBeat = "0,0,0,0,0,0,0,0,0,0,0,0,1,1,1,1";

// Rate indexes of a lane: the beats one step lasts.
constexpr int wholeBeat = 0, quarterBeat = 2, eighthBeat = 3;

/** A macro whose lane runs. */
mod::FxMacro laned (const char* name, std::vector<mod::FxTarget> targets, float value, int rate, int length,
                    bool glide, const char* steps)
{
    return { name, std::move (targets), value, true, rate, length, glide, steps };
}

/** A macro without a lane: the user turns it. */
mod::FxMacro still (const char* name, std::vector<mod::FxTarget> targets, float value)
{
    // The braces fill the fields by position, so the lane's settings are needed even with the lane
    // off: 16 quarter-beat steps and no step text.
    return { name, std::move (targets), value, false, quarterBeat, 16, false, {} };
}

mod::FxMove move (const char* category, const char* name, const char* description, mod::FxMacro a, mod::FxMacro b,
                  mod::FxMacro c)
{
    return { category, name, description, { std::move (a), std::move (b), std::move (c) } };
}
} // namespace

mod::FxMacro makeSpaceMove (float value)
{
    // A target marked true carries the value to set, not an amount to add: 0 on verbbypass
    // switches the bypass off, so the reverb can be heard.
    return still ("SPACE", { { "space", 0.35f }, { "size", 0.25f }, { "verbbypass", 0.0f, true } }, value);
}

mod::FxMacro makeDarkMove (float value) { return still ("DARK", { { "bright", -0.3f } }, value); }

std::vector<mod::FxTarget> stutterCutTargets()
{
    // Full amounts in opposite directions make the two filters cross: from their declared defaults
    // lowcut rises from 20 to 1000 Hz while highcut falls from 20000 to 80 Hz, leaving almost
    // nothing between them.
    return { { "highcut", -1.0f }, { "lowcut", 1.0f }, { "space", -1.0f }, { "echo", -1.0f } };
}

const std::vector<mod::FxMove>& moveTable()
{
    static const std::vector<mod::FxMove> table = []
    {
        const auto drive = [] (float amount) { return still ("DRIVE", { { "drive", amount } }, 0.0f); };
        const auto width = [] { return still ("WIDTH", { { "width", 0.35f } }, 0.0f); };
        const auto crush = [] (float amount) { return still ("CRUSH", { { "rate", amount } }, 0.0f); };
        const mod::FxTarget bright { "bright", -0.7f }, bite { "bite", 0.2f };

        std::vector<mod::FxMove> t;
        // The amount on bright is negative, so the opening sweep needs the falling ramp: the lane
        // starts at 1 with the full pull of -0.7 and ends at 0 with none. The closing sweep uses
        // the same targets with the rising ramp.
        t.push_back (move ("Filter FX", "Filter Sweep Up", "the filter opens up over four bars, in time",
                           laned ("OPEN", { bright, bite }, 1.0f, wholeBeat, 16, true, rampDown), drive (0.35f),
                           makeSpaceMove (0.0f)));
        t.push_back (move ("Filter FX", "Filter Sweep Down", "the filter closes down over four bars, in time",
                           laned ("CLOSE", { bright, bite }, 1.0f, wholeBeat, 16, true, rampUp), drive (0.35f),
                           makeSpaceMove (0.0f)));
        // One wobble is a 1 and a 0, two quarter-beat steps, which together last an eighth note.
        t.push_back (move ("Filter FX", "Wobble 1/8", "the filter wobbles every eighth, with a little bite",
                           laned ("WOBBLE", { { "bright", -0.6f }, { "bite", 0.3f } }, 1.0f, quarterBeat, 16, true,
                                  "1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0"),
                           drive (0.4f), makeSpaceMove (0.0f)));
        // modtype has four choices, so Phaser at index 2 is 2 / 3 = 0.6666667 as a normalised
        // value. Adding a choice there would make this number select another type.
        t.push_back (move ("Filter FX", "Phaser Swirl", "a phaser that speeds up and slows down each bar",
                           still ("PHASER", { { "modtype", 0.6666667f, true }, { "modbypass", 0.0f, true }, { "moddepth", 0.75f } }, 1.0f),
                           laned ("SPEED", { { "modrate", 0.35f } }, 1.0f, wholeBeat, 4, true, "0,1,0.5,1"),
                           makeSpaceMove (0.0f)));
        // A lane value of 1 means cut, so the first sixteenth of each pair sounds and the second
        // is silent.
        t.push_back (move ("Stutters", "Gate 1/16", "the sound cut on and off every sixteenth",
                           laned ("GATE", stutterCutTargets(), 1.0f, quarterBeat, 16, false, "0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1"),
                           makeDarkMove (0.0f), drive (0.4f)));
        // A bar inside a step divides it: 0|1 splits a sixteenth into two thirty-seconds, so the
        // last four steps give eight of them.
        t.push_back (move ("Stutters", "Stutter 1/32", "a fast stutter on the last beat of the bar",
                           laned ("STUTTER", stutterCutTargets(), 1.0f, quarterBeat, 16, false,
                                  "0,0,0,0,0,0,0,0,0,0,0,0,0|1,0|1,0|1,0|1"),
                           laned ("CRUSH", { { "rate", -0.5f } }, 0.6f, quarterBeat, 16, false, lastBeat),
                           makeDarkMove (0.0f)));
        // Three parts per one-beat step make eighth triplets. The last beat ends on 1|1 instead of
        // 1|0, which is the skip.
        t.push_back (move ("Stutters", "Triplet Chop", "the sound chopped in triplets, a skip at the end",
                           laned ("CHOP", stutterCutTargets(), 1.0f, wholeBeat, 4, false, "0|1|0,0|1|0,0|1|0,0|1|1"),
                           makeDarkMove (0.0f), crush (-0.45f)));
        // Eight steps of an eighth beat last exactly one beat, so the deepest cut returns on each
        // beat and has faded to 0 by the last step.
        t.push_back (move ("Stutters", "Pump 1/4", "ducks on every beat and swells back, like a sidechain",
                           laned ("PUMP", { { "lowcut", 0.85f }, { "highcut", -0.8f }, { "space", -0.6f } }, 1.0f, eighthBeat, 8,
                                  false, "1,0.8,0.6,0.45,0.3,0.15,0.05,0"),
                           makeDarkMove (0.0f), width()));
        t.push_back (move ("Transitions", "Riser", "builds over four bars: brighter, thinner, wetter",
                           laned ("RISE", { { "bright", 0.35f }, { "lowcut", 0.45f }, { "drive", 0.25f } }, 1.0f, wholeBeat, 16,
                                  true, rampUp),
                           laned ("WASH",
                                  { { "space", 0.45f }, { "size", 0.3f }, { "verbbypass", 0.0f, true }, { "echo", 0.35f },
                                    { "echobypass", 0.0f, true }, { "echofb", 0.2f } },
                                  1.0f, wholeBeat, 16, true, rampUp),
                           width()));
        t.push_back (move ("Transitions", "Drop Out", "the lows drop out on the last beat, the room swells",
                           laned ("DROP", { { "lowcut", 1.0f }, { "highcut", -0.45f } }, 1.0f, quarterBeat, 16, false, lastBeat),
                           laned ("TAIL", { { "space", 0.4f }, { "verbbypass", 0.0f, true } }, 1.0f, quarterBeat, 16, true, lastBeat),
                           makeDarkMove (0.0f)));
        // The lane repeats each bar: the 1 on step 16 is followed by 0.8, 0.6, 0.4 and so on at
        // the start of the next bar, which makes the fade cross the bar line.
        t.push_back (move ("Transitions", "Echo Throw", "the echo thrown on the last step, fading into the bar",
                           laned ("THROW", { { "echo", 0.6f }, { "echobypass", 0.0f, true }, { "echofb", 0.2f }, { "echomix", 0.3f } },
                                  1.0f, quarterBeat, 16, true, "0.8,0.6,0.4,0.25,0.1,0,0,0,0,0,0,0,0,0,0,1"),
                           still ("DUB", { { "echohigh", -0.35f }, { "echolow", 0.2f } }, 0.5f), makeSpaceMove (0.0f)));
        t.push_back (move ("Transitions", "Lo Fi Fade", "fades into an old sampler over four bars: dusty, dull",
                           laned ("FADE", { { "rate", -0.55f }, { "crackle", 0.45f }, { "bright", -0.3f }, { "highcut", -0.3f } },
                                  1.0f, wholeBeat, 16, true, rampUp),
                           still ("NARROW", { { "width", -0.5f } }, 0.0f), makeSpaceMove (0.0f)));
        return t;
    }();
    return table;
}
} // namespace qv::styleplayer
