// The "repeat" control's retrigger, which the block modulation fires when the control rises
// through one half: what is held plays again from its start, as if struck anew.

#include "sampler/dsp/VoiceEngine.h"

#include <cmath>

namespace qv::sampler
{
void SamplerEngine::repeatHeld (const EngineParams& params) noexcept
{
    constexpr int maxKeys = 16;
    std::array<int, maxKeys> keys {};
    std::array<float, maxKeys> velocities {};
    int count = 0;
    for (auto& v : voices)
    {
        if (! v.active || v.fading() || v.releasing || ! (v.keyDown || v.toggle))
            continue;
        bool listed = false;
        for (int k = 0; k < count; ++k)
            listed = listed || keys[(size_t) k] == v.note;
        if (! listed && count < maxKeys)
        {
            keys[(size_t) count] = v.note;
            velocities[(size_t) count++] = v.velocity;
        }
        v.startFade (sampleRate);
    }
    for (int k = 0; k < count; ++k)
    {
        const float velocity = velocities[(size_t) k];
        // nearbyint rounds halves to even, as the velocity's 0..127 form is rounded everywhere.
        const int v127 = juce::jlimit (1, 127, (int) std::nearbyint (127.0f * velocity));
        startVoice (params, keys[(size_t) k], velocity, v127, params.mono, (float) keys[(size_t) k], false, 1.0f, 0.0f);
    }
}
} // namespace qv::sampler
