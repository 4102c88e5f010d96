#pragma once

// What the import reads out of another instrument's preset files, before anything touches the
// processor: one FmRecord per program of the DX10-style FM instrument (its VST2 program and bank
// files and its FL Studio states) and one ThreeOscRecord per FL Studio state of the 3xOsc
// plug-in. Every value is already clamped to the range the file format allows, so the records
// are safe to apply whatever the file held.
//
// Threading: plain values, made and used on one thread.

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace qv::bass
{
struct FmRecord
{
    /** In the order "dxatt", "dxdec", "dxrel", "dxcoarse", "dxfine", "dxminit", "dxmdec",
        "dxmsus", "dxmrel", "dxvel", "dxvib", "dxwave", "dxthru", "dxlfo", "dx2coarse",
        "dx2fine", "dx2init", "dx2dec", "dx2sus", "dx2rel", "dx2vel"; each 0..1. */
    std::array<float, 21> values {};
    int octave = -1;    // -3..3
    float tune = 0.5f;  // 0..1
    juce::String name;
    juce::String folder; // relative, "/"-separated
};

struct ThreeOscRecord
{
    struct Osc
    {
        int shape = 0;
        int coarse = 0; // semitones, -48..48
        int fine = 0;   // cents, -100..100
        int detune = 0; // -64..64
    };
    struct Envelope
    {
        bool enabled = false;
        float t8 = 0.0f, attack = 0.0f, hold = 0.0f, decay = 0.0f, sustain = 1.0f, release = 0.0f, amount = 0.0f;
    };
    std::array<Osc, 3> osc {};
    float level2 = 0.5f, level3 = 0.5f; // 0..1
    Envelope envA, envB;
    float cutoff = 1.0f, resonance = 0.0f; // 0..1
    juce::String name;
    juce::String folder;
};

/** What one file gave: its records, and when it gave none or less than it holds, one short
    lower-case sentence saying why (the file's name is the caller's to add). */
struct ImportRead
{
    std::vector<FmRecord> fm;
    std::vector<ThreeOscRecord> threeOsc;
    juce::String problem;

    bool empty() const noexcept { return fm.empty() && threeOsc.empty(); }
};

/** The largest file the import reads. */
constexpr juce::int64 maxImportFileBytes = 1048576;

/** The most programs taken from one bank. */
constexpr int maxBankPrograms = 512;
} // namespace qv::bass
