#pragma once

// The parameter snapshot the kick voices read, refreshed once per block on the audio thread
// (ThumporaProcessor::refreshParams). Only the audio thread touches it while processing.

#include "framework/fx/Filters.h"

namespace qv::kick
{
struct KickParams
{
    int model = 0;
    bool bassMode = false;
    bool tight = false;

    float attackMs = 0.0f;
    float sustain = 0.0f;
    float releaseMs = 80.0f;
    float tuneHz = 55.0f;
    float drop = 12.0f;       // semitones
    float dropTimeMs = 25.0f;
    float decayMs = 147.0f;
    float drive = 0.15f;

    float topLevel = 0.0f;    // 0 while "topmute" is on
    float topToneHz = 350.0f;
    float topDecayMs = 15.0f;
    float topNoise = 0.25f;

    float bodyGain = 1.0f;    // 0 while "bodymute" is on
    float round = 0.6f;
    float flat = 0.5f;
    float sub = 0.0f;
    float glideMs = 60.0f;
    float velSens = 0.5f;

    double sampleRate = 44100.0;
    // The low shelf only as a response: the voice weighs its body by it at the body's own pitch.
    fx::SvfPower lowShelf;

    // Derived once per block from the values above.
    float glideCoef = 1.0f;
    float smoothCoef = 1.0f;
    float releaseFactor = 0.0f;
    float topLowpassCoef = 1.0f;
    float shapeNorm = 1.0f;
    float driveNorm = 1.0f;
    float topShelfGain = 1.0f;

    // Per-block constants that turn the voice's per-sample divisions into products.
    double msPerSample = 1000.0 / 44100.0;
    double inverseRate = 1.0 / 44100.0;
    float inverseDropTau = 1.0f / 25.0f;  // 1 / max(model drop-time scale x dropTimeMs, 0.5)
    float inverseSagTau = 1.0f / 73.5f;   // 1 / max(decayMs / 2, 20)
    float inverseDecay = 1.0f / 147.0f;   // 1 / max(decayMs, 10)
    float inverseTopDecay = 1.0f / 15.0f; // 1 / max(topDecayMs, 1)
    float inverseShapeNorm = 1.0f, inverseDriveNorm = 1.0f;

    /** Fills the derived fields from the plain ones (the model row's shape included). */
    void derive() noexcept;
};
} // namespace qv::kick
