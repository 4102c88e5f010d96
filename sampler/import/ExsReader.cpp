// The chunk walk of a Logic instrument and the folding of its groups into regions.

#include "sampler/import/Exs.h"

#include "platform/PlainFiles.h"
#include "sampler/import/Source.h"
#include "sampler/import/Values.h"

#include <array>
#include <map>
#include <tuple>
#include <vector>

namespace qv::sampler::importer
{
namespace
{
// Offsets in readZone and readGroup count from the chunk's start, header included, so at + 84 is
// the first data byte.
constexpr juce::int64 headerBytes = 84;

// A zone as stored, before its group is applied. The two indices count group and sample chunks in
// file order, and a negative one names nothing.
struct Zone
{
    ImportedRegion region;
    juce::int64 group = -1, sample = -1;
};

// The defaults change nothing when folded into a zone: no gain, no pan, the full velocity range. A
// group chunk too short for a field leaves it so.
struct Group
{
    float volume = 0.0f, pan = 0.0f;
    int velLo = 0, velHi = 127;
    juce::int64 sequence = -1;
    int selectMode = 0, selectValue = 0;
};

/** The file as the walk reads it: every read checked against its size. */
struct Chunks
{
    // Only a reference, so the block has to outlive this.
    const juce::MemoryBlock& data;
    bool bigEndian = true;

    // Outside the file a byte reads as 0, so callers need no bounds checks of their own.
    int byte (juce::int64 at) const
    {
        return at >= 0 && at < (juce::int64) data.getSize() ? (int) static_cast<const juce::uint8*> (data.getData())[at] : 0;
    }
    // Two's complement: a stored 244 comes back as -12.
    int signedByte (juce::int64 at) const { return (int) (juce::int8) byte (at); }
    juce::int64 word (juce::int64 at) const { return exsReadU32 (data, at, bigEndian); }
};

// Expects at least 96 data bytes, which walkChunks checks. The key and velocity clamps matter
// beyond this function: buildRegions uses these values as table indices.
Zone readZone (const Chunks& c, juce::int64 at)
{
    Zone z;
    auto& r = z.region;
    const int options = c.byte (at + 84);
    r.oneShot = (options & 1) != 0;
    r.fixedPitch = (options & 2) != 0;
    r.reverse = (options & 4) != 0;
    r.root = std::min (127, c.byte (at + 85));
    r.tune = (float) c.signedByte (at + 86);
    // Stored as -50 to 50, so -25 becomes -0.5.
    r.pan = juce::jlimit (-1.0f, 1.0f, (float) c.signedByte (at + 87) / 50.0f);
    r.volume = (float) juce::jlimit (-60, 24, c.signedByte (at + 88));
    r.keyLo = std::min (127, c.byte (at + 90));
    // keyLo is capped first, so the range handed to jlimit is never upside down. A stored 60 to 40
    // becomes the single key 60.
    r.keyHi = juce::jlimit (r.keyLo, 127, c.byte (at + 91));
    r.velLo = juce::jlimit (1, 127, c.byte (at + 93));
    const int velHi = c.byte (at + 94);
    // A stored upper velocity of 0 counts as not set and opens the range to 127.
    r.velHi = juce::jlimit (r.velLo, 127, velHi == 0 ? 127 : velHi);
    r.offset = (double) std::max ((juce::int64) 0, c.word (at + 96));
    // 0 or a negative value leaves the region's default end in place.
    if (const auto end = c.word (at + 100); end > 0)
        r.end = (double) end;
    r.loopStart = (double) c.word (at + 104);
    r.loopEnd = (double) c.word (at + 108);
    r.crossfade = (float) std::max ((juce::int64) 0, c.word (at + 112));
    r.loop = (c.byte (at + 117) & 1) != 0;
    r.transpose = (float) c.signedByte (at + 164);
    z.group = c.word (at + 172);
    z.sample = c.word (at + 176);
    return z;
}

// Each size test covers the last byte read behind it: offset 90 needs 7 data bytes, 168 needs 85
// and 175 needs 92. Without them a short group would take its settings from the chunk after it.
Group readGroup (const Chunks& c, juce::int64 at, juce::int64 size)
{
    Group g;
    if (size >= 7)
    {
        g.volume = (float) c.signedByte (at + 84);
        g.pan = (float) c.signedByte (at + 85) / 50.0f;
        g.velLo = c.byte (at + 89);
        if (const int hi = c.byte (at + 90); hi != 0)
            g.velHi = hi;
    }
    if (size >= 85)
    {
        g.sequence = c.word (at + 164);
        g.selectMode = c.byte (at + 168);
    }
    // Only mode 6 ranks groups by a value; buildRegions looks at selectValue for no other mode.
    if (g.selectMode == 6 && size >= 92)
        g.selectValue = c.byte (at + 175);
    return g;
}

/** What the walk gathered. */
struct Instrument
{
    juce::String name;
    std::vector<Zone> zones;
    std::vector<Group> groups;
    std::vector<juce::String> samples; // full paths; empty where the sample was not found
    int zonesRead = 0;
};

// Both ends are inclusive: keys 60 to 64 and 64 to 70 overlap at 64, provided the velocities meet
// too.
bool overlaps (const ImportedRegion& a, const ImportedRegion& b)
{
    return a.keyLo <= b.keyHi && b.keyLo <= a.keyHi && a.velLo <= b.velHi && b.velLo <= a.velHi;
}

using Range = std::tuple<int, int, int, int>;
// The key under which round-robin takes are counted; zones share a count only when all four limits
// are equal.
Range rangeOf (const ImportedRegion& r) { return { r.keyLo, r.keyHi, r.velLo, r.velHi }; }

// Gathers zones, groups and samples without linking them, since a zone may come before the group
// or sample it names. Each step moves on by at least the 84 header bytes, so the walk ends even on
// chunks without data.
void walkChunks (const Chunks& c, const juce::File& file, Instrument& in, ImportedInstrument& record, const std::atomic<bool>* stop)
{
    const auto size = (juce::int64) c.data.getSize();
    const auto magic = exsReadText (c.data, 16, 4);
    const bool masked = magic == "SOBJ" || magic == "JBOS";
    std::map<std::pair<juce::String, juce::String>, juce::String> found; // one search per stored folder and name
    for (juce::int64 at = 0; at + headerBytes <= size && ! (stop != nullptr && stop->load (std::memory_order_relaxed));)
    {
        auto dataSize = c.word (at + 4);
        // Files with these two magics keep the size in the low 15 bits: 0x8060 is read as 0x60, 96
        // bytes.
        if (masked)
            dataSize &= 0x7fff;
        // What was gathered before a chunk that doesn't fit is kept.
        if (dataSize < 0 || dataSize > size || at + headerBytes + dataSize > size)
            break;
        // Only the low four bits give the chunk's kind; the upper ones are dropped.
        switch (c.byte (at + 3) & 0x0f)
        {
            case 0:
                if (at == 0)
                    if (const auto name = exsReadText (c.data, at + 20, 64); name.isNotEmpty())
                        in.name = name;
                break;
            case 1:
                // 96 data bytes end at offset 180, just past the sample index at 176 to 179, so
                // readZone stays within its chunk.
                if (dataSize >= 96)
                {
                    // Counted even past the cap, as readLogicExs picks its error text by it.
                    ++in.zonesRead;
                    if ((int) in.zones.size() < maxExsZones)
                        in.zones.push_back (readZone (c, at));
                    else
                        ++record.leftOut;
                }
                break;
            case 2:
                // Added however short the chunk is, or the groups after it would move down an
                // index and zones would get the wrong one.
                in.groups.push_back (readGroup (c, at, dataSize));
                break;
            case 3:
            {
                // Leaves the switch, not the walk. Zones naming a sample past the cap are skipped
                // in buildRegions.
                if ((int) in.samples.size() >= maxExsSamples)
                    break;
                // The long name needs 592 data bytes (420 + 256 - 84) and the folder below 336
                // (164 + 256 - 84). Shorter chunks fall back to the 64-byte name in the header.
                auto fileName = dataSize >= 592 ? exsReadText (c.data, at + 420, 256) : juce::String();
                if (fileName.isEmpty())
                    fileName = exsReadText (c.data, at + 20, 64);
                const auto folder = dataSize >= 336 ? exsReadText (c.data, at + 164, 256) : juce::String();
                const auto key = std::make_pair (folder, fileName);
                auto it = found.find (key);
                if (it == found.end())
                {
                    const auto sample = findExsSample (folder, fileName, file, stop);
                    // A failed search is remembered as an empty path, so the same name isn't
                    // looked for again.
                    it = found.emplace (key, isPlainFile (sample) ? sample.getFullPathName() : juce::String()).first;
                }
                // A sample not found still takes its place, because zones refer to samples by
                // position.
                in.samples.push_back (it->second);
                if (it->second.isEmpty())
                    record.addMissing (fileNameOf (fileName));
                break;
            }
            case 4:
                record.ignore ("the instrument's own settings (envelopes, filter, modulation)");
                break;
            default:
                break;
        }
        at += headerBytes + dataSize;
    }
}

// Two passes over the zones: the first finds the lowest-ranked groups, the second applies each
// zone's group and decides whether it plays. The round-robin counts are settled last, once the
// takes are known.
void buildRegions (const Instrument& in, ImportedInstrument& record)
{
    // Null for an index that names no group; such a zone plays with its own settings alone.
    auto groupOf = [&in] (juce::int64 index) { return index >= 0 && index < (juce::int64) in.groups.size() ? &in.groups[(size_t) index] : nullptr; };

    // The lowest select value of a ranked group on each key and velocity band.
    std::vector<std::array<int, 8>> lowest (128);
    // Starts above what selectValue can hold, a single byte, so the first ranked zone on a cell
    // replaces it. Eight bands of 16 velocities cover 0 to 127.
    for (auto& keys : lowest)
        keys.fill (1073741824);
    for (const auto& z : in.zones)
        if (const auto* g = groupOf (z.group); g != nullptr && g->selectMode == 6)
            for (int key = z.region.keyLo; key <= z.region.keyHi; ++key)
                for (int band = z.region.velLo / 16; band <= z.region.velHi / 16; ++band)
                    lowest[(size_t) key][(size_t) band] = std::min (lowest[(size_t) key][(size_t) band], g->selectValue);

    // A zone already let in from a group switched by other means, with its range after the group's
    // limits.
    struct Picked
    {
        juce::int64 group;
        ImportedRegion range;
    };
    std::vector<Picked> picked;
    std::map<Range, int> takes;
    bool groupsPicked = false;
    for (const auto& z : in.zones)
    {
        // Done before the choices below, so a zone without a sample neither shadows another nor
        // counts as a take.
        if (z.sample < 0 || z.sample >= (juce::int64) in.samples.size() || in.samples[(size_t) z.sample].isEmpty())
            continue;
        auto r = z.region;
        r.sample = in.samples[(size_t) z.sample];
        if (const auto* g = groupOf (z.group))
        {
            r.volume = juce::jlimit (-60.0f, 24.0f, r.volume + g->volume);
            r.pan = juce::jlimit (-1.0f, 1.0f, r.pan + g->pan);
            // The zone plays only where its range and the group's meet. A zone of 1 to 64 in a
            // group of 65 to 127 gives 65 to 64, which is empty, and is dropped.
            r.velLo = std::max ({ r.velLo, g->velLo, 1 });
            r.velHi = std::min (r.velHi, g->velHi);
            if (r.velLo > r.velHi)
                continue;
            if (g->selectMode == 6)
            {
                bool plays = false;
                // One cell where the group ranks lowest is enough, and the zone then keeps its
                // whole range. With value 10 on keys 36 to 48 and 20 on 40 to 60, at the same
                // velocities, the second still plays because of key 49.
                for (int key = r.keyLo; key <= r.keyHi && ! plays; ++key)
                    for (int band = r.velLo / 16; band <= r.velHi / 16 && ! plays; ++band)
                        plays = lowest[(size_t) key][(size_t) band] == g->selectValue;
                if (! plays)
                {
                    groupsPicked = true;
                    continue;
                }
            }
            else if (g->selectMode == 2)
            {
                // Counted even when the group gives a sequence, since the final rrCount comes from
                // it. Sequences start at 0 and positions at 1, so sequence 2 is take 3; without
                // one the zone's turn in file order is used.
                const int n = ++takes[rangeOf (r)];
                r.rrPos = (int) juce::jlimit ((juce::int64) 1, (juce::int64) 64, g->sequence >= 0 ? g->sequence + 1 : (juce::int64) n);
                // Marks the region as a take; the real count is filled in after the loop.
                r.rrCount = 2;
            }
            else if (g->selectMode != 0)
            {
                // The first group in zone order to claim an area keeps it. Zones of one group
                // never shadow each other, so its layers stay together.
                bool shadowed = false;
                for (const auto& p : picked)
                    shadowed = shadowed || (p.group != z.group && overlaps (p.range, r));
                if (shadowed)
                {
                    groupsPicked = true;
                    continue;
                }
                picked.push_back ({ z.group, r });
            }
        }
        record.add (std::move (r));
    }
    // Looks the count up by the same range it was made under, so a region's keys and velocities
    // must not change in between. Three takes give 3, a lone one is raised to 2.
    for (auto& r : record.regions)
        if (r.rrCount > 1)
            r.rrCount = juce::jlimit (2, 64, takes[rangeOf (r)]);
    if (groupsPicked)
        record.ignore ("groups picked by a controller, an articulation or a key (the first plays)");
}
} // namespace

juce::int64 exsReadU32 (const juce::MemoryBlock& data, juce::int64 offset, bool bigEndian)
{
    // Signed on purpose: with fewer than four bytes the bound is negative and each offset is
    // refused, where an unsigned size would wrap round.
    if (offset < 0 || offset > (juce::int64) data.getSize() - 4)
        return 0;
    const auto* p = static_cast<const juce::uint8*> (data.getData()) + offset;
    const auto value = bigEndian ? juce::ByteOrder::bigEndianInt (p) : juce::ByteOrder::littleEndianInt (p);
    // Through 32 bits to keep the sign: 0xFFFFFFFF becomes -1, which as an index names nothing.
    return (juce::int64) (juce::int32) value;
}

juce::String exsReadText (const juce::MemoryBlock& data, juce::int64 offset, int width)
{
    if (offset < 0 || offset >= (juce::int64) data.getSize())
        return {};
    const auto* p = static_cast<const char*> (data.getData()) + offset;
    const auto available = (size_t) std::min ((juce::int64) width, (juce::int64) data.getSize() - offset);
    size_t length = 0;
    while (length < available && p[length] != 0)
        ++length;
    // Latin-1 whatever the bytes: an old instrument's names are never UTF-8.
    juce::String text;
    // Latin-1 characters above 127 take two bytes in UTF-8, so this is the most the text can need.
    text.preallocateBytes (length * 2);
    for (size_t i = 0; i < length; ++i)
        text += (juce::juce_wchar) (juce::uint8) p[i];
    return text.trim();
}

// Regions are built only after the walk has the groups and samples together. A raised stop just
// ends the walk, so the record then holds what was read up to there.
ImportedInstrument readLogicExs (const juce::String& path, const std::atomic<bool>* stop)
{
    ImportedInstrument result;
    result.source = "Logic Sampler";
    result.name = baseNameOf (path);
    const juce::File file (path);
    juce::MemoryBlock data;
    if (! platform::readPlainFile (file, data, maxExsBytes) || data.getSize() < (size_t) headerBytes)
    {
        result.error = file.getSize() > maxExsBytes ? "too big" : "not a Logic Sampler instrument";
        return result;
    }
    const auto magic = exsReadText (data, 16, 4);
    if (magic != "SOBT" && magic != "SOBJ" && magic != "TBOS" && magic != "JBOS")
    {
        result.error = "not a Logic Sampler instrument";
        return result;
    }
    // The magic also tells the byte order: the two spellings starting with S are big-endian, their
    // reversals little-endian. It is read as plain text, so it can be checked before the order is
    // known.
    const Chunks chunks { data, magic == "SOBT" || magic == "SOBJ" };
    Instrument in;
    walkChunks (chunks, file, in, result, stop);
    if (in.name.isNotEmpty())
        result.name = in.name;
    buildRegions (in, result);
    // The zone count tells an instrument without zones from one whose zones gave no region.
    if (result.regions.empty() && result.error.isEmpty())
        result.error = in.zonesRead == 0 ? "no zones in it" : "none of its samples were found";
    return result;
}
} // namespace qv::sampler::importer
