#pragma once

// OvlanderEngine, the style synthesizer: a fixed pool of 96 voices, at most 16 notes sounding at
// once (a note and its layers count as one), a mono note stack with legato glide, glide and
// scoop between chords, and the eight styles' sound.
//
// Threading: the processor owns the engine and calls everything here on its audio thread (and
// prepare while no audio runs). Nothing here allocates, locks or waits; the note stack is a
// fixed array. The editor sees only what the processor publishes from soundingNoteCount().

#include "styleplayer/dsp/StyleVoice.h"

#include <array>

namespace qv::styleplayer
{
/** A layer's fixed envelope, taken from its style's defaults when the processor is built. */
struct LayerEnvelope
{
    float attack = 2.0f;     // ms
    float decay = 1500.0f;   // ms
    float sustain = 0.5f;    // 0..1
    float release = 400.0f;  // ms
};

/** The engine's view of the parameters, filled by the processor before each block. */
struct StyleSettings
{
    double sampleRate = 48000.0;
    int style = keysStyle;  // 0..7
    int front = tineFront;  // 0..3
    int octave = 0;         // -2..+2
    int filter = 0;         // 0 Low Pass, 1 Low 24, 2 Band Pass, 3 High Pass
    float frontlvl = 0.3f, frontlen = 1.0f;
    float bright = 0.75f, bite = 0.1f, sweep = 0.2f, colour = 0.5f, width = 0.5f;
    float attack = 2.0f, decay = 1500.0f, sustain = 0.5f, release = 400.0f; // ms, ms, 0..1, ms
    float velsens = 0.6f, vibrato = 0.0f, glide = 0.0f;                     // glide in ms
    bool mono = false;
    int scoopshape = 0, glideshape = 2; // 0 S Curve, 1 Straight, 2 Quick, 3 Late
    float scoop = 0.0f;                 // semitones 0..12
    // Per style: layer level (0 while the layers are bypassed), octave -2..+2, pan -1..1, tone -1..1.
    std::array<float, numStyles> layerLevel {};
    std::array<int, numStyles> layerOctave {};
    std::array<float, numStyles> layerPan {};
    std::array<float, numStyles> layerTone {};
    std::array<LayerEnvelope, numStyles> layerEnvelope {};

    /** 1 / sqrt (1 + the sum of the squared levels of the layers other than the main style). */
    float layerBalance() const noexcept;
};

/** An MPE member channel's expression: bend in semitones, pressure 0..1, timbre 0..1. */
struct ChannelExpression
{
    float bend = 0.0f, pressure = 0.0f, timbre = 0.5f;
};

struct HeldNote
{
    int note = 0;
    float velocity = 0.0f;
    int channel = 0;
};

class OvlanderEngine
{
public:
    static constexpr int maxVoices = 96;
    static constexpr int noteLimit = 16;
    static constexpr int maxHeldNotes = 128;

    OvlanderEngine();

    /** The sample rate; the pedal up, the note stack empty, every active voice killed, the
        glides told to jump on the next render and every channel expression neutral. */
    void prepare (double sampleRate) noexcept;

    /** Silence and forget everything: every voice back to its idle record. */
    void reset() noexcept;

    /** velocity 0..1; channel 1..16 for an MPE member channel, else 0. */
    void noteOn (const StyleSettings& settings, int note, float velocity, int channel) noexcept;
    void noteOff (int note, int channel) noexcept;

    /** Adds n samples of every active voice into left and right. */
    void render (const StyleSettings& settings, float* left, float* right, int n) noexcept;

    /** Controller 64: down sets the pedal; up also releases every pedal-held voice. */
    void setSustainPedal (bool down) noexcept;
    /** Controller 123 and a change of the MPE switch: every voice released. */
    void allNotesOff() noexcept;
    /** Controller 120 and the start of bypass: every voice faded out in 5 ms. */
    void allSoundOff() noexcept;
    /** Controller 121: bend and mod wheel to 0, the pedal up and pedal-held voices released. */
    void resetControllers() noexcept;

    void setPitchBend (float semitones) noexcept { bendTarget = semitones; }
    void setModWheel (float amount) noexcept { modTarget = amount; }

    /** Channel 1..16, or every channel when below 0. */
    void resetChannelExpression (int channel) noexcept;
    /** Channel 1..16 (anything else gives a spare entry that no voice reads). */
    ChannelExpression& channelExpression (int channel) noexcept;

    /** The number of notes sounding: distinct serials among the active voices. */
    int soundingNoteCount() const noexcept;
    /** True while any voice is active or a key is held. */
    bool isActive() const noexcept;

    const OvlanderVoice& voice (int index) const noexcept { return voices[(size_t) index]; }
    bool sustainPedal() const noexcept { return pedal; }
    int lastMonoNote() const noexcept { return monoNote; }
    int heldNoteCount() const noexcept { return numHeld; }

private:
    void startVoice (const StyleSettings& s, int style, bool layer, int note, float velocity, int serial,
                     int channel) noexcept;
    bool glideHeldVoices (const StyleSettings& s, int newNote, int channel) noexcept;
    void removeHeld (int note, int channel) noexcept;
    void releaseVoice (OvlanderVoice& v) noexcept;
    void renderVoice (const StyleSettings& s, OvlanderVoice& v, float* left, float* right, int n) noexcept;
    template <int style>
    void renderStyle (const StyleSettings& s, OvlanderVoice& v, float* left, float* right, int n) noexcept;
    void updateCoefficients (const StyleSettings& s, int n) noexcept;

    // Per-sample factors of the voices' fixed decays exp(-t / tau), worked out when the rate or
    // the front length changes rather than per voice and slice.
    enum DecayIndex
    {
        keysIndexDecay = 0, keysTineDecay, bellIndexDecay, organTwelfthDecay, pluckPingDecay, pluckNoiseDecay,
        breathRiseDecay, malletSweepDecay, tineFrontDecay, breathFrontDecay, malletFrontDecay, glassDecayA,
        glassDecayB, glassDecayC, numDecays
    };
    static double decayTau (int index, float frontLength) noexcept;
    void updateDecayFactors (float frontLength) noexcept;
    std::array<float, numDecays> decayFactors {};
    std::array<float, numStyles> sweepRiseStep {}, sweepFallFactor {};
    double decaysRate = 0.0;
    float decaysFrontLength = -1.0f;
    float spread = 0.75f, detuneDown = 1.0f, detuneUp = 1.0f, detuneCents = 7.0f;

    struct EnvelopeCoefficients
    {
        float attackStep = 0.0f, decayFactor = 0.0f, releaseFactor = 0.0f;
        void set (float attackMs, float decayMs, float releaseMs, double rate) noexcept;
    };

    std::array<OvlanderVoice, maxVoices> voices;
    double rate = 48000.0;
    int voiceCounter = 0, serialCounter = 0;
    bool mono = false;
    StyleSettings lastSettings;

    std::array<HeldNote, maxHeldNotes> held {};
    int numHeld = 0;
    int monoNote = -1, monoChannel = -1;

    std::array<ChannelExpression, 17> expression {}; // 1..16; entry 0 is the spare
    bool pedal = false, firstSlice = true;

    float bendTarget = 0.0f, bend = 0.0f, modTarget = 0.0f, modWheel = 0.0f;
    double vibratoPhase = 0.0;
    float modVibrato = 0.0f; // cents

    // Glided copies of the tone settings.
    std::array<float, 4> filterWeight { 1.0f, 0.0f, 0.0f, 0.0f };
    float bright = 0.75f, bite = 0.1f, sweep = 0.2f, colour = 0.5f, width = 0.5f, frontlvl = 0.3f,
          sustain = 0.5f;

    EnvelopeCoefficients mainEnvelope;
    float slow = 0.0f, fast = 0.0f;
    int coefficientsFor = -1;
    double coefficientsRate = 0.0;

    float nextOffset = 0.0f;
    bool nextIsScoop = false;
    float scoopTime = 0.1f; // s
    double samplesSinceNoteOn = 1.0e9;

    std::array<int, noteLimit> chord {}, previousChord {};
    int chordCount = 0, previousCount = 0;
    bool previousQuiet = false;

    std::array<float, numStyles> layerLevel {}, layerPan {}, layerTone {};
    float layerBalance = 1.0f;
    std::array<EnvelopeCoefficients, numStyles> layerCoefficients {};
    std::array<LayerEnvelope, numStyles> layerCoefficientsFrom {};
    double layerCoefficientsRate = 0.0;
};
} // namespace qv::styleplayer
