#pragma once

// The kick's parameter values for one block, typed, in the parameters' own units, and the reader
// that takes them from the parameters' atomic values through pointers found once at
// construction: the audio thread never looks a parameter up by its id.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace qv::kick
{
enum class Model { tight, boom, punch, thud, round };
enum class Mode { kick, bass };
enum class CompRatio { twoToOne, fourToOne, tenToOne };

struct Settings
{
    Model model = Model::tight;
    Mode mode = Mode::kick;
    bool tight = false;
    float attackMs = 0.0f, sustain = 0.0f, releaseMs = 80.0f;
    float tuneHz = 47.0f, drop = 12.0f, dropTimeMs = 25.0f, decayMs = 147.0f, drive = 0.15f;
    float topLevel = 0.25f, topToneHz = 350.0f, topDecayMs = 15.0f, topNoise = 0.25f;
    bool topMute = true;
    float bodyLevelDb = 0.0f;
    bool bodyMute = false;
    float round = 0.5f, flat = 0.5f, sub = 0.0f, glideMs = 60.0f, velSens = 0.5f;
    float volumeDb = -3.0f;
    float compAmount = 0.0f, compAttackMs = 3.0f, compReleaseMs = 60.0f;
    CompRatio compRatio = CompRatio::fourToOne;
    float lowShelfHz = 40.0f, lowShelfDb = 0.0f, highShelfHz = 6000.0f, highShelfDb = 0.0f;
    float clip = 0.0f;
    bool bypass = false;
};

class SettingsReader
{
public:
    /** Finds every parameter the kick reads; call once the tree holds them all. */
    explicit SettingsReader (juce::AudioProcessorValueTreeState& tree);

    /** Fills s from the current values; answers whether any of them moved since the last read
        (the first read always has). Audio thread. */
    bool read (Settings& s) noexcept;

    static constexpr int count = 34;

private:
    std::array<std::atomic<float>*, count> values {};
    std::array<float, count> last {};
    bool first = true;
};
} // namespace qv::kick
