#pragma once

// The parameter values one control period of Gruntel's render plays from, in the parameters' own
// units: switches as bools, choices as truncated indices, everything else as the plain value with
// the period's modulation (macro lanes and whole-parameter LFO routes) added. The LFOs' own
// settings and the bypass are read without modulation, as nothing modulates them.
//
// Threading contract: the reader takes every parameter's atomic raw value and the parameter
// itself once, in the processor's constructor (message thread), and never changes afterwards.
// read() and value() run on the audio thread: relaxed atomic loads and the offsets' table, no
// allocation, no lock, no string work. raw() may be called from any thread.

#include "bass/dsp/Chain.h"
#include "bass/dsp/FmVoice.h"
#include "bass/processor/GruntelEffects.h"
#include "framework/params/ParamIndex.h"

#include <array>
#include <atomic>

namespace qv::bass
{
/** Every parameter the audio thread reads, by name. */
enum class Setting : int
{
    // The analogue voice.
    o1range, o2range, o3range, o1wave, o2wave, o3wave, tight, o3kbd, o3clean, o3invert, o1detune, o2detune,
    o3detune, o1on, o2on, o3on, o1level, o2level, o3level, retrig, lock, noise, sub, drive, cutoff, emphasis,
    contour, keytrack, release, reltime, fatk, fdec, fsus, l1atk, l2atk, l3atk, l1dec, l2dec, l3dec, l1sus, l2sus,
    l3sus, glide, modmix, modamt, modpitch, modfilter, drift, tune, fmon, fm, sublock, octave, pdrop, ptime,
    scoopshape, scoop, mono, dxmode,
    // The FM voice.
    dxatt, dxdec, dxrel, dxcoarse, dxfine, dxminit, dxmdec, dxmsus, dxmrel, dxvel, dxvib, dxtune, dxwave, dxthru,
    dxlfo, dxoct, dx2coarse, dx2fine, dx2init, dx2dec, dx2sus, dx2rel, dx2vel, dxsub, dxsubdec, dxsuboct,
    // The output stage.
    volume, saturate, clipmode, cliprel,
    // The time effects and the cuts.
    fxon, cuton, lowcut, highcut, chon, chmix, chrate, chdepth, chlo, chhi, dlon, dlmix, dltime, dlfb, dllo, dlhi,
    dlduck, rvon, rvmix, rvsize, rvdamp, rvlo, rvhi, rvduck,
    // The units of GruntelEffects.
    trnon, tatk, tsus, dson, dsmix, dshi, dslo, dsstyle, dsdrive, lyon, lyunder, lyalign, lylevel, flip, eqlow,
    eqmid, eqmidhz, eqhigh, bands, xlow, xhigh, bandsolo, band1, band2, band3, thresh1, thresh2, thresh3, ratio1,
    ratio2, ratio3, attack1, attack2, attack3, release1, release2, release3, makeup1, makeup2, makeup3,
    // The LFOs, the envelope link and the bypass (never modulated).
    lfo1shape, lfo2shape, lfo3shape, lfo1sync, lfo2sync, lfo3sync, lfo1div, lfo2div, lfo3div, lfo1hz, lfo2hz,
    lfo3hz, lfo1phase, lfo2phase, lfo3phase, lfo1retrig, lfo2retrig, lfo3retrig, lfo1fade, lfo2fade, lfo3fade,
    adslink, bypass,
    count
};

struct VoiceSettings
{
    int range[3] { 2, 2, 2 }, wave[3] { 2, 2, 3 };
    bool tight = false, osc3Kbd = true, osc3Clean = false, osc3Invert = false;
    float detune[3] {};
    bool on[3] { true, true, true };
    float level[3] {};
    bool retrigger = false, lock = true;
    float noise = 0.0f, sub = 0.0f, drive = 0.0f, cutoff = 1000.0f, emphasis = 0.0f, contour = 0.0f;
    int keyTracking = 0;
    bool releaseIsDecay = false;
    float releaseMs = 100.0f, filterAttackMs = 1.0f, filterDecayMs = 100.0f, filterSustain = 1.0f;
    float attackMs[3] {}, decayMs[3] {}, sustain[3] {};
    float glideMs = 0.0f, modMix = 0.0f, modAmount = 0.0f;
    bool modPitch = false, modFilter = false;
    float drift = 0.0f, tuneCents = 0.0f;
    bool fmOn = false;
    float fm = 0.0f;
    bool subLock = true;
    float octave = 0.0f, dropDepth = 0.0f, dropMs = 50.0f;
    int scoopShape = 0;
    float scoop = 0.0f;
    bool mono = true, fmMode = false;
};

struct OutputSettings
{
    float volumeDb = 0.0f, saturate = 0.0f;
    int clipMode = 0;
    float clipReleaseMs = 100.0f;
};

/** The time effects' parameters as the chain takes them; echoTime is left to the processor, which
    turns the division into seconds at the host's tempo. */
struct TimeSettings
{
    bool cutOn = false;
    float lowCutHz = 20.0f, highCutHz = 20000.0f;
    bool chorusOn = false, echoOn = false, reverbOn = false;
    int echoDivision = 0;
    TimeFxParams fx;
};

struct LfoSettings
{
    int shape = 0, division = 0;
    bool sync = false, retrigger = false;
    float hz = 1.0f, phase = 0.0f, fadeMs = 0.0f;
};

struct Settings
{
    VoiceSettings voice;
    FmParams fm; // filled only in FM mode; the processor adds what it shares with the analogue voice
    OutputSettings output;
    TimeSettings time;
    GruntelEffects::Settings effects;
    LfoSettings lfo[3];
};

/** A value worked out from one setting (a coefficient that costs an exp), worked out again only
    when the setting moves or after forget (a new rate). */
class Remembered
{
public:
    template <typename Make>
    float operator() (float input, Make&& make) noexcept
    {
        if (! known || input != last)
        {
            last = input;
            result = make (input);
            known = true;
        }
        return result;
    }
    void forget() noexcept { known = false; }

private:
    float last = 0.0f, result = 0.0f;
    bool known = false;
};

class SettingsReader
{
public:
    /** Looks every setting's parameter up once; call after the value tree holds every parameter. */
    explicit SettingsReader (ParamIndex& index);

    /** The snapshot with the offsets added (the FM part only in FM mode); the LFOs are left to
        readLfos, which the modulation reads before it makes the offsets. */
    void read (Settings& s, const ModOffsets& offsets) const noexcept;
    void readLfos (LfoSettings (&lfo)[3]) const noexcept;
    /** One setting's plain value with the offsets added. */
    float value (Setting which, const ModOffsets& offsets) const noexcept
    {
        const auto& source = sources[(size_t) which];
        const float plain = source.raw->load (std::memory_order_relaxed);
        return offsets.empty() ? plain : offsets.apply (source.parameter, plain);
    }
    /** One setting's plain value as the host left it (any thread). */
    float raw (Setting which) const noexcept { return sources[(size_t) which].raw->load (std::memory_order_relaxed); }
    const juce::RangedAudioParameter* parameter (Setting which) const noexcept
    {
        return sources[(size_t) which].parameter;
    }

private:
    // A setting that names no parameter reads 0 from `none`, so no read has to ask.
    struct Source
    {
        std::atomic<float>* raw = nullptr;
        const juce::RangedAudioParameter* parameter = nullptr;
    };
    std::atomic<float> none { 0.0f };
    std::array<Source, (size_t) Setting::count> sources {};
};
} // namespace qv::bass
