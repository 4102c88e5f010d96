// The sampler's block modulation: the model as the sampler configures it, and what runs once per
// block or 64-sample pass before the voices render: the macro lanes over their links, the three
// LFOs, and their routes split into whole-parameter offsets and per-voice routes.

#include "sampler/processor/ModulationService.h"

#include "sampler/processor/TembrixMoves.h"

#include <algorithm>
#include <cmath>

namespace qv::sampler
{
// policy() is static, so it can be called here before any member exists. The parameter pointers
// are looked up by name once, here, which leaves the audio thread with plain atomic loads.
ModulationService::ModulationService (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree,
                                      const shell::ThreadIds* threads)
    : modModel (processor, tree, policy(), threads), ids (threads)
{
    // The column order is a contract with readLfoSettings, which reads these by number: 0 is the
    // shape, 6 the fade. Move a column here and its index there has to move too.
    static constexpr const char* lfoIds[BlockLfos::count][7] = {
        { "lfo1shape", "lfo1sync", "lfo1div", "lfo1hz", "lfo1phase", "lfo1retrig", "lfo1fade" },
        { "lfo2shape", "lfo2sync", "lfo2div", "lfo2hz", "lfo2phase", "lfo2retrig", "lfo2fade" },
        { "lfo3shape", "lfo3sync", "lfo3div", "lfo3hz", "lfo3phase", "lfo3retrig", "lfo3fade" },
    };
    // An id the tree doesn't have gives a null pointer, which is kept and later read as 0.
    for (int i = 0; i < BlockLfos::count; ++i)
        for (int f = 0; f < 7; ++f)
            lfoParams[(size_t) i][(size_t) f] = tree.getRawParameterValue (lfoIds[i][f]);
}

mod::Policy ModulationService::policy()
{
    mod::Policy p;
    p.macrosOnId = "macroson";
    p.unlinkablePrefixes = { "macro", "lfo" };
    p.unlinkableIds = { "bypass", "volume", "mode" };
    p.oneMacroPerParameter = true;
    // The same capacity bounds the offsets in run, where lanes and routes share one list.
    p.laneOffsetLimit = ModOffsets::capacity;
    p.macroFolder = [] { return mod::MacroFiles::documentsFolder ("Tembrix Macros"); };
    p.macroExtension = ".tbmacros";
    p.moves = &fxMoves();
    // Sources 0 to 2 are the LFOs, 3 the mod wheel and 4 the pressure. run fills and clamps to the
    // same five, so a new source needs changes in both places.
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

// Goes before run in a block, because run walks the route table taken here. The lane copy serves
// only the test for a running lane.
bool ModulationService::copyForBlock() noexcept
{
    QV_ASSERT_AUDIO_THREAD (ids);
    modModel.copyLanes (lanes, lanesMark);
    modModel.copyRoutes (routes, routesMark);
    const bool anyLane = std::any_of (lanes.begin(), lanes.end(), [] (const mod::LaneData& l) { return l.on; });
    return anyLane || routes.count > 0;
}

void ModulationService::readLfoSettings() noexcept
{
    for (int i = 0; i < BlockLfos::count; ++i)
    {
        // This local hides the member of the same name, which holds the thread ids.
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
}

// The order matters: the lanes start the offsets afresh, the sources then get their values, and
// the routes come last because they read those values and add to the same offsets.
void ModulationService::run (double beat, bool playing, int n, double tempo, double sampleRate, EngineParams& engineParams) noexcept
{
    QV_ASSERT_AUDIO_THREAD (ids);
    // A NaN or infinite position would otherwise spread into the lanes and LFO phases.
    if (! std::isfinite (beat))
        beat = 0.0;
    // Empties the offsets, then adds what each running lane makes of its macro's links.
    modModel.runLanes (beat, modOffsets);

    readLfoSettings();
    lfos.run (lfoSettings, beat, playing, n, tempo, sampleRate, engineParams);
    for (int i = 0; i < BlockLfos::count; ++i)
        publishLfoValue (i, engineParams.lfo[(size_t) i].value);
    for (int i = 3; i < 5; ++i)
    {
        // With no retrigger and no fade, the wheel and pressure go to the voices only when a route
        // names one sound.
        auto& source = engineParams.lfo[(size_t) i];
        source.retrigger = false;
        source.fadeInMs = 0.0f;
        source.value = i == 3 ? modWheel() : pressure();
    }

    // A route to one sound, or one the voices must run with their own phase (a retriggered or
    // fading LFO), goes to the voices; the rest move their parameter for the whole block.
    engineParams.routeCount = 0;
    // The lanes have already taken their share of the offsets, so routes get the room that is
    // left.
    for (int i = 0; i < routes.count; ++i)
    {
        const auto& r = routes.slots[(size_t) i];
        const int source = juce::jlimit (0, 4, r.source);
        const auto& lfo = engineParams.lfo[(size_t) source];
        // With zone 0 and code 0, an LFO fading in over 250 ms goes to the voices, while one with
        // 0.5 ms moves the whole parameter. With code -1 and zone 0 the fade makes no difference:
        // the block's value is used.
        const bool perVoice = r.zone != 0 || (r.code >= 0 && (lfo.retrigger || lfo.fadeInMs >= 1.0f));
        if (perVoice)
        {
            // A route for one sound that has no voice code, or finds the table full, is dropped
            // here. Letting it fall through to the offsets would move the parameter for every
            // sound.
            if (r.code >= 0 && engineParams.routeCount < (int) engineParams.routes.size())
                engineParams.routes[(size_t) engineParams.routeCount++] = { source, r.code, r.zone, r.depth };
        }
        else if (r.parameter != nullptr && modOffsets.size() < ModOffsets::capacity)
            modOffsets.add (r.parameter, lfo.value * r.depth);
    }
}

float ModulationService::lfoValue (int lfo) const noexcept
{
    return lfoValues[(size_t) juce::jlimit (0, BlockLfos::count - 1, lfo)].load (std::memory_order_relaxed);
}

// Clamps as lfoValue does, so a given index writes and reads the same slot.
void ModulationService::publishLfoValue (int lfo, float value) noexcept
{
    lfoValues[(size_t) juce::jlimit (0, BlockLfos::count - 1, lfo)].store (value, std::memory_order_relaxed);
}
} // namespace qv::sampler
