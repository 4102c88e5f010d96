#pragma once

// The parameter values the sampler's audio road reads, by index: each parameter's own value as
// the block found it, and the same value with the modulation of the current pass (the whole
// block, or its 64-sample pass while lanes or routes run). The processor reads the parameters
// into a snapshot once a block and moves the modulated side every pass; the road only reads.
//
// Threading: audio thread only. Plain values, copied whole; no atomics, no parameter objects, so
// the road and its tests need no processor.

#include <array>

namespace qv::sampler
{
/** The ids of the parameters the road reads. */
struct RoadIds
{
    enum Id : int
    {
        // the voices
        mode, tune, attack, decay, sustain, release, velsens, ftype, cutoff, reso, fenv, fdecay, mpe, mono,
        chordmode, velxfade, keyxfade, rrmode, velcurve, touch, legatojump, legato, glide, poly, rate, bendrange,
        lofi, suboct, subtune, subsolid, follow,
        // the effects chain
        drive, drivetype, chorus, chorusrate, chorustype, sub, trem, tremsync, tremdiv, tremhz, tremshape, trempan,
        highcut, lowcut, echo, echotime, echofb, echotone, echolow, echotype, room, roomsize, roompre, roomhigh,
        roomlow, roomtype, eqlow, eqmid, eqmidhz, eqhigh, eqlowhz, eqhighhz, eqmidq, eqlowtype, eqhightype,
        bands, xlow, xhigh, band1, band2, band3, thresh1, thresh2, thresh3, makeup1, makeup2, makeup3, ratio1,
        ratio2, ratio3, attack1, attack2, attack3, release1, release2, release3, bandsolo, srate,
        // the road itself
        bypass, volume, level, repeat,
        count
    };
};

class RoadValues : public RoadIds
{
public:
    /** The parameter's own (unmodulated) value. */
    float raw (Id id) const noexcept { return own[(size_t) id]; }
    /** The value with the current pass's modulation. */
    float modulated (Id id) const noexcept { return moved[(size_t) id]; }

    /** Sets a parameter's own value, and its modulated one to match until a pass moves it. */
    void set (Id id, float value) noexcept
    {
        own[(size_t) id] = value;
        moved[(size_t) id] = value;
    }
    void setModulated (Id id, float value) noexcept { moved[(size_t) id] = value; }

    /** How a sound's own envelope times follow the kit's attack, decay, release and filter decay
        knobs, from their modulated values: 2^(4 x (normalised value - normalised default)). */
    struct Scales
    {
        float attack = 1.0f, decay = 1.0f, release = 1.0f, filterDecay = 1.0f;
    } scales;

private:
    std::array<float, count> own {}, moved {};
};
} // namespace qv::sampler
