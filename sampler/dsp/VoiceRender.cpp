// The engine's render loop: each block in chunks (of 256 samples while a sound compresses on its
// own), each chunk in 32-sample pieces while routes move the voices, each voice into where its
// sound goes; and the two ways a voice renders: resampled, read a block at a time at a steady
// pitch and frame by frame while it glides, or through a stretcher that restores its length
// (Voice mode) or fits it to the tempo. The voice's read and chain are inline (VoiceFrame.h).

#include "sampler/dsp/VoiceEngine.h"
#include "sampler/dsp/VoiceFrame.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace qv::sampler
{
void SamplerEngine::render (const EngineParams& params, float* left, float* right, int n, const Sends& sends,
                            const OutputBuses* buses, float* sub) noexcept
{
    setup.settingsMayHaveChanged (params);
    sampleCounter += n;
    tempoSeen = params.tempo;
    followSeen = params.follow;
    float* subOut = params.subOn ? sub : nullptr;
    // A sound's own compressor renders its voices into 256-sample buffers first.
    const int chunk = currentSnapshot != nullptr && currentSnapshot->anyOwnCompressor ? SoundCompressor::size : std::max (n, 1);
    for (int pos = 0; pos < n; pos += chunk)
    {
        const int c = std::min (chunk, n - pos);
        OutputBuses moved;
        if (buses != nullptr)
            for (size_t b = 0; b < moved.left.size(); ++b)
            {
                moved.left[b] = buses->left[b] != nullptr ? buses->left[b] + pos : nullptr;
                moved.right[b] = buses->right[b] != nullptr ? buses->right[b] + pos : nullptr;
            }
        renderChunk (params, left + pos, right + pos, c, sends.advanced (pos), buses != nullptr ? &moved : nullptr,
                     subOut != nullptr ? subOut + pos : nullptr);
    }

    const SamplerVoice* latest = nullptr;
    for (int i = 0; i < numVoices; ++i)
    {
        const auto& v = voices[(size_t) i];
        playheads[(size_t) i] = v.active ? v.playhead : -1.0f;
        playheads[(size_t) (64 + i)] = v.active ? (float) v.zoneId : -1.0f;
        if (v.active && v.zone != nullptr && (latest == nullptr || v.startOrder >= latest->startOrder))
            latest = &v;
    }
    bool sounding = false;
    for (const auto& a : auditions.voices())
        if (a.active && ! a.fading())
        {
            latest = &a;
            sounding = true;
        }
    auditionSounding.store (sounding, std::memory_order_relaxed);
    recentZoneId = latest != nullptr ? latest->zoneId : -1;
    recentPlayhead = latest != nullptr ? latest->playhead : -1.0f;
}

void SamplerEngine::renderChunk (const EngineParams& params, float* left, float* right, int n, const Sends& sends,
                                 const OutputBuses* buses, float* sub) noexcept
{
    compressors.beginChunk();

    // Routes are evaluated every 32 samples; without any a voice renders the chunk in one call.
    const bool routed = params.routeCount > 0;
    const int piece = routed ? routePiece : n;
    for (int pos = 0; pos < n; pos += piece)
    {
        const int len = std::min (piece, n - pos);
        for (auto& v : voices)
        {
            if (! v.active)
                continue;
            if (routed)
                modulation.applyRoutes (params, v, len);
            renderInto (params, v, left, right, pos, len, n, sends, buses, sub);
        }
    }
    for (auto& a : auditions.voices())
        if (a.active)
            renderInto (params, a, left, right, 0, n, n, {}, buses, sub);
    compressors.run (params, sampleRate, left, right, n, sends, buses);
}

void SamplerEngine::renderInto (const EngineParams& params, SamplerVoice& v, float* left, float* right, int offset, int n,
                                int chunk, const Sends& sends, const OutputBuses* buses, float* sub) noexcept
{
    const int out = v.zone->outputBus;
    const bool onBus = buses != nullptr && out >= 1 && out <= 15 && buses->left[(size_t) out] != nullptr
                       && buses->right[(size_t) out] != nullptr;
    if (auto* comp = compressors.serving (*v.zone, chunk, sends.echoLeft != nullptr || sends.roomLeft != nullptr))
    {
        renderVoice (params, v, comp->left + offset, comp->right + offset, n, {}, onBus || sub == nullptr ? nullptr : sub + offset);
        return;
    }
    if (onBus)
        renderVoice (params, v, buses->left[(size_t) out] + offset, buses->right[(size_t) out] + offset, n, {}, nullptr);
    else
        renderVoice (params, v, left + offset, right + offset, n, sends.advanced (offset), sub == nullptr ? nullptr : sub + offset);
}

void SamplerEngine::renderResampled (const EngineParams& params, SamplerVoice& v, int n) noexcept
{
    const bool gliding = v.mono && v.mode != PlayMode::beats && std::abs (v.targetPitch - v.pitch) > 1.0e-4f && params.glide >= 1.0f;
    if (! gliding)
        v.pitch = v.targetPitch;
    const float glideCoef = gliding ? (float) std::exp (-1.0 / (params.glide * 0.001 * sampleRate * 0.25)) : 0.0f;

    double increment = setup.incrementFor (params, v, false);
    v.chooseLevel (increment);
    if (! gliding)
    {
        // At a steady pitch the frames are read a block at a time, then shaped.
        float blockLeft[SamplerVoice::blockFrames], blockRight[SamplerVoice::blockFrames];
        for (int done = 0; done < n;)
        {
            bool more = true, ended = false;
            const int got = v.readBlock (increment, blockLeft, blockRight, std::min (SamplerVoice::blockFrames, n - done), more);
            if (v.call.extras)
            {
                for (int i = 0; i < got && ! ended; ++i)
                    ended = v.shapeFrameWith<true> (done + i, blockLeft[i], blockRight[i]);
            }
            else
                v.shapeBlock (done, blockLeft, blockRight, got, ended);
            if (ended || ! more)
            {
                v.active = false;
                stretchers.release (v);
                return;
            }
            done += got;
        }
        return;
    }
    // The loop is made twice, with and without the seldom-used stages, and picked once per call.
    auto run = [&] (auto withExtras) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            if (gliding)
            {
                v.pitch = v.targetPitch + (v.pitch - v.targetPitch) * glideCoef;
                if ((i & 7) == 7)
                {
                    increment = setup.incrementFor (params, v, false);
                    v.chooseLevel (increment);
                }
            }
            float l, r;
            const bool more = v.readFrame (increment, l, r);
            if (v.shapeFrameWith<decltype (withExtras)::value> (i, l, r) || ! more)
            {
                v.active = false;
                stretchers.release (v);
                return;
            }
        }
    };
    if (v.call.extras)
        run (std::true_type {});
    else
        run (std::false_type {});
}

void SamplerEngine::renderStretched (const EngineParams& params, SamplerVoice& v, int n) noexcept
{
    auto& st = stretchers.of (v);
    if (v.mono && v.mode != PlayMode::beats && std::abs (v.targetPitch - v.pitch) > 1.0e-4f && params.glide >= 1.0f)
        v.pitch = v.targetPitch + (v.pitch - v.targetPitch) * (float) std::pow (std::exp (-1.0 / (params.glide * 0.001 * sampleRate * 0.25)), (double) n);
    else
        v.pitch = v.targetPitch;
    // Voice mode: the stretcher gives back the length the resampling took (output frames per
    // input frame = the pitch ratio). A sound that follows the tempo is stretched further by
    // the length the tempo asks of it; in the other modes that is all the stretcher does.
    const bool voiceMode = v.mode == PlayMode::voice;
    const double increment = setup.incrementFor (params, v, voiceMode);
    const double pitchRatio = voiceMode ? increment * sampleRate / v.sample->sampleRate : 1.0;
    const double ratio = VoiceSetup::stretchTimeRatio (params, v, pitchRatio);
    v.chooseLevel (increment);
    st.setTransposeFactor (1.0);
    st.setTimeRatio (ratio);

    auto& priming0 = stretchers.priming (0);
    auto& priming1 = stretchers.priming (1);
    if (! v.stretchPrimed)
    {
        const int wanted = (int) (st.getInputLatency() * std::min (1.0 / ratio, 4.0)) + st.getOutputLatency();
        const int count = std::min (wanted, (int) priming0.size());
        for (int i = 0; i < count; ++i)
            if (! v.readFrame (increment, priming0[(size_t) i], priming1[(size_t) i]))
            {
                for (int j = i + 1; j < count; ++j)
                    priming0[(size_t) j] = priming1[(size_t) j] = 0.0f;
                v.inputEnded = true;
                break;
            }
        v.stretchLead = count * increment;
        const float* in[2] { priming0.data(), priming1.data() };
        st.outputSeek (in, count);
        v.stretchPrimed = true;
        // What the stretcher still holds once the sound has ended, in output frames: its input
        // part comes out stretched.
        v.tailCount = st.getInputLatency() + (int) (st.getOutputLatency() * std::max (1.0, ratio)) + (int) (0.01 * sampleRate);
    }

    float* const stretchIn[2] { stretchers.input (0), stretchers.input (1) };
    float* const stretchOut[2] { stretchers.output (0), stretchers.output (1) };
    for (int done = 0; done < n;)
    {
        const int piece = std::min (maxPiece, n - done);
        const double wanted = piece / ratio + v.stretchCarry;
        const int inCount = std::min (maxStretchInput, (int) std::floor (wanted));
        v.stretchCarry = wanted - std::floor (wanted);
        int read = 0;
        if (! v.inputEnded)
        {
            bool more = true;
            read = v.readBlock (increment, stretchIn[0], stretchIn[1], inCount, more);
            v.inputEnded = ! more;
        }
        for (int i = read; i < inCount; ++i)
            stretchIn[0][(size_t) i] = stretchIn[1][(size_t) i] = 0.0f;
        const float* in[2] { stretchIn[0], stretchIn[1] };
        float* out[2] { stretchOut[0], stretchOut[1] };
        st.process (in, inCount, out, piece);
        for (int i = 0; i < piece; ++i)
        {
            const bool ended = v.shapeFrame (done + i, stretchOut[0][(size_t) i], stretchOut[1][(size_t) i]);
            if (v.inputEnded)
                --v.tailCount;
            if (ended || (v.inputEnded && v.tailCount < 1))
            {
                v.active = false;
                stretchers.release (v);
                return;
            }
        }
        done += piece;
    }
}

void SamplerEngine::renderVoice (const EngineParams& params, SamplerVoice& v, float* left, float* right, int n,
                                 const Sends& sends, float* sub) noexcept
{
    if (! v.active || n <= 0)
        return;
    setup.setUpCall (params, v, left, right, sends, sub, auditions);
    if (stretchers.serves (v))
        renderStretched (params, v, n);
    else
        renderResampled (params, v, n);
}
} // namespace qv::sampler
