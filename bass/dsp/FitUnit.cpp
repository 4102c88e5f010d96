/*
 * Turns the part of a signal below a crossover into a phase-rotated, scaled and optionally
 * inverted layer, and measures it against a side-chain signal to find settings that make the two
 * add up. Each block first takes up waiting requests and glides its settings, then either rests or
 * runs filters, rotation and meters sample by sample. A listen passes through mode 1, which picks
 * crossover and reference level, and mode 2, which gathers the sums behind the angles; both are
 * gated by the low-band meters updated just before. New angles reach the rotation through the
 * recompute flag.
 */
#include "bass/dsp/FitUnit.h"

#include <algorithm>
#include <cmath>

namespace qv::bass
{
namespace
{
constexpr double pi = 3.14159265358979323846;
// Corner frequencies in Hz of the two all-pass chains. Only the difference between the chains
// matters, so changing one value alone disturbs the 90 degree spacing.
constexpr double cornersA[4] = { 4.068, 98.327, 3.222, 832.607 };
constexpr double cornersB[4] = { 32.142, 284.325, 5101.04, 9339.717 };
constexpr float q1 = 0.5412f, q2 = 1.3066f; // a 4th-order Butterworth as two stages

float levelDb (float meanSquare) noexcept
{
    // The factor 2 turns a sine's mean square into its squared peak, so a full-scale sine (0.5)
    // reads 0 dB. The tiny addend keeps the logarithm finite for silence, which then lands on the
    // -120 floor.
    return std::max (-120.0f, 20.0f * std::log10 (std::sqrt (2.0f * meanSquare) + 1e-30f));
}

// Mode 2 plays the layer even when the setting is off; process then swaps in its own crossover,
// angle and level targets.
bool layerOn (const FitSettings& s, int mode) noexcept { return s.on || mode == 2; }
} // namespace

FitUnit::FitUnit()
{
    // The atomic arrays have no initialisers in the class, so their elements get starting values
    // here.
    for (auto& b : bassBandDb)
        b.store (-120.0f);
    for (auto& b : synthBandDb)
        b.store (-120.0f);
    for (auto& a : angles)
        a.store (0.0f);
    for (auto& f : hasAngle)
        f.store (false);
    prepare (48000.0);
}

void FitUnit::PhaseSplit::run (float x, float& inPhase, float& quadrature) noexcept
{
    // Both chains take the same input and leave its magnitude alone. Neither output is in phase
    // with x itself, so rotation and measurement must both use this pair and not the raw input.
    double u = x, v = x;
    for (auto& s : a)
        u = s.run (u);
    for (auto& s : b)
        v = s.run (v);
    inPhase = (float) u;
    quadrature = (float) v;
}

void FitUnit::PhaseSplit::clear() noexcept
{
    for (auto* chain : { &a, &b })
        for (auto& s : *chain)
            s.x1 = s.y1 = 0.0;
}

void FitUnit::BandPair::design (double r, double f) noexcept
{
    // Two filters on the same centre run in series, which makes the band's skirts twice as steep
    // as one filter's.
    first.design (r, f, 2.2, 5.0);
    second.design (r, f, 2.2, 5.0);
}

void FitUnit::prepare (double sampleRate) noexcept
{
    rate = sampleRate;
    auto corner = [this] (double hz)
    {
        // First-order all-pass coefficient for a 90 degree shift at hz; a quarter of the rate
        // gives t = 1 and a coefficient of 0. The limit keeps tan away from its pole at half the
        // rate: at 16 kHz, the 9339.717 Hz corner is moved to 7200.
        const double t = std::tan (pi * std::min (hz, 0.45 * rate) / rate);
        return (t - 1.0) / (t + 1.0);
    };
    for (auto& s : split)
        for (int i = 0; i < 4; ++i)
        {
            s.a[(size_t) i].c = corner (cornersA[i]);
            s.b[(size_t) i].c = corner (cornersB[i]);
        }
    // Meters and listening share the band centres but not the filters, so a new listen can clear
    // its own set without disturbing the meters.
    for (int k = 0; k < bandCount; ++k)
    {
        bassBands[(size_t) k].design (rate, bandHz[k]);
        synthBands[(size_t) k].design (rate, bandHz[k]);
        listenBands[(size_t) k].design (rate, bandHz[k]);
    }
    for (auto* low : { &bassLow, &synthLow })
    {
        low->highPass.design (rate, 25.0, 1.0 / 1.41422713, 5.0);
        low->low1.design (rate, 150.0, q1, 5.0);
        low->low2.design (rate, 150.0, q2, 5.0);
    }
    reset();
}

void FitUnit::clearFiltersAndMeters() noexcept
{
    // Clears filter memories and mean squares but not the published dB values; rest stores those
    // itself.
    for (auto& channel : layerLow)
        for (auto& stage : channel)
            stage.clear();
    for (auto& s : split)
        s.clear();
    for (auto* bands : { &bassBands, &synthBands, &listenBands })
        for (auto& b : *bands)
            b.clear();
    bassLow.clear();
    synthLow.clear();
    for (auto* ms : { &bassMs400, &synthMs400, &productMs600, &synthMs600, &bassMs600 })
        ms->fill (0.0f);
    bassLowMs = synthLowMs = 0.0f;
}

void FitUnit::reset() noexcept
{
    clearFiltersAndMeters();
    rests = false;
    fitFade = 0.0f;
    polarity = 1.0f;
    // Makes the next block take its settings at once, so nothing glides in from values left before
    // the reset.
    jumpSettings = true;
    mode = 0;
}

void FitUnit::requestStart() noexcept
{
    const int s = status.load();
    // A start is ignored while a listen runs, so it cannot wipe the sums gathered so far.
    if (s != listeningToBass && s != listeningToBoth)
        startRequest.store (true);
}

void FitUnit::requestCancel() noexcept
{
    const int s = status.load();
    if (s == listeningToBass || s == listeningToBoth)
        cancelRequest.store (true);
}

bool FitUnit::needsAudio() const noexcept
{
    const int s = status.load (std::memory_order_relaxed);
    // A waiting request counts too, because only process takes it up; without rendering, the start
    // would stay pending.
    return startRequest.load (std::memory_order_relaxed) || cancelRequest.load (std::memory_order_relaxed)
           || s == listeningToBass || s == listeningToBoth;
}

void FitUnit::aimRotation (int note) noexcept
{
    float deg = 0.0f;
    bool own = false;
    if (mode != 2)
    {
        // A note without a fitted angle, including -1 before the first note, uses the default.
        // With -20 fitted for note 40 and align at 5, note 40 aims at -15 degrees.
        own = note >= 0 && note < 128 && hasAngle[(size_t) note].load (std::memory_order_relaxed);
        deg = (own ? angles[(size_t) note].load (std::memory_order_relaxed) : defaultDeg.load (std::memory_order_relaxed))
              + align;
    }
    currentNoteOwnAngle.store (own, std::memory_order_relaxed);
    // Only the targets are set here; process glides the actual rotation towards them.
    targetCos = std::cos (deg * 0.017453292f);
    targetSin = std::sin (deg * 0.017453292f);
    lastNote = note;
}

void FitUnit::process (const FitSettings& s, const float* side, float* left, float* right, int n,
                       const int* notes) noexcept
{
    // Requests are handled before the empty-block test, so a block of no samples still takes them
    // up. With both waiting, the cancel wins because it comes second.
    if (startRequest.exchange (false))
        startListening();
    if (cancelRequest.exchange (false))
    {
        mode = 0;
        status.store (idle);
    }
    if (n <= 0)
        return;

    // Smoothing for the whole block at once, with a 20 ms time constant whatever the block size:
    // 480 samples at 48 kHz cover 0.393 of the remaining distance.
    const float c = (float) (1.0 - std::exp (-n / (rate * 0.02)));
    // During mode 2 the layer plays at the crossover just chosen, at 0 dB and without extra angle,
    // whatever the user's settings say.
    const float crossoverTarget = mode == 2 ? chosenCrossover : s.under;
    const float alignTarget = mode == 2 ? 0.0f : s.align;
    const float levelTarget = mode == 2 ? 0.0f : s.level;
    if (jumpSettings)
    {
        crossover = crossoverTarget;
        align = alignTarget;
        level = levelTarget;
        fitFade = layerOn (s, mode) ? 1.0f : 0.0f;
        polarity = s.flip ? -1.0f : 1.0f;
        jumpSettings = false;
    }
    else
    {
        crossover += (crossoverTarget - crossover) * c;
        align += (alignTarget - align) * c;
        level += (levelTarget - level) * c;
    }

    // Tested after a start has been taken up, so a block that begins a listen cannot rest.
    if (mayRest (s, side, n))
    {
        rest (s, left, right, n, notes);
        return;
    }
    // The next attempt to rest must again wait for the bass meters to fall silent.
    rests = false;

    // Redesigned once per block because the crossover glides; two stages in series form the
    // 4th-order low-pass.
    for (auto& channel : layerLow)
    {
        channel[0].design (rate, crossover, q1, 5.0);
        channel[1].design (rate, crossover, q2, 5.0);
    }
    // Levels of -100 dB and below mute the layer completely; -6 dB gives a gain of about 0.5.
    const float J = level <= -100.0f ? 0.0f : std::pow (10.0f, level / 20.0f);

    // Cleared before aimRotation reads the angles, so a flag raised later in the block is still
    // caught by the sample loop.
    recompute.store (false, std::memory_order_relaxed);
    // Repeated every block, even on an unchanged note, because align glides and is part of the
    // angle.
    aimRotation (notes != nullptr ? notes[0] : lastNote);
    // Only the first block that does not rest jumps to its angle. reset leaves this flag alone, so
    // later changes glide.
    if (jumpRotation)
    {
        rotCos = targetCos;
        rotSin = targetSin;
        jumpRotation = false;
    }

    // Per-sample coefficients from time constants in seconds: 5 ms at 48 kHz is 240 samples,
    // giving about 0.00416.
    const float a5 = (float) (1.0 - std::exp (-1.0 / (rate * 0.005)));
    const float a20 = (float) (1.0 - std::exp (-1.0 / (rate * 0.02)));
    const float fadeTarget = layerOn (s, mode) ? 1.0f : 0.0f;
    const float polarityTarget = s.flip && mode != 2 ? -1.0f : 1.0f;
    const float a400 = (float) (1.0 - std::exp (-1.0 / (rate * 0.4)));
    const float a600 = (float) (1.0 - std::exp (-1.0 / (rate * 0.6)));

    for (int i = 0; i < n; ++i)
    {
        fitFade += (fadeTarget - fitFade) * a20;
        polarity += (polarityTarget - polarity) * a20;

        const int note = notes != nullptr ? notes[i] : lastNote;
        // The cheap load comes first, so the exchange that claims the flag runs only when new
        // angles have arrived.
        if (note != lastNote || (recompute.load (std::memory_order_relaxed) && recompute.exchange (false)))
            aimRotation (note);
        // Gliding cosine and sine instead of the angle takes the short way round: from 170 to -170
        // degrees only the sine changes sign, with no sweep through 0.
        rotCos += (targetCos - rotCos) * a5;
        rotSin += (targetSin - rotSin) * a5;

        float u = left[i];
        float t = right != nullptr ? right[i] : u;
        // The low-pass and the phase split run even with the layer off, so their states follow the
        // signal when the layer fades in. A mono signal reuses the left results.
        const float lowL = layerLow[0][1].low (layerLow[0][0].low (u));
        const float lowR = right != nullptr ? layerLow[1][1].low (layerLow[1][0].low (t)) : lowL;
        float eL, dL, eR, dR;
        split[0].run (lowL, eL, dL);
        if (right != nullptr)
            split[1].run (lowR, eR, dR);
        else
            eR = eL, dR = dL;

        if (fitFade > 1e-4f)
        {
            // At full fade the layer replaces the input instead of adding to it, so what lies
            // above the crossover goes away. The angle decides how much of each split output is
            // used.
            u += fitFade * ((eL * rotCos + dL * rotSin) * J - u);
            t += fitFade * ((eR * rotCos + dR * rotSin) * J - t);
        }
        // Polarity acts on the whole signal, with or without the layer.
        left[i] = u * polarity;
        if (right != nullptr)
            right[i] = t * polarity;

        const float b = side != nullptr ? side[i] : 0.0f;
        // The synth meters see the signal after rotation, level and polarity, so the agreement
        // describes what leaves the unit.
        const float w = right != nullptr ? (left[i] + right[i]) * 0.5f : left[i];
        for (size_t k = 0; k < (size_t) bandCount; ++k)
        {
            const float bk = bassBands[k].run (b), sk = synthBands[k].run (w);
            bassMs400[k] += (bk * bk - bassMs400[k]) * a400;
            synthMs400[k] += (sk * sk - synthMs400[k]) * a400;
            // The product and both powers share the 600 ms window; with different windows their
            // ratio could leave the range -1 to 1. The 400 ms values serve the level display.
            productMs600[k] += (sk * bk - productMs600[k]) * a600;
            synthMs600[k] += (sk * sk - synthMs600[k]) * a600;
            bassMs600[k] += (bk * bk - bassMs600[k]) * a600;
        }
        const float bl = bassLow.run (b), sl = synthLow.run (w);
        bassLowMs += (bl * bl - bassLowMs) * a400;
        synthLowMs += (sl * sl - synthLowMs) * a400;

        // The fit is fed from before the rotation, so the angles in use do not colour the new
        // ones. It must follow the low meters, which decide whether a sample counts.
        if (mode != 0)
            listenSample (b, (lowL + lowR) * 0.5f, (eL + eR) * 0.5f, (dL + dR) * 0.5f, note);
    }

    float h = 0.0f, g = 0.0f;
    for (size_t k = 0; k < (size_t) bandCount; ++k)
    {
        bassBandDb[k].store (levelDb (bassMs400[k]), std::memory_order_relaxed);
        synthBandDb[k].store (levelDb (synthMs400[k]), std::memory_order_relaxed);
        if (synthMs600[k] > 1e-12f && bassMs600[k] > 1e-12f)
        {
            // Each band's normalised correlation is weighted by synth power: a band of power 0.3
            // at 1 and one of 0.1 at -1 give 0.2 / 0.4 = 0.5.
            h += productMs600[k] / std::sqrt (synthMs600[k] * bassMs600[k]) * synthMs600[k];
            g += synthMs600[k];
        }
    }
    bassLowDb.store (levelDb (bassLowMs), std::memory_order_relaxed);
    // A mean square of 1e-6 is about -57 dB on the levelDb scale. If either signal lies below it,
    // the agreement reads 0.
    const bool both = bassLowMs > 1e-6f && synthLowMs > 1e-6f;
    bothPresent.store (both, std::memory_order_relaxed);
    agreement.store (both && g > 0.0f ? std::clamp (h / g, -1.0f, 1.0f) : 0.0f, std::memory_order_relaxed);
}

//==============================================================================
bool FitUnit::mayRest (const FitSettings& s, const float* side, int n) const noexcept
{
    // The layer must be off and its fade and polarity settled, so that skipping them changes no
    // sample; the bass meters must have fallen silent, so that a bass with rests in it keeps its
    // meters running; and nothing may come in now.
    constexpr float silent = 1e-12f, nothing = 1e-7f;
    if (mode != 0 || layerOn (s, mode) || fitFade > 1e-4f)
        return false;
    if (std::abs (polarity - (s.flip ? -1.0f : 1.0f)) > 1e-4f)
        return false;
    // Skipped once at rest, when these meters already hold zero. Before that the wait can be long:
    // a 600 ms meter at 0.1 needs about 15 seconds to fall to 1e-12.
    if (! rests)
    {
        if (bassLowMs > silent)
            return false;
        for (size_t k = 0; k < (size_t) bandCount; ++k)
            if (bassMs400[k] > silent || bassMs600[k] > silent || std::abs (productMs600[k]) > silent)
                return false;
    }
    // A single sample above the limit ends the rest for the whole block.
    if (side != nullptr)
        for (int i = 0; i < n; ++i)
            if (std::abs (side[i]) > nothing)
                return false;
    return true;
}

void FitUnit::rest (const FitSettings& s, float* left, float* right, int n, const int* notes) noexcept
{
    // Runs on the first resting block only; later blocks find everything cleared.
    if (! rests)
    {
        // The synth's meters stop with the bass's: with no bass the view shows nothing to compare.
        // Everything starts again from rest, where a filter's output is silence as the layer's
        // fade is.
        clearFiltersAndMeters();
        for (size_t k = 0; k < (size_t) bandCount; ++k)
        {
            bassBandDb[k].store (-120.0f, std::memory_order_relaxed);
            synthBandDb[k].store (-120.0f, std::memory_order_relaxed);
        }
        bassLowDb.store (-120.0f, std::memory_order_relaxed);
        bothPresent.store (false, std::memory_order_relaxed);
        agreement.store (0.0f, std::memory_order_relaxed);
        rests = true;
    }
    // Settings jump to their targets, so a layer switched on after a rest starts from the current
    // values and only fades in.
    fitFade = 0.0f;
    polarity = s.flip ? -1.0f : 1.0f;
    crossover = s.under;
    align = s.align;
    level = s.level;

    // Follows the note track to its end, so the own-angle display and the rotation target stay
    // current while resting.
    const int note = notes != nullptr ? notes[n - 1] : lastNote;
    if (note != lastNote)
        aimRotation (note);
    // Polarity is exactly 1 or -1 here, so an upright signal needs no work at all.
    if (polarity < 0.0f)
        for (auto* channel : { left, right })
            if (channel != nullptr)
                for (int i = 0; i < n; ++i)
                    channel[i] = -channel[i];
}

void FitUnit::startListening() noexcept
{
    activeSeconds = elapsedSeconds = 0.0;
    mode = 1;
    // Only what mode 1 uses is cleared; finishBassPhase clears the sums of mode 2.
    bandEnergy.fill (0.0);
    for (int k = 0; k < bandCount; ++k)
    {
        listenBands[(size_t) k].design (rate, bandHz[k]);
        listenBands[(size_t) k].clear();
    }
    status.store (listeningToBass);
    progress.store (0.0f);
}

void FitUnit::listenSample (float bass, float synthLowMono, float inPhase, float quadrature, int note) noexcept
{
    const double dt = 1.0 / rate;
    // Two clocks run: this one counts all time for the timeouts, while activeSeconds counts only
    // time with enough signal.
    elapsedSeconds += dt;
    if (mode == 1)
    {
        const bool heard = bassLowMs > 1e-6f;
        for (size_t k = 0; k < (size_t) bandCount; ++k)
        {
            // The filters run through quiet passages too, so they are already settled when the
            // bass returns; only their energy is left out.
            const double y = listenBands[k].run (bass);
            if (heard)
                bandEnergy[k] += y * y;
        }
        if (heard)
            activeSeconds += dt;
        progress.store ((float) std::min (1.0, activeSeconds / 1.5), std::memory_order_relaxed);
        // 1.5 seconds of audible bass end this phase, however much silence lies between. After 20
        // seconds without that much, the listen gives up.
        if (activeSeconds >= 1.5)
            finishBassPhase();
        else if (elapsedSeconds > 20.0)
        {
            mode = 0;
            status.store (noBassHeard);
        }
        return;
    }

    if (bassLowMs > 1e-6f && synthLowMs > 1e-6f)
    {
        activeSeconds += dt;
        // Correlating the bass with both split outputs gives the two coordinates of the angle that
        // finishNotesPhase takes with atan2.
        inPhaseSum += (double) inPhase * bass;
        quadratureSum += (double) quadrature * bass;
        synthPowerSum += (double) synthLowMono * synthLowMono;
        if (note >= 0 && note < 128)
        {
            const auto k = (size_t) note;
            // Zero seconds marks a note not heard before in this listen, so the test must come
            // before the time is added below.
            if (noteSeconds[k] == 0.0)
            {
                lastNewNoteAt = elapsedSeconds;
                notesHeard.store (++heardCount, std::memory_order_relaxed);
            }
            noteInPhase[k] += (double) inPhase * bass;
            noteQuadrature[k] += (double) quadrature * bass;
            noteSeconds[k] += dt;
        }
    }
    const double sinceNew = elapsedSeconds - lastNewNoteAt;
    // The first half of the bar needs 2.5 active seconds, the second 6 seconds without a new note.
    // Three seconds after the last new note it shows 0.75; another new note sets it back to 0.5.
    progress.store ((float) (activeSeconds < 2.5 ? 0.2 * activeSeconds : 0.5 + 0.5 * std::min (1.0, sinceNew / 6.0)),
                    std::memory_order_relaxed);
    if (activeSeconds >= 2.5 && sinceNew >= 6.0)
        finishNotesPhase();
    else if (elapsedSeconds > 45.0)
    {
        // At the time limit, enough material still gives a result even if new notes keep arriving.
        if (activeSeconds >= 2.5)
            finishNotesPhase();
        else
        {
            mode = 0;
            status.store (tooLittleHeard);
        }
    }
}

void FitUnit::finishBassPhase() noexcept
{
    std::array<double, bandCount> L {};
    double top = -200.0;
    for (size_t k = 0; k < (size_t) bandCount; ++k)
    {
        // activeSeconds times rate is the number of samples summed, so this is the mean square in
        // dB. The addend puts an empty band at -200.
        L[k] = 10.0 * std::log10 (bandEnergy[k] / (activeSeconds * rate) + 1e-20);
        top = std::max (top, L[k]);
    }
    const double threshold = top - 6.0;
    // Strong 30 Hz content, within 6 dB of the loudest band, fixes the crossover at 45 Hz.
    if (L[0] >= threshold)
    {
        chosenCrossover = 45.0f;
        lowBand.store (true);
    }
    else
    {
        int lowest = bandCount - 1;
        // The loudest band passes its own threshold, so the search finds one. The crossover sits a
        // quarter above it: 63 Hz gives 78.75, while 40 Hz gives 50 and is raised to 60.
        for (int k = 1; k < bandCount; ++k)
            if (L[(size_t) k] >= threshold)
            {
                lowest = k;
                break;
            }
        chosenCrossover = std::clamp (bandHz[lowest] * 1.25f, 60.0f, 200.0f);
        lowBand.store (false);
    }
    // The 3 dB turn a sine's mean square into its peak level; synthDb adds the same amount, so the
    // two compare directly.
    referenceDb = (float) top + 3.0f;

    mode = 2;
    activeSeconds = elapsedSeconds = 0.0;
    inPhaseSum = quadratureSum = synthPowerSum = 0.0;
    noteInPhase.fill (0.0);
    noteQuadrature.fill (0.0);
    noteSeconds.fill (0.0);
    lastNewNoteAt = 0.0;
    heardCount = 0;
    notesHeard.store (0);
    status.store (listeningToBoth);
    progress.store (0.0f);
}

void FitUnit::finishNotesPhase() noexcept
{
    int own = 0;
    for (size_t k = 0; k < 128; ++k)
    {
        // Notes with under 0.12 seconds lose their flag, and with it any earlier angle, and fall
        // back to the default.
        const bool heard = noteSeconds[k] >= 0.12;
        if (heard)
        {
            // A bass that matches the quadrature output alone gives 90 degrees, and the rotation
            // then passes exactly that output.
            angles[k].store ((float) std::atan2 (noteQuadrature[k], noteInPhase[k]) * 57.2957764f);
            ++own;
        }
        hasAngle[k].store (heard);
    }
    notesWithAngle.store (own);
    // Taken from all counted samples, so it also covers time without a valid note number.
    defaultDeg.store ((float) std::atan2 (quadratureSum, inPhaseSum) * 57.2957764f);
    recompute.store (true);

    const double synthDb = 10.0 * std::log10 (synthPowerSum / (activeSeconds * rate) + 1e-20) + 3.0;
    // Bass at -12 dB and synth at -18 suggest +6 dB; the limits keep a very quiet or loud synth
    // from asking for extreme gain.
    suggestedLevel.store (std::clamp ((float) (referenceDb - synthDb), -24.0f, 12.0f));
    suggestedCrossover.store (chosenCrossover);
    suggestedAlign.store (0.0f);
    suggestedFlip.store (false);
    mode = 0;
    status.store (finished);
    resultCount.fetch_add (1, std::memory_order_release);
}

//==============================================================================
juce::String FitUnit::lockText() const
{
    const int count = notesWithAngle.load();
    const float deg = defaultDeg.load();
    if (count == 0 && resultCount.load (std::memory_order_acquire) == 0 && deg == 0.0f)
        return {};
    // One decimal is kept, so a restored angle can differ from the fitted one by up to 0.05
    // degrees.
    juce::String text = "u=" + juce::String (suggestedCrossover.load(), 1) + ";d=" + juce::String (deg, 1) + ";";
    juce::StringArray entries;
    for (int k = 0; k < 128; ++k)
        if (hasAngle[(size_t) k].load())
            entries.add (juce::String (k) + "=" + juce::String (angles[(size_t) k].load(), 1));
    return text + entries.joinIntoString (",");
}

void FitUnit::setLockText (const juce::String& text)
{
    // Old angles go first, so notes absent from the text end up without one. The crossover is kept
    // if the text has no "u=" piece.
    for (size_t k = 0; k < 128; ++k)
    {
        angles[k].store (0.0f);
        hasAngle[k].store (false);
    }
    defaultDeg.store (0.0f);
    int count = 0;
    // Numbers from a saved state that are not finite are ignored rather than let into the
    // rotation.
    auto number = [] (const juce::String& t, float& out)
    {
        const float v = t.getFloatValue();
        if (std::isfinite (v))
            out = v;
    };
    for (const auto& piece : juce::StringArray::fromTokens (text, ";", {}))
    {
        if (piece.startsWith ("u="))
        {
            float v = suggestedCrossover.load();
            number (piece.substring (2), v);
            suggestedCrossover.store (v);
        }
        else if (piece.startsWith ("d="))
        {
            float v = 0.0f;
            number (piece.substring (2), v);
            defaultDeg.store (v);
        }
        else
            for (const auto& entry : juce::StringArray::fromTokens (piece, ",", {}))
            {
                // An empty entry (the piece after a trailing ";") names no note; read as 0 it
                // would give note 0 an angle that was never fitted.
                if (entry.trim().isEmpty())
                    continue;
                const int note = entry.upToFirstOccurrenceOf ("=", false, false).getIntValue();
                float angle = 0.0f;
                // A note without "=" or with a non-finite angle is still marked as having its own
                // angle, of 0 degrees.
                if (entry.contains ("="))
                    number (entry.fromFirstOccurrenceOf ("=", false, false), angle);
                if (note >= 0 && note < 128)
                {
                    angles[(size_t) note].store (angle);
                    hasAngle[(size_t) note].store (true);
                    ++count;
                }
            }
    }
    notesWithAngle.store (count);
    // Raised after the stores, so the audio thread aims its rotation again even if the note does
    // not change.
    recompute.store (true);
}
} // namespace qv::bass
