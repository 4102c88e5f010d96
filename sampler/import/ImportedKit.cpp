/*
 * Turns the regions of an instrument record into sampler zones and words the outcome as one line
 * of text. buildImportedKit orders the regions, numbers their round-robin sets and hands each
 * region with its set number to zoneFromRegion, which rescales frame positions to fractions of the
 * sample and clamps levels, tuning and envelope times. The record is only read, and its region
 * lengths must be filled in beforehand because the fractions are divided by them. importSummary
 * runs last, since it needs the final left-out count.
 */
#include "sampler/import/ImportedKit.h"

#include "sampler/dsp/ZoneList.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace qv::sampler::importer
{
namespace
{
float clampedOrZero (float v, float lo, float hi) { return std::isfinite (v) ? juce::jlimit (lo, hi, v) : 0.0f; }

juce::String plural (int n, const char* one, const char* many) { return juce::String (n) + (n == 1 ? one : many); }
} // namespace

Zone zoneFromRegion (const ImportedRegion& r, int rrSet)
{
    Zone z;
    // Frame positions are divided by this, so a length of 0 becomes 1 rather than a zero divisor.
    // With 44100 frames, an offset of 4410 gives a start of 0.1.
    const double length = r.length >= 2 ? (double) r.length : 1.0;
    z.path = r.sample;
    z.keyLow = r.keyLo;
    z.keyHigh = r.keyHi;
    z.root = r.root;
    z.velocityLow = r.velLo;
    z.velocityHigh = r.velHi;
    z.start = (float) juce::jlimit (0.0, 0.99, r.offset / length);
    // An end of -1 or 0 means the file's end, 1.0. Any other stays at least 0.001 past the start:
    // a start of 0.5 with an end at 0.4 gives 0.501.
    z.end = r.end > 0.0 ? (float) juce::jmax (juce::jmin (1.0, r.end / length), (double) z.start + 0.001) : 1.0f;
    z.fadeIn = 1.0f;
    z.fadeOut = 20.0f;
    // A loop needs more than 16 frames between its points: 1000 to 1016 plays unlooped, 1000 to
    // 1017 loops. An unset start of -1 fails the first comparison.
    if (r.loop && r.loopStart >= 0.0 && r.loopEnd > r.loopStart + 16.0)
    {
        z.loop = true;
        z.loopStart = (float) juce::jlimit (0.0, 1.0, r.loopStart / length);
        z.loopEnd = (float) juce::jmax ((double) z.loopStart, juce::jmin (1.0, r.loopEnd / length));
        z.loopCrossfade = r.crossfade >= 0.0f ? clampedOrZero (r.crossfade, 0.0f, 500.0f) : 0.0f;
    }
    z.reversed = r.reverse;
    z.tune = clampedOrZero (r.transpose, -48.0f, 48.0f);
    z.cents = clampedOrZero (r.tune, -100.0f, 100.0f);
    z.gain = clampedOrZero (r.volume, -24.0f, 24.0f);
    z.pan = clampedOrZero (r.pan, -1.0f, 1.0f);
    z.trigger = r.releaseTrigger || r.oneShot ? Trigger::toTheEnd : Trigger::untilLetGo;
    z.choke = juce::jlimit (0, 8, r.choke);
    z.mode = r.fixedPitch ? PlayMode::beats : PlayMode::followKit;
    z.roundRobin = rrSet;
    z.onRelease = r.releaseTrigger;
    // A negative value means unset and leaves the zone without a setting of its own; a NaN fails
    // the same comparison.
    if (r.attack >= 0.0f)
        z.setOwn (OwnSetting::attack, juce::jlimit (0.0f, 10000.0f, r.attack));
    if (r.decay >= 0.0f)
        z.setOwn (OwnSetting::decay, juce::jlimit (1.0f, 20000.0f, r.decay));
    if (r.sustain >= 0.0f)
        z.setOwn (OwnSetting::sustain, juce::jlimit (0.0f, 1.0f, r.sustain));
    if (r.release >= 0.0f)
        z.setOwn (OwnSetting::release, juce::jlimit (1.0f, 20000.0f, r.release));
    if (r.filterType >= 0)
    {
        z.setOwn (OwnSetting::filterType, (float) juce::jlimit (0, 2, r.filterType));
        z.setOwn (OwnSetting::cutoff, clampedOrZero (r.cutoff, 20.0f, 20000.0f));
        if (r.resonance >= 0.0f)
            z.setOwn (OwnSetting::resonance, juce::jlimit (0.0f, 1.0f, r.resonance));
    }
    return z;
}

ImportedKit buildImportedKit (const ImportedInstrument& record)
{
    ImportedKit kit;
    std::vector<const ImportedRegion*> order;
    order.reserve (record.regions.size());
    for (const auto& r : record.regions)
        order.push_back (&r);
    // The first take of every round-robin set comes first, so a kit cut at its room keeps one
    // take of every note rather than every take of the low notes.
    std::stable_sort (order.begin(), order.end(), [] (const auto* a, const auto* b) { return a->rrPos < b->rrPos; });

    std::map<std::tuple<int, int, int, int, bool>, int> sets;
    for (const auto* r : order)
    {
        // Regions past the room are only counted: they open no round-robin set and cannot turn on
        // randomTakes.
        if ((int) kit.zones.size() >= maxZones)
        {
            ++kit.leftOut;
            continue;
        }
        int set = 0;
        if (r->rrCount > 1 || r->rrRandom)
        {
            const auto key = std::make_tuple (r->keyLo, r->keyHi, r->velLo, r->velHi, r->releaseTrigger);
            // The size is read before the insertion, so the first set is 1 and 0 stays free for
            // none. A later take with the same key gets the number already stored.
            set = sets.emplace (key, (int) sets.size() + 1).first->second;
            kit.randomTakes = kit.randomTakes || r->rrRandom;
        }
        kit.zones.push_back (zoneFromRegion (*r, set));
    }
    kit.leftOut += record.leftOut;
    kit.summary = importSummary (record, kit.leftOut);
    return kit;
}

juce::String importSummary (const ImportedInstrument& record, int leftOut)
{
    auto text = "imported " + plural (record.noteCount(), " note", " notes");
    // Counts distinct features, not meetings: one feature ignored 40 times reads as 1 thing.
    const int ignored = (int) record.ignored.size();
    if (! record.missing.isEmpty())
    {
        text << "; " << plural (record.missing.size(), " sample", " samples") << " missing";
        if (ignored > 0)
            text << "; " << plural (ignored, " thing", " things") << " ignored";
    }
    else if (ignored > 0)
    {
        text << "; ignored: " << plural (ignored, " thing", " things") << " Tembrix doesn't do";
    }
    if (leftOut > 0)
        text << "; the first " << maxZones << " samples kept, " << leftOut << " left out";
    return text;
}
} // namespace qv::sampler::importer
