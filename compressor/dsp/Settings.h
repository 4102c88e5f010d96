#pragma once

// The parameter values the engine runs on, in the parameters' own units, taken by the
// processor once per block from the parameters' atomic values. Choice indices are already
// truncated; the engine clamps them into its tables.

namespace qv::compressor
{
struct BandSettings
{
    bool on = true;
    float threshDb = -12.0f; // offset around the main threshold: -12 is the main threshold itself
    int ratio = 0, attack = 5, release = 6;
    float makeupDb = 0.0f;
};

struct Settings
{
    float threshDb = -12.0f;
    int ratio = 0, attack = 5, release = 6;
    float makeupDb = 0.0f;
    float rangeDb = 40.0f;
    float mixPercent = 100.0f;
    float hpfHz = 20.0f;
    float warmthPercent = 35.0f;
    bool autoGain = true, softClip = true, bands = false;
    float xlowHz = 200.0f, xhighHz = 3000.0f;
    BandSettings band[3];
    int solo = 0; // 0 off, 1 low, 2 mid, 3 high
    float outputDb = 0.0f;
};

/** The side-chain channels of the current block; count 0 means the detector hears the input. */
struct Key
{
    const float* channels[2] = { nullptr, nullptr };
    int count = 0;
};
} // namespace qv::compressor
