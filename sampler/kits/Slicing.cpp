/*
 * Finds where a loop is to be cut, lays the pieces out as slices on neighbouring keys, and writes
 * them as a MIDI clip that plays them in their original timing. Positions are fractions of the
 * whole sample throughout, turned into time only through its length. Laying out and exporting both
 * go back from a slice to its source first, so either works with a slice picked. The export reads
 * slices already in the list, so the plan from sliceOnKeys has to be installed before it has notes
 * to write.
 */
#include "sampler/kits/Slicing.h"

#include "framework/files/SafeWrite.h"
#include "sampler/dsp/KitTranspose.h"
#include "sampler/dsp/ZoneList.h"

#include <algorithm>
#include <cmath>

namespace qv::sampler::kits
{
namespace
{
// Zero stands for a sound that cannot be measured; findSlices tests for it before dividing by the
// length.
double lengthSeconds (const Zone& z)
{
    if (z.sample == nullptr || z.sample->getNumFrames() <= 0 || ! (z.sample->sampleRate > 0.0))
        return 0.0;
    return z.sample->getNumFrames() / z.sample->sampleRate;
}

/** The played stretch with its marks in order: a sound whose start lies after its end plays
    (and slices) the part between them. */
void orderedMarks (const Zone& z, double& s, double& e)
{
    const double a = std::isfinite (z.start) ? juce::jlimit (0.0, 1.0, (double) z.start) : 0.0;
    const double b = std::isfinite (z.end) ? juce::jlimit (0.0, 1.0, (double) z.end) : 1.0;
    s = std::min (a, b);
    e = std::max (a, b);
}

// The sound's own tempo wins over the host's. Cutting and MIDI export both use this, so beat
// slices land on the beat in the clip.
double tempoOf (const Zone& z, double hostBpm) { return clampedTempo (z.bpm > 0.0f ? (double) z.bpm : hostBpm); }
} // namespace

double clampedTempo (double bpm) noexcept
{
    if (! std::isfinite (bpm))
        return 120.0;
    return juce::jlimit (minTempo, maxTempo, bpm);
}

// Only numbered slices lead back to their parent. A part, or a slice whose parent has gone, stands
// for itself.
int parentZoneIndex (const std::vector<Zone>& zones, int zone)
{
    if (zone < 0 || zone >= (int) zones.size())
        return -1;
    const auto& z = zones[(size_t) zone];
    if (z.slice > 0 && z.parent >= 1)
    {
        for (size_t i = 0; i < zones.size(); ++i)
            if (zones[i].id == z.parent)
                return (int) i;
    }
    return zone;
}

std::vector<double> findSlices (const Zone& zone, double hostBpm)
{
    const double dur = lengthSeconds (zone);
    if (dur <= 0.0)
        return {};
    double s = 0.0, e = 1.0;
    orderedMarks (zone, s, e);

    std::vector<double> points { s };
    switch (zone.chopBy)
    {
        case ChopBy::beatSteps:
        {
            static constexpr int divisions[] = { 1, 2, 4, 8 };
            const int div = divisions[juce::jlimit (0, 3, codeOf (zone.chopStep))];
            // The step as a fraction of the sample: at 120 bpm with 2 steps per beat, a 4 second
            // loop has steps of 0.0625, which makes 16 slices.
            const double step = 60.0 / tempoOf (zone, hostBpm) / div / dur;
            for (int k = 1;; ++k)
            {
                const double p = s + k * step;
                // The last cut must leave more than a quarter of a step, so a loop slightly longer
                // than its beats does not end in a sliver.
                if (! (p < e - 0.25 * step))
                    break;
                points.push_back (p);
            }
            break;
        }
        case ChopBy::equalParts:
        {
            // With 4 parts between 0.2 and 1.0 the cuts fall at 0.4, 0.6 and 0.8. Fewer than 2
            // parts counts as 2.
            const int count = zone.chopCount <= 1 ? 2 : std::min ((int) zone.chopCount, 128);
            for (int i = 1; i < count; ++i)
                points.push_back (s + (e - s) * i / count);
            break;
        }
        case ChopBy::hits:
        {
            const double sense = std::isfinite (zone.chopSensitivity) ? juce::jlimit (0.0, 1.0, (double) zone.chopSensitivity) : 0.5;
            // Higher sensitivity lets weaker hits through: the threshold is 0.02 at 1, 0.47 at 0.5
            // and 0.92 at 0.
            const double threshold = (1.0 - sense) * 0.9 + 0.02;
            for (const auto& onset : zone.sample->onsets)
                if (onset.strength >= threshold)
                    points.push_back (onset.seconds / dur);
            break;
        }
        default:
            // Uses the cuts stored in the zone, which sliceOnKeys refreshes each time it lays out
            // slices.
            for (float cut : zone.cuts)
                points.push_back (cut);
            break;
    }
    // The first point is the start of the stretch and stays in front.
    std::sort (points.begin() + 1, points.end());

    // Slices are at least 10 ms long.
    const double gap = 0.01 / dur;
    std::vector<double> kept;
    for (double p : points)
    {
        if (! std::isfinite (p) || p < s || p >= e - gap)
            continue;
        // Measured from the last point kept, not the last one seen: points at 0, 8 and 12 ms keep
        // 0 and 12. A stretch of 10 ms or less keeps none, not even its start.
        if (kept.empty() || p >= kept.back() + gap)
            kept.push_back (p);
    }
    return kept;
}

SlicePlan sliceOnKeys (const std::vector<Zone>& zones, int zone, double hostBpm)
{
    SlicePlan plan;
    const int src = parentZoneIndex (zones, zone);
    if (src < 0 || zones[(size_t) src].sample == nullptr)
        return plan;
    const Zone source = zones[(size_t) src];
    const auto points = findSlices (source, hostBpm);
    const int count = (int) points.size();
    // A sound too short for one slice stays as it is, on its keys: hiding it as the source of no
    // slices would take it off the keyboard.
    if (count == 0)
        return plan;

    const int first = juce::jlimit (1, 127, (int) source.chopKey);
    // The keyboard ends at 127, so starting on key 120 leaves room for 8 slices however many
    // points there are.
    const int n = std::min (128 - first, count);
    double s = 0.0, e = 1.0;
    orderedMarks (source, s, e);

    auto copy = zones;
    // The source survives even on a key the slices need. Its old slices go wherever they are, and
    // so do playable one-key sounds on the new keys; wide sounds and other hidden sources stay.
    copy.erase (std::remove_if (copy.begin(), copy.end(),
                                [&] (const Zone& z)
                                {
                                    if (z.id == source.id)
                                        return false;
                                    if (z.parent == source.id && z.slice >= 1)
                                        return true;
                                    return ! z.source && z.keyLow == z.keyHigh && z.keyLow >= first && z.keyLow <= first + n - 1;
                                }),
                copy.end());

    for (auto& z : copy)
    {
        if (z.id != source.id)
            continue;
        // Every cut is stored, including those beyond the last key. The start is left out because
        // findSlices adds it itself.
        z.cuts.assign (points.begin() + 1, points.end());
        z.source = true;
        z.preview = false;
    }

    for (int m = 0; m < n && (int) copy.size() < maxZones; ++m)
    {
        Zone slice;
        slice.path = source.path;
        slice.sample = source.sample;
        slice.parent = source.id;
        slice.slice = m + 1;
        slice.start = (float) points[(size_t) m];
        // When the keyboard runs out first, the last slice still ends at the next cut and does not
        // swallow the rest of the loop.
        slice.end = (float) (m + 1 < count ? points[(size_t) m + 1] : e);
        slice.fadeIn = 1.0f;
        slice.fadeOut = 4.0f;
        slice.mode = PlayMode::beats;
        slice.keyLow = slice.keyHigh = slice.root = first + m;
        copy.push_back (std::move (slice));
    }

    plan.zones = std::move (copy);
    plan.count = n;
    // The id, not the index, because the removals above can shift the source's place in the list.
    plan.sourceId = source.id;
    plan.status = juce::String (n) + (n == 1 ? " slice on " : " slices on ") + keys::noteName (first);
    if (n >= 2)
        plan.status << " to " << keys::noteName (std::min (first + n - 1, 127));
    return plan;
}

juce::MidiFile slicesMidiFile (const std::vector<Zone>& zones, int zone, double hostBpm)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (slicesPerQuarter);
    const int src = parentZoneIndex (zones, zone);
    if (src < 0 || zones[(size_t) src].sample == nullptr)
        return file;
    const auto& source = zones[(size_t) src];
    const double dur = lengthSeconds (source);

    std::vector<const Zone*> parts;
    for (const auto& z : zones)
        if (z.parent == source.id && z.slice > 0)
            parts.push_back (&z);
    std::stable_sort (parts.begin(), parts.end(), [] (const Zone* a, const Zone* b) { return a->start < b->start; });

    const double tempo = tempoOf (source, hostBpm);
    double s = 0.0, e = 1.0;
    orderedMarks (source, s, e);

    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::nearbyint (60000000.0 / tempo)), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);
    // A 2 second sample at 120 bpm spans 4 quarters, so a slice at 0.25 starts one quarter in when
    // the stretch begins at 0.
    const double ticksPerFraction = dur * tempo / 60.0 * slicesPerQuarter;
    for (const auto* part : parts)
    {
        const double on = std::round ((part->start - s) * ticksPerFraction);
        const double off = std::round ((part->end - s) * ticksPerFraction);
        const int note = juce::jlimit (0, 127, (int) part->keyLow);
        track.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), on);
        // Ends one tick early, so a note is off before the next begins, but lasts at least one
        // tick.
        track.addEvent (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0), std::max (off - 1.0, on + 1.0));
    }
    track.updateMatchedPairs();
    file.addTrack (track);
    return file;
}

juce::String writeSlicesMidi (const std::vector<Zone>& zones, int zone, double hostBpm, const juce::File& folder)
{
    const int src = parentZoneIndex (zones, zone);
    auto name = src < 0 ? juce::String ("loop") : juce::File::createLegalFileName (zones[(size_t) src].getDisplayName()).trim();
    // Making the name legal and trimming it can leave nothing, so the fallback is needed here as
    // well.
    if (name.isEmpty())
        name = "loop";
    if (folder.getFullPathName().isEmpty())
        return {};
    // Through the family's writer: a file of slices already there stays until the new one is whole.
    const auto target = folder.getChildFile (name + " slices.mid");
    const auto midi = slicesMidiFile (zones, zone, hostBpm);
    if (! files::writeFile (target, [&midi] (juce::OutputStream& out) { return midi.writeTo (out); }, files::Folders::make))
        return {};
    return target.getFullPathName();
}
} // namespace qv::sampler::kits
