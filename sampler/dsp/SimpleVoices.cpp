/*
 * Plays the zones of a snapshot with a fixed set of voices, each reading its sample with linear
 * interpolation and adding it to a stereo pair. noteOn picks zones by key and velocity and starts
 * a voice for each; noteOff, the pedal and stopAll only change a voice's stage, and render then
 * moves its level and clears it when it ends. update swaps in a new zone list while notes sound.
 * Voices hold bare pointers into the zones and samples of snapshot or previous, so a list goes
 * back to the mailbox only once no voice needs it. prepare comes first, as the envelope steps and
 * pitch depend on its rate.
 */
#include "sampler/dsp/SimpleVoices.h"

#include <algorithm>
#include <cmath>

namespace qv::sampler
{
namespace
{
constexpr double fadeSeconds = 0.005;

// The step that covers a full 0 to 1 in ms milliseconds: 10 ms at 48000 Hz is 480 samples, so
// 1/480. Times shorter than one sample, 0 included, give a step of 1.
float perSample (float ms, double rate) noexcept
{
    return (float) (1.0 / std::max (1.0, (double) ms * 0.001 * rate));
}
} // namespace

void SimpleVoices::prepare (double sampleRate) noexcept
{
    // A rate of 0 or less falls back to 48000, since the fade steps and pitchRatio divide by it.
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    reset();
}

// Cuts the voices off without a fade. Both zone lists are kept, so new notes can start right away.
void SimpleVoices::reset() noexcept
{
    for (auto& v : voices)
        v = Voice {};
    pedal = false;
}

void SimpleVoices::letGo (ZoneMailbox& mailbox) noexcept
{
    // The voices go first, because they point into the lists handed back below.
    reset();
    if (previous != nullptr)
        mailbox.retire (std::exchange (previous, nullptr));
    if (snapshot != nullptr)
        mailbox.retire (std::exchange (snapshot, nullptr));
}

// Call it regularly, even when no new list is expected: a call that finds none is what hands back
// the previous list after its last voice has faded.
void SimpleVoices::update (ZoneMailbox& mailbox) noexcept
{
    auto* next = mailbox.take();
    if (next == nullptr)
    {
        if (previous != nullptr
            && std::none_of (voices.begin(), voices.end(), [] (const Voice& v) { return v.stage != Stage::idle && v.onPrevious; }))
            mailbox.retire (std::exchange (previous, nullptr));
        return;
    }

    // A list that arrives while the one before last still plays out cuts those voices short.
    if (previous != nullptr)
    {
        // These voices still point into previous, so they must be cleared before it is retired.
        for (auto& v : voices)
            if (v.onPrevious)
                v = Voice {};
        mailbox.retire (std::exchange (previous, nullptr));
    }

    const float fade = (float) (1.0 / (fadeSeconds * rate));
    bool anyOnOld = false;
    for (auto& v : voices)
    {
        if (v.stage == Stage::idle)
            continue;
        const Zone* match = nullptr;
        // Both the id and the sample must match. A zone that kept its id but got another sound
        // does not carry the voice on, as its position belongs to the old sound.
        for (const auto& z : next->zones)
            if (z.id == v.zoneId && z.sample.get() == v.sample)
            {
                match = &z;
                break;
            }
        if (match != nullptr)
        {
            // Only the pointer moves. Tuning, root and direction now come from the new zone, while
            // the end, loop points and gains stay as start set them.
            v.zone = match;
            continue;
        }
        v.onPrevious = true;
        v.stage = Stage::fade;
        // For levels up to 1 the fixed step wins: at 48000 Hz it is 1/240, so a voice at 0.5 is
        // gone after about 2.5 ms.
        v.fadeStep = std::max (fade, v.level * fade);
        anyOnOld = true;
    }
    if (snapshot != nullptr)
    {
        // previous is empty by now, so the outgoing list can take its place while voices fade on
        // it.
        if (anyOnOld)
            previous = snapshot;
        else
            mailbox.retire (snapshot);
    }
    snapshot = next;
}

// Releasing and fading voices count as busy too. At the limit the voice with the lowest age, the
// one started first, is cut without a fade.
SimpleVoices::Voice* SimpleVoices::freeVoice (int maxVoices) noexcept
{
    const int limit = juce::jlimit (1, numVoices, maxVoices);
    Voice* oldest = nullptr;
    int busy = 0;
    for (int i = 0; i < numVoices; ++i)
    {
        auto& v = voices[(size_t) i];
        if (v.stage == Stage::idle)
            continue;
        ++busy;
        if (oldest == nullptr || v.age < oldest->age)
            oldest = &v;
    }
    if (busy >= limit && oldest != nullptr)
        *oldest = Voice {}; // the oldest note gives way
    for (auto& v : voices)
        if (v.stage == Stage::idle)
            return &v;
    return nullptr;
}

void SimpleVoices::start (Voice& v, const Zone& z, int key, int velocity, const SimpleVoiceParams& params) noexcept
{
    const auto& s = *z.sample;
    const double frames = (double) s.getNumFrames();
    v = Voice {};
    v.zone = &z;
    v.sample = z.sample.get();
    v.zoneId = z.id;
    v.key = key;
    v.position = frames * z.start;
    // At least one frame long, even when the zone's end lies at or before its start. The bounds
    // are fractions of the sound: 0.25 and 0.75 of 1000 frames give 250 and 750.
    v.end = std::max (v.position + 1.0, frames * z.end);
    v.loopStart = frames * z.ls;
    // A loop of at least one frame keeps the divisor of render's fmod above 0.
    v.loopEnd = std::max (v.loopStart + 1.0, frames * z.le);
    v.looping = z.loop && ! z.rev;
    const int mode = z.mode >= 0 ? z.mode : params.kitMode;
    // Such a voice is not released by noteOff. With trig 0 this depends on the mode, which is the
    // kit's when the zone's own is negative.
    v.toTheEnd = z.trig == 1 || (z.trig == 0 && mode == 0) || z.trig == 3;
    v.held = true;
    v.age = ++ages;

    const float velocityShape = velocity / 127.0f;
    // Full sense follows the square of the velocity: 64 gives about 0.25. A sense of 0 gives 1 at
    // any velocity.
    v.velocityGain = 1.0f - params.velocitySense * (1.0f - velocityShape * velocityShape);
    const float gain = juce::Decibels::decibelsToGain (z.gain);
    const float pan = juce::jlimit (-1.0f, 1.0f, z.pan);
    const float angle = (pan + 1.0f) * juce::MathConstants<float>::pi * 0.25f;
    // Equal power, normalised so that the centre passes unchanged.
    v.gainLeft = gain * std::cos (angle) * juce::MathConstants<float>::sqrt2;
    // Hard left gives about 1.41 on the left and 0 on the right.
    v.gainRight = gain * std::sin (angle) * juce::MathConstants<float>::sqrt2;
    // An attack below 0.5 ms is skipped: the voice starts at full level, in its decay.
    v.stage = params.attackMs < 0.5f ? Stage::decay : Stage::attack;
    v.level = v.stage == Stage::decay ? 1.0f : 0.0f;
}

void SimpleVoices::noteOn (int key, int velocity, const SimpleVoiceParams& params) noexcept
{
    if (snapshot == nullptr || velocity <= 0)
        return;
    for (const auto& z : snapshot->zones)
    {
        // The interpolation in render needs two neighbouring frames, so shorter sounds are passed
        // over along with the flagged zones.
        if (z.source || z.preview || z.rel || z.sample == nullptr || z.sample->getNumFrames() < 2)
            continue;
        if (key < z.lo || key > z.hi || velocity < z.vlo || velocity > z.vhi)
            continue;
        // A new note of a choke group cuts the group's sounding notes short.
        if (z.choke > 0)
            for (auto& v : voices)
                if (v.stage != Stage::idle && v.zone != nullptr && v.zone->choke == z.choke)
                {
                    v.stage = Stage::fade;
                    v.fadeStep = (float) (1.0 / (fadeSeconds * rate));
                }
        if (auto* v = freeVoice (params.maxVoices))
            start (*v, z, key, velocity, params);
    }
}

void SimpleVoices::release (Voice& v, const SimpleVoiceParams& params) noexcept
{
    // A voice already on its way out keeps its step, so a late note-off cannot stretch a 5 ms fade
    // into a long release.
    if (v.stage == Stage::idle || v.stage == Stage::fade || v.stage == Stage::release)
        return;
    v.stage = Stage::release;
    // Scaled by the current level, so the release lasts releaseMs from wherever it starts: from
    // 0.5 over 100 ms at 48000 Hz the step is 0.5/4800.
    v.fadeStep = std::max (1.0e-7f, v.level * perSample (params.releaseMs, rate));
}

void SimpleVoices::noteOff (int key, const SimpleVoiceParams& params) noexcept
{
    for (auto& v : voices)
    {
        if (v.stage == Stage::idle || v.key != key || ! v.held)
            continue;
        // Cleared even for voices that play to their end: render then stops looping them and they
        // run on to v.end.
        v.held = false;
        if (v.toTheEnd)
            continue;
        // With the pedal down the voice is only marked, and setSustainPedal releases it when the
        // pedal comes up.
        if (pedal)
            v.sustained = true;
        else
            release (v, params);
    }
}

void SimpleVoices::setSustainPedal (bool down, const SimpleVoiceParams& params) noexcept
{
    pedal = down;
    if (down)
        return;
    for (auto& v : voices)
        if (v.sustained)
        {
            v.sustained = false;
            release (v, params);
        }
}

void SimpleVoices::stopAll() noexcept
{
    for (auto& v : voices)
        if (v.stage != Stage::idle)
        {
            v.stage = Stage::fade;
            v.fadeStep = (float) (1.0 / (fadeSeconds * rate));
        }
}

double SimpleVoices::pitchRatio (const Voice& v, const SimpleVoiceParams& params) const noexcept
{
    const auto& z = *v.zone;
    // Everything is summed in semitones. Key 72 on root 60 with no tuning is 12, a ratio of 2; a
    // 44100 Hz sample played at 48000 Hz then advances 1.8375 frames per output sample.
    const double semitones = (v.key - z.root) + z.tune + z.cents * 0.01 + params.tuneSemitones + params.bendSemitones;
    return std::pow (2.0, semitones / 12.0) * (v.sample->sampleRate / rate) * juce::jlimit (0.25f, 4.0f, params.speed);
}

void SimpleVoices::render (float* left, float* right, int n, const SimpleVoiceParams& params) noexcept
{
    const float attackStep = perSample (params.attackMs, rate);
    // The decay runs from 1 down to the sustain level in decayMs: a sustain of 0.6 over 100 ms at
    // 48000 Hz gives 0.4/4800.
    const float decayStep = (1.0f - params.sustain) * perSample (params.decayMs, rate);
    for (auto& v : voices)
    {
        if (v.stage == Stage::idle)
            continue;
        const auto& s = *v.sample;
        const int frames = s.getNumFrames();
        const float* c0 = s.audio.getReadPointer (0);
        // A mono sample feeds both sides from its one channel.
        const float* c1 = s.audio.getReadPointer (std::min (1, s.getNumChannels() - 1));
        const bool reverse = v.zone->rev;
        // Worked out once per call, so tuning, bend and speed changes take effect from one call to
        // the next.
        v.increment = pitchRatio (v, params);
        const double startFrame = frames * (double) v.zone->start;

        for (int i = 0; i < n; ++i)
        {
            switch (v.stage)
            {
                case Stage::attack:
                    v.level += attackStep;
                    if (v.level >= 1.0f)
                    {
                        v.level = 1.0f;
                        v.stage = Stage::decay;
                    }
                    break;
                case Stage::decay:
                    v.level -= decayStep;
                    if (v.level <= params.sustain)
                    {
                        v.level = params.sustain;
                        v.stage = Stage::sustain;
                    }
                    break;
                case Stage::sustain:
                    // Follows the parameter while the note is held; at 0 the check below ends the
                    // voice.
                    v.level = params.sustain;
                    break;
                case Stage::release:
                case Stage::fade:
                    v.level -= v.fadeStep;
                    break;
                case Stage::idle:
                    break;
            }
            if (v.level <= 0.0f && (v.stage == Stage::release || v.stage == Stage::fade || v.stage == Stage::sustain))
            {
                v = Voice {};
                break;
            }

            // Reverse play reads the same part from its end backwards.
            const double at = reverse ? v.end - (v.position - startFrame) - 1.0 : v.position;
            const int index = (int) at;
            if (index < 0 || index >= frames - 1)
            {
                v = Voice {};
                break;
            }
            // The fraction weighs the two neighbours: at 10.25 takes three quarters of frame 10
            // and one quarter of frame 11.
            const float frac = (float) (at - index);
            const float a = c0[index] + frac * (c0[index + 1] - c0[index]);
            const float b = c1[index] + frac * (c1[index + 1] - c1[index]);
            const float g = v.level * v.velocityGain;
            // Added to what the buffers already hold, so the voices mix and the caller decides
            // what lies beneath.
            left[i] += a * g * v.gainLeft;
            right[i] += b * g * v.gainRight;

            v.position += v.increment;
            // fmod keeps the overshoot: in a loop from 100 to 200, position 203.5 goes to 103.5.
            // Once neither key nor pedal holds the note, it runs past the loop to v.end.
            if (v.looping && (v.held || v.sustained) && v.position >= v.loopEnd)
                v.position = v.loopStart + std::fmod (v.position - v.loopStart, v.loopEnd - v.loopStart);
            else if (v.position >= v.end)
            {
                v = Voice {};
                break;
            }
        }
    }
}

int SimpleVoices::activeVoices() const noexcept
{
    return (int) std::count_if (voices.begin(), voices.end(), [] (const Voice& v) { return v.stage != Stage::idle; });
}
} // namespace qv::sampler
