// The sampler's block modulation: the modulation model as the sampler configures it, and what
// runs once per block or 64-sample pass before the voices render: the macro lanes over their
// links, the three LFOs, their routes split into whole-parameter offsets and per-voice routes,
// and the repeat retrigger.
//
// Threading: modulationPolicy is called by the constructor; runModulation runs on the audio
// thread and copies what the model publishes without waiting (framework/mod/Model.h).

#include "sampler/processor/TembrixProcessor.h"

#include "sampler/processor/TembrixMoves.h"

#include <cmath>

namespace qv::sampler
{
//==============================================================================
// The modulation model as the sampler configures it.

mod::Policy TembrixProcessor::modulationPolicy()
{
    mod::Policy p;
    p.macrosOnId = "macroson";
    p.unlinkablePrefixes = { "macro", "lfo" };
    p.unlinkableIds = { "bypass", "volume", "mode" };
    p.oneMacroPerParameter = true;
    p.laneOffsetLimit = ModOffsets::capacity;
    p.macroFolder = [] { return mod::MacroFiles::documentsFolder ("Tembrix Macros"); };
    p.macroExtension = ".tbmacros";
    p.moves = &fxMoves();
    p.routeSources = 5;
    p.isRouteTarget = mod::namedTargets (
        { "cutoff", "reso", "tune", "volume", "drive", "lofi", "rate", "fenv", "fdecay", "echo", "room",
          "echofb", "roomsize", "eqlow", "eqmid", "eqhigh", "attack", "decay", "sustain", "release", "glide",
          "highcut", "lowcut", "srate", "eqlowhz", "eqhighhz", "eqmidq", "chorus", "chorusrate", "trem", "tremhz",
          "sub", "subtune" },
        { "zpan", "zgain", "ztune", "zstart", "zechosend", "zroomsend", "ocutoff", "oreso", "oeqlow", "oeqmid",
          "oeqhigh", "ocompthresh", "otrattack", "otrsustain" });
    // The targets the voices can take per voice, by the engine's codes.
    p.routeTargetCode = mod::targetCodes ({ { "cutoff", 0 }, { "ocutoff", 0 }, { "reso", 1 }, { "oreso", 1 },
                                            { "tune", 2 }, { "ztune", 2 }, { "zpan", 3 }, { "volume", 4 },
                                            { "zgain", 4 }, { "lofi", 5 }, { "rate", 6 }, { "zstart", 7 },
                                            { "zechosend", 8 }, { "zroomsend", 9 }, { "oeqlow", 10 }, { "oeqmid", 11 },
                                            { "oeqhigh", 12 }, { "otrattack", 13 }, { "otrsustain", 14 },
                                            { "ocompthresh", 15 } });
    p.routeSeparator = '|';
    return p;
}

void TembrixProcessor::runModulation (double beat, bool playing, int n) noexcept
{
    if (! std::isfinite (beat))
        beat = 0.0;
    // Empties the offsets, then adds what each running lane makes of its macro's links.
    modModel.runLanes (beat, modOffsets);

    for (int i = 0; i < BlockLfos::count; ++i)
    {
        const auto& ids = lfoParams[(size_t) i];
        auto read = [&ids] (int f) { return ids[(size_t) f] != nullptr ? ids[(size_t) f]->load (std::memory_order_relaxed) : 0.0f; };
        auto& s = lfoSettings[(size_t) i];
        s.shape = (int) read (0);
        s.sync = read (1) > 0.5f;
        s.division = juce::jlimit (0, 16, (int) read (2));
        s.hz = read (3);
        s.phase = read (4);
        s.retrigger = read (5) > 0.5f;
        s.fadeInMs = read (6);
    }
    lfos.run (lfoSettings, beat, playing, n, hostTempo.load (std::memory_order_relaxed), sampleRate, engineParams);
    for (int i = 0; i < BlockLfos::count; ++i)
        lfoValues[(size_t) i].store (engineParams.lfo[(size_t) i].value, std::memory_order_relaxed);
    for (int i = 3; i < 5; ++i)
    {
        auto& source = engineParams.lfo[(size_t) i];
        source.retrigger = false;
        source.fadeInMs = 0.0f;
        source.value = (i == 3 ? modWheel : pressure).load (std::memory_order_relaxed);
    }

    // A route to one sound, or one the voices must run with their own phase (a retriggered or
    // fading LFO), goes to the voices; the rest move their parameter for the whole block.
    engineParams.routeCount = 0;
    for (int i = 0; i < routes.count; ++i)
    {
        const auto& r = routes.slots[(size_t) i];
        const int source = juce::jlimit (0, 4, r.source);
        const auto& lfo = engineParams.lfo[(size_t) source];
        const bool perVoice = r.zone != 0 || (r.code >= 0 && (lfo.retrigger || lfo.fadeInMs >= 1.0f));
        if (perVoice)
        {
            if (r.code >= 0 && engineParams.routeCount < (int) engineParams.routes.size())
                engineParams.routes[(size_t) engineParams.routeCount++] = { source, r.code, r.zone, r.depth };
        }
        else if (r.parameter != nullptr && modOffsets.size() < ModOffsets::capacity)
            modOffsets.add (r.parameter, lfo.value * r.depth);
    }

    // "repeat" rising through one half plays what is held again; it must fall back to a half or
    // below before it can fire once more.
    const float repeat = modulatedValue (RoadParams::repeat);
    if (repeat > 0.5f && lastRepeat <= 0.5f)
        engine.repeatHeld (engineParams);
    lastRepeat = repeat;
}
} // namespace qv::sampler
