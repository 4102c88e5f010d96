#pragma once

// One sound of a kit: a sample (or a built-in sound) placed on a key and velocity range, with its
// tuning, edges, loop, freeze, time-stretch and chop settings and the kit settings it overrides.
// A plain value type: copies share the two sample pointers, never the audio.
//
// Kits store the saved fields as attributes on a ZONE element, under short names of their own
// (KitText.cpp maps them; the five chop settings together as "chop", cuts as one text, own values
// as "own_" + name for each set bit). The run-time fields are never stored.

#include "sampler/dsp/OwnSetting.h"
#include "sampler/dsp/Sample.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qv::sampler
{
/** How a sound plays: Beats (each key its own sound, as recorded), Melodic (higher keys play it
    higher), Voice (the pitch moves, not the length), Classic (higher keys play faster too). The kit
    has a mode; only a sound's own mode may be followKit. Kits and states store the code (-1..3). */
enum class PlayMode : int32_t
{
    followKit = -1,
    beats = 0,
    melodic = 1,
    voice = 2,
    classic = 3
};

/** How a note ends. automatic is met in older kits: to the end in Beats, else until let go.
    onAndOff: one press starts the sound, the next stops it. Kits store the code (0..3). */
enum class Trigger : int32_t
{
    automatic = 0,
    toTheEnd = 1,
    untilLetGo = 2,
    onAndOff = 3
};

/** Whether a sound follows the song's tempo: as the kit says (its "follow" switch chooses
    between the next two), as recorded, fitted to a number of bars, or by the sound's ratio.
    Kits store the code (0..3). */
enum class TempoSync : int32_t
{
    followKit = 0,
    asRecorded = 1,
    fitToBars = 2,
    byRatio = 3
};

/** How a sound is stretched to the tempo: smooth for anything, beats keeps every hit sharp.
    Kits store the code (0..1). */
enum class Warp : int32_t
{
    smooth = 0,
    beats = 1
};

/** How a loop is cut into slices: in beat steps, in equal parts, at each hit, or where the
    user cut it by hand (Zone::cuts). Kits store the code (0..3). */
enum class ChopBy : int32_t
{
    beatSteps = 0,
    equalParts = 1,
    hits = 2,
    byHand = 3
};

/** The step ChopBy::beatSteps cuts at. Kits store the code (0..3). */
enum class ChopStep : int32_t
{
    quarter = 0,
    eighth = 1,
    sixteenth = 2,
    thirtySecond = 3
};

/** The stored code of a mode or a trigger. */
constexpr int codeOf (PlayMode mode) noexcept { return (int) mode; }
constexpr int codeOf (Trigger trigger) noexcept { return (int) trigger; }
constexpr int codeOf (TempoSync sync) noexcept { return (int) sync; }
constexpr int codeOf (Warp warp) noexcept { return (int) warp; }
constexpr int codeOf (ChopBy by) noexcept { return (int) by; }
constexpr int codeOf (ChopStep step) noexcept { return (int) step; }

/** A sound's own mode from its code, clamped to -1..3 as the kit editing keeps it. */
constexpr PlayMode ownModeFromCode (int code) noexcept { return (PlayMode) (code < -1 ? -1 : code > 3 ? 3 : code); }

/** The kit's (or a voice's) mode from its code, clamped to 0..3. */
constexpr PlayMode kitModeFromCode (int code) noexcept { return (PlayMode) (code < 0 ? 0 : code > 3 ? 3 : code); }

/** A trigger from its code, clamped to 0..3. */
constexpr Trigger triggerFromCode (int code) noexcept { return (Trigger) (code < 0 ? 0 : code > 3 ? 3 : code); }

/** Each from its code, clamped into its range as the kit editing keeps it. */
constexpr TempoSync tempoSyncFromCode (int code) noexcept { return (TempoSync) (code < 0 ? 0 : code > 3 ? 3 : code); }
constexpr Warp warpFromCode (int code) noexcept { return (Warp) (code < 0 ? 0 : code > 1 ? 1 : code); }
constexpr ChopBy chopByFromCode (int code) noexcept { return (ChopBy) (code < 0 ? 0 : code > 3 ? 3 : code); }
constexpr ChopStep chopStepFromCode (int code) noexcept { return (ChopStep) (code < 0 ? 0 : code > 3 ? 3 : code); }

struct Zone
{
    // Saved with the kit, under the short attribute names the kit text gives them.
    int32_t id = 0; // 0: none given yet; the install gives one
    juce::String path; // full path of the file, or "starter:" + a built-in sound's name
    juce::String label; // empty: derived, see getDisplayName
    int32_t keyLow = 0;
    int32_t keyHigh = 127;
    int32_t root = 60;
    int32_t velocityLow = 1;
    int32_t velocityHigh = 127;
    float start = 0.0f; // fractions of the sample
    float end = 1.0f;
    float fadeIn = 1.0f;  // ms, 0 = off
    float fadeOut = 5.0f; // ms
    bool loop = false;
    float loopStart = 0.0f; // fractions of the sample
    float loopEnd = 1.0f;
    float loopCrossfade = 20.0f; // ms
    bool reversed = false;
    bool freeze = false; // holds on one point of the sound, played as overlapping grains
    float freezeAt = 0.5f; // fraction of the played part
    float freezeGrain = 80.0f; // ms
    float tune = 0.0f;  // semitones
    float cents = 0.0f;
    float gain = 0.0f; // dB
    float pan = 0.0f;  // -1 .. +1
    float echoSend = 1.0f;
    float roomSend = 1.0f;
    Trigger trigger = Trigger::untilLetGo;
    int32_t choke = 0;  // 0 = none, 1..8
    PlayMode mode = PlayMode::followKit; // the sound's own
    bool source = false; // hidden source of parts: never on the keys
    int32_t roundRobin = 0; // group, 0 = none
    bool onRelease = false; // plays when the key comes up
    int32_t outputBus = 0; // 0..15
    std::array<float, numOwnSettings> ownValues {}; // by bitOf (OwnSetting)
    uint32_t ownMask = 0;
    int32_t parent = 0;  // id of the sound a part was cut from, 0 = none
    int32_t slice = 0;
    float bpm = 0.0f;
    float bars = 0.0f;
    TempoSync sync = TempoSync::followKit;
    float syncBars = 0.0f;
    float ratio = 1.0f;  // 0.25..4
    Warp warp = Warp::smooth;
    ChopBy chopBy = ChopBy::hits;
    ChopStep chopStep = ChopStep::sixteenth;
    int32_t chopCount = 16;
    int32_t chopKey = 36;
    float chopSensitivity = 0.5f;
    std::vector<float> cuts; // sorted ascending

    // Run-time state, never saved: what loading and the engine know of the sound now.
    SamplePtr sample;       // the decoded sample of path
    SamplePtr rendered;     // the stretched rendering for the current tempo
    juce::String renderKey; // what rendered was made for
    bool missing = false;   // no sample and none coming
    bool loading = false;   // asked of the loader, result not in yet
    int32_t compressorSlot = -1; // the engine's compressor for an own compressor
    bool preview = false;   // the browsing sound: shown and heard, left out of saved kits

    // Run-time requests, never saved: work placing asks of the sample's arrival, cleared when done.
    bool levelOnArrival = false;
    bool forceLevel = false; // level even a sound already within the usual range
    bool loopAndRootOnArrival = false;
    int32_t placedRoot = -1; // the key the sound was put on, which wins over the file and the analysis; -1 = none
    bool tempoOnArrival = false;

    /** label, else a built-in sound's name, else the file name without its extension. */
    juce::String getDisplayName() const;
    /** The own compressor is on: its own threshold, below -0.05 dB. */
    bool hasOwnCompressor() const noexcept;
    bool isOwn (OwnSetting setting) const noexcept { return (ownMask >> bitOf (setting)) & 1u; }
    /** The stored value, whether or not the setting is the sound's own. */
    float ownValue (OwnSetting setting) const noexcept { return ownValues[(size_t) bitOf (setting)]; }
    float ownOr (OwnSetting setting, float otherwise) const noexcept { return isOwn (setting) ? ownValue (setting) : otherwise; }
    void setOwn (OwnSetting setting, float value) noexcept;
    void clearOwn (OwnSetting setting) noexcept { ownMask &= ~(1u << bitOf (setting)); }
    int span() const noexcept { return keyHigh - keyLow; }
};

/** Brings the edited fields of a zone back into their ranges, in the order the edit rules give
    (start, end, loop, freeze point, keys, velocities, choke, mode, trigger, chop, sync, ratio,
    warp; cuts sorted). Nothing else is touched. */
void clampZone (Zone& zone);

constexpr const char* starterPrefix = "starter:";
inline bool isStarterPath (const juce::String& path) { return path.startsWith (starterPrefix); }
} // namespace qv::sampler
