/*
 * Runs the effects in place on a block of stereo mix, two send pairs and a mono sub, and leaves
 * the result in the mix. runDrive touches the mix alone and crossfades between drive types;
 * runEffects then applies modulation, sub, cuts, echo, room and the closing stages in a fixed
 * order. Levels, phases and filter states carry over from block to block until reset, which
 * prepare also calls. Echo and room share the wet buffers as scratch space, so one must have
 * finished before the other starts.
 */
#include "sampler/dsp/Effects.h"

#include "framework/fx/Glide.h"

#include <algorithm>
#include <cmath>

namespace qv::sampler
{
namespace
{
constexpr double echoTimeBeats[8] = { 0.25, 1.0 / 3.0, 0.5, 0.75, 2.0 / 3.0, 1.0, 1.5, 2.0 };
// Not sorted by length: index 4 is 2 beats, index 5 is 3. The index is what the settings hold, so
// moving an entry changes the rate they select.
constexpr double rateDivisionBeats[17] = { 32.0, 16.0, 8.0, 4.0, 2.0, 3.0, 4.0 / 3.0, 1.0, 1.5, 2.0 / 3.0, 0.5, 0.75,
                                           1.0 / 3.0, 0.25, 0.375, 1.0 / 6.0, 0.125 };
// Share of the crossfade over which the plain side's delay glides, at its loud end.
constexpr float alignGlide = 0.25f;
constexpr int historyLength = 128;
} // namespace

double EffectsChain::echoBeats (int index) noexcept { return echoTimeBeats[juce::jlimit (0, 7, index)]; }

double EffectsChain::divisionBeats (int index) noexcept { return rateDivisionBeats[juce::jlimit (0, 16, index)]; }

// The tempo is limited before the division, so 0 cannot divide by zero. Index 3 at tempo 120 gives
// 0.75 * 60 / 120 = 0.375 s; at tempo 0, taken as 20, it gives 2.25 s.
double EffectsChain::echoSeconds (int index, double tempo) noexcept
{
    return echoBeats (index) * 60.0 / juce::jlimit (20.0, 999.0, tempo);
}

EffectsChain::EffectsChain()
{
    // Sized before prepare, whose reset clears these histories.
    for (auto& h : plainHistory)
        h.setSize (historyLength);
    prepare (48000.0);
}

void EffectsChain::prepare (double sampleRate)
{
    // Zero, a negative rate and NaN all fail the comparison and fall back to 48000.
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    drive.prepare (rate, maxChunk);
    chorus.prepare (rate, maxChunk);
    tremolo.prepare (rate, maxChunk);
    for (auto* c : { &mainCuts, &echoSendCuts, &roomSendCuts, &echoWetCuts, &roomWetCuts })
        c->prepare (rate, maxChunk);
    echo.prepare (rate, maxChunk);
    room.prepare (rate, maxChunk);
    eq.prepare (rate, maxChunk);
    bandComp.prepare (rate, maxChunk);
    downsample.prepare (rate, maxChunk);

    subCoef = fx::glideFactor (0.02, rate);
    driveCoef = fx::glideFactor (0.015, rate);
    // A linear step that takes the crossfade from 1 to 0 in 20 ms: at 48000 Hz that is 1/960 per
    // sample.
    driveFadeStep = (float) (1.0 / (0.02 * rate));
    // Capped at 120, so the deepest read in alignPlainSide, at driveLatency + 1, is at most 121 in
    // a history of 128.
    driveLatency = juce::jlimit (0, historyLength - 8, drive.oversampledLatency());
    tremPhase = 0.0;
    reset();
}

void EffectsChain::reset() noexcept
{
    drive.reset();
    chorus.reset();
    tremolo.reset();
    for (auto* c : { &mainCuts, &echoSendCuts, &roomSendCuts, &echoWetCuts, &roomWetCuts })
        c->reset();
    echo.reset();
    room.reset();
    eq.reset();
    bandComp.reset();
    downsample.reset();
    echoOff = roomOff = {};
    echoResting = roomResting = false;
    for (auto& h : plainHistory)
        h.clear();
    // Negative levels mean not set yet: the next block takes its target at once instead of gliding
    // up from silence.
    subLevel = -1.0f;
    driveAmount = -1.0f;
    // -2 stands for no type chosen yet, apart from -1, which is the drive being off. The first
    // block after a reset therefore adopts its type without a crossfade.
    driveType = drivePrevType = -2;
    driveSlot = 0;
    drivePrevSlot = 1;
    driveFade = 0.0f;
}

void EffectsChain::clearBuses (int n) noexcept
{
    n = juce::jlimit (0, maxChunk, n);
    for (auto* bus : { &mixLeft, &mixRight, &echoLeft, &echoRight, &roomLeft, &roomRight, &sub })
        std::fill (bus->begin(), bus->begin() + n, 0.0f);
}

//==============================================================================
void EffectsChain::runDrive (int n, float target, int type) noexcept
{
    // Samples past maxChunk are left untouched, so a longer block has to be split by the caller.
    n = juce::jlimit (0, maxChunk, n);
    if (n == 0)
        return;

    if (driveAmount < 0.0f)
        driveAmount = target;
    float* amounts = drive.amountBuffer();
    if (driveAmount == target) // settled: the glide below would leave it where it is
        std::fill (amounts, amounts + n, target);
    else
        for (int i = 0; i < n; ++i)
        {
            // The glide only closes in on its target by a fraction each time; the snap below makes
            // the two equal, so later blocks take the plain fill above.
            driveAmount += (target - driveAmount) * driveCoef;
            if (std::abs (target - driveAmount) < 1.0e-6f)
                driveAmount = target;
            amounts[i] = driveAmount;
        }

    // Off needs both the glided amount and the target at or below 0.001, so a drive being turned
    // down keeps its type until the glide has nearly reached zero.
    const int wanted = (driveAmount > 0.001f || target > 0.001f) ? juce::jlimit (0, 6, type) : -1;
    if (driveType == -2)
        driveType = wanted;
    else if (wanted != driveType && driveFade <= 0.0f)
    {
        // Begins only when no crossfade is running, as there are just two slots and both are busy
        // during one. A type asked for meanwhile is picked up afterwards, since the wanted type is
        // worked out anew in each call. The old type keeps its state in its slot while the new one
        // starts from a reset slot.
        drivePrevType = driveType;
        driveType = wanted;
        drivePrevSlot = driveSlot;
        driveSlot = 1 - driveSlot;
        drive.resetSlot (driveSlot);
        driveFade = 1.0f;
        // The histories are not fed while an oversampled type runs settled, so they hold sound
        // from before it and must not be read.
        if (fx::Drive::isOversampled (drivePrevType) && ! fx::Drive::isOversampled (driveType))
            for (auto& h : plainHistory)
                h.clear();
    }

    float* left = mixLeft.data();
    float* right = mixRight.data();
    if (driveFade <= 0.0f)
    {
        drive.process (driveSlot, driveType, left, right, n);
        if (! fx::Drive::isOversampled (driveType))
        {
            // Kept filled while settled, so that a later change to an oversampled type has real
            // past sound to delay.
            plainHistory[0].pushBlock (left, n);
            plainHistory[1].pushBlock (right, n);
        }
        return;
    }

    // Processing is in place, so the old type needs its own copy of the input before the new one
    // overwrites it.
    std::copy (left, left + n, fadeLeft.begin());
    std::copy (right, right + n, fadeRight.begin());
    drive.process (drivePrevSlot, drivePrevType, fadeLeft.data(), fadeRight.data(), n);
    drive.process (driveSlot, driveType, left, right, n);

    const bool oldLate = fx::Drive::isOversampled (drivePrevType), newLate = fx::Drive::isOversampled (driveType);
    // Only one of the two sides lags by the oversampling latency; mixed as they are, the same
    // sound would be heard at two times and comb.
    if (oldLate != newLate && driveLatency > 0)
    {
        if (newLate)
            alignPlainSide (fadeLeft.data(), fadeRight.data(), n, true);
        else
            alignPlainSide (left, right, n, false);
    }

    for (int i = 0; i < n; ++i)
    {
        // Stepped before use, so the last sample of the crossfade is purely the new type and the
        // settled path can follow without a jump.
        driveFade = std::max (0.0f, driveFade - driveFadeStep);
        left[i] += (fadeLeft[(size_t) i] - left[i]) * driveFade;
        right[i] += (fadeRight[(size_t) i] - right[i]) * driveFade;
    }
}

void EffectsChain::alignPlainSide (float* left, float* right, int n, bool plainIsOld) noexcept
{
    // A copy stepped just as the mixing loop in runDrive does it afterwards; the member must stay
    // unchanged until then.
    float fade = driveFade;
    float* channels[2] = { left, right };
    for (int i = 0; i < n; ++i)
    {
        fade = std::max (0.0f, fade - driveFadeStep);
        const float progress = 1.0f - fade; // 0 at the start of the crossfade, 1 at its end
        const float loudEnd = plainIsOld ? progress : 1.0f - progress;
        const float delay = (float) driveLatency * std::min (1.0f, loudEnd / alignGlide);
        for (int c = 0; c < 2; ++c)
        {
            plainHistory[(size_t) c].push (channels[c][i]);
            channels[c][i] = fx::readCubic (plainHistory[(size_t) c], delay + 1.0f);
        }
    }
}

//==============================================================================
void EffectsChain::runEffects (int n, double beat, const EffectSettings& s) noexcept
{
    n = juce::jlimit (0, maxChunk, n);
    if (n == 0)
        return;
    // Chorus and tremolo get the sends along with the mix, so echo and room are fed the modulated
    // sound.
    float* const lefts[3] = { mixLeft.data(), echoLeft.data(), roomLeft.data() };
    float* const rights[3] = { mixRight.data(), echoRight.data(), roomRight.data() };

    // 1. Chorus on the mix and both sends.
    chorus.process (lefts, rights, n, s.chorus, s.chorusRate, s.chorusType);

    // 2. The sub joins the mix after the chorus, so the chorus never smears it.
    if (subLevel < 0.0f)
        subLevel = s.sub;
    // Also runs with the sub turned off until the level has glided out, which avoids a click.
    if (s.sub > 0.0f || subLevel > 1.0e-6f)
        for (int i = 0; i < n; ++i)
        {
            subLevel += (s.sub - subLevel) * subCoef;
            mixLeft[(size_t) i] += subLevel * sub[(size_t) i];
            mixRight[(size_t) i] += subLevel * sub[(size_t) i];
        }
    if (s.sub <= 0.0f && subLevel < 1.0e-6f)
        subLevel = 0.0f;

    // 3. Tremolo: on the beat when synced, else free-running.
    double phase, increment;
    if (s.tremSync)
    {
        // Taken from the song position in each block, so no error builds up. With a half-beat
        // cycle, beat 3.25 gives phase 6.5, and 24000 samples per beat give an increment of
        // 1/12000.
        const double cycle = divisionBeats (s.tremDivision);
        phase = beat / cycle;
        increment = 1.0 / (cycle * std::max (1.0, s.samplesPerBeat));
    }
    else
    {
        phase = tremPhase;
        increment = s.tremHz / rate;
    }
    if (! std::isfinite (phase))
        phase = 0.0;
    tremolo.process (lefts, rights, n, s.trem, phase, increment, s.tremShape, s.tremPan);
    // Advanced in synced mode as well, and wrapped to 0..1 so that it keeps its precision over a
    // long run.
    tremPhase = tremPhase + n * increment;
    tremPhase -= std::floor (tremPhase);

    // 4. Cuts on each pair.
    mainCuts.process (mixLeft.data(), mixRight.data(), n, s.highCut, s.lowCut);
    // Echo and room join after the main cuts, so their returns pass only through their own; the
    // sends get the same high and low cut inside each method.
    runEcho (n, s);
    runRoom (n, s);

    // 7.-9. Equaliser, band compressor and sample-rate reduction on the mix.
    eq.process (mixLeft.data(), mixRight.data(), n, s.eq);
    bandComp.process (mixLeft.data(), mixRight.data(), n, s.bands);
    downsample.process (mixLeft.data(), mixRight.data(), n, 1.0f - s.sampleRateAmount);
}

// Tells whether the amount had been 0 for half a second before this block; any amount above 0
// starts the count again. At 48000 Hz with blocks of 512, 47 blocks make 24064 samples, so the
// 48th is the first to rest. The count stops at one second and cannot overflow.
bool EffectsChain::OffTime::resting (float amount, int n, double rate) noexcept
{
    // An amount of 0 adds nothing once the unit's own glide to it has settled (well within half
    // a second); from then on the unit need not run.
    if (amount > 0.0f)
    {
        samples = 0;
        return false;
    }
    const bool was = samples >= (int) (0.5 * rate);
    samples = std::min (samples + n, (int) rate);
    return was;
}

void EffectsChain::runEcho (int n, const EffectSettings& s) noexcept
{
    // 5. Echo, from its send, adding only what it makes.
    fx::EchoSettings e;
    e.amount = s.echo;
    e.time = (float) echoSeconds (s.echoTime, s.tempo);
    e.feedback = s.echoFeedback;
    e.loopHighPassHz = 250.0f;
    e.loopLowPassHz = s.echoTone;
    e.mix = 0.5f;
    e.type = s.echoType;
    e.send = true;
    if (echoOff.resting (s.echo, n, rate))
    {
        // What the lines held would come back when the echo is turned up again: they start
        // empty instead, and so do the filters around them.
        if (! echoResting)
        {
            // Done once on entering the rest, not in each resting block; the flag is taken back
            // when the echo runs again.
            echo.clear();
            echoSendCuts.reset();
            echoWetCuts.reset();
            echoResting = true;
        }
        echo.advance (n, e);
        return;
    }
    echoResting = false;
    // Filtered in place, so the send that goes into the echo is the very signal subtracted from
    // its output below.
    echoSendCuts.process (echoLeft.data(), echoRight.data(), n, s.highCut, s.lowCut);
    std::copy (echoLeft.begin(), echoLeft.begin() + n, wetLeft.begin());
    std::copy (echoRight.begin(), echoRight.begin() + n, wetRight.begin());
    echo.process (wetLeft.data(), wetRight.data(), n, e);
    for (int i = 0; i < n; ++i)
    {
        // The mix already has the direct sound; without this the send would be added a second
        // time.
        wetLeft[(size_t) i] -= echoLeft[(size_t) i];
        wetRight[(size_t) i] -= echoRight[(size_t) i];
    }
    // Only the low cut is a setting here, as the tone already sets the low-pass inside the echo's
    // loop.
    echoWetCuts.process (wetLeft.data(), wetRight.data(), n, 20000.0f, s.echoLow);
    for (int i = 0; i < n; ++i)
    {
        mixLeft[(size_t) i] += wetLeft[(size_t) i];
        mixRight[(size_t) i] += wetRight[(size_t) i];
    }
}

// Follows runEcho step by step with its own rest state and filters, and takes its input from the
// room send, so the echo's output does not feed the room.
void EffectsChain::runRoom (int n, const EffectSettings& s) noexcept
{
    // 6. Room, the same way.
    fx::RoomSettings r;
    r.amount = s.room;
    r.size = s.roomSize;
    r.preDelayMs = s.roomPreMs;
    r.highPassHz = 160.0f;
    r.lowPassHz = 20000.0f;
    r.mix = 0.5f;
    r.type = s.roomType;
    r.send = true;
    if (roomOff.resting (s.room, n, rate))
    {
        if (! roomResting)
        {
            room.clear();
            roomSendCuts.reset();
            roomWetCuts.reset();
            roomResting = true;
        }
        room.advance (n, r);
        return;
    }
    roomResting = false;
    roomSendCuts.process (roomLeft.data(), roomRight.data(), n, s.highCut, s.lowCut);
    std::copy (roomLeft.begin(), roomLeft.begin() + n, wetLeft.begin());
    std::copy (roomRight.begin(), roomRight.begin() + n, wetRight.begin());
    room.process (wetLeft.data(), wetRight.data(), n, r);
    for (int i = 0; i < n; ++i)
    {
        wetLeft[(size_t) i] -= roomLeft[(size_t) i];
        wetRight[(size_t) i] -= roomRight[(size_t) i];
    }
    // Unlike the echo's, both cuts on this return are settings, while the room's own low-pass is
    // fixed at 20000 Hz.
    roomWetCuts.process (wetLeft.data(), wetRight.data(), n, s.roomHigh, s.roomLow);
    for (int i = 0; i < n; ++i)
    {
        mixLeft[(size_t) i] += wetLeft[(size_t) i];
        mixRight[(size_t) i] += wetRight[(size_t) i];
    }
}
} // namespace qv::sampler
