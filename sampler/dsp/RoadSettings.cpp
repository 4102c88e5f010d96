// What the road's parameter values make of the voices' settings (EngineParams) and the drive's
// and effects chain's (EffectSettings), read again for every pass so that modulation moves them.
//
// Threading: audio thread only.

#include "sampler/dsp/Road.h"

#include <cmath>

namespace qv::sampler
{
// Fills engineParams in place. Most fields take the modulated value, while the chord mode and
// follow use the raw one, so modulation cannot move those two. Besides the snapshot it uses
// pitchBend, the chord player's state, the effects chain's sub and the live tempo.
void Road::readEngineParams() noexcept
{
    using R = RoadIds;
    auto& p = engineParams;
    // Drops the fraction, then clamps: 2.7 becomes 2, and a mode modulated up to 4.2 becomes 3.
    // The clamp comes before kitModeFromCode and the integer fields, so modulation cannot push
    // them out of range.
    auto whole = [this] (R::Id id, int lo, int hi) { return juce::jlimit (lo, hi, (int) values.modulated (id)); };
    p.mode = kitModeFromCode (whole (R::mode, 0, 3));
    p.tune = values.modulated (R::tune);
    p.attack = values.modulated (R::attack);
    p.decay = values.modulated (R::decay);
    p.sustain = values.modulated (R::sustain);
    p.release = values.modulated (R::release);
    p.velocitySensitivity = values.modulated (R::velsens);
    p.filterType = whole (R::ftype, 0, 2);
    p.cutoff = values.modulated (R::cutoff);
    p.resonance = values.modulated (R::reso);
    p.filterEnv = values.modulated (R::fenv);
    p.filterDecay = values.modulated (R::fdecay);
    p.drive = values.modulated (R::drive);
    // A sound's own envelope times follow the kit's knobs.
    p.attackScale = values.scales.attack;
    p.decayScale = values.scales.decay;
    p.releaseScale = values.scales.release;
    p.filterDecayScale = values.scales.filterDecay;
    // Has to be set before p.mono, which reads it: MPE rules mono out.
    p.mpe = values.modulated (R::mpe) > 0.5f;
    // Mono holds only while nothing plays chords for the keys.
    p.mono = values.modulated (R::mono) > 0.5f && (int) values.raw (R::chordmode) == 0
             && ! chordPlayer.uiPlay.load (std::memory_order_relaxed) && ! chordPlayer.playing && ! p.mpe;
    p.layerBlend = values.modulated (R::velxfade);
    p.keyBlend = values.modulated (R::keyxfade);
    p.randomTakes = values.modulated (R::rrmode) > 0.5f;
    p.velocityCurve = whole (R::velcurve, 0, 2);
    p.touch = values.modulated (R::touch);
    p.legatoJump = values.modulated (R::legatojump);
    p.legato = values.modulated (R::legato) > 0.5f;
    p.glide = values.modulated (R::glide);
    // At least one voice remains however far modulation pulls the value down.
    p.poly = whole (R::poly, 1, 32);
    p.speed = values.modulated (R::rate);
    // The wheel position scales the range: a pitchBend of 0.5 with a range of 2 gives 1.
    p.bend = values.modulated (R::bendrange) * pitchBend;
    p.lofi = values.modulated (R::lofi);
    // Turning the sub down to 0 does not switch it off at once: it stays on for as long as the
    // effects chain reports that it still sounds.
    p.subOn = values.modulated (R::sub) > 0.0f || effects.subSounding();
    // The parameter counts from 0 and the engine's field from 1, so a value of 0 gives 1.
    p.subOctave = (int) values.modulated (R::suboct) + 1;
    p.subTune = values.modulated (R::subtune);
    p.subSolid = values.modulated (R::subsolid) > 0.5f;
    // A host tempo of 0 becomes 20. readEffectSettings uses the same limits, which keeps the
    // voices and the effects on one tempo.
    p.tempo = (float) juce::jlimit (20.0, 999.0, live.hostTempo());
    p.follow = values.raw (R::follow) > 0.5f;
}

// Fills effectSettings in place, the drive included, which readEngineParams also hands to the
// voices. samplesPerBeat is only copied here, so it has to be current before this call.
void Road::readEffectSettings() noexcept
{
    using R = RoadIds;
    auto& s = effectSettings;
    // Only drops the fraction, unlike the helper of the same name in readEngineParams. The tremolo
    // division and echo time add their own limits below.
    auto whole = [this] (R::Id id) { return (int) values.modulated (id); };
    auto on = [this] (R::Id id) { return values.modulated (id) > 0.5f; };
    auto raw = [this] (R::Id id) { return values.raw (id); };
    s.drive = values.modulated (R::drive);
    s.driveType = whole (R::drivetype);
    s.chorus = values.modulated (R::chorus);
    s.chorusRate = values.modulated (R::chorusrate);
    s.chorusType = whole (R::chorustype);
    s.sub = values.modulated (R::sub);
    s.trem = values.modulated (R::trem);
    s.tremSync = on (R::tremsync);
    s.tremDivision = juce::jlimit (0, 16, whole (R::tremdiv));
    s.tremHz = values.modulated (R::tremhz);
    s.tremShape = whole (R::tremshape);
    s.tremPan = on (R::trempan);
    s.highCut = values.modulated (R::highcut);
    s.lowCut = values.modulated (R::lowcut);
    s.echo = values.modulated (R::echo);
    s.echoTime = juce::jlimit (0, 7, whole (R::echotime));
    s.echoFeedback = values.modulated (R::echofb);
    s.echoTone = values.modulated (R::echotone);
    s.echoLow = values.modulated (R::echolow);
    s.echoType = whole (R::echotype);
    s.room = values.modulated (R::room);
    s.roomSize = values.modulated (R::roomsize);
    s.roomPreMs = values.modulated (R::roompre);
    s.roomHigh = values.modulated (R::roomhigh);
    s.roomLow = values.modulated (R::roomlow);
    s.roomType = whole (R::roomtype);

    auto& eq = s.eq;
    eq.lowDb = values.modulated (R::eqlow);
    eq.midDb = values.modulated (R::eqmid);
    eq.midHz = values.modulated (R::eqmidhz);
    eq.highDb = values.modulated (R::eqhigh);
    // Values a knob leaves a hair off its default are taken as the default itself.
    eq.lowHz = values.modulated (R::eqlowhz);
    // Each of these three tolerances is a thousandth of its default. Here 100.05 becomes exactly
    // 100, while 100.2 stays as it is.
    if (std::abs (eq.lowHz - 100.0f) <= 0.1f)
        eq.lowHz = 100.0f;
    eq.highHz = values.modulated (R::eqhighhz);
    // 4996 becomes 5000, and 4990 is kept.
    if (std::abs (eq.highHz - 5000.0f) <= 5.0f)
        eq.highHz = 5000.0f;
    eq.midQ = values.modulated (R::eqmidq);
    if (std::abs (eq.midQ - 0.9f) <= 0.0009f)
        eq.midQ = 0.9f;
    eq.lowCut = on (R::eqlowtype);
    eq.highCut = on (R::eqhightype);

    auto& b = s.bands;
    b.on = on (R::bands);
    b.lowSplit = values.modulated (R::xlow);
    b.highSplit = values.modulated (R::xhigh);
    // The tables list the bands in the same order, so one k picks the same band's parameter from
    // each of them.
    static constexpr R::Id bandOn[3] = { R::band1, R::band2, R::band3 };
    static constexpr R::Id thresholds[3] = { R::thresh1, R::thresh2, R::thresh3 };
    static constexpr R::Id makeups[3] = { R::makeup1, R::makeup2, R::makeup3 };
    static constexpr R::Id ratios[3] = { R::ratio1, R::ratio2, R::ratio3 };
    static constexpr R::Id attacks[3] = { R::attack1, R::attack2, R::attack3 };
    static constexpr R::Id releases[3] = { R::release1, R::release2, R::release3 };
    for (int k = 0; k < 3; ++k)
    {
        // In each band only the threshold follows modulation. The switch, makeup, ratio, attack
        // and release come from the raw values, so they hold still through a block's passes.
        b.bandOn[k] = raw (bandOn[k]) > 0.5f;
        b.threshold[k] = values.modulated (thresholds[k]);
        b.makeup[k] = raw (makeups[k]);
        b.ratio[k] = (int) raw (ratios[k]);
        b.attack[k] = (int) raw (attacks[k]);
        b.release[k] = (int) raw (releases[k]);
    }
    // Raw as well, so modulation cannot change which band is soloed.
    b.solo = (int) raw (R::bandsolo);

    s.sampleRateAmount = values.modulated (R::srate);
    s.tempo = juce::jlimit (20.0, 999.0, live.hostTempo());
    s.samplesPerBeat = samplesPerBeat;
}
} // namespace qv::sampler
