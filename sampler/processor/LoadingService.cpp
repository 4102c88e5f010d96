#include "sampler/processor/LoadingService.h"

#include "framework/xml/SafeXml.h"
#include "platform/Paths.h"
#include "sampler/dsp/StarterSounds.h"
#include "sampler/drops/Placement.h"
#include "sampler/drops/SoundKeys.h"
#include "sampler/drops/SoundKinds.h"
#include "sampler/dsp/LiveService.h"
#include "sampler/kits/Slicing.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitModes.h"
#include "sampler/processor/KitSamples.h"
#include "sampler/processor/ServiceHost.h"
#include "sampler/processor/WindowValues.h"

#include <cmath>

namespace qv::sampler
{
namespace
{

/** The peak of a zone's played part, in dBFS (minus infinity for silence). */
double playedPeakDb (const Zone& z)
{
    const auto& audio = z.sample->audio;
    const int n = audio.getNumSamples();
    // A kit may bring edges that are not numbers; the whole sound stands in for them.
    const double start = std::isfinite (z.start) ? juce::jlimit (0.0, 1.0, (double) z.start) : 0.0;
    const double end = std::isfinite (z.end) ? juce::jlimit (start, 1.0, (double) z.end) : 1.0;
    const int from = juce::jlimit (0, n, (int) std::floor (start * n));
    const int to = juce::jlimit (from, n, std::max (from + 1, (int) std::floor (end * n)));
    float peak = 0.0f;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        if (to > from)
            peak = std::max (peak, audio.getMagnitude (c, from, to - from));
    return juce::Decibels::gainToDecibels ((double) peak, -1000.0);
}

/** The root from the first of: where the sound was put, the file, its name, its pitch; else 60.
    Each sound says which in the status line. */
void settleRoot (ServiceHost& host, Zone& z)
{
    const auto& s = *z.sample;
    const auto shown = z.getDisplayName();
    const juce::String inTune = " plays in tune across the keys";
    if (z.placedRoot >= 0)
    {
        z.root = juce::jlimit (0, 127, z.placedRoot);
        z.cents = 0.0f;
        host.setStatus ("root " + soundinfo::noteNameOf (z.root) + ", where you put it: " + shown + inTune);
    }
    else if (s.rootFromFile >= 0)
    {
        z.root = juce::jlimit (0, 127, s.rootFromFile);
        z.cents = -s.centsFromFile;
        host.setStatus ("its root from the file, " + soundinfo::noteNameOf (z.root) + ": " + shown + inTune);
    }
    else if (const int named = soundinfo::noteFromName (soundinfo::nameOfSound (z), s.pitch); named >= 0)
    {
        z.root = named;
        z.cents = 0.0f;
        if (s.pitch > 0.0f && (int) std::lround (s.pitch) == named)
            soundinfo::rootFromPitch (z, s.pitch);
        host.setStatus ("its note from its name, " + soundinfo::noteNameOf (z.root) + ": " + shown + inTune);
    }
    else if (s.pitch > 0.0f)
    {
        soundinfo::rootFromPitch (z, s.pitch);
        host.setStatus ("found " + soundinfo::noteNameOf (z.root) + ": " + shown + inTune);
    }
    else
    {
        z.root = 60;
        z.cents = 0.0f;
        host.setStatus ("no clear pitch in " + shown + ", set to " + soundinfo::noteNameOf (60));
    }
    z.placedRoot = -1;
}
} // namespace

void settleArrivals (ServiceHost& host, std::vector<Zone>& list, double hostBpm)
{
    for (auto& z : list)
    {
        if (z.sample == nullptr)
            continue;
        const auto& s = *z.sample;

        if (z.levelOnArrival)
        {
            const double peak = playedPeakDb (z);
            // Silence stays as it is: no gain would make it heard.
            if (peak > -1000.0 && (z.forceLevel || peak < -12.0 || peak > -3.0))
                z.gain = (float) juce::jlimit (-24.0, 24.0, -6.0 - std::max (-100.0, peak));
            z.levelOnArrival = z.forceLevel = false;
        }

        if (z.tempoOnArrival)
        {
            const double seconds = s.getLengthSeconds();
            if (s.bpm > 0.0f)
            {
                z.bpm = s.bpm;
                z.bars = s.bars;
            }
            else if (seconds >= 1.0 && seconds <= 32.0 && s.onsets.size() >= 4 && hostBpm > 0.0)
            {
                // A loop with no tempo of its own: the nearest whole number of bars at the song's
                // tempo.
                z.bars = (float) std::max (1.0, std::round (hostBpm * seconds / 240.0));
                z.bpm = (float) (z.bars * 240.0 / seconds);
            }
            z.tempoOnArrival = false;
        }

        if (z.loopAndRootOnArrival)
        {
            const double frames = s.getNumFrames();
            if (s.loopStartFromFile >= 0.0 && s.loopEndFromFile > s.loopStartFromFile && frames > 0.0)
            {
                z.loop = true;
                z.loopStart = (float) juce::jlimit (0.0, 1.0, s.loopStartFromFile / frames);
                z.loopEnd = (float) juce::jlimit ((double) z.loopStart, 1.0, s.loopEndFromFile / frames);
                z.loopCrossfade = 0.0f;
            }
            settleRoot (host, z);
            z.loopAndRootOnArrival = false;
        }
    }
}

bool isUsableSamplePath (const juce::String& path) { return platform::isLocalFullPath (path) && xml::isValidUtf8 (path); }

double LoadingService::songTempo() const { return kits::clampedTempo (live.hostTempo()); }

void LoadingService::collectLoadedSamples()
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    auto results = samples.loader().takeResults();
    // The arrivals go to the sounds that wait for them through the editing road, then the roots
    // and levels they asked for are settled, and the kit is published once.
    editing.changeZones ([&] (std::vector<Zone>& zones)
    {
        bool changed = false;
        for (auto& result : results)
        {
            if (result.sample != nullptr)
                samples.sampleCache()[result.name] = result.sample;
            // The drop waiting for its files: an entry per path, once, then the latest data.
            if (auto& plan = waitingDrop.placementPlan();
                plan.active && std::find (plan.paths.begin(), plan.paths.end(), result.name) != plan.paths.end())
                plan.loaded[result.name] = result.sample;

            bool waited = false;
            for (auto& z : zones)
            {
                if (z.path != result.name || z.sample != nullptr)
                    continue;
                z.sample = result.sample;
                z.loading = false;
                z.missing = result.sample == nullptr;
                waited = changed = true;
            }
            // A result nobody waits for any more (its sound was removed) says nothing to the user.
            // The sentence is made here, on the message thread, from the loader's code.
            if (waited && result.code != LoadProblem::none)
                host.setStatus (describeLoadProblem (result.code, result.name.fromLastOccurrenceOf ("/", false, false)
                                                                                   .fromLastOccurrenceOf ("\\", false, false)));
        }
        if (changed)
            settleArrivals (host, zones, songTempo());
        return changed;
    });
    if (waitingDrop.placementPlan().isComplete())
        waitingDrop.placeDroppedSounds();

    editing.freeRetired();
    samples.forgetUnheldSamples();
}

bool LoadingService::addFileOnKey (const juce::String& path, int key, OnKey onKey)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    if (! isUsableSamplePath (path))
        return false;
    const juce::File file (path);
    if (! file.existsAsFile() || ! samples.loader().canReadFile (file))
        return false;

    const juce::ScopedLock hold (kitService.lock());
    const undo::EditScope step (&host.history()); // a step only on the message thread
    Zone zone;
    zone.path = path;
    const PlayMode kit = modes.kitMode();
    auto copy = kitService.list().zones();

    if (key < 0 && kit != PlayMode::beats)
    {
        // Played as an instrument: the one sound across every key.
        zone.keyLow = 0;
        zone.keyHigh = 127;
        zone.root = 60;
        zone.loopAndRootOnArrival = true;
        zone.tempoOnArrival = true;
        copy.clear();
        copy.push_back (std::move (zone));
    }
    else
    {
        const int k = key >= 0 ? std::min (key, 127) : juce::jlimit (0, 127, windowValues.lastKey());
        zone.keyLow = zone.keyHigh = zone.root = k;
        zone.mode = kit == PlayMode::beats ? PlayMode::followKit : PlayMode::beats;
        zone.tempoOnArrival = true;
        zone.levelOnArrival = true;
        const int kind = soundinfo::kindFromName (path);
        if (kind == soundinfo::closedHat || kind == soundinfo::openHat)
            zone.choke = 1;
        if (onKey == OnKey::replace)
            copy.erase (std::remove_if (copy.begin(), copy.end(), [k] (const Zone& z) { return z.keyLow == k && z.keyHigh == k; }),
                        copy.end());
        if ((int) copy.size() > maxZones - 1)
            return false;
        copy.push_back (std::move (zone));
        windowValues.setLastKey (k);
        windowValues.setNextSoundKey (drops::nextDropKey (k + 1, copy));
    }

    editing.setZones (std::move (copy));
    editing.pick (std::max (0, kitService.list().size() - 1));
    if (! kitService.list().zones().empty() && kitService.list().zones().back().span() > 0)
        editing.setLastSpreadZoneId (kitService.list().zones().back().id);
    host.notifySoundUsed (path);
    return true;
}
} // namespace qv::sampler
