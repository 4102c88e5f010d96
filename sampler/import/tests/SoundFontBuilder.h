/*
 * Turns plain lists of samples, instruments and presets into the bytes of a SoundFont. A caller
 * fills a Builder and calls build, which leaves the lists as they are. Sample data is laid out
 * first because the sample headers need its positions, and the preset and instrument tables count
 * zones and generators as they write them, since records point into the next table by index. The
 * chunks are then wrapped from the inside out. Indices and amounts aren't checked, so a test can
 * make a broken font by giving wrong ones.
 */
#pragma once

// SoundFont files built byte by byte for the reader's tests and fuzz seeds: presets of zones of
// generators over instruments of zones over samples, each table laid out as the format has it,
// with its terminal record.

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace qv::sampler::sfbuild
{
// amount is held as raw bits, because it may be a signed value, an unsigned one or a pair of
// bytes, depending on op.
struct Gen
{
    std::uint16_t op, amount;
};
// The low end goes in the low byte and the high end in the high one: 60 to 72 is 60 + 72 * 256 =
// 18492. Both must lie in 0 to 255, or lo would spill into hi.
inline Gen range (std::uint16_t op, int lo, int hi) { return { op, (std::uint16_t) (lo | (hi << 8)) }; }
// -50 is stored as its two's complement, 65486, and 40000 keeps its bits for a reader that takes
// it unsigned.
inline Gen amount (std::uint16_t op, int value) { return { op, (std::uint16_t) (std::int16_t) value }; }

using Zone = std::vector<Gen>;

struct Sample
{
    juce::String name;
    std::vector<std::int16_t> frames;
    // link is the index in samples of the other half of a stereo pair, whose halves have type 4
    // (left) and 2 (right). Type 1 is mono.
    int rate = 48000, pitch = 60, correction = 0, link = 0, type = 1;
    int loopStart = -1, loopEnd = -1; // relative; -1: the whole sample
};

struct Instrument
{
    juce::String name;
    // A zone names its sample by index into the Builder's samples, so reordering those changes
    // what plays.
    std::vector<Zone> zones;
};

struct Preset
{
    juce::String name;
    int number = 0, bank = 0;
    std::vector<Zone> zones;
};

inline std::vector<std::int16_t> sineFrames (double hz, int frames, int rate = 48000, double level = 0.5)
{
    std::vector<std::int16_t> out ((size_t) frames);
    for (int i = 0; i < frames; ++i)
        out[(size_t) i] = (std::int16_t) std::lround (level * 32767.0 * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate));
    return out;
}

struct Builder
{
    std::vector<Sample> samples;
    std::vector<Instrument> instruments;
    std::vector<Preset> presets;
    int versionMajor = 2;
    std::uint16_t extraSampleFlags = 0;
    /** When not empty, the "smpl" chunk holds these bytes as they are (compressed audio, or data a
        writer left odd-sized). */
    juce::MemoryBlock rawSampleData;
    /** False: no pad byte after an odd-sized sample list or its "smpl" chunk, as the common
        tool for compressed SoundFonts writes them. */
    bool padSampleList = true;

    juce::MemoryBlock build() const
    {
        juce::MemoryOutputStream smpl, phdr, pbag, pgen, inst, ibag, igen, shdr;
        // Start and end of each sample, counted in frames and not in bytes. The end leaves out the
        // gap: behind a first sample of 4800 frames the next one starts at 4846.
        std::vector<std::pair<int, int>> spans;
        for (const auto& s : samples)
        {
            const int start = (int) (smpl.getDataSize() / 2);
            for (auto v : s.frames)
                smpl.writeShort (v);
            for (int i = 0; i < 46; ++i) // the format's silent gap after each sample
                smpl.writeShort (0);
            spans.push_back ({ start, start + (int) s.frames.size() });
        }
        // Running totals over all presets, not per preset. They go back to 0 before the
        // instruments, whose tables have their own numbering.
        int bag = 0, gen = 0;
        auto zones = [&] (juce::MemoryOutputStream& bags, juce::MemoryOutputStream& gens, const std::vector<Zone>& list)
        {
            for (const auto& z : list)
            {
                // Written before the zone's generators, so it is the index of the first of them.
                bags.writeShort ((short) gen);
                bags.writeShort (0);
                for (const auto& g : z)
                {
                    gens.writeShort ((short) g.op);
                    gens.writeShort ((short) g.amount);
                    ++gen;
                }
                ++bag;
            }
        };
        for (const auto& p : presets)
        {
            name (phdr, p.name);
            phdr.writeShort ((short) p.number);
            phdr.writeShort ((short) p.bank);
            phdr.writeShort ((short) bag);
            phdr.writeInt (0);
            phdr.writeInt (0);
            phdr.writeInt (0);
            zones (pbag, pgen, p.zones);
        }
        terminal (phdr, pbag, pgen, 38, bag, gen);
        bag = gen = 0;
        for (const auto& i : instruments)
        {
            name (inst, i.name);
            inst.writeShort ((short) bag);
            zones (ibag, igen, i.zones);
        }
        terminal (inst, ibag, igen, 22, bag, gen);
        for (size_t k = 0; k < samples.size(); ++k)
        {
            const auto& s = samples[k];
            name (shdr, s.name);
            shdr.writeInt (spans[k].first);
            shdr.writeInt (spans[k].second);
            // Loop points become positions in the whole sample data: 1000 in a sample that starts
            // at 4846 is written as 5846.
            shdr.writeInt (spans[k].first + (s.loopStart >= 0 ? s.loopStart : 0));
            shdr.writeInt (spans[k].first + (s.loopEnd >= 0 ? s.loopEnd : (int) s.frames.size()));
            shdr.writeInt (s.rate);
            shdr.writeByte ((char) s.pitch);
            shdr.writeByte ((char) s.correction);
            shdr.writeShort ((short) s.link);
            shdr.writeShort ((short) (s.type | extraSampleFlags));
        }
        name (shdr, "EOS");
        for (int i = 0; i < 26; ++i)
            shdr.writeByte (0);

        juce::MemoryOutputStream info, sdta, pdta;
        info.write ("INFO", 4);
        chunk (info, "ifil", [&] (juce::MemoryOutputStream& o) { o.writeShort ((short) versionMajor); o.writeShort (1); });
        sdta.write ("sdta", 4);
        if (rawSampleData.getSize() > 0)
        {
            // The headers are already written from frames, so raw bytes replace the data but not
            // what the headers say about it.
            smpl.reset();
            smpl.write (rawSampleData.getData(), rawSampleData.getSize());
        }
        chunk (sdta, "smpl", smpl, padSampleList);
        pdta.write ("pdta", 4);
        juce::MemoryOutputStream none;
        none.writeInt (0);
        none.writeShort (0);
        const std::pair<const char*, juce::MemoryOutputStream*> tables[] = {
            { "phdr", &phdr }, { "pbag", &pbag }, { "pmod", &none }, { "pgen", &pgen }, { "inst", &inst },
            { "ibag", &ibag }, { "imod", &none }, { "igen", &igen }, { "shdr", &shdr },
        };
        for (const auto& [id, table] : tables)
            chunk (pdta, id, *table);
        juce::MemoryOutputStream body;
        body.write ("sfbk", 4);
        chunk (body, "LIST", info);
        chunk (body, "LIST", sdta, padSampleList);
        chunk (body, "LIST", pdta);
        juce::MemoryOutputStream file;
        chunk (file, "RIFF", body);
        return file.getMemoryBlock();
    }

private:
    // A name fills 20 bytes, the rest zeros. copyToUTF8 counts its closing zero within the 20, so
    // 19 bytes of text fit and longer names are cut.
    static void name (juce::MemoryOutputStream& o, const juce::String& text)
    {
        char raw[20] {};
        text.copyToUTF8 (raw, 20);
        o.write (raw, 20);
    }
    // A record's entries end where the next record's begin, so the last real record needs this one
    // behind it, holding the final totals. size picks the header's layout: 38 bytes are a name,
    // three shorts and twelve bytes, and 22 are a name and one short.
    static void terminal (juce::MemoryOutputStream& headers, juce::MemoryOutputStream& bags, juce::MemoryOutputStream& gens,
                          int size, int bag, int gen)
    {
        name (headers, "EOP");
        if (size == 38)
        {
            headers.writeShort (0);
            headers.writeShort (0);
            headers.writeShort ((short) bag);
            for (int i = 0; i < 12; ++i)
                headers.writeByte (0);
        }
        else
        {
            headers.writeShort ((short) bag);
        }
        bags.writeShort ((short) gen);
        bags.writeShort (0);
        gens.writeInt (0);
    }
    static void chunk (juce::MemoryOutputStream& o, const char* id, const juce::MemoryOutputStream& data, bool pad = true)
    {
        o.write (id, 4);
        o.writeInt ((int) data.getDataSize());
        o.write (data.getData(), data.getDataSize());
        // The size written above leaves the pad byte out, so it stays odd while the next chunk
        // starts at an even offset.
        if ((data.getDataSize() & 1) && pad)
            o.writeByte (0);
    }
    // For contents written on the spot by a lambda. A stream still goes to the overload above,
    // since a function that is no template wins when both fit equally well.
    template <typename Fill>
    static void chunk (juce::MemoryOutputStream& o, const char* id, Fill fill)
    {
        juce::MemoryOutputStream data;
        fill (data);
        chunk (o, id, data);
    }
};

/** b made a compressed SoundFont as the common tool writes one: version 3, every sample flagged
    compressed, the sample data odd-sized (as compressed audio mostly is) and no pad byte after
    it or its list. */
inline Builder compressedWithoutPad (Builder b)
{
    b.versionMajor = 3;
    b.extraSampleFlags = 0x10;
    juce::MemoryOutputStream ogg;
    ogg.write ("OggS", 4);
    for (int i = 0; i < 1001; ++i)
        ogg.writeByte ((char) (i * 37));
    // 4 + 1001 = 1005 bytes, which with 12 bytes of headers make a list of 1017: both sizes are
    // odd.
    b.rawSampleData = ogg.getMemoryBlock();
    b.padSampleList = false;
    return b;
}
} // namespace qv::sampler::sfbuild
