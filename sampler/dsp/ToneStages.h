#pragma once

// The stages of a voice's chain that a sound seldom uses, each with its state: the touch of a soft
// or hard key (a low-pass, or a brightener, fixed at the note's start), the transient shaper and
// the three-band EQ. The chain reaches them out of line, behind one test a frame, so that its
// common path keeps the frame in registers; they take and give the frame by value for the same
// reason.
//
// Threading contract: audio thread only; plain data inside the voice (Voice.h). Nothing here
// allocates, locks or waits.

#include "framework/fx/Filters.h"

namespace qv::sampler
{
struct VoiceCall;

struct StereoFrame
{
    float left, right;
};

struct ToneStages
{
    // The sound's three-band EQ: its stages per channel, smoothed gains and mid frequency.
    fx::SvfState eqState[2][3] {};
    fx::SvfCoeffs eqCoeffs[3] {};
    float eqGain[3] {}, eqMidHz = 400.0f;
    int eqCountdown = 0;
    bool eqFirst = true;

    // Transient shaper followers and gains.
    float trFast = 0.0f, trSlow = 0.0f, trBody = 0.0f, trGain = 1.0f, trTarget = 1.0f;
    int trCountdown = 0;

    // Touch: a soft note's low-pass, or a hard note's brightener, fixed at the start.
    bool touchLow = false, touchBright = false;
    float touchA = 0.0f, touchB = 0.0f, touchC = 0.0f;
    float touchBoost = 0.0f, touchDrive = 1.0f, touchCoef = 0.0f;
    float touchIc1[2] {}, touchIc2[2] {}, touchLp[2] {};

    bool touches() const noexcept { return touchLow || touchBright; }

    StereoFrame applyTouch (StereoFrame x) noexcept;
    StereoFrame applyTransient (const VoiceCall& k, StereoFrame x) noexcept;
    StereoFrame applyEq (const VoiceCall& k, StereoFrame x) noexcept;
    /** Moves the EQ's gains and mid frequency toward their targets and designs its stages. */
    void updateEq (const VoiceCall& k) noexcept;
};
} // namespace qv::sampler
