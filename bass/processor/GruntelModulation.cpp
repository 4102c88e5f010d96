/*
 * Turns the published LFO routes and the macro lanes into two kinds of change: offsets on whole
 * parameters and values for single voices. A tick first settles the lanes' offsets, then runs the
 * LFO clocks, sorts the routes into the two kinds and moves the clocks on. Between ticks
 * voiceControl works from what the last tick left: the list of voice routes, the targets' base
 * values and the clock positions. Routes therefore have to be copied before the tick that is to
 * play them, and restartVoice has to run before a new note's first voiceControl.
 */
#include "bass/processor/GruntelModulation.h"

#include "bass/processor/GruntelParameters.h"
#include "bass/processor/MacroSets.h"
#include "framework/fx/LfoWave.h"

#include <cmath>

namespace qv::bass
{
namespace
{
// Cycle lengths in beats of the 17 divisions, "8 bars" to "1/32".
constexpr double divisionBeats[17] = { 32.0, 16.0, 8.0, 4.0, 2.0, 3.0, 4.0 / 3.0, 1.0, 1.5, 2.0 / 3.0, 0.5, 0.75,
                                       1.0 / 3.0, 0.25, 0.375, 1.0 / 6.0, 0.125 };

// The targets whose routes act per voice, in the order their codes give.
constexpr const char* voiceTargetIds[21] = { "cutoff",   "emphasis", "contour", "tune",      "o1detune", "o2detune", "o3detune",
                                             "o1level",  "o2level",  "o3level", "noise",     "sub",      "drive",    "fm",
                                             "dxtune",   "dxcoarse", "dxminit", "dx2coarse", "dx2init",  "dxwave",   "dxthru" };
// Runs parallel to voiceTargetIds, index for index, because a route's code picks from both: code 3
// is the parameter "tune" and Setting::tune. An entry moved in one table alone would make a voice
// modulate around another parameter's value.
constexpr Setting voiceTargetSettings[21] = {
    Setting::cutoff,  Setting::emphasis, Setting::contour, Setting::tune,      Setting::o1detune, Setting::o2detune,
    Setting::o3detune, Setting::o1level, Setting::o2level, Setting::o3level,   Setting::noise,    Setting::sub,
    Setting::drive,   Setting::fm,       Setting::dxtune,  Setting::dxcoarse,  Setting::dxminit,  Setting::dx2coarse,
    Setting::dx2init, Setting::dxwave,   Setting::dxthru
};
constexpr int tuneTarget = 3, lastAnalogueTarget = 13;

float nextRandom (std::uint32_t& state) noexcept
{
    // Unsigned arithmetic wraps, so the state may overflow freely. Its top 24 bits, 0 to 16777215,
    // fit a float exactly and scale to -1 up to just under 1.
    state = state * 1664525u + 1013904223u;
    return (float) (state >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

// Floor keeps the result from 0 to below 1 for negative positions too: -0.25 gives 0.75.
double fraction (double x) noexcept { return x - std::floor (x); }
} // namespace

Modulation::Modulation (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree,
                        const SettingsReader& reader, const shell::ThreadIds* threads)
    : modModel (processor, tree, policy(), threads), settings (reader)
{
    // Looked up once here, so that the audio thread handles pointers and no strings. An id the
    // tree does not hold leaves a null, which the users of this table test for.
    for (int t = 0; t < voiceTargetCount; ++t)
        voiceTargetParam[(size_t) t] = tree.getParameter (voiceTargetIds[t]);
    volumeParam = tree.getParameter ("volume");
}

// Static because the constructor calls it to build modModel, the first member, before the other
// members exist.
mod::Policy Modulation::policy()
{
    mod::Policy p;
    p.macrosOnId = "macroson";
    p.macroOnIds = { "macro1on", "macro2on", "macro3on" };
    p.unlinkablePrefixes = { "macro", "lfo" };
    p.laneOffsetLimit = ModOffsets::capacity;
    p.macroFolder = [] { return macrosFolder(); };
    p.macroExtension = ".vdmacros";
    p.moves = &factoryMacroSets();
    p.routeSources = 3;
    p.isRouteTarget = mod::floatParameterTargets ({ "bypass" }, { "macro", "lfo", "ly" });
    p.defaultRouteDepth = [] (const juce::String& id) { return defaultRouteDepth (id); };
    std::vector<std::pair<juce::String, int>> codes;
    // A target's code is its index in voiceTargetIds; runLfos reads it back from the route and
    // indexes the voice tables with it.
    for (int t = 0; t < 21; ++t)
        codes.emplace_back (voiceTargetIds[t], t);
    p.routeTargetCode = mod::targetCodes (std::move (codes));
    p.routeSeparator = ':';
    p.capRoutesOnRead = true;
    return p;
}

// Depths count in the parameter's 0 to 1 travel. For "tune", which spans -100 to 100, a depth of
// 0.2 swings up to 40 either way; 0.5 on another target swings half its travel.
float Modulation::defaultRouteDepth (const juce::String& id)
{
    static const juce::StringArray pitched { "tune", "o1detune", "o2detune", "o3detune", "dxtune", "dxcoarse", "dx2coarse" };
    return pitched.contains (id) ? 0.2f : 0.5f;
}

//==============================================================================
bool Modulation::needsShortPeriods() const noexcept
{
    if (audioRoutes.count > 0)
        return true;
    for (int k = 0; k < 3; ++k)
        if (modModel.laneStep (k) >= 0)
            return true;
    return false;
}

void Modulation::tick (int numSamples, const Transport& transport, bool fmMode, LfoSettings (&lfos)[3], bool publish) noexcept
{
    // The floor of 1000 keeps the divisions by the rate finite even if prepare was given zero.
    const double base = std::max (rate, 1000.0);
    const double tempo = transport.tempo;
    // While the host plays, the offset into the block is turned into beats: 240 samples at 48 kHz
    // and 120 bpm add 0.01. While it stands still, the unit's own beat counter takes over.
    const double beats = transport.playing ? transport.ppq + transport.offset * tempo / (base * 60.0) : beatPosition;

    // Empties the offsets, then scales each running lane's macro links step by step. Taking the
    // lanes' copy costs more than the rest of a step: while no lane runs it is taken at a block's
    // first step only, as soon as a lane switched on between blocks can play anyway.
    if (publish || lanesRan)
    {
        modModel.runLanes (beats, modOffsets);
        lanesRan = false;
        // Read again after the lanes have run: one lane still going keeps the next step calling
        // runLanes, and when none is, the calls drop back to one per block.
        for (int k = 0; k < 3; ++k)
            lanesRan = lanesRan || modModel.laneStep (k) >= 0;
    }
    else
        modOffsets.clear();
    settings.readLfos (lfos);
    // Has to follow the lanes, because it adds to the offsets they have just started afresh;
    // before them, its share would be wiped.
    runLfos (beats, transport.playing, tempo, numSamples, fmMode, lfos, publish);
    beatPosition += numSamples * tempo / (base * 60.0);
}

//==============================================================================
void Modulation::runLfos (double beats, bool playing, double tempo, int numSamples, bool fmMode,
                          const LfoSettings (&lfos)[3], bool publish) noexcept
{
    const double base = std::max (rate, 1000.0);
    // Restarts the fade-in of the whole-parameter routes. The voices count their own time since
    // the note.
    if (noteRetrigger)
        samplesSinceNote = 0.0;

    for (int k = 0; k < 3; ++k)
    {
        auto& c = lfoClocks[(size_t) k];
        const auto& l = lfos[k];
        c.shape = juce::jlimit (0, 6, l.shape);
        const double cycle = divisionBeats[juce::jlimit (0, 16, l.division)];
        const bool sync = l.sync;
        // Cycles per sample. The 1/8 division is 0.5 beats, so at 120 bpm and 48 kHz a synced LFO
        // runs at 4 Hz, one cycle in 12000 samples.
        c.rate = (sync ? tempo / 60.0 / cycle : (double) l.hz) / base;
        c.fadeSamples = l.fadeMs / 1000.0 * base;
        c.retrigger = l.retrigger;
        const double phase = l.phase;
        // Taken from the song position instead of being counted, so a loop or jump in the host
        // lands on the right phase: beat 4 with a cycle of 0.5 beats gives 8. With the host
        // stopped the clock just counts on.
        if (sync && playing)
            c.freeClock = std::isfinite (beats) ? beats / cycle : 0.0;

        const double previous = c.position;
        c.position = phase + c.freeClock;
        // A new cycle shifts the random values along. Comparing with != also catches a position
        // that jumped backwards; the first tick has no earlier pair and draws both.
        if (! c.started || std::floor (c.position) != std::floor (previous))
        {
            c.held = c.started ? c.next : nextRandom (lfoRandom);
            c.next = nextRandom (lfoRandom);
            c.started = true;
        }
        if (publish)
            lfoValues[(size_t) k].store (fx::lfoWave (c.shape, c.position, c.held, c.next));

        if (noteRetrigger)
        {
            c.retrigClock = phase;
            c.retrigHeld = nextRandom (lfoRandom);
            c.retrigNext = nextRandom (lfoRandom);
        }
    }
    // Cleared only after the loop, so that all three LFOs see the same note start.
    noteRetrigger = false;

    // The analogue voices take their targets per voice; the FM engine renders its voices as one,
    // so there every route acts on the parameter as a whole.
    voiceRouteCount = 0;
    volumeRouted = false;
    for (int i = 0; i < audioRoutes.count; ++i)
    {
        const auto& r = audioRoutes.slots[(size_t) i];
        if (r.parameter == nullptr || r.source < 0 || r.source > 2)
            continue;
        const int t = r.code;
        // FM mode, a code outside 0 to 13 or a full table does not drop the route: it goes on to
        // the whole-parameter path below.
        if (! fmMode && t >= 0 && (t == tuneTarget || t <= lastAnalogueTarget) && voiceRouteCount < (int) voiceRoutes.size())
        {
            voiceRoutes[(size_t) voiceRouteCount++] = { r.source, t, r.depth };
            continue;
        }
        const auto& c = lfoClocks[(size_t) r.source];
        float v = c.retrigger ? fx::lfoWave (c.shape, c.retrigClock, c.retrigHeld, c.retrigNext)
                              : fx::lfoWave (c.shape, c.position, c.held, c.next);
        // Fades below one sample are skipped, which also avoids dividing by zero. A 500 ms fade at
        // 48 kHz is 24000 samples, so 6000 samples after the note the LFO has a quarter of its
        // depth.
        if (c.fadeSamples >= 1.0)
            v *= (float) std::min (1.0, samplesSinceNote / c.fadeSamples);
        // A refused offset ends the loop, so routes later in the table, per-voice ones too, do
        // nothing in this step.
        if (! modOffsets.add (r.parameter, v * r.depth))
            break;
        volumeRouted = volumeRouted || r.parameter == volumeParam;
    }

    // The voices modulate around the targets' values as the block reads them (macros and the
    // whole-parameter routes included).
    for (int i = 0; i < voiceRouteCount; ++i)
    {
        // Done after the route loop, since the value read here must already hold each offset added
        // there. Only routed targets are refreshed, and voiceControl uses the base of no other.
        const int t = voiceRoutes[(size_t) i].target;
        if (auto* param = voiceTargetParam[(size_t) t])
            voiceTargetBase[(size_t) t]
                = juce::jlimit (0.0f, 1.0f, param->convertTo0to1 (settings.value (voiceTargetSettings[t], modOffsets)));
    }

    for (auto& c : lfoClocks)
    {
        // Moved on last, so the values worked out above belong to the step's first sample.
        c.freeClock += numSamples * c.rate;
        // Dropping the whole cycles keeps a long-running clock precise and leaves its phase as it
        // was.
        if (c.freeClock > 1.0e6)
            c.freeClock = fraction (c.freeClock);
        const double before = c.retrigClock;
        c.retrigClock += numSamples * c.rate;
        if (std::floor (c.retrigClock) != std::floor (before))
        {
            c.retrigClock = fraction (c.retrigClock);
            // The old target becomes the new start, so the random shapes carry on from the value
            // they were heading for.
            c.retrigHeld = c.retrigNext;
            c.retrigNext = nextRandom (lfoRandom);
        }
    }
    samplesSinceNote += numSamples;
}

//==============================================================================
void Modulation::restartVoice (int voice, const LfoSettings (&lfos)[3]) noexcept
{
    auto& s = voiceLfos[(size_t) voice];
    ++noteOnCounter;
    // The multiplier is odd, so each count gives another seed until the 32-bit counter wraps, and
    // notes get random sequences of their own.
    s.generator = 777u + noteOnCounter * 2654435761u;
    for (int k = 0; k < 3; ++k)
    {
        s.phase[k] = lfos[k].phase;
        s.held[k] = nextRandom (s.generator);
        s.next[k] = nextRandom (s.generator);
    }
    s.sinceNote = 0.0;
}

const VoiceParams& Modulation::voiceControl (int voice, int sampleOffset, const VoiceParams& vp) noexcept
{
    auto& s = voiceLfos[(size_t) voice];
    constexpr int step = 8; // samples between control updates
    // Time is counted in calls, not taken from sampleOffset: an extra call for a voice would run
    // its retriggered LFOs and its fade ahead.
    s.sinceNote += step;
    for (int k = 0; k < 3; ++k)
        if (lfoClocks[(size_t) k].retrigger)
        {
            s.phase[k] += step * lfoClocks[(size_t) k].rate;
            if (s.phase[k] >= 1.0)
            {
                s.phase[k] = fraction (s.phase[k]);
                s.held[k] = s.next[k];
                s.next[k] = nextRandom (s.generator);
            }
        }

    std::array<float, voiceTargetCount> sum {};
    std::array<bool, voiceTargetCount> routed {};
    for (int i = 0; i < voiceRouteCount; ++i)
    {
        const auto& r = voiceRoutes[(size_t) i];
        const auto& c = lfoClocks[(size_t) r.lfo];
        float v;
        if (c.retrigger)
            v = fx::lfoWave (c.shape, s.phase[r.lfo], s.held[r.lfo], s.next[r.lfo]);
        else
        {
            // A free LFO is read between ticks from its position at the period's start. If the
            // cycle turns over meanwhile, as from 4.999 to 5.004, the tick has not shifted the
            // random values yet, so next stands in for held.
            const double x = sampleOffset * c.rate + c.position;
            v = fx::lfoWave (c.shape, x, std::floor (x) == std::floor (c.position) ? c.held : c.next, c.next);
        }
        if (c.fadeSamples >= 1.0)
            v *= (float) std::min (1.0, s.sinceNote / c.fadeSamples);
        sum[(size_t) r.target] += v * r.depth;
        routed[(size_t) r.target] = true;
    }

    auto& out = perVoice[(size_t) voice];
    out = vp;
    auto value = [&] (int t, float plainNow)
    {
        auto* param = voiceTargetParam[(size_t) t];
        if (! routed[(size_t) t] || param == nullptr)
            return plainNow;
        // Routes to one target are summed first and limited once, so opposite ones can cancel: 0.9
        // + 0.4 - 0.2 is held at 1, whereas limiting after each would give 0.8.
        return param->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, voiceTargetBase[(size_t) t] + sum[(size_t) t]));
    };
    // The floor of 1 keeps the logarithm finite and not negative.
    if (routed[0])
        out.log2Cutoff = std::log2 (std::max (1.0f, value (0, 0.0f)));
    out.emphasis = value (1, vp.emphasis);
    out.contour = value (2, vp.contour);
    // Hundredths of the parameter's value: 40 becomes 0.4.
    if (routed[(size_t) tuneTarget])
        out.tune = value (tuneTarget, 0.0f) * 0.01f;
    for (int o = 0; o < 3; ++o)
    {
        // Tight holds the detunes still, as it does without routes.
        if (routed[(size_t) (4 + o)] && ! (vp.tight && (o < 2 || vp.osc3Kbd)))
            out.detune[o] = value (4 + o, 0.0f);
        // A route leaves the level of an oscillator that is switched off as it came in.
        if (routed[(size_t) (7 + o)] && vp.on[o])
            out.level[o] = value (7 + o, 0.0f);
    }
    out.noise = value (10, vp.noise);
    out.sub = value (11, vp.sub);
    if (routed[12])
        out.setDrive (value (12, 0.0f));
    // A route moves an amount that is there but cannot bring in one that stands at zero.
    if (routed[13] && vp.fmAmount > 0.0f)
        out.fmAmount = value (13, 0.0f);
    return out;
}
} // namespace qv::bass
