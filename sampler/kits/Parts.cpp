/*
 * Makes new zones that point at an existing sound's sample and differ only in marks, keys and
 * playing settings, so no audio is cut or rendered. The three list edits check the index first,
 * change a copy of the list and fill in KitEdit's index only once the edit has gone through; a
 * refusal leaves it at -1, sometimes with a sentence in status. Sounds made from a stretch carry
 * the id of their source as parent, and part numbering relies on that id. applyTempo is the
 * exception to the copying: it writes into the zone it is given.
 */
#include "sampler/kits/Parts.h"

#include "sampler/dsp/KitTranspose.h"
#include "sampler/dsp/SoundModes.h"
#include "sampler/dsp/ZoneList.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace qv::sampler::kits
{
namespace
{
// The range test must come first, since it guards the indexing after it. Samples with no frames
// are turned down too, because soundFromTake divides by the frame count.
bool validWithSample (const std::vector<Zone>& zones, int zone)
{
    return zone >= 0 && zone < (int) zones.size() && zones[(size_t) zone].sample != nullptr
           && zones[(size_t) zone].sample->getNumFrames() > 0;
}

double finiteOr (double v, double fallback) { return std::isfinite (v) ? v : fallback; }

// A part taken from a part gets the same parent as the part it came from, so parentage stays one
// level deep.
int32_t partParent (const Zone& source) { return source.parent >= 1 ? source.parent : source.id; }

juce::String fileNameOf (const juce::String& path)
{
    // Both separators count, whichever platform wrote the path. With neither, cut is -1 and the
    // whole text is the file name.
    const int cut = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return path.substring (cut + 1);
}

juce::String folderNameOf (const juce::String& path)
{
    const int cut = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    // No separator, or only a leading one, means there is no folder to name. "drums/808/kick.wav"
    // is first cut to "drums/808", whose last piece is "808".
    if (cut <= 0)
        return {};
    return fileNameOf (path.substring (0, cut));
}
} // namespace

KitEdit soundFromTake (const std::vector<Zone>& zones, int zone, double from, double to, PlayMode kitMode)
{
    KitEdit result;
    result.kitMode = kitMode;
    if (! validWithSample (zones, zone))
        return result;
    const auto& source = zones[(size_t) zone];
    const auto& audio = source.sample->audio;
    const int N = audio.getNumSamples();
    const double R = source.sample->sampleRate > 0.0 ? source.sample->sampleRate : 48000.0;

    from = finiteOr (from, 0.0);
    to = finiteOr (to, 1.0);
    // The stretch between the two marks, whichever was given first; never past the sample's end.
    const double start = juce::jlimit (0.0, 0.999, std::min (from, to));
    const double later = std::min (std::max (from, to), 1.0);
    // Equal marks still give a stretch: 0.5 and 0.5 become 0.5 to 0.501. As start stops at 0.999,
    // this minimum fits inside the sample.
    const double end = later > start + 0.001 ? later : start + 0.001;

    const int i0 = (int) std::floor (N * start);
    // The pitch finder gets at least 64 frames. Where that runs past the sample, the loop below
    // stops at N and the rest of mono stays silent.
    const int i1 = std::max (i0 + 64, (int) std::floor (N * end));
    std::vector<float> mono ((size_t) (i1 - i0), 0.0f);
    float peak = 0.0f;
    const int channels = audio.getNumChannels();
    for (int i = i0; i < std::min (i1, N); ++i)
    {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
        {
            const float v = audio.getSample (c, i);
            sum += v;
            // Each channel is measured as well as the mix, because opposite channels cancel there:
            // 0.8 and -0.8 mix to 0 but still peak at 0.8.
            peak = std::max (peak, std::abs (v));
        }
        const float m = channels > 0 ? sum / (float) channels : 0.0f;
        mono[(size_t) (i - i0)] = m;
        peak = std::max (peak, std::abs (m));
    }
    const float note = detectPitchNote (mono, R);

    Zone made;
    made.path = source.path;
    made.sample = source.sample;
    made.parent = partParent (source);
    made.start = (float) start;
    made.end = (float) end;
    made.fadeIn = 5.0f;
    made.fadeOut = 30.0f;
    made.loop = true;
    made.trigger = Trigger::untilLetGo;
    made.loopCrossfade = 40.0f;
    made.keyLow = 0;
    made.keyHigh = 127;
    // A peak of 0.5 is about -6 dB and gets about +5 dB. The gain stops at 24, so a peak of 0.01
    // (-40 dB) ends near -16 dB rather than -1. Near silence is not raised at all.
    if (peak > 0.0001f)
    {
        const double peakDb = std::max (20.0 * std::log10 ((double) peak), -100.0);
        made.gain = (float) juce::jlimit (-12.0, 24.0, -1.0 - peakDb);
    }

    int root = 60;
    if (note > 0.0f)
    {
        root = juce::jlimit (0, 127, (int) std::nearbyint (note));
        // The tuning is the opposite of the error: a note of 60.3 gives root 60 and -30 cents.
        // Errors under 3 cents are left alone.
        const double deviation = ((double) note - root) * 100.0;
        made.cents = std::abs (deviation) >= 3.0 ? (float) std::nearbyint (-deviation) : 0.0f;
    }
    made.root = root;

    // These marks, 35 and 85 percent into the stretch, are the whole answer for a sound without a
    // clear note, and the starting point for the search otherwise.
    double ls = start + 0.35 * (end - start);
    double le = start + 0.85 * (end - start);
    if (note > 0.0f && channels > 0)
    {
        // One period as a fraction of the whole sample, the unit of the loop marks. Note 69 is 440
        // Hz, so at 48000 Hz its period is about 109 frames.
        const double P = R / (440.0 * std::pow (2.0, (note - 69.0) / 12.0)) / N;
        const int n = (int) std::floor (N * P);
        const int h = (int) std::floor (N * ls);
        const float* first = audio.getReadPointer (0);
        // A rise through zero on the first channel. The bounds test lets the search below step
        // past either end of the sample.
        auto risesAt = [&] (int i) { return i > 0 && i < N && first[i - 1] < 0.0f && first[i] >= 0.0f; };
        // Looks outwards frame by frame, so the nearest rise wins, the later one on a tie. About
        // one period each way is enough for a steady tone; if no rise is found, ls stays where it
        // was.
        for (int j = 0; j <= n + 1; ++j)
        {
            if (risesAt (h + j))
            {
                ls = (double) (h + j) / N;
                break;
            }
            if (risesAt (h - j))
            {
                ls = (double) (h - j) / N;
                break;
            }
        }
        // Whole periods after the start, and at least one: a loop of no length would play nothing.
        const double periods = std::max (1.0, std::floor ((le - ls) / P));
        // With ls 0.35, le 0.85 and a period of 0.03, 16 whole periods fit and le becomes 0.83.
        le = ls + periods * P;
        if (le > 1.0)
            le = ls + std::floor ((1.0 - ls) / P) * P;
        // Fitting the periods before the sample's end can leave none, which puts le on ls. The
        // plain 35 to 85 percent loop then takes over.
        if (! (le > ls))
        {
            ls = start + 0.35 * (end - start);
            le = start + 0.85 * (end - start);
        }
    }
    made.loopStart = (float) ls;
    made.loopEnd = (float) le;

    auto copy = zones;
    copy.erase (std::remove_if (copy.begin(), copy.end(), [] (const Zone& z) { return z.keyLow != z.keyHigh; }), copy.end());
    // Counted after the wide sounds have gone, so in a full kit the new melodic sound can take the
    // place of the old one.
    if ((int) copy.size() >= maxZones)
    {
        result.status = "the kit is full: " + juce::String (maxZones) + " sounds";
        return result;
    }
    PlayMode newKitMode = kitMode;
    // The list is passed before the new zone joins it, and newKitMode is read back below as the
    // mode to install.
    made.mode = modes::forNewSound (PlayMode::melodic, kitMode, copy, 0, newKitMode);
    copy.push_back (std::move (made));

    result.kitMode = newKitMode;
    result.index = (int) copy.size() - 1;
    result.zones = std::move (copy);
    result.status = "made a sound from " + source.getDisplayName().substring (0, 24);
    if (note > 0.0f)
        result.status << ", its note " << keys::noteName (root);
    else
        result.status << ", no clear note: on C3";
    return result;
}

KitEdit partAsSound (const std::vector<Zone>& zones, int zone, double from, double to, int key, bool replace,
                     bool sourceIsHat)
{
    KitEdit result;
    if (! validWithSample (zones, zone))
        return result;
    const auto& source = zones[(size_t) zone];
    const int k = juce::jlimit (0, 127, key);
    from = finiteOr (from, 0.0);
    to = finiteOr (to, 1.0);

    Zone part;
    part.path = source.path;
    part.sample = source.sample;
    part.parent = partParent (source);
    // Stopping at 0.995 leaves room for the 0.002 minimum length on the next line.
    part.start = (float) juce::jlimit (0.0, 0.995, std::min (from, to));
    part.end = (float) std::max ((double) part.start + 0.002, std::min (std::max (from, to), 1.0));
    part.fadeIn = 2.0f;
    part.fadeOut = 10.0f;
    part.mode = PlayMode::beats;
    part.levelOnArrival = true;
    part.keyLow = part.keyHigh = part.root = k;
    // Counts in the untouched list, so parts about to be replaced still count, while numbered
    // slices do not. Two earlier parts make this one "part 3".
    const int earlier = (int) std::count_if (zones.begin(), zones.end(), [&] (const Zone& z)
                                             { return z.parent == part.parent && z.slice == 0; });
    part.label = source.getDisplayName().substring (0, 24) + " part " + juce::String (1 + earlier);
    if (sourceIsHat)
        part.choke = 1;

    auto copy = zones;
    juce::String tail;
    // This reference points into copy and must not be used after the erase or push_back below,
    // which can move the elements.
    auto& kept = copy[(size_t) zone];
    kept.preview = false;
    // Only an ordinary sound turns into a source. A sound that is itself a part has a parent
    // already and stays playable.
    if (kept.parent < 1 && ! kept.source)
    {
        kept.source = true;
        tail = ", " + source.getDisplayName().substring (0, 20) + " kept as a source";
    }
    // The source is spared even when it sits on the same key. Removing before the limit is checked
    // lets a replacement succeed in a full kit.
    if (replace)
        copy.erase (std::remove_if (copy.begin(), copy.end(), [&] (const Zone& z)
                                    { return z.id != source.id && z.keyLow == k && z.keyHigh == k; }),
                    copy.end());
    if ((int) copy.size() >= maxZones)
    {
        result.status = "the kit is full: " + juce::String (maxZones) + " sounds";
        return result;
    }

    // Asked before the part is added, as the part would match itself. Wide sounds covering the key
    // count, hidden sources do not.
    const bool layered = std::any_of (copy.begin(), copy.end(), [k] (const Zone& z) { return ! z.source && z.keyLow <= k && k <= z.keyHigh; });
    copy.push_back (std::move (part));
    result.nextSoundKey = keys::findFreeKey (k + 1, copy);
    result.lastKey = k;
    result.index = (int) copy.size() - 1;
    result.zones = std::move (copy);
    result.status = "a part of " + source.getDisplayName().substring (0, 20) + " on " + keys::noteName (k)
                    + (layered ? ", layered" : "") + tail;
    return result;
}

KitEdit moveSoundKeys (const std::vector<Zone>& zones, int zone, int fromKey, int toKey, bool copy)
{
    KitEdit result;
    if (zone < 0 || zone >= (int) zones.size() || (fromKey == toKey && ! copy))
        return result;
    auto list = zones;
    Zone moved = list[(size_t) zone];
    // Limits the shift rather than each end, so the range keeps its width: 10..120 moved up by 12
    // goes only 7, to 17..127. A sound on all keys cannot shift.
    const int shift = juce::jlimit (-moved.keyLow, 127 - moved.keyHigh, toKey - fromKey);
    moved.keyLow += shift;
    moved.keyHigh += shift;
    moved.root = juce::jlimit (0, 127, moved.root + shift);
    if (copy)
    {
        if ((int) list.size() >= maxZones)
            return result;
        // The copy must not share the original's id, because slices and parts find their source by
        // it.
        moved.id = 0;
        list.push_back (std::move (moved));
        result.index = (int) list.size() - 1;
    }
    else
    {
        list[(size_t) zone] = std::move (moved);
        result.index = zone;
    }
    result.lastKey = juce::jlimit (0, 127, toKey);
    result.zones = std::move (list);
    return result;
}

// A bar is four beats, hence 240 seconds divided by the tempo: 4 bars lasting 8 seconds give 120
// bpm, and 120 bpm over 8 seconds gives 4 bars. Bars win when both are given, and the zone is
// untouched on false.
bool applyTempo (Zone& zone, float bars, float bpm)
{
    if (zone.sample == nullptr)
        return false;
    const double seconds = zone.sample->getLengthSeconds();
    if (! (seconds > 0.0))
        return false;
    if (bars > 0.0f && std::isfinite (bars))
    {
        zone.bars = bars;
        zone.bpm = (float) (bars * 240.0 / seconds);
        return true;
    }
    if (bpm > 0.0f && std::isfinite (bpm))
    {
        zone.bpm = bpm;
        zone.bars = (float) (bpm * seconds / 240.0);
        return true;
    }
    return false;
}

juce::String suggestKitName (const std::vector<Zone>& zones, const juce::String& kitName)
{
    if (kitName.isNotEmpty() && kitName != "starter" && kitName != "untitled" && kitName != "dropped sounds")
        return kitName;

    std::map<juce::String, int> folders;
    juce::String loopName;
    for (const auto& z : zones)
    {
        if (z.preview || z.path.isEmpty() || isStarterPath (z.path))
            continue;
        // Folders are counted by their last name only, so two folders called "808" in different
        // places add up.
        if (const auto folder = folderNameOf (z.path); folder.isNotEmpty())
            ++folders[folder];
        if (loopName.isEmpty() && (z.source || z.bars > 0.0f))
        {
            const auto file = fileNameOf (z.path);
            loopName = file.contains (".") ? file.upToLastOccurrenceOf (".", false, false) : file;
        }
    }
    if (loopName.isNotEmpty())
        return loopName + " Kit";
    juce::String best;
    int most = 0;
    // Only a higher count replaces the best, so a tie goes to the name that comes first in the
    // map's order.
    for (const auto& [name, count] : folders)
        if (count > most)
        {
            best = name;
            most = count;
        }
    return best.isNotEmpty() ? best : juce::String ("My Kit");
}
} // namespace qv::sampler::kits
