// The panel's part of the shell's 33 ms tick: the needle, the band strip, the OUT meter, the pup,
// the note detector, the see-it view's choice, the small repaints of the static face and the
// preset page's name, edit mark and status. Everything is change-driven; once the values have
// settled a tick allocates nothing.

#include "compressor/editor/PitchDetect.h"
#include "compressor/editor/SquovalPanel.h"
#include "framework/shell/Maximum.h"

#include <cmath>

namespace qv::compressor
{
namespace
{
float gainToDb (float g) { return g > 0.0f ? std::max (-100.0f, 20.0f * std::log10 (g)) : -100.0f; }
int levelKey (float dB) { return dB < -70.0f ? -999 : juce::roundToInt (dB * 10.0f); }
bool held (juce::Component& c) { return c.isMouseButtonDown (true); }
const juce::String ratioId ("ratio"), autogainId ("autogain"), extkeyId ("extkey"), softclipId ("softclip"), bandsId ("bands");
} // namespace

void SquovalPanel::tick()
{
    auto& pub = processor.published();
    const auto bounds = getLocalBounds();
    // The needle is marked once, at the end, however many of its parts moved (see the strip).
    bool needleMoved = false;

    // Reduction and needle: rises at once, falls 12 % a tick.
    const float g = shell::takeMax (pub.grPeak);
    const float r = std::max (shownReduction * 0.88f, g);
    const bool clip = shell::takeMax (pub.clipFlag) > 0.5f;
    const float a = pub.autoGainDb.load (std::memory_order_relaxed);
    const float m = std::max (g, needle.maxHold);
    const bool on = value ("autogain") > 0.5f;
    if (std::abs (r - shownReduction) > 0.01f || clip != needle.clipLit || std::abs (needle.autoGain - a) > 0.05f
        || m != needle.maxHold || on != needle.autoGainOn)
    {
        shownReduction = r;
        needle.reduction = r;
        needle.clipLit = clip;
        needle.autoGain = a;
        needle.maxHold = m;
        needle.autoGainOn = on;
        needleMoved = true;
        repaint (grArea);
    }
    if (std::abs (a - autoGainDb) > 0.05f)
    {
        autoGainDb = a;
        if (page == "TIMING")
            repaint (juce::Rectangle<int> (560, 380, 180, 130));
    }

    // Band strip: one mark over the strip and its area, however many bands moved. A window
    // merges the marks it has not drawn yet (those of this tick, and of earlier ones while the
    // display is still busy with the last picture): a mark that lies partly over, or inside, one
    // already waiting allocates, while the same area marked again does not. So every mark of the
    // tick is one of a few fixed areas, apart from each other: the needle, this one, the columns;
    // and none is marked twice, since JUCE shrinks its list when a mark replaces an equal one.
    bool stripMoved = false;
    for (size_t i = 0; i < 3; ++i)
    {
        const float previous = strip.bandReduction[i];
        const float b = std::max (previous * 0.88f, shell::takeMax (pub.bandGrPeak[i]));
        if (std::abs (b - previous) > 0.01f)
        {
            strip.bandReduction[i] = b;
            bandValues[i] = b;
            stripMoved = true;
        }
    }
    if (stripMoved && page == "BANDS")
        repaint (stripArea.getUnion (strip.getBounds()));

    // OUT meter (it repaints itself only when something moved).
    const float left = shell::takeMax (pub.outPeak[0]), right = shell::takeMax (pub.outPeak[1]);
    outMeter.setLevels (left, right);
    const float peak = std::max (left, right);

    // Silence, from the key level as it stands before it is taken below.
    if (peak > 1.0e-4f || g > 0.01f || pub.keyPeak.load (std::memory_order_relaxed) > 1.0e-4f)
        silentTicks = 0;
    else
        ++silentTicks;

    if (display.pup() && ! presets.isOpen())
        tickPup (g, peak);

    // Which bands squeeze.
    int set = 0;
    if (value ("bands") > 0.5f)
    {
        set = 8;
        for (int i = 0; i < 3; ++i)
            if (value (i == 0 ? "band1" : i == 1 ? "band2" : "band3") > 0.5f)
                set |= 1 << i;
    }
    if (set != bandSet)
    {
        bandSet = set;
        needle.maxHold = 0.0f;
        needle.average = 0.0f;
        needle.bandsText = bandsTextFor (set);
        needleMoved = true;
    }

    refreshButtonColours();

    // Averages and levels, published every 8th tick.
    const float sumIn = takeSum (pub.inEnergy), sumOut = takeSum (pub.outEnergy);
    const int count = takeSum (pub.meterSamples);
    if (count > 0)
    {
        averageIn += (sumIn / (float) count - averageIn) * 0.06f;
        averageOut += (sumOut / (float) count - averageOut) * 0.06f;
        if (averageIn > 1.0e-7f)
            needle.average += (g - needle.average) * 0.025f;
    }
    if (++averageTicks >= 8)
    {
        averageTicks = 0;
        const float in = gainToDb (std::sqrt (averageIn)), out = gainToDb (std::sqrt (averageOut));
        const int ak = juce::roundToInt (needle.average * 10.0f), ik = levelKey (in), ok = levelKey (out);
        if (ak != averageKey || ik != inKey || ok != outKey)
        {
            averageKey = ak;
            inKey = ik;
            outKey = ok;
            needle.inputLevel = in;
            needle.outputLevel = out;
            needleMoved = true;
        }
    }

    // Side chain presence: at once on, off after 30 quiet ticks.
    const bool present = shell::takeMax (pub.keyPeak) > 3.0e-4f;
    keyQuietTicks = present ? 0 : keyQuietTicks + 1;
    const bool nowPresent = present || (keyPresent && keyQuietTicks <= 30);
    if (nowPresent != keyPresent)
    {
        keyPresent = nowPresent;
        repaint (juce::Rectangle<int> (660, 490, 160, 40));
    }

    if (tickPitch() || needleMoved)
        needle.repaint();

    if (display.live() && ! presets.isOpen())
        tickSeeIt();

    // The left column's ratio word.
    const int rk = 10 * (value ("bands") > 0.5f ? 1 : 0) + (int) value ("ratio");
    if (rk != ratioKey)
    {
        ratioKey = rk;
        ratioChoice.repaint();
        repaint (juce::Rectangle<int> (40, 460, 190, 30).getIntersection (bounds));
        if (page != "TIMING")
            repaint();
    }

    if (! presets.isOpen())
        updateDimming();

    // The preset name, the edit mark, newly kept edits and the status message's expiry.
    presets.setHint (hint);
    presets.tick();

    if (presets.isOpen())
        return;
    if (page == "TIMING")
    {
        const int key = (int) value ("attack") + 8 * (int) value ("release") + 64 * (value ("bands") > 0.5f ? 1 : 0)
                        + 128 * (look.palette.dark ? 1 : 0);
        if (key != timingKey)
        {
            timingKey = key;
            repaint (juce::Rectangle<int> (300, 532, 520, 90));
        }
    }
    else
        timingKey = -1;

    if (page == "BANDS")
    {
        // What the strip and the ratio words draw, as one number each; a change repaints them.
        static const char* const ids[] = { "bands", "xlow", "xhigh", "band1", "band2", "band3", "ratio1", "ratio2", "ratio3", "bandsolo" };
        // Unsigned, so that the mixing wraps instead of overflowing (undefined for a signed type).
        juce::uint64 h = look.palette.dark ? 1 : 0;
        for (const char* id : ids)
            h = h * 1000003u + (juce::uint64) (juce::int64) juce::roundToInt (value (id));
        const auto overStrip = pointer.positionIn (strip);
        h = h * 1000003u + (juce::uint64) (overStrip.has_value() ? overStrip->x + 1 : 0);
        for (auto& b : bands)
            h = h * 3u + (pointer.isOver (b.ratio) ? 1u : 0u);
        if ((juce::int64) h != bandsSignature)
        {
            bandsSignature = (juce::int64) h;
            repaint (stripArea.getUnion (strip.getBounds()));
            for (auto& b : bands)
                b.ratio.repaint();
        }
    }
    else
        bandsSignature = -1;
}

void SquovalPanel::tickPup (float g, float peak)
{
    float dt = 1.0f / 30.0f;
    if (silentTicks >= 151)
    {
        // Long silence: one step in five ticks.
        if (++pupSlowTicks < 5)
            return;
        dt = (float) pupSlowTicks / 30.0f;
        pupSlowTicks = 0;
    }
    pupHitTimer += dt;
    const bool hit = g > 1.0f && g > pupLastPeak + 1.0f && pupHitTimer > 0.12f;
    if (hit)
        pupHitTimer = 0.0f;
    pupLastPeak = std::max (pupLastPeak * 0.85f, g);

    mascot::Pulse pulse;
    pulse.effort = juce::jlimit (0.0f, 1.0f, shownReduction / 16.0f); // squished as hard as it compresses
    pulse.level = juce::jlimit (0.0f, 1.0f, peak * 1.2f);
    pulse.beat = hit;
    pulse.status = shownReduction > 0.1f ? "SQUEEZING  -" + juce::String (shownReduction, 1) + " DB"
                                         : juce::String ("NOT SQUEEZING");
    pup.tick (pulse, dt);
}

bool SquovalPanel::tickPitch()
{
    if (++pitchTick > 4 && silentTicks <= 150)
    {
        pitchTick = 0;
        const double rate = processor.getSampleRate() > 0.0 ? processor.getSampleRate() : 48000.0;
        const int n = pitchWindow (rate);
        processor.inputScope().readLatest (pitchSamples.data(), n);
        const float f = detectPitch (pitchSamples.data(), n, rate, pitchWork);
        if (f > 0.0f && pitchLastHz > 0.0f && std::abs (12.0f * std::log2 (f / pitchLastHz)) < 0.33f)
        {
            pitchLastHz = f;
            noteHz = f;
            const int midi = (int) std::lround (12.0 * std::log2 (f / 440.0) + 69.0);
            if (midi != noteMidi || noteName.isEmpty())
            {
                noteMidi = midi;
                noteName = noteNameOf (f);
            }
            noteUntil = juce::Time::getMillisecondCounterHiRes() + 700.0;
        }
        else
            pitchLastHz = f;
    }
    if (juce::Time::getMillisecondCounterHiRes() > noteUntil && (noteHz != 0.0f || noteName.isNotEmpty()))
    {
        noteHz = 0.0f;
        noteName = {};
    }
    if (noteName != needle.note.name || std::abs (noteHz - needle.note.hz) > 0.05f)
    {
        needle.note = { noteHz, noteName };
        seeView.note = needle.note;
        return true;
    }
    return false;
}

void SquovalPanel::tickSeeIt()
{
    // The control being worked with; a later match wins. Under the pointer as the shell's watch
    // saw it: asking the window system on every tick would allocate each time.
    juce::String id;
    int band = -1;
    for (auto* k : { threshold.get(), mix.get(), attack.get(), release.get(), makeup.get(), range.get(), warmth.get(),
                     ignoreLows.get(), output.get() })
        if (k->isVisible() && held (*k))
            id = k->paramId;
    if (pointer.isOver (ratioChoice))
        id = ratioId;
    if (autoButton.isVisible() && pointer.isOver (autoButton))
        id = autogainId;
    if (sideChainButton.isVisible() && pointer.isOver (sideChainButton))
        id = extkeyId;
    if (pointer.isOver (*softClip))
        id = softclipId;
    if ((threeBands->isVisible() && pointer.isOver (*threeBands)) || (strip.isVisible() && pointer.isOver (strip)))
        id = bandsId;
    for (int b = 0; b < 3; ++b)
    {
        auto& controls = bands[(size_t) b];
        for (auto* k : { controls.thresh.get(), controls.makeup.get(), controls.attack.get(), controls.release.get() })
            if (k->isVisible() && held (*k))
            {
                id = k->paramId.dropLastCharacters (1);
                band = b;
            }
        if (controls.ratio.isVisible() && pointer.isOver (controls.ratio))
        {
            id = ratioId;
            band = b;
        }
    }

    seeView.reduction = shownReduction;
    if (id.isNotEmpty())
    {
        seeView.paramId = id;
        seeView.band = band;
        seeView.mode = seeModeFor (id);
    }
    const bool showSpectrum = id.isEmpty();
    if (showSpectrum != spectrumShown)
    {
        spectrumShown = showSpectrum;
        spectrum.setVisible (spectrumShown);
        seeView.setVisible (! spectrumShown);
        if (spectrumShown)
            spectrum.clearTraces();
    }
    const int key = seeView.band * 16 + seeView.mode * 2 + (spectrumShown ? 1 : 0);
    if (silentTicks < 151 || key != seeKey || id != seeIdShown)
    {
        seeKey = key;
        seeIdShown = id;
        if (spectrumShown)
        {
            spectrum.pull();
            spectrum.repaint();
        }
        else
        {
            seeView.pull();
            seeView.repaint();
        }
    }
}
} // namespace qv::compressor
