// The SoundFont reader's preset walk: the preset's zones over its global zone, each instrument's
// zones over theirs, linked left and right samples paired, and each zone's generators combined
// into a region as the format adds preset-level values to instrument-level ones.

#include "sampler/import/SoundFont.h"

#include "platform/PlainFiles.h"
#include "sampler/import/SoundFontFile.h"
#include "sampler/import/SoundFontSamples.h"

#include <array>
#include <bitset>
#include <cmath>

namespace qv::sampler::importer
{
namespace
{
using namespace soundfont;

// Caps on zones per preset, zones per instrument and generators per zone. The global zone and
// skipped zones count towards the caps, and what lies past one is left out without a note in the
// record.
constexpr int maxPresetZones = 256, maxInstrumentZones = 4096, maxZoneGenerators = 64;
// Generators 0 to 60 have a slot; readGens() skips higher numbers, which would index past the
// array.
constexpr int numGenerators = 61;

enum Generator
{
    startLoopOffset = 2, endLoopOffset = 3, pan = 17, attackVolEnv = 34, decayVolEnv = 36, sustainVolEnv = 37,
    releaseVolEnv = 38, initialFilterFc = 8, initialFilterQ = 9, instrument = 41, keyRange = 43, velRange = 44,
    startLoopCoarse = 45, initialAttenuation = 48, endLoopCoarse = 50, coarseTune = 51, fineTune = 52, sampleId = 53,
    sampleModes = 54, exclusiveClass = 57, overridingRootKey = 58
};

/** One zone's generators: the raw 16-bit amounts and which were given. */
struct Gens
{
    // Kept raw because the same 16 bits are read in three ways: signed by s(), unsigned by u(),
    // and as two bytes by lo() and hi().
    std::array<std::uint16_t, numGenerators> amount {};
    // Tells an amount of 0 that the file gave from one it left out, which over() and the defaults
    // depend on.
    std::bitset<numGenerators> given;

    bool has (int op) const { return given[(size_t) op]; }
    int s (int op, int absent = 0) const { return has (op) ? (int) (std::int16_t) amount[(size_t) op] : absent; }
    int u (int op, int absent = 0) const { return has (op) ? (int) amount[(size_t) op] : absent; }
    // A range holds its low bound in the low byte and its high bound in the high byte: 0x7f3c is
    // 60 to 127. An absent range covers 0 to 127, so it limits nothing.
    int lo (int op) const { return has (op) ? (amount[(size_t) op] & 0xff) : 0; }
    int hi (int op) const { return has (op) ? (amount[(size_t) op] >> 8) : 127; }
    /** This zone's generators over a global zone's. */
    Gens over (const Gens& global) const
    {
        // A given value replaces the global one and is not added to it: global pan -100 under zone
        // pan 50 gives 50.
        Gens merged = global;
        for (int op = 0; op < numGenerators; ++op)
            if (has (op))
            {
                merged.amount[(size_t) op] = amount[(size_t) op];
                merged.given.set ((size_t) op);
            }
        return merged;
    }
};

/** The generators of bag b in a bag table and its generator table. */
Gens readGens (const Table& bags, const Table& gens, int b)
{
    Gens g;
    // A bag's generators end where the next bag's begin, so b needs a record after it. walkZones()
    // keeps b below count(), which leaves the terminal record as the last one read here. If next
    // isn't above first, the zone comes out empty.
    const int first = bags.u16 (b, 0), next = bags.u16 (b + 1, 0);
    for (int i = first, n = 0; i < next && i < gens.records() && n < maxZoneGenerators; ++i, ++n)
    {
        const int op = gens.u16 (i, 0);
        if (op < numGenerators)
        {
            // A generator given twice in one zone keeps its last amount.
            g.amount[(size_t) op] = gens.u16 (i, 2);
            g.given.set ((size_t) op);
        }
    }
    return g;
}

// Generators with no counterpart in a region. buildRegion() only notes in the record that an
// instrument zone used one.
const int modulationGenerators[] = { 5, 6, 7, 10, 11, 15, 16, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 39, 40, 56 };

float envelopeMs (const Gens& i, const Gens& p, int op)
{
    // Times are in 1200ths of an octave of seconds, and the preset's value is an offset to the
    // instrument's. A sum of 0 gives 1000 ms and -1200 gives 500 ms; -12000 or less counts as no
    // time at all.
    const int sum = i.s (op, -12000) + p.s (op, 0);
    return sum > -12000 ? (float) (1000.0 * std::pow (2.0, sum / 1200.0)) : 0.0f;
}

struct InstrumentZone
{
    Gens gens;
    int sample = -1;
    // Set when this zone has become the right channel of another, so it gets no region of its own.
    bool taken = false;
};

void buildRegion (const InstrumentZone& zone, const InstrumentZone* partner, const Gens& p, const Gens& g,
                  const SampleInfo& sample, ImportedInstrument& record)
{
    const auto& i = zone.gens;
    ImportedRegion r;
    // The high byte can hold up to 255, so the upper bound is brought down to the last MIDI key.
    int keyLo = i.lo (keyRange), keyHi = juce::jmin (127, i.hi (keyRange));
    int velLo = i.lo (velRange), velHi = juce::jmin (127, i.hi (velRange));
    // Ranges narrow where other values add: an instrument zone on keys 36 to 60 under a preset
    // zone on 48 to 127 leaves 48 to 60.
    for (const auto* level : { &p, &g })
    {
        if (level->has (keyRange))
        {
            keyLo = juce::jmax (keyLo, level->lo (keyRange));
            keyHi = juce::jmin (keyHi, level->hi (keyRange));
        }
        if (level->has (velRange))
        {
            velLo = juce::jmax (velLo, level->lo (velRange));
            velHi = juce::jmin (velHi, level->hi (velRange));
        }
    }
    // Ranges that don't meet, such as 0 to 40 and 60 to 127, end up reversed (60 to 40) and make
    // no region.
    if (keyHi < keyLo || velHi < velLo)
        return;
    r.sample = sample.path;
    r.keyLo = keyLo;
    r.keyHi = keyHi;
    // Velocity 0 is never a note-on in MIDI, so the range starts at 1 or above; 0 to 0 becomes 1
    // to 1.
    r.velLo = juce::jmax (1, velLo);
    r.velHi = juce::jmax (r.velLo, velHi);
    const int rootKey = i.s (overridingRootKey, -1);
    // The zone's own root key wins if it is a MIDI key, then the pitch in the sample header; a
    // header pitch above 127 falls back to 60.
    r.root = rootKey >= 0 && rootKey <= 127 ? rootKey : sample.pitch > 127 ? 60 : sample.pitch;
    r.transpose = (float) (i.s (coarseTune) + p.s (coarseTune));
    r.tune = (float) (i.s (fineTune) + sample.correction + p.s (fineTune));
    r.volume = (float) (i.s (initialAttenuation) + p.s (initialAttenuation)) * -0.04f;
    const int left = i.s (pan) + p.s (pan);
    // A pair makes one stereo region, so its pan is the mean of both sides: -500 and 500 give 0. A
    // zone without a partner is averaged with itself, and 500 is fully to one side.
    const int right = partner != nullptr ? partner->gens.s (pan) + p.s (pan) : left;
    r.pan = juce::jlimit (-1.0f, 1.0f, (float) (left + right) / 2.0f / 500.0f);
    const int mode = i.u (sampleModes);
    // Only modes 1 and 3 loop, and only when the header's loop is longer than 16 frames.
    // SampleWriter::write() pulls the loop end back when it cuts a sample, so a loop lost to the
    // cut fails here.
    r.loop = (mode == 1 || mode == 3) && sample.loopEnd > sample.loopStart + 16.0;
    // The coarse offset counts in steps of 32768 frames: a header start of 100 with fine 5 and
    // coarse 1 gives 32873.
    r.loopStart = i.s (startLoopOffset) + sample.loopStart + i.s (startLoopCoarse) * 32768.0;
    r.loopEnd = i.s (endLoopOffset) + sample.loopEnd + i.s (endLoopCoarse) * 32768.0;
    r.length = sample.frames;
    // The envelope fields are set only when either level gives a value; otherwise the region keeps
    // its own defaults.
    if (i.has (attackVolEnv) || p.has (attackVolEnv))
        r.attack = envelopeMs (i, p, attackVolEnv);
    if (i.has (decayVolEnv) || p.has (decayVolEnv))
        r.decay = envelopeMs (i, p, decayVolEnv);
    if (i.has (releaseVolEnv) || p.has (releaseVolEnv))
        r.release = envelopeMs (i, p, releaseVolEnv);
    // Sustain is a drop below full level in tenths of a decibel: 0 gives 1.0 and 200 gives 0.1.
    if (i.has (sustainVolEnv) || p.has (sustainVolEnv))
        r.sustain = (float) std::pow (10.0, -juce::jlimit (0, 1440, i.s (sustainVolEnv) + p.s (sustainVolEnv)) / 200.0);
    // 13500 is the format's default, a fully open filter, so a sum at or above it sets none. Below
    // it the sum is in cents over 8.176 Hz: 6000 gives about 261.6 Hz.
    const int cutoff = i.s (initialFilterFc, 13500) + p.s (initialFilterFc);
    if ((i.has (initialFilterFc) || p.has (initialFilterFc)) && cutoff < 13500)
    {
        r.filterType = 0;
        r.cutoff = (float) (8.176 * std::pow (2.0, cutoff / 1200.0));
        r.resonance = juce::jlimit (0.0f, 1.0f, (float) i.s (initialFilterQ) / 400.0f);
    }
    r.group = r.offBy = i.u (exclusiveClass);
    for (const int op : modulationGenerators)
        if (i.has (op))
            record.ignore ("SoundFont modulation and LFOs");
    record.add (std::move (r));
}

/** The zones of one preset or instrument, bags first..next of its bag table and at most limit:
    a first zone without the generator indexOp is its global zone, any later one is skipped, and
    each zone with it is handed to visit merged over the global zone, with the global zone. */
template <typename Visit>
void walkZones (const Table& bags, const Table& gens, int first, int next, int limit, int indexOp, Visit&& visit)
{
    Gens global;
    // Stopping below count() keeps the terminal bag from being taken for a zone. With no global
    // zone, global stays empty and merging changes nothing.
    for (int b = first, k = 0; b < next && b < bags.count() && k < limit; ++b, ++k)
    {
        const auto zone = readGens (bags, gens, b);
        if (! zone.has (indexOp))
        {
            if (b == first)
                global = zone;
            continue;
        }
        if (! visit (zone.over (global), global))
            return;
    }
}

// Collects an instrument's zones before any is used, because a pair's two halves can stand in
// either order. The zones end where the next instrument's begin, so n must be below inst.count().
std::vector<InstrumentZone> instrumentZones (const Chunks& c, int n)
{
    std::vector<InstrumentZone> zones;
    walkZones (c.ibag, c.igen, c.inst.u16 (n, 20), c.inst.u16 (n + 1, 20), maxInstrumentZones, sampleId,
               [&] (const Gens& zone, const Gens&)
               {
                   zones.push_back ({ zone, zone.u (sampleId), false });
                   return true;
               });
    return zones;
}

// Compares the resulting bounds, so an absent range equals a given 0 to 127.
bool sameRanges (const Gens& a, const Gens& b)
{
    return a.lo (keyRange) == b.lo (keyRange) && a.hi (keyRange) == b.hi (keyRange) && a.lo (velRange) == b.lo (velRange)
           && a.hi (velRange) == b.hi (velRange);
}

void readInstrument (const Chunks& c, int n, const Gens& p, const Gens& g, SampleWriter& samples, ImportedInstrument& record,
                     const std::atomic<bool>* stop)
{
    auto zones = instrumentZones (c, n);
    std::vector<int> partners (zones.size(), -1);
    // Pairing is finished before a region is built; otherwise a right zone standing ahead of its
    // left would already have gone out alone. Each left zone takes the first free zone with the
    // linked sample and the same ranges, which keeps velocity layers that share samples apart.
    for (size_t k = 0; k < zones.size(); ++k)
    {
        if (zones[k].taken || (samples.typeOf (zones[k].sample) & 4) == 0)
            continue;
        const int link = samples.linkOf (zones[k].sample);
        for (size_t other = 0; other < zones.size(); ++other)
            if (other != k && ! zones[other].taken && zones[other].sample == link && sameRanges (zones[k].gens, zones[other].gens))
            {
                zones[other].taken = true;
                partners[k] = (int) other;
                break;
            }
    }
    for (size_t k = 0; k < zones.size(); ++k)
    {
        if (zones[k].taken || zones[k].sample >= c.shdr.count())
            continue;
        // Asked before each sample, since writing one is the slow step. Regions already added stay
        // in the record.
        if (record.isFull() || (stop != nullptr && stop->load (std::memory_order_relaxed)))
            return;
        const auto* partner = partners[k] >= 0 ? &zones[(size_t) partners[k]] : nullptr;
        const auto sample = samples.write (zones[k].sample, partner != nullptr ? partner->sample : -1);
        if (sample.path.isEmpty())
        {
            record.ignore ("a sample it couldn't read");
            continue;
        }
        buildRegion (zones[k], partner, p, g, sample, record);
    }
}

bool isCompressed (const Chunks& c, const juce::String& fileName)
{
    // Any one sign is enough: the extension, major version 3, or a single sample header with bit
    // 0x10 set.
    if (fileName.endsWithIgnoreCase (".sf3") || c.versionMajor == 3)
        return true;
    for (int s = 0; s < c.shdr.count(); ++s)
        if ((c.shdr.u16 (s, 44) & 0x10) != 0)
            return true;
    return false;
}

juce::File sampleFolder (const juce::File& target, const juce::String& fileName, const juce::String& preset)
{
    if (target.getFullPathName().isEmpty())
        return {}; // nowhere to write: no sample is written
    auto name = juce::File::createLegalFileName (juce::File (fileName).getFileNameWithoutExtension() + " " + preset).trim();
    // A name of dots alone could mean the target folder itself or its parent, so it is replaced.
    if (name.isEmpty() || name.containsOnly ("."))
        name = "SoundFont";
    return target.getChildFile (name);
}
} // namespace

ImportedInstrument readSoundFont (juce::InputStream& in, const juce::String& fileName, int presetIndex, const juce::File& folder,
                                  const std::atomic<bool>* stop, WriteLimits limits)
{
    ImportedInstrument record;
    record.source = "SoundFont";
    const auto c = readChunks (in);
    if (c.error.isNotEmpty())
    {
        record.error = c.error;
        return record;
    }
    const int presets = c.phdr.count();
    // Listed as bank, program and name, such as "0:5 Strings", and filled before the later checks
    // so that the list is there even when they refuse the file.
    for (int i = 0; i < presets && i < maxListedPresets; ++i)
        record.presets.add (juce::String (c.phdr.u16 (i, 22)) + ":" + juce::String (c.phdr.u16 (i, 20)) + " " + c.phdr.name (i));
    if (presets == 0)
    {
        record.error = "no presets in it";
        return record;
    }
    // Refused before a preset is offered: none of them could be read.
    if (isCompressed (c, fileName))
    {
        record.error = "SF3 (compressed) SoundFonts aren't read yet: use the SF2";
        return record;
    }
    // A negative index with several presets only asks for the list. With a single preset it goes
    // on, and the clamp below turns it into 0; an index past the end picks the last preset.
    if (presetIndex < 0 && presets > 1)
        return record;
    const int chosen = juce::jlimit (0, presets - 1, presetIndex);
    record.name = c.phdr.name (chosen);
    // One writer serves the whole preset, so samples shared between instruments are found in its
    // cache and its limits cover them all. It holds references to in, c and record, which must
    // outlive it.
    SampleWriter samples (in, c, sampleFolder (folder, fileName, record.name), record, stop, limits);

    walkZones (c.pbag, c.pgen, c.phdr.u16 (chosen, 24), c.phdr.u16 (chosen + 1, 24), maxPresetZones, instrument,
               [&] (const Gens& zone, const Gens& global)
               {
                   // An instrument outside the table skips the zone.
                   if (const int n = zone.u (instrument); n < c.inst.count())
                       readInstrument (c, n, zone, global, samples, record, stop);
                   return stop == nullptr || ! stop->load (std::memory_order_relaxed);
               });
    if (record.regions.empty())
        record.error = "no samples in that preset";
    return record;
}

ImportedInstrument readSoundFont (const juce::String& path, int presetIndex, const juce::File& folder, const std::atomic<bool>* stop)
{
    const juce::File file (path);
    const auto in = platform::openPlainFile (file, maxInstrumentBytes);
    if (in == nullptr)
    {
        ImportedInstrument record;
        record.source = "SoundFont";
        record.error = file.getSize() > maxInstrumentBytes ? "too big" : "can't be read";
        return record;
    }
    return readSoundFont (*in, file.getFileName(), presetIndex, folder, stop);
}
} // namespace qv::sampler::importer
