#pragma once

// A scripted play head for the step player: runs blocks of given sizes, keeps every event with its
// absolute sample, and checks that each key's notes pair up (on, off, on, off ...).

#include "steps/StepPlayer.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace qv::steps::test
{
struct TimedEvent
{
    long long sample;
    int key, velocity;
    bool on;
};

struct PlayHead
{
    StepPlayer& player;
    double samplesPerBeat = 24000.0; // 120 bpm at 48 kHz
    long long sample = 0;            // absolute sample of the next block
    std::vector<TimedEvent> events;
    int lastCount = 0;
    double nextBeat = 0;

    /** One block; hostBeat < 0 asks for the position that follows the previous block. */
    int block (bool hostPlaying, double hostBeat, int numSamples)
    {
        static StepPlayer::NoteEvent buffer[StepPlayer::maxEvents];
        if (hostBeat < 0)
            hostBeat = nextBeat;
        nextBeat = hostBeat + numSamples / samplesPerBeat;
        lastCount = player.process (hostPlaying, hostBeat, samplesPerBeat, numSamples, buffer);
        for (int i = 0; i < lastCount; ++i)
            events.push_back ({ sample + buffer[i].sample, buffer[i].key, buffer[i].velocity, buffer[i].on });
        sample += numSamples;
        return lastCount;
    }

    /** Host playing from beat `from` for `beats` beats in random block sizes. */
    void playHost (double from, double beats, std::mt19937& rng, int maxBlock = 2048)
    {
        std::uniform_int_distribution<int> size (1, maxBlock);
        const auto total = (long long) (beats * samplesPerBeat);
        long long done = 0;
        while (done < total)
        {
            const int n = (int) std::min<long long> (size (rng), total - done);
            block (true, from + (double) done / samplesPerBeat, n);
            done += n;
        }
    }

    std::vector<TimedEvent> ons() const
    {
        std::vector<TimedEvent> out;
        for (auto& e : events)
            if (e.on)
                out.push_back (e);
        return out;
    }
};

/** Empty when every key alternates on and off, each off at or after its on, and nothing is left sounding (when
    `mustEndSilent`); else the first fault. */
inline std::string pairingFault (const std::vector<TimedEvent>& events, bool mustEndSilent)
{
    int sounding[128] {};
    long long onAt[128] {};
    for (auto& e : events)
    {
        if (e.key < 0 || e.key > 127)
            return "key out of range";
        if (e.on)
        {
            if (sounding[e.key] != 0)
                return "second note-on without note-off on key " + std::to_string (e.key) + " at " + std::to_string (e.sample);
            sounding[e.key] = 1;
            onAt[e.key] = e.sample;
        }
        else
        {
            if (sounding[e.key] == 0)
                return "note-off without note-on on key " + std::to_string (e.key) + " at " + std::to_string (e.sample);
            if (e.sample < onAt[e.key])
                return "note-off before its note-on on key " + std::to_string (e.key) + " at " + std::to_string (e.sample);
            sounding[e.key] = 0;
        }
    }
    if (mustEndSilent)
        for (int k = 0; k < 128; ++k)
            if (sounding[k] != 0)
                return "key " + std::to_string (k) + " left sounding";
    return {};
}

inline std::unique_ptr<StepPlayer> makePlayer() { return std::make_unique<StepPlayer>(); }

/** Binds row to a sound on key and sets plain hits at the given steps of pattern 0. */
inline void hitsOnRow (StepPlayer& p, int row, int key, std::initializer_list<int> stepsAt, Step step = { 100, false, 1, 100, 0 })
{
    p.rowSound[(size_t) row] = row + 1;
    p.setRowKey (row, key);
    for (int s : stepsAt)
        p.setStep (0, row, s, step);
}
} // namespace qv::steps::test
