#pragma once

// What the chord player's road reads of its parameters, typed: the voices' StyleSettings, the
// effects' FxSettings and the output volume, filled once per block (and once per sub-block
// while a step lane runs) from the parameters' atomic values through pointers found at
// construction, with the block's lane offsets added. The audio thread never looks a parameter
// up by its id.

#include "framework/params/ParamIndex.h"
#include "styleplayer/dsp/OvlanderEngine.h"
#include "styleplayer/dsp/StyleEffects.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace qv::styleplayer
{
/** The values the road renders a (sub-)block with. */
struct RoadSettings
{
    FxSettings fx;
    float volume = 0.0f; // dB
};

class SettingsReader
{
public:
    /** Finds every parameter the road reads; call once the tree holds them all. */
    explicit SettingsReader (juce::AudioProcessorValueTreeState& tree);

    /** The voices' settings (all but the rate and the layers' fixed envelopes, left as they are). */
    void readStyle (StyleSettings& s, const ModOffsets& lanes) const noexcept;

    /** The effects and the volume; the echo follows tempoBpm, playing gates the crackle. */
    RoadSettings readRoad (const ModOffsets& lanes, double tempoBpm, bool playing) const noexcept;

    /** The switches the road looks at between blocks, without lane offsets. */
    bool bypass() const noexcept { return bypassValue->load (std::memory_order_relaxed) > 0.5f; }
    bool mpe() const noexcept { return mpeValue->load (std::memory_order_relaxed) > 0.5f; }

private:
    struct Tap
    {
        std::atomic<float>* raw = nullptr;
        const juce::RangedAudioParameter* parameter = nullptr;

        float read (const ModOffsets& lanes) const noexcept
        {
            const float v = raw->load (std::memory_order_relaxed);
            return lanes.empty() ? v : lanes.apply (parameter, v);
        }
    };
    static Tap tap (juce::AudioProcessorValueTreeState& tree, const char* id);

    enum Voice
    {
        style, front, filter, octave, frontlvl, frontlen, bright, bite, sweep, colour, width,
        attack, decay, sustain, release, velsens, vibrato, glide, scoop, mono, scoopshape, glideshape,
        layersbypass, voiceCount
    };
    std::array<Tap, voiceCount> voice {};
    std::array<Tap, numStyles> layerLevel {}, layerOctave {}, layerPan {}, layerTone {};
    std::array<Tap, fxParamCount> fx {};
    Tap volume;
    std::atomic<float>* bypassValue = nullptr;
    std::atomic<float>* mpeValue = nullptr;
};
} // namespace qv::styleplayer
