/*
 * Turns the bass down under each kick, working out the dip from the side chain, and measures how
 * kick and bass sit together. prepare() sizes the delay lines and must come before process(),
 * which edits the main channels in place: the filtered kick becomes a gain in dB, that gain is
 * delayed a little less than the bass, and the two meet at the output. The same loop feeds
 * statistics, pitch estimates and history cells, which leave through atomics. A learn or match run
 * is requested through atomics too, starts in takeRequests() and is stepped once a block by
 * advanceListening(), whose corrections return as pending edits laid over the next block's
 * parameters.
 */
#include "ducker/dsp/DuckEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace qv::ducker
{
namespace
{
// A new target this close to the one set leaves the ramp alone: hosts send back values that went
// through a float round trip.
bool sameTarget (float a, float b) noexcept { return std::abs (a - b) <= 1.0e-6f * std::max (1.0f, std::abs (a)); }

float oneDecimal (float v) noexcept { return v == 0.0f ? 0.0f : v; } // no "-0.0"

// Rounds to the nearest 0.5: 3.3 doubles to 6.6, rounds to 7 and comes back as 3.5.
float roundToHalf (float v) noexcept { return (float) std::round (2.0 * (double) v) * 0.5f; }

// A NaN or infinity that reached the recursive filters would stay in them for good (the kick's
// low-pass would never see a kick again), so such samples enter as silence.
float finiteOrZero (float v) noexcept { return std::abs (v) <= 3.0e38f ? v : 0.0f; }

template <typename T>
void zero (std::vector<T>& v)
{
    std::fill (v.begin(), v.end(), T {});
}
} // namespace

// Only the learned, matched and as-close texts use gap and dip; a code outside the enumeration
// falls through the switch to an empty text.
juce::String statusText (ListenStatus code, float gap, float dip)
{
    const auto num = [] (float v) { return juce::String (oneDecimal (v), 1); };
    switch (code)
    {
        case ListenStatus::none: return {};
        case ListenStatus::stopped: return "stopped";
        case ListenStatus::learned:
            return "learned: kick over bass " + num (gap) + " dB, bass under the kick " + num (dip) + " dB";
        case ListenStatus::learnNoBoth:
            return "didn't hear the kick and bass playing together. Press play with both stems in";
        case ListenStatus::learnNoHits: return "couldn't hear clear kick hits. Is the reference kick on the sidechain?";
        case ListenStatus::matched:
            return "matched: kick over bass " + num (gap) + " dB, bass under the kick " + num (dip) + " dB";
        case ListenStatus::asCloseAsItGets:
            return "as close as it gets: kick over bass " + num (gap) + " dB, under the kick " + num (dip) + " dB";
        case ListenStatus::matchNoPlay: return "needs the kick and bass playing: press play";
        case ListenStatus::matchNoHits: return "couldn't hear clear kick hits on the sidechain";
    }
    return {};
}

//==============================================================================
void DuckEngine::Ramp::setTarget (float v) noexcept
{
    if (sameTarget (v, target))
    {
        // A settled ramp still takes the exact new value, because atRest() compares ramp values
        // with ==. A ramp under way is left to finish.
        if (! ramping())
            setNow (v);
        return;
    }
    target = v;
    // With no ramp length the value jumps, which also keeps the division below away from zero.
    if (length <= 0)
    {
        setNow (v);
        return;
    }
    // The step starts from the current value, so a new target in mid-ramp bends the line without a
    // jump and takes the full length again.
    left = length;
    step = (target - current) / (float) length;
}

void DuckEngine::KickLength::clear() noexcept
{
    counter = peakTime = lengthSumMs = 0.0;
    fast = slow = peak = 0.0f;
    armed = true;
    inKick = false;
    kicks = 0;
}

// Measures each kick from its last peak until the fast follower falls to a quarter of that peak.
// The input must be a magnitude. The fast follower itself decays with a 15 ms time constant, so
// even a single click reads about 21 ms (15 ms times ln 4).
void DuckEngine::KickLength::push (float s) noexcept
{
    counter += 1.0;
    fast = std::max (fast * fastCoeff, s);
    slow = std::max (slow * slowCoeff, s);
    if (! inKick)
    {
        if (armed && slow > 0.003f && fast > 0.5f * slow)
        {
            inKick = true;
            peak = fast;
            peakTime = counter;
        }
        // A new kick needs the fast follower to have dropped below a fifth of the slow one first,
        // so a tail that wobbles is not counted as another hit.
        if (fast < 0.2f * slow)
            armed = true;
    }
    else if (fast > peak)
    {
        peak = fast;
        peakTime = counter;
    }
    else if (fast < 0.25f * peak)
    {
        lengthSumMs += (counter - peakTime) / rate * 1000.0;
        ++kicks;
        armed = false;
        inKick = false;
    }
}

void DuckEngine::PitchTracker::setUp (double sampleRate) noexcept
{
    rate = sampleRate;
    // Larger than the longest period accepted, so the first crossing after a reset only starts the
    // count and adds no period.
    sinceCrossing = 1.0e9;
    periodSum = 0.0;
    previous = estimate = envelope = 0.0f;
    count = 0;
    previousGate = false;
    envCoeff = (float) std::exp (-1.0 / (0.02 * sampleRate));
}

// Estimates pitch from the time between upward zero crossings, averaged over 12 periods. At 48 kHz
// a period must lie between 120 and 2400 samples (400 to 20 Hz).
void DuckEngine::PitchTracker::push (float s, float gateLevel) noexcept
{
    envelope = std::max (envelope * envCoeff, std::abs (s));
    // A gate level of zero means there is no reference yet, and keeps the gate shut whatever the
    // input.
    const bool gate = envelope > gateLevel && gateLevel > 0.0f;
    sinceCrossing += 1.0;
    if (previous < 0.0f && s >= 0.0f)
    {
        // The gate must be open at both ends of a period, so one that began in near silence is not
        // counted.
        if (gate && previousGate && sinceCrossing > rate / 400.0 && sinceCrossing < rate / 20.0)
        {
            periodSum += sinceCrossing;
            ++count;
        }
        sinceCrossing = 0.0;
        previousGate = gate;
    }
    previous = s;
    if (count >= 12)
    {
        // The rate over the mean period: 12 periods adding up to 10473 samples at 48 kHz give 55
        // Hz. Later results are blended in at 40 % to steady the reading.
        const float e = (float) (count * rate / periodSum);
        estimate = estimate > 0.0f ? 0.6f * estimate + 0.4f * e : e;
        periodSum = 0.0;
        count = 0;
    }
}

//==============================================================================
DuckEngine::DuckEngine()
{
    // Gives the histories a valid size before prepare(), which sizes them again for the real rate.
    kickHistory.setUp (4800);
    bassHistory.setUp (4800);
}

float DuckEngine::dbToGain (float db) noexcept
{
    // 10^(dB / 20), as e^(dB ln 10 / 20): the same number to a rounding, at a fraction of the
    // cost of pow, which runs once per sample here. 0 dB stays exactly 1.
    if (db == 0.0f)
        return 1.0f;
    return db > -100.0f ? std::exp (db * 0.1151292546497f) : 0.0f;
}

// Sets every buffer and state for a sample rate. The split filters come first, because their delay
// sets the latency that sizes the dry, alignment and duck lines. It allocates, while process()
// only indexes what is made here.
void DuckEngine::prepare (double sampleRate, const EngineParams& p)
{
    sr = sampleRate > 0.0 ? sampleRate : 48000.0;
    const double f = p.splitHz;

    for (auto& l : lows)
        l.setUp (sr, f);
    latencySamples = lows[0].delaySamples();
    // The gain leads the audio by 2 ms, 96 samples at 48 kHz, held below the latency because the
    // lead can only be taken out of it.
    lookaheadSamples = juce::jlimit (1, std::max (1, latencySamples - 1), (int) std::lround (0.002 * sr));

    // One slot more than the latency: the slot after the one being written then holds the sample
    // from exactly latencySamples ago.
    for (auto& line : dryLine)
        line.assign ((size_t) latencySamples + 1, 0.0f);
    dryWrite = 0;

    alignKick.assign ((size_t) latencySamples, 0.0f);
    alignBass.assign ((size_t) latencySamples, 0.0f);
    alignIndex = 0;
    duckLine.assign ((size_t) std::max (1, latencySamples - lookaheadSamples), 0.0f);
    duckIndex = 0;

    for (auto* lp : { &kickLow, &bassInLow, &bassOutLow })
    {
        lp->sampleRate = sr;
        lp->lastFrequency = 0.0;
        lp->setFrequency (f);
        lp->clear();
    }

    const int cell = std::max (1, (int) (0.1 * sr));
    kickHistory.setUp (cell);
    bassHistory.setUp (cell);
    runningStats.reset (sr, 4.0);
    listenStats.reset (sr, 0.0);

    kickLength.rate = sr;
    kickLength.fastCoeff = (float) std::exp (-1.0 / (0.015 * sr));
    kickLength.slowCoeff = (float) std::exp (-1.0 / (2.0 * sr));
    kickLength.clear();

    kickPitch.setUp (sr);
    bassPitch.setUp (sr);

    kickEnvelope = 0.0f;
    duckDb = 0.0f;
    duckMeter.store (0.0f);
    deepestDip.store (0.0f);

    windowLength = std::max (1, (int) std::lround (0.016 * sr));
    // One slot beyond the window, since process() adds the new value before it drops the expired
    // one.
    windowValues.assign ((size_t) windowLength + 1, 0.0f);
    windowStamps.assign ((size_t) windowLength + 1, 0);
    windowHead = windowSize = 0;
    windowCounter = 0;

    // Room for 20 ms of delay, with a few samples to spare for the neighbours that the
    // interpolation reads.
    bassDelayLength = (int) std::ceil (0.02 * sr) + 8;
    for (auto& line : bassDelay)
        line.assign ((size_t) bassDelayLength, 0.0f);
    bassDelayWrite = 0;
    delayRamp.length = (int) std::floor (0.05 * sr);
    delayRamp.setNow ((float) (p.delayMs * 0.001 * sr));
    lowsRamp.length = (int) std::floor (0.02 * sr);
    lowsRamp.setNow (p.lowsOnly ? 1.0f : 0.0f);
    trimRamp.length = (int) std::floor (0.03 * sr);
    trimRamp.setNow (dbToGain (p.trimDb));

    openCell = -1;
    freeCounter = 0.0;
    envKick = envBassIn = envBassOut = 0.0f;
    cellKick = cellBassIn = cellBassOut = cellGain = 0.0f;
    historyCoeff = (float) std::exp (-1.0 / (0.025 * sr));
    idleSamples = 0;
}

// While an edit is pending, its value stands in for the one the host passed, so a correction is
// heard before the host hands it back.
EngineParams DuckEngine::withPendingEdits (EngineParams p) const noexcept
{
    if (trimEdit.pending())
        p.trimDb = trimEdit.value.load();
    if (depthEdit.pending())
        p.depthDb = depthEdit.value.load();
    return p;
}

void DuckEngine::postEdit (DeferredEdit& edit, float value, float lo, float hi, float& local) noexcept
{
    // The parameters' own 0.1 dB steps, so what the audio uses now is what the host gets.
    const float clamped = juce::jlimit (lo, hi, value);
    // Steps are counted from lo: with lo at -24, a value of 3.27 is 272.7 steps, rounds to 273 and
    // gives 3.3. The second limit catches rounding that lands just past hi.
    const float snapped = juce::jlimit (lo, hi, lo + 0.1f * std::round ((clamped - lo) / 0.1f));
    edit.post (snapped);
    local = snapped;
}

// True when nothing is still moving: no listening run or request, no dip left and no ramp under
// way. The exact comparisons hold because process() sets the ramp targets with the same
// expressions.
bool DuckEngine::atRest (const EngineParams& p) const noexcept
{
    return listenMode == 0 && startRequest.load() == 0 && stopRequest.load() == 0
           && std::abs (duckDb) <= 1.0e-4f && ! trimRamp.ramping() && ! delayRamp.ramping() && ! lowsRamp.ramping()
           && trimRamp.current == dbToGain (p.trimDb) && delayRamp.current == (float) (p.delayMs * 0.001 * sr)
           && lowsRamp.current == (p.lowsOnly ? 1.0f : 0.0f);
}

// The stop is handled before the start, so when both are waiting the old run ends and the new one
// begins. p is changed in place so that a depth posted here already applies to this block.
void DuckEngine::takeRequests (EngineParams& p) noexcept
{
    if (stopRequest.exchange (0) != 0 && listenMode != 0)
    {
        statusCode.store ((int) ListenStatus::stopped);
        listenState.store (0);
        listenMode = 0;
    }

    const int start = startRequest.exchange (0);
    if (start == 0)
        return;

    listenMode = start == 1 ? 1 : 2;
    listenKind.store (start);
    listenState.store (1);
    listenProgress.store (0.0f);
    listenSeconds.store (0.0f);
    listenedSamples = 0.0;
    bothSamples = passSamples = 0.0;
    matchPasses = 0;
    settleSamples = 0.3 * sr;
    listenStats.clearSums();
    kickLength.clear();
    statusCode.store ((int) ListenStatus::none);

    // With almost no depth there would be no dip to scale from, so a match that wants one starts
    // at twice the target: -6 dB asks for a depth of 12 dB.
    if (listenMode == 2 && p.depthDb < 0.5f && p.dipTarget < -0.25f)
        postEdit (depthEdit, juce::jlimit (1.0f, 24.0f, -2.0f * p.dipTarget), 0.0f, 24.0f, p.depthDb);
}

// Called both when a cell closes and at the end of each block for the cell still open, so a view
// sees it grow. The stamp and lastCell are stored after the values they refer to.
void DuckEngine::publishCell (int index) noexcept
{
    auto& c = barCells[(size_t) index];
    c.kick.store (cellKick);
    c.bassIn.store (cellBassIn);
    c.bassOut.store (cellBassOut);
    c.gainDb.store (cellGain);
    c.stamp.store (juce::Time::getMillisecondCounter());
    lastCell.store (index);
}

// Moves the clocks and meters on by n samples without touching audio, filters or delay lines.
void DuckEngine::idle (int n) noexcept
{
    samplesSinceKick += n;
    kickSeen.store (false);
    bassSeen.store (false);
    measuresValid.store (false);
    // The meter shrinks by 3 % every 5 ms whatever the block size: 512 samples at 48 kHz leave
    // about 94 % of it.
    duckMeter.store (std::min (0.0f, duckMeter.load() * (float) std::pow (0.97, n / (0.005 * sr))));

    // The views keep their last picture while the input is silent.
    idleSamples += n;
    if (idleSamples >= (std::int64_t) sr)
    {
        idleSamples = 0;
        const auto now = juce::Time::getMillisecondCounter();
        for (auto& c : barCells)
            c.stamp.store (now);
    }
}

// Processes at most two main channels in place and leaves further ones untouched; a null side
// chain counts as silence. p is a copy because pending edits and a starting match alter it for
// this block.
void DuckEngine::process (float* const* main, int numMain, const float* const* side, int numSide, int n,
                          EngineParams p, const Transport& transport, int sampleOffset) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    if (n <= 0)
        return;

    const int M = std::min (std::max (0, numMain), 2);
    const int S = side != nullptr ? std::min (std::max (0, numSide), 2) : 0;
    const int L = latencySamples;

    p = withPendingEdits (p);
    takeRequests (p);

    barMode.store (transport.musical);
    beatsPerBar.store ((float) transport.beatsPerBar);
    const double samplesPerBeat = sr * 60.0 / transport.bpm;
    const double samplesPerCell = sr * 2.0 / numCells;

    for (auto& l : lows)
        l.setSplit (p.splitHz);
    kickLow.setFrequency (p.splitHz);
    bassInLow.setFrequency (p.splitHz);
    bassOutLow.setFrequency (p.splitHz);

    const bool learning = listenMode == 1;
    // Learning measures the stems as they arrive, so trim, delay and depth are all neutral while
    // it runs.
    trimRamp.setTarget (learning ? 1.0f : dbToGain (p.trimDb));
    delayRamp.setTarget (learning ? 0.0f : (float) (p.delayMs * 0.001 * sr));
    lowsRamp.setTarget (p.lowsOnly ? 1.0f : 0.0f);
    const float depth = learning ? 0.0f : p.depthDb;
    // The window holds a peak for 16 ms, then the envelope falls to e^-3, about 5 %, over the rest
    // of lengthMs. At 5 % the duck control reaches zero, so a length of 150 ms is 16 ms of hold
    // and 134 ms of recovery.
    const float release = (float) std::exp (-3.0 / (std::max (p.lengthMs - 16.0f, 5.0f) * 0.001 * sr));
    const float smoothing = (float) (1.0 - std::exp (-1.0 / (0.001 * sr)));
    const int windowCapacity = windowLength + 1;
    const int dryLength = L + 1;
    const int duckLength = (int) duckLine.size();

    float blockLowest = 0.0f;
    bool heard = false;

    // Ring positions move on by compare and wrap: a remainder is a division, several a sample.
    const auto nextIn = [] (int i, int length) noexcept { return i + 1 == length ? 0 : i + 1; };

    // Sample j's history cell. A division and a floor for every sample cost a fifth of the
    // engine, so the cell is worked out where it may change only: at the start of a cell, and
    // in a search for where the next one starts (no further than maxCellSearch samples, beyond
    // which a bar could come round to the same cell).
    const double counterAtStart = freeCounter;
    const auto cellAt = [&] (int j) noexcept
    {
        if (transport.musical)
        {
            // The latency is subtracted because the audio leaving now entered L samples ago. With
            // four beats to the bar, position 5 is bar 1.25, whose fraction falls a quarter of the
            // way through the cells.
            const double bar = (((double) (j + sampleOffset) - L) / samplesPerBeat + transport.ppq) / transport.beatsPerBar;
            return juce::jlimit (0, numCells - 1, (int) ((bar - std::floor (bar)) * numCells));
        }
        const double counter = counterAtStart + (double) (j + 1);
        return juce::jlimit (0, numCells - 1, (int) std::fmod (counter / samplesPerCell, (double) numCells));
    };
    constexpr int maxCellSearch = 4096;
    int index = -1, cellEnd = 0; // samples before cellEnd are in cell index

    // The recursions run on copies, stored back after the loop: as members, every store to a
    // line or to the output (which the compiler must assume may reach them) would send each
    // of their steps through memory.
    LowPass4 kickFilter = kickLow, bassInFilter = bassInLow, bassOutFilter = bassOutLow;
    float envelope = kickEnvelope, duck = duckDb;
    for (int j = 0; j < n; ++j)
    {
        float sc = 0.0f;
        for (int c = 0; c < S; ++c)
            sc += finiteOrZero (side[c][j]);
        if (S == 2)
            sc *= 0.5f;

        const float k = kickFilter.process (sc);
        const float absK = std::abs (k);
        kickHistory.push (absK);

        const float g = trimRamp.next();
        const float d = delayRamp.next();

        float dry[2] = { 0.0f, 0.0f }, low[2] = { 0.0f, 0.0f };
        float bassInSum = 0.0f;
        const int dryRead = nextIn (dryWrite, dryLength);
        for (int c = 0; c < M; ++c)
        {
            float x = g * finiteOrZero (main[c][j]);
            auto& line = bassDelay[c];
            // The sample is written before the delayed read, so a delay below one sample can
            // interpolate towards it.
            line[(size_t) bassDelayWrite] = x;
            if (d > 0.0001f)
            {
                const double pos = (double) bassDelayWrite - d + bassDelayLength;
                const int i = (int) std::floor (pos);
                const float t = (float) (pos - i);
                const auto at = [&] (int offset) { return line[(size_t) (((i + offset) % bassDelayLength + bassDelayLength) % bassDelayLength)]; };
                const float y0 = at (0), y1 = at (1);
                // Below two samples the cubic's furthest point would lie ahead of the write
                // position and read the oldest audio in the ring, so short delays use a straight
                // line between two points.
                if (d < 2.0f)
                {
                    x = y0 + t * (y1 - y0);
                }
                else
                {
                    const float ym = at (-1), y2 = at (2);
                    // Catmull-Rom coefficients: the curve passes through y0 and y1 and takes its
                    // slopes from the points on either side.
                    const float c1 = 0.5f * (y1 - ym);
                    const float c2 = ym - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
                    const float c3 = 0.5f * (y2 - ym) + 1.5f * (y0 - y1);
                    x = y0 + t * (c1 + t * (c2 + t * c3));
                }
            }
            low[c] = lows[c].process (x);
            auto& dl = dryLine[c];
            dl[(size_t) dryWrite] = x;
            dry[c] = dl[(size_t) dryRead];
            bassInSum += x;
        }
        if (M == 2)
            bassInSum *= 0.5f;
        dryWrite = dryRead;
        bassDelayWrite = nextIn (bassDelayWrite, bassDelayLength);

        // Sliding maximum of |k| over the last W samples: a monotonic queue.
        const auto wrapped = [windowCapacity] (int i) noexcept { return i >= windowCapacity ? i - windowCapacity : i; };
        // Smaller values behind a newer, larger one can never become the maximum, so they go. With
        // 0.9, 0.5, 0.3 queued, 0.6 leaves 0.9, 0.6, and the head is always the largest.
        while (windowSize > 0 && absK >= windowValues[(size_t) wrapped (windowHead + windowSize - 1)])
            --windowSize;
        const int back = wrapped (windowHead + windowSize);
        windowValues[(size_t) back] = absK;
        windowStamps[(size_t) back] = windowCounter;
        ++windowSize;
        while (windowSize > 0 && windowStamps[(size_t) windowHead] <= windowCounter - windowLength)
        {
            windowHead = nextIn (windowHead, windowCapacity);
            --windowSize;
        }
        ++windowCounter;
        const float m = windowValues[(size_t) windowHead];

        envelope = std::max (envelope * release, m);
        const float reference = kickHistory.max();
        // Measured against the kick's own recent peak, so the dip does not depend on how loud the
        // side chain is. Ratios up to 0.05 give 0, 0.275 gives 0.5, and 0.5 or more gives full
        // depth. A peak of 0.003 (about -50 dB) or less counts as no kick.
        const float z = reference <= 0.003f ? 0.0f : juce::jlimit (0.0f, 1.0f, (envelope / reference - 0.05f) / 0.45f);
        duck += (-depth * z - duck) * smoothing;

        // Reading before writing makes the delay the whole line length, the latency less the
        // lookahead, so the dip reaches the output ahead of the kick that caused it.
        const float q = duckLine[(size_t) duckIndex];
        duckLine[(size_t) duckIndex] = duck;
        duckIndex = nextIn (duckIndex, duckLength);

        const float v = dbToGain (q);
        blockLowest = std::min (blockLowest, q);
        const float y = lowsRamp.next();

        float bassOutSum = 0.0f;
        for (int c = 0; c < M; ++c)
        {
            // With y at 1 this equals dry - (1 - v) * low, so only the lows drop; with y at 0 it
            // is dry * v. For v = 0.5, dry = 0.8 and low = 0.6 the results are 0.5 and 0.4, and
            // lowsRamp fades between them.
            const float out = dry[c] * v + (1.0f - v) * y * (dry[c] - low[c]);
            main[c][j] = out;
            bassOutSum += out;
        }
        if (M == 2)
            bassOutSum *= 0.5f;

        const float b = bassInFilter.process (bassInSum);
        bassHistory.push (std::abs (b));

        // Kick and incoming bass are held back by L samples so that the statistics compare them
        // with the output of the same moment.
        const float kd = alignKick[(size_t) alignIndex];
        const float bd = alignBass[(size_t) alignIndex];
        alignKick[(size_t) alignIndex] = k;
        alignBass[(size_t) alignIndex] = b;
        alignIndex = nextIn (alignIndex, L);

        const float o = bassOutFilter.process (bassOutSum);
        const float absKd = std::abs (kd);
        runningStats.push (absKd, bd, o);
        // The listening statistics wait until the settling time has passed, so ramps and filters
        // still adjusting do not colour them.
        if (listenMode != 0 && settleSamples <= 0.0)
            listenStats.push (absKd, bd, o);
        if (learning)
            kickLength.push (absKd);
        if (settleSamples > 0.0)
            settleSamples -= 1.0;

        kickPitch.push (kd, reference > 0.003f ? 0.3f * reference : 0.0f);
        const float bassReference = bassHistory.max();
        bassPitch.push (bd, bassReference > 0.003f ? 0.3f * bassReference : 0.0f);

        if (j >= cellEnd)
        {
            index = cellAt (j);
            cellEnd = n;
            // Far from the block's end the cell is worked out again for each sample; the search
            // takes over once no more than maxCellSearch samples remain.
            if (n - j > maxCellSearch)
            {
                cellEnd = j + 1;
            }
            else if (cellAt (n - 1) != index)
            {
                // The cell only moves on (or wraps once) within a block: the first sample in
                // another one lies between lo and hi.
                int lo = j, hi = n - 1;
                // Halves the range while lo stays in this cell and hi in another, so hi ends as
                // the first sample of the next cell.
                while (hi - lo > 1)
                {
                    const int mid = lo + (hi - lo) / 2;
                    (cellAt (mid) == index ? lo : hi) = mid;
                }
                cellEnd = hi;
            }
        }
        if (index != openCell)
        {
            if (openCell >= 0)
                publishCell (openCell);
            openCell = index;
            cellKick = cellBassIn = cellBassOut = cellGain = 0.0f;
        }
        // The followers fall with a 25 ms time constant, so a narrow cell that lands on a zero
        // crossing still shows the level around it.
        envKick = std::max (envKick * historyCoeff, absKd);
        envBassIn = std::max (envBassIn * historyCoeff, std::abs (bd));
        envBassOut = std::max (envBassOut * historyCoeff, std::abs (o));
        cellKick = std::max (cellKick, envKick);
        cellBassIn = std::max (cellBassIn, envBassIn);
        cellBassOut = std::max (cellBassOut, envBassOut);
        cellGain = std::min (cellGain, q);

        heard = heard || absK > 0.002f;
    }

    kickLow = kickFilter;
    bassInLow = bassInFilter;
    bassOutLow = bassOutFilter;
    kickEnvelope = envelope;
    duckDb = duck;

    if (openCell >= 0)
        publishCell (openCell);
    if (! transport.musical)
        freeCounter += (double) n;

    samplesSinceKick = heard ? 0.0 : samplesSinceKick + n;
    kickSeen.store (samplesSinceKick < 2.0 * sr);
    bassSeen.store (bassHistory.max() > 0.003f);

    const float kickPeak = kickHistory.max();
    const double gapMean = runningStats.gapInEnergy / std::max (runningStats.gapCount, 1.0);
    // Readings need enough kick and enough gap between kicks, and a gap that is not silent.
    // Otherwise the last measured values stay in place, flagged as not valid.
    const bool valid = runningStats.kickCount > 0.04 * sr && runningStats.gapCount > 0.1 * sr && gapMean > 1.0e-7
                       && kickPeak > 0.003f;
    measuresValid.store (valid);
    if (valid)
    {
        // The kick is an amplitude (20 log) and the bass a mean energy (10 log). A peak of 0.5 is
        // -6 dB and an energy of 0.01 is -20 dB, which makes a gap of 14 dB.
        const double kickDb = kickPeak <= 1.0e-6f ? -100.0 : std::max (-100.0, 20.0 * std::log10 ((double) kickPeak));
        const double bassDb = runningStats.gapCount <= 0.0 || gapMean <= 1.0e-12 ? -100.0 : 10.0 * std::log10 (gapMean);
        measuredGap.store ((float) (kickDb - bassDb));
        measuredDip.store (runningStats.dipDb());
    }
    kickHzEstimate.store (kickPitch.estimate);
    bassHzEstimate.store (bassPitch.estimate);

    duckMeter.store (std::min (duckMeter.load() * (float) std::pow (0.97, n / (0.005 * sr)), blockLowest));
    // A reader may swap the value back to zero at any moment, so the minimum goes in by compare
    // and exchange; a failed try reloads deepest and tests again.
    for (float deepest = deepestDip.load(); blockLowest < deepest;)
        if (deepestDip.compare_exchange_weak (deepest, blockLowest))
            break;

    if (listenMode != 0)
        advanceListening (n, p);
}

//==============================================================================
void DuckEngine::endListening (int state, ListenStatus code, float gap, float dip) noexcept
{
    // The figures and the code are stored before the state, so whoever sees the run finished finds
    // its result in place.
    statusGap.store (gap);
    statusDip.store (dip);
    statusCode.store ((int) code);
    listenState.store (state);
    if (state == 2)
        listenProgress.store (1.0f);
    listenMode = 0;
}

void DuckEngine::advanceListening (int n, const EngineParams& p) noexcept
{
    const bool both = kickHistory.max() > 0.003f && bassHistory.max() > 0.003f;
    // Counted in samples, so that "more than 40 s" does not depend on how the host cuts blocks.
    listenedSamples += n;
    listenSeconds.store ((float) (listenedSamples / sr));
    if (both)
    {
        // Only blocks where both stems have been heard count towards a measurement;
        // listenedSamples runs regardless and drives the time limits.
        bothSamples += n;
        passSamples += n;
    }

    const auto& st = listenStats;
    const bool hits = st.kickCount > 0.04 * sr && st.gapCount > 0.1 * sr
                      && st.gapInEnergy / std::max (st.gapCount, 1.0) > 1.0e-7;

    if (listenMode == 1)
    {
        // Progress stops at 0.97 until endListening() sets it to 1.
        listenProgress.store ((float) std::min (bothSamples / (10.0 * sr), 0.97));
        if (bothSamples < 10.0 * sr)
        {
            if (listenedSamples > 40.0 * sr)
                fail (ListenStatus::learnNoBoth);
            return;
        }
        if (! hits)
        {
            fail (ListenStatus::learnNoHits);
            return;
        }
        const float gap = roundToHalf (st.gapDb());
        const float dip = juce::jlimit (-24.0f, 0.0f, roundToHalf (st.dipDb()));
        float length = 150.0f;
        // One and a half times the mean measured length: four kicks adding up to 400 ms average
        // 100 ms and give 150 ms, also the value used when none was measured.
        if (kickLength.kicks > 0)
            length = juce::jlimit (40.0f, 500.0f, (float) std::round (1.5 * kickLength.lengthSumMs / kickLength.kicks));

        learnedGap.store (gap);
        learnedDip.store (dip);
        learnedLength.store (length);
        learnedKickHz.store (kickPitch.estimate);
        learnedBassHz.store (bassPitch.estimate);
        // Set after the learned values, so a reader that sees the flag finds them complete.
        referenceReady.store (true);
        endListening (2, ListenStatus::learned, gap, dip);
        return;
    }

    // Shown as five passes of 2 s each: one pass done and 1 s into the next is (0.5 + 1) / 5 =
    // 0.3.
    listenProgress.store ((float) std::min ((passSamples / (2.0 * sr) + matchPasses) / 5.0, 0.97));
    if (passSamples < 2.0 * sr)
    {
        if (listenedSamples > 60.0 * sr)
            fail (ListenStatus::matchNoPlay);
        return;
    }
    if (! hits)
    {
        // A pass without clear hits may go on collecting up to 8 s of both stems before the match
        // gives up.
        if (passSamples > 8.0 * sr)
            fail (ListenStatus::matchNoHits);
        return;
    }

    const float gT = p.gapTarget, dT = p.dipTarget, depth = p.depthDb;
    const float g = st.gapDb(), d = st.dipDb();
    const float gapError = gT - g;
    const bool gapOk = std::abs (gapError) <= 0.5f;
    // A target of practically no dip is also met once the depth is down to zero, since there is
    // nothing left to turn down.
    const bool dipOk = std::abs (d - dT) <= 0.5f || (dT > -0.25f && depth < 0.05f);

    if (gapOk && dipOk)
    {
        endListening (2, ListenStatus::matched, g, d);
        return;
    }
    if (matchPasses < 6)
    {
        float unused = 0.0f;
        // A gap that is too small calls for quieter bass: target 6 dB, measured 4 dB, so the trim
        // goes down by 2 dB.
        if (! gapOk)
            postEdit (trimEdit, p.trimDb - gapError, -24.0f, 24.0f, unused);
        if (! dipOk)
        {
            float newDepth = 0.0f;
            if (dT <= -0.25f)
            {
                // dB of dip per dB of depth, as measured in this pass.
                const float ratio = depth > 0.5f && d < -0.1f ? -d / depth : 0.6f;
                newDepth = -dT / std::max (ratio, 0.1f);
            }
            postEdit (depthEdit, newDepth, 0.0f, 24.0f, unused);
        }
        ++matchPasses;
        // The next pass starts from empty sums and waits until the audio made with the old
        // settings has passed through the latency. listenedSamples is kept, so the 60 s limit
        // spans the whole match.
        passSamples = 0.0;
        listenStats.clearSums();
        settleSamples = 0.3 * sr + latencySamples;
        return;
    }
    // Six corrections are the limit; the measurement after the sixth ends the run with whatever it
    // reached.
    endListening (2, ListenStatus::asCloseAsItGets, g, d);
}
} // namespace qv::ducker
