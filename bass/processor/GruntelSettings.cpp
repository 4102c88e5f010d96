/*
 * Binds each Setting to its parameter once, then copies the current values into the plain structs
 * that the render plays from. The constructor fills the sources table by looking up the id
 * strings, and the reads after that index the table by enumerator alone. read passes each value
 * through the period's modulation offsets, while readLfos takes the raw values, because it has to
 * run before those offsets exist. Both write into structs the caller owns, and read leaves some of
 * their fields untouched.
 */
#include "bass/processor/GruntelSettings.h"

#include <cmath>

namespace qv::bass
{
namespace
{
// The parameter ids, in the order of Setting.
constexpr const char* settingIds[] = {
    "o1range", "o2range", "o3range", "o1wave", "o2wave", "o3wave", "tight", "o3kbd", "o3clean", "o3invert", "o1detune",
    "o2detune", "o3detune", "o1on", "o2on", "o3on", "o1level", "o2level", "o3level", "retrig", "lock", "noise", "sub",
    "drive", "cutoff", "emphasis", "contour", "keytrack", "release", "reltime", "fatk", "fdec", "fsus", "l1atk",
    "l2atk", "l3atk", "l1dec", "l2dec", "l3dec", "l1sus", "l2sus", "l3sus", "glide", "modmix", "modamt", "modpitch",
    "modfilter", "drift", "tune", "fmon", "fm", "sublock", "octave", "pdrop", "ptime", "scoopshape", "scoop", "mono",
    "dxmode",
    "dxatt", "dxdec", "dxrel", "dxcoarse", "dxfine", "dxminit", "dxmdec", "dxmsus", "dxmrel", "dxvel", "dxvib",
    "dxtune", "dxwave", "dxthru", "dxlfo", "dxoct", "dx2coarse", "dx2fine", "dx2init", "dx2dec", "dx2sus", "dx2rel",
    "dx2vel", "dxsub", "dxsubdec", "dxsuboct",
    "volume", "saturate", "clipmode", "cliprel",
    "fxon", "cuton", "lowcut", "highcut", "chon", "chmix", "chrate", "chdepth", "chlo", "chhi", "dlon", "dlmix",
    "dltime", "dlfb", "dllo", "dlhi", "dlduck", "rvon", "rvmix", "rvsize", "rvdamp", "rvlo", "rvhi", "rvduck",
    "trnon", "tatk", "tsus", "dson", "dsmix", "dshi", "dslo", "dsstyle", "dsdrive", "lyon", "lyunder", "lyalign",
    "lylevel", "flip", "eqlow", "eqmid", "eqmidhz", "eqhigh", "bands", "xlow", "xhigh", "bandsolo", "band1", "band2",
    "band3", "thresh1", "thresh2", "thresh3", "ratio1", "ratio2", "ratio3", "attack1", "attack2", "attack3",
    "release1", "release2", "release3", "makeup1", "makeup2", "makeup3",
    "lfo1shape", "lfo2shape", "lfo3shape", "lfo1sync", "lfo2sync", "lfo3sync", "lfo1div", "lfo2div", "lfo3div",
    "lfo1hz", "lfo2hz", "lfo3hz", "lfo1phase", "lfo2phase", "lfo3phase", "lfo1retrig", "lfo2retrig", "lfo3retrig",
    "lfo1fade", "lfo2fade", "lfo3fade", "adslink", "bypass",
};
// Checks the number of ids only. Two ids swapped in the list still compile and make each setting
// read the other's parameter, so a new setting goes at the same place in the enum and here.
static_assert (std::size (settingIds) == (size_t) Setting::count, "one id per setting");

// Steps through runs of neighbouring enumerators: o1range + 2 is o3range. This holds only while
// the three members of a run stay next to each other in Setting, and nothing checks the result's
// range.
Setting operator+ (Setting first, int k) noexcept { return (Setting) ((int) first + k); }
} // namespace

SettingsReader::SettingsReader (ParamIndex& index)
{
    // Entry i belongs to the enumerator with value i, which is why the reads can index by a cast
    // Setting.
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const int at = index.indexOf (settingIds[i]);
        jassert (at != ParamIndex::notFound); // every setting names a parameter of the layout
        auto* raw = index.rawPointer (at);
        // The fallback points into this object itself. The atomic member makes the class neither
        // copyable nor movable, so the pointer stays good for the reader's lifetime.
        sources[i] = { raw != nullptr ? raw : &none, index.parameter (at) };
    }
}

// Each load is atomic by itself but the snapshot as a whole is not: parameters changed during the
// call may show a mix of old and new values.
void SettingsReader::read (Settings& s, const ModOffsets& offsets) const noexcept
{
    using S = Setting;
    // Without modulation (the common case) every read is one load.
    const bool plain = offsets.empty();
    const auto f = [&] (Setting k)
    {
        const auto& source = sources[(size_t) k];
        const float v = source.raw->load (std::memory_order_relaxed);
        return plain ? v : offsets.apply (source.parameter, v);
    };
    // The threshold applies after modulation, so an offset can flip a switch; exactly 0.5 counts
    // as off.
    const auto on = [&] (Setting k) { return f (k) > 0.5f; };
    // The cast drops the fraction, so a modulated 1.9 still selects index 1.
    const auto choice = [&] (Setting k) { return (int) f (k); };

    auto& v = s.voice;
    // The envelope settings run in threes like the oscillator ones: o = 1 reads o2range and l2atk
    // alike.
    for (int o = 0; o < 3; ++o)
    {
        v.range[o] = choice (S::o1range + o);
        v.wave[o] = choice (S::o1wave + o);
        v.detune[o] = f (S::o1detune + o);
        v.on[o] = on (S::o1on + o);
        v.level[o] = f (S::o1level + o);
        v.attackMs[o] = f (S::l1atk + o);
        v.decayMs[o] = f (S::l1dec + o);
        v.sustain[o] = f (S::l1sus + o);
    }
    v.tight = on (S::tight);
    v.osc3Kbd = on (S::o3kbd);
    v.osc3Clean = on (S::o3clean);
    v.osc3Invert = on (S::o3invert);
    v.retrigger = on (S::retrig);
    v.lock = on (S::lock);
    v.noise = f (S::noise);
    v.sub = f (S::sub);
    v.drive = f (S::drive);
    v.cutoff = f (S::cutoff);
    v.emphasis = f (S::emphasis);
    v.contour = f (S::contour);
    v.keyTracking = choice (S::keytrack);
    v.releaseIsDecay = on (S::release);
    v.releaseMs = f (S::reltime);
    v.filterAttackMs = f (S::fatk);
    v.filterDecayMs = f (S::fdec);
    v.filterSustain = f (S::fsus);
    v.glideMs = f (S::glide);
    v.modMix = f (S::modmix);
    v.modAmount = f (S::modamt);
    v.modPitch = on (S::modpitch);
    v.modFilter = on (S::modfilter);
    v.drift = f (S::drift);
    v.tuneCents = f (S::tune);
    v.fmOn = on (S::fmon);
    v.fm = f (S::fm);
    v.subLock = on (S::sublock);
    v.octave = f (S::octave);
    v.dropDepth = f (S::pdrop);
    v.dropMs = f (S::ptime);
    v.scoopShape = choice (S::scoopshape);
    v.scoop = f (S::scoop);
    v.mono = on (S::mono);
    v.fmMode = on (S::dxmode);

    // Tests the stored flag instead of loading dxmode again, so the flag and the FM part agree
    // within one snapshot. With the mode off, s.fm keeps whatever it held before.
    if (v.fmMode)
    {
        auto& m = s.fm;
        m.att = f (S::dxatt);
        m.dec = f (S::dxdec);
        m.rel = f (S::dxrel);
        m.coarse = f (S::dxcoarse);
        m.fine = f (S::dxfine);
        m.minit = f (S::dxminit);
        m.mdec = f (S::dxmdec);
        m.msus = f (S::dxmsus);
        m.mrel = f (S::dxmrel);
        m.vel = f (S::dxvel);
        m.vib = f (S::dxvib);
        m.tune = f (S::dxtune);
        m.wave = f (S::dxwave);
        m.thru = f (S::dxthru);
        m.lfo = f (S::dxlfo);
        // Rounds to the nearest octave where choice would cut towards zero: -0.6 gives -1, not 0.
        m.oct = (int) std::lround (f (S::dxoct));
        m.coarse2 = f (S::dx2coarse);
        m.fine2 = f (S::dx2fine);
        m.init2 = f (S::dx2init);
        m.dec2 = f (S::dx2dec);
        m.sus2 = f (S::dx2sus);
        m.rel2 = f (S::dx2rel);
        m.vel2 = f (S::dx2vel);
        m.sub = f (S::dxsub);
        m.subDecMs = f (S::dxsubdec);
        // The choice index counts from zero, so index 0 means one octave.
        m.subOctaves = choice (S::dxsuboct) + 1;
    }

    auto& out = s.output;
    out.volumeDb = f (S::volume);
    out.saturate = f (S::saturate);
    out.clipMode = choice (S::clipmode);
    out.clipReleaseMs = f (S::cliprel);

    auto& t = s.time;
    // Loaded once, so the cuts, the transient unit, the distortion and e.fxon see the same master
    // switch. Chorus, echo and reverb get their own switches here, without it.
    const bool fxon = on (S::fxon);
    t.cutOn = fxon && on (S::cuton);
    t.lowCutHz = f (S::lowcut);
    t.highCutHz = f (S::highcut);
    t.chorusOn = on (S::chon);
    t.echoOn = on (S::dlon);
    t.reverbOn = on (S::rvon);
    t.echoDivision = choice (S::dltime);
    // Filled field by field with no reset, so a field not assigned below, such as the echo time,
    // keeps its earlier value.
    auto& x = t.fx;
    x.chorusMix = f (S::chmix);
    x.chorusRate = f (S::chrate);
    x.chorusDepth = f (S::chdepth);
    x.chorusLow = f (S::chlo);
    x.chorusHigh = f (S::chhi);
    x.echoMix = f (S::dlmix);
    x.echoFeedback = f (S::dlfb);
    x.echoLow = f (S::dllo);
    x.echoHigh = f (S::dlhi);
    x.reverbMix = f (S::rvmix);
    x.reverbSize = f (S::rvsize);
    x.reverbDamping = f (S::rvdamp);
    x.reverbLow = f (S::rvlo);
    x.reverbHigh = f (S::rvhi);
    x.echoDuck = f (S::dlduck);
    x.reverbDuck = f (S::rvduck);

    auto& e = s.effects;
    e.fxon = fxon;
    const bool transientOn = fxon && on (S::trnon);
    // An idle transient unit is expressed as zero amounts, as no separate flag is passed on.
    e.attack = transientOn ? f (S::tatk) : 0.0f;
    e.sustain = transientOn ? f (S::tsus) : 0.0f;
    e.distortionOn = fxon && on (S::dson);
    e.mix = f (S::dsmix);
    e.highHz = f (S::dshi);
    e.lowHz = f (S::dslo);
    // The mask keeps the style within 0 to 3; an index of 4 would wrap to 0.
    e.style = choice (S::dsstyle) & 3;
    e.drive = f (S::dsdrive);
    // These values, like the eq ones below, are matched by position, so their order must follow
    // the target struct's.
    e.fit = { on (S::lyon), f (S::lyunder), f (S::lyalign), f (S::lylevel), on (S::flip) };
    e.eq = { f (S::eqlow), f (S::eqmid), f (S::eqmidhz), f (S::eqhigh) };
    auto& b = e.bands;
    // Puts fields not set below back to their defaults, so it has to come before the assignments.
    b = {};
    b.on = on (S::bands);
    b.lowSplit = f (S::xlow);
    b.highSplit = f (S::xhigh);
    b.solo = choice (S::bandsolo);
    for (int k = 0; k < 3; ++k)
    {
        b.bandOn[k] = on (S::band1 + k);
        b.threshold[k] = f (S::thresh1 + k);
        b.ratio[k] = choice (S::ratio1 + k);
        b.attack[k] = choice (S::attack1 + k);
        b.release[k] = choice (S::release1 + k);
        b.makeup[k] = f (S::makeup1 + k);
    }
}

void SettingsReader::readLfos (LfoSettings (&lfo)[3]) const noexcept
{
    using S = Setting;
    // The same truncation and 0.5 threshold as in read, but on unmodulated values.
    for (int k = 0; k < 3; ++k)
    {
        auto& l = lfo[k];
        l.shape = (int) raw (S::lfo1shape + k);
        l.division = (int) raw (S::lfo1div + k);
        l.sync = raw (S::lfo1sync + k) > 0.5f;
        l.hz = raw (S::lfo1hz + k);
        l.phase = raw (S::lfo1phase + k);
        l.retrigger = raw (S::lfo1retrig + k) > 0.5f;
        l.fadeMs = raw (S::lfo1fade + k);
    }
}
} // namespace qv::bass
