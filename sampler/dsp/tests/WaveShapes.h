#pragma once

// WAV files in the shapes common tools and hostile senders give them, put together chunk by
// chunk, each with what the loader must make of it; and the load of one such file in a child
// process of its own, measured, so that a shape that aborts or hangs the loader fails the one
// table row rather than the program that reads the table (the loader's test, and the tool
// tools/waveshapes that prints the same rows' figures for a build).
//
// Threading: the test's thread; loadContained forks.

#include "sampler/dsp/Loader.h"
#include "sampler/dsp/WaveChunks.h"
#include "testing/Budget.h"
#include "testing/Contained.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace qv::sampler::waveshapes
{
/** A WAVE file, RIFF or RF64, one chunk after another, each written whole, without its pad
    byte, or with a size that claims more than is written. */
struct Riff
{
    bool rf64 = false;
    juce::MemoryOutputStream body; // every chunk, in order
    juce::int64 audioBytes = 0;    // what an RF64 file's ds64 says of its audio

    Riff& chunk (const char* id, const juce::MemoryBlock& data, bool pad = true, juce::int64 claimed = -1)
    {
        body.write (id, 4);
        body.writeInt ((int) (juce::uint32) (claimed >= 0 ? claimed : (juce::int64) data.getSize()));
        body.write (data.getData(), data.getSize());
        if (pad && (data.getSize() & 1) != 0)
            body.writeByte (0);
        return *this;
    }

    Riff& format (int channels, int bits, int rate = 48000)
    {
        juce::MemoryOutputStream f;
        f.writeShort (1);
        f.writeShort ((short) channels);
        f.writeInt (rate);
        f.writeInt (rate * channels * (bits / 8));
        f.writeShort ((short) (channels * (bits / 8)));
        f.writeShort ((short) bits);
        return chunk ("fmt ", f.getMemoryBlock());
    }

    /** The audio; an RF64 file's header leaves its size to the ds64 chunk. */
    Riff& audio (const juce::MemoryBlock& pcm, bool pad = true, juce::int64 claimed = -1)
    {
        audioBytes = claimed >= 0 ? claimed : (juce::int64) pcm.getSize();
        return chunk ("data", pcm, pad, rf64 ? (juce::int64) 0xffffffffu : claimed);
    }

    juce::MemoryBlock bytes() const
    {
        juce::MemoryOutputStream file;
        if (rf64)
        {
            file.write ("RF64", 4);
            file.writeInt (-1);
            file.write ("WAVEds64", 8);
            file.writeInt (28);
            file.writeInt64 ((juce::int64) (4 + 36 + body.getDataSize()));
            file.writeInt64 (audioBytes);
            file.writeInt64 (0);
            file.writeInt (0);
        }
        else
        {
            file.write ("RIFF", 4);
            file.writeInt ((int) (4 + body.getDataSize()));
            file.write ("WAVE", 4);
        }
        file.write (body.getData(), body.getDataSize());
        return file.getMemoryBlock();
    }
};

/** frames of a 440 Hz sine at 48 kHz, as 8-bit (unsigned), 16- or 24-bit words. */
inline juce::MemoryBlock pcm (int bits, int channels, int frames)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
        {
            const double v = 0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / 48000.0);
            if (bits == 8)
                out.writeByte ((char) (unsigned char) std::lround (128.0 + 127.0 * v));
            else if (bits == 16)
                out.writeShort ((short) std::lround (32767.0 * v));
            else
            {
                const auto w = (juce::int32) std::lround (8388607.0 * v);
                out.writeByte ((char) (w & 0xff));
                out.writeByte ((char) ((w >> 8) & 0xff));
                out.writeByte ((char) ((w >> 16) & 0xff));
            }
        }
    return out.getMemoryBlock();
}

/** A sampler chunk: its root, the loop count it declares and the loops it holds. */
inline juce::MemoryBlock samplerBody (int root, juce::uint32 declaredLoops, std::vector<std::pair<int, int>> loops)
{
    juce::MemoryOutputStream s;
    for (int v : { 0, 0, 20833, root, 0, 0, 0 })
        s.writeInt (v);
    s.writeInt ((int) declaredLoops);
    s.writeInt (0);
    for (const auto& [start, end] : loops)
        for (int v : { 0, 0, start, end, 0, 0 })
            s.writeInt (v);
    return s.getMemoryBlock();
}

/** A cue chunk declaring a count of cues and holding the first. */
inline juce::MemoryBlock cueBody (juce::uint32 declaredCues)
{
    juce::MemoryOutputStream s;
    s.writeInt ((int) declaredCues);
    for (int v : { 1, 0 })
        s.writeInt (v);
    s.write ("data", 4);
    for (int v : { 0, 0, 100 })
        s.writeInt (v);
    return s.getMemoryBlock();
}

/** A list's body: its type and its sub-chunks, each written as Riff::chunk writes a chunk. */
struct List
{
    juce::MemoryOutputStream body;
    explicit List (const char* type) { body.write (type, 4); }
    List& sub (const char* id, const juce::MemoryBlock& data, bool pad = true, juce::int64 claimed = -1)
    {
        body.write (id, 4);
        body.writeInt ((int) (juce::uint32) (claimed >= 0 ? claimed : (juce::int64) data.getSize()));
        body.write (data.getData(), data.getSize());
        if (pad && (data.getSize() & 1) != 0)
            body.writeByte (0);
        return *this;
    }
    juce::MemoryBlock bytes() const { return body.getMemoryBlock(); }
};

/** A label: the cue it names and its text, zero-ended. */
inline juce::MemoryBlock label (int cue, const char* text)
{
    juce::MemoryOutputStream s;
    s.writeInt (cue);
    s.write (text, std::strlen (text) + 1);
    return s.getMemoryBlock();
}

inline juce::MemoryBlock bytesOf (const char* text) { return juce::MemoryBlock (text, std::strlen (text)); }
inline juce::MemoryBlock zeros (size_t n) { return juce::MemoryBlock (n, true); }

/** What the loader makes of a file, and what its reader lists of the file's markers. */
struct Outcome
{
    int frames = 0; // 0: refused
    int root = -1;
    int loopStart = -1, loopEnd = -1;
    int labels = 0; // the cue labels the sound's reader lists
    juce::String problem; // the sentence, empty when the sound loaded whole

    juce::String describe() const
    {
        if (frames == 0)
            return "refused: \"" + problem + "\"";
        juce::String s = juce::String (frames) + " frames";
        s << (loopEnd > 0 ? ", loop " + juce::String (loopStart) + "-" + juce::String (loopEnd) : juce::String (", no loop"));
        if (root >= 0)
            s << ", root " << root;
        if (labels > 0)
            s << ", " << labels << " labels";
        if (problem.isNotEmpty())
            s << ", \"" << problem << "\"";
        return s;
    }
};

/** One shape: what it is, its bytes, and what must come of it, and how many frames more than
    that it may load (framesSlack). */
struct Shape
{
    juce::String what;
    std::function<juce::MemoryBlock()> bytes;
    Outcome expected;
    int framesSlack = 0;
};

/** What every shape must keep: within a second and 100 MB, however it is made. */
inline const qtest::Budget shapeBudget { 1.0, (juce::int64) 100 << 20 };

/** The file every shape is written as, so that its sentence reads the same in every row. */
inline const char* const shapeFileName = "sound.wav";

inline std::vector<Shape> shapes()
{
    std::vector<Shape> all;
    const auto add = [&all] (juce::String what, std::function<juce::MemoryBlock()> bytes, Outcome expected, int slack = 0)
    {
        all.push_back ({ std::move (what), std::move (bytes), std::move (expected), slack });
    };
    const auto tone = [] { return pcm (16, 1, 4800); };
    const Outcome loads { 4800 };
    const auto withLabels = [] (Outcome o, int labels)
    {
        o.labels = labels;
        return o;
    };
    const auto refused = [] (const char* why) { return Outcome { 0, -1, -1, -1, 0, juce::String (shapeFileName) + " " + why }; };
    const auto junk = [] (Riff& r, int count) -> Riff&
    {
        for (int i = 0; i < count; ++i)
            r.chunk ("junk", zeros (2));
        return r;
    };
    const auto lyingSampler = [] { return samplerBody (60, 0x7fffffffu, { { 0, 4000 } }); };
    constexpr juce::int64 lying = 0x7ffffff0;

    // An odd list as the file's last chunk, without its pad byte: the reader looked for its next
    // label for ever.
    for (int extra : { 1, 3, 5, 7 })
        for (bool pad : { false, true })
            add ("a LIST/adtl with " + juce::String (extra) + (extra == 1 ? " stray byte" : " stray bytes") + " after its type, last, "
                     + (pad ? "with" : "without") + " its pad byte",
                 [=] {
                     auto list = List ("adtl").bytes();
                     list.append (zeros ((size_t) extra).getData(), (size_t) extra);
                     Riff r;
                     return r.format (1, 16).audio (tone()).chunk ("LIST", list, pad).bytes();
                 }, loads);
    for (bool pad : { false, true })
        add (juce::String ("a LIST/adtl of one odd labl, last, ") + (pad ? "with" : "without") + " its pad byte", [=] {
            Riff r;
            return r.format (1, 16).audio (tone()).chunk ("LIST", List ("adtl").sub ("labl", label (1, "kick"), false).bytes(), pad).bytes();
        }, withLabels (loads, 1));

    // Labels whose length field is 0xFFFFFFFF, headers alone: the length and its pad byte wrap to
    // none, and the reader took the rest of the file as each one's text.
    for (int count : { 16384, 32768 })
        add ("a LIST/adtl of " + juce::String (count) + " labl of length 0xFFFFFFFF", [=] {
            List list ("adtl");
            for (int i = 0; i < count; ++i)
                list.sub ("labl", {}, true, 0xffffffffu);
            Riff r;
            return r.format (1, 16).audio (tone()).chunk ("LIST", list.bytes()).bytes();
        }, loads);

    // A sampler or cue chunk of 0x7FFFFFF0 declaring 2^31 - 1 entries: the reader allocated it and
    // listed every entry the claimed size could hold, past the chunks a count limit looked at, or
    // in an RF64 file.
    add ("a smpl of 0x7FFFFFF0 declaring 2^31 - 1 loops after the audio", [=] {
        Riff r;
        return r.format (1, 16).audio (tone()).chunk ("smpl", lyingSampler(), true, lying).bytes();
    }, loads);
    for (int count : { 4094, 4096, 5000 })
        add ("a smpl of 0x7FFFFFF0 declaring 2^31 - 1 loops after " + juce::String (count) + " two-byte junk chunks", [=] {
            Riff r;
            r.format (1, 16).audio (tone());
            return junk (r, count).chunk ("smpl", lyingSampler(), true, lying).bytes();
        }, loads);
    add ("a cue of 0x7FFFFFF0 declaring 2^31 - 1 cues after 5000 two-byte junk chunks", [=] {
        Riff r;
        r.format (1, 16).audio (tone());
        return junk (r, 5000).chunk ("cue ", cueBody (0x7fffffffu), true, lying).bytes();
    }, loads);
    add ("an odd LIST/adtl, last without its pad byte, after 5000 two-byte junk chunks", [=] {
        Riff r;
        r.format (1, 16).audio (tone());
        auto list = List ("adtl").bytes();
        list.append ("x", 1);
        return junk (r, 5000).chunk ("LIST", list, false).bytes();
    }, loads);
    add ("an RF64 file with a smpl of 0x7FFFFFF0 declaring 2^31 - 1 loops", [=] {
        Riff r;
        r.rf64 = true;
        return r.format (1, 16).audio (tone()).chunk ("smpl", lyingSampler(), true, lying).bytes();
    }, loads);
    add ("an RF64 file with a cue of 0x7FFFFFF0 declaring 2^31 - 1 cues", [=] {
        Riff r;
        r.rf64 = true;
        return r.format (1, 16).audio (tone()).chunk ("cue ", cueBody (0x7fffffffu), true, lying).bytes();
    }, loads);
    add ("an RF64 file with an odd LIST/adtl, last without its pad byte", [=] {
        Riff r;
        r.rf64 = true;
        auto list = List ("adtl").bytes();
        list.append ("x", 1);
        return r.format (1, 16).audio (tone()).chunk ("LIST", list, false).bytes();
    }, loads);

    // A megabyte list of empty texts or labels: each had the reader read the rest of the file.
    for (const char* id : { "ltxt", "labl" })
        for (int count : { 32768, 131000 })
            add ("a LIST/adtl of " + juce::String (count) + " zero-length " + id, [=] {
                List list ("adtl");
                for (int i = 0; i < count; ++i)
                    list.sub (id, {});
                Riff r;
                return r.format (1, 16).audio (tone()).chunk ("LIST", list.bytes()).bytes();
            }, loads);

    // Odd-sized audio without its pad byte, a sampler chunk straight after it: a good file.
    struct OddAudio
    {
        int bits, channels, frames;
    };
    for (const auto& a : { OddAudio { 8, 1, 4411 }, OddAudio { 8, 1, 1 }, OddAudio { 24, 1, 2941 }, OddAudio { 24, 3, 101 } })
    {
        const bool looped = a.frames > 40;
        const int loopEnd = a.frames - 10;
        Outcome o { a.frames, 62, looped ? 10 : -1, looped ? loopEnd : -1 };
        add (juce::String (a.bits) + "-bit " + (a.channels == 1 ? "mono" : "three-channel") + " audio of " + juce::String (a.frames)
                 + " frames without its pad byte, then a smpl",
             [=] {
                 Riff r;
                 return r.format (a.channels, a.bits).audio (pcm (a.bits, a.channels, a.frames), false)
                     .chunk ("smpl", samplerBody (62, 1, { { 10, loopEnd } })).bytes();
             }, o);
    }
    const auto oddThen = [] (const char* id, juce::MemoryBlock chunk)
    {
        Riff r;
        return r.format (1, 8).audio (pcm (8, 1, 4411), false).chunk (id, chunk).bytes();
    };
    add ("8-bit audio of 4411 frames without its pad byte, then a cue", [=] { return oddThen ("cue ", cueBody (1)); }, Outcome { 4411 });
    add ("8-bit audio of 4411 frames without its pad byte, then a LIST/INFO", [=] {
        return oddThen ("LIST", List ("INFO").sub ("INAM", bytesOf ("a name")).bytes());
    }, Outcome { 4411 });
    add ("8-bit audio of 4411 frames without its pad byte, then a bext", [=] { return oddThen ("bext", zeros (602)); }, Outcome { 4411 });
    add ("8-bit audio of 4411 frames without its pad byte, then a LIST/adtl", [=] {
        return oddThen ("LIST", List ("adtl").sub ("labl", label (1, "hit")).bytes());
    }, withLabels (Outcome { 4411 }, 1));

    // Every chunk to the file's end, however many there are; metadata too large or damaged is
    // left out, and the sound is refused only when its audio cannot be found.
    add ("a good smpl after the audio and 200000 two-byte junk chunks", [=] {
        Riff r;
        r.format (1, 16).audio (tone());
        return junk (r, 200000).chunk ("smpl", samplerBody (64, 1, { { 100, 4000 } })).bytes();
    }, Outcome { 4800, 64, 100, 4000 });
    add ("a bext of 2 MB after the audio", [=] {
        Riff r;
        return r.format (1, 16).audio (tone()).chunk ("bext", zeros (2 << 20)).bytes();
    }, loads);
    add ("a bext of 2 MB before the audio", [=] {
        Riff r;
        return r.format (1, 16).chunk ("bext", zeros (2 << 20)).audio (tone()).bytes();
    }, loads);
    add ("a smpl claiming 16 MB after the audio", [=] {
        Riff r;
        return r.format (1, 16).audio (tone()).chunk ("smpl", samplerBody (60, 0x0fffffff, { { 0, 4000 } }), true, 16777276).bytes();
    }, loads);
    add ("a smpl claiming 2 GB before the audio", [=] {
        Riff r;
        return r.format (1, 16).chunk ("smpl", samplerBody (60, 0x0fffffff, { { 0, 4000 } }), true, 2012443196).audio (tone()).bytes();
    }, refused ("is not a sound file we can read"));
    add ("an RF64 file with a good loop", [=] {
        Riff r;
        r.rf64 = true;
        return r.format (1, 16).audio (tone()).chunk ("smpl", samplerBody (65, 1, { { 200, 4400 } })).bytes();
    }, Outcome { 4800, 65, 200, 4400 });
    add ("an RF64 file whose ds64 claims ten times the audio it holds", [=] {
        Riff r;
        r.rf64 = true;
        r.format (1, 16).audio (tone());
        r.audioBytes *= 10;
        return r.bytes();
    }, Outcome { 4800, -1, -1, -1, 0, juce::String (shapeFileName) + " is cut short; the part that is there was loaded" }, 64);
    add ("a LIST/adtl of a megabyte of good labels", [=] {
        List list ("adtl");
        for (int i = 0; i < 74000; ++i)
            list.sub ("labl", label (i, ""));
        Riff r;
        return r.format (1, 16).audio (tone()).chunk ("LIST", list.bytes()).bytes();
    }, withLabels (loads, maxListedEntries));
    add ("a smpl of a megabyte of loops", [=] {
        std::vector<std::pair<int, int>> loops (43000, { 300, 4300 });
        Riff r;
        return r.format (1, 16).audio (tone()).chunk ("smpl", samplerBody (66, 43000, loops)).bytes();
    }, Outcome { 4800, 66, 300, 4300 });
    add ("a LIST/adtl of a megabyte of good ltxt", [=] {
        List list ("adtl");
        for (int i = 0; i < 37000; ++i)
        {
            juce::MemoryOutputStream text;
            for (int v : { i, 100, 0x6d677273 })
                text.writeInt (v);
            for (int v : { 0, 0, 0, 0 })
                text.writeShort ((short) v);
            list.sub ("ltxt", text.getMemoryBlock());
        }
        Riff r;
        return r.format (1, 16).audio (tone()).chunk ("LIST", list.bytes()).bytes();
    }, loads);
    add ("a cue of a megabyte of cues", [=] {
        juce::MemoryOutputStream cues;
        cues.writeInt (43000);
        for (int i = 0; i < 43000; ++i)
            for (int v : { i, i, 0x61746164, 0, 0, i })
                cues.writeInt (v);
        Riff r;
        return r.format (1, 16).audio (tone()).chunk ("cue ", cues.getMemoryBlock()).bytes();
    }, loads);
    add ("a LIST/INFO of a megabyte of two-byte texts", [=] {
        List list ("INFO");
        for (int i = 0; i < 87000; ++i)
            list.sub (i % 2 == 0 ? "INAM" : "ICMT", bytesOf ("ab"));
        Riff r;
        return r.format (1, 16).audio (tone()).chunk ("LIST", list.bytes()).bytes();
    }, loads);
    // The reader hands an XML chunk's text to JUCE's parser, one call deeper for each element
    // inside another and expanding the entities the text declares.
    add ("an iXML of 90 KB nested 30000 deep", [=] {
        juce::MemoryOutputStream xml;
        xml << "<BWFXML>";
        for (int i = 0; i < 30000; ++i)
            xml << "<a>";
        Riff r;
        return r.format (1, 16).audio (tone()).chunk ("iXML", xml.getMemoryBlock()).bytes();
    }, loads);
    add ("an iXML of 500 bytes whose entities expand ten million-fold", [=] {
        juce::MemoryOutputStream xml;
        xml << "<?xml version=\"1.0\"?>\n<!DOCTYPE BWFXML [\n<!ENTITY a0 \"<x/>\">\n";
        for (int i = 1; i < 8; ++i)
        {
            xml << "<!ENTITY a" << i << " \"<y>";
            for (int k = 0; k < 10; ++k)
                xml << "&a" << (i - 1) << ";";
            xml << "</y>\">\n";
        }
        xml << "]>\n<BWFXML>&a7;</BWFXML>";
        Riff r;
        return r.format (1, 16).audio (tone()).chunk ("iXML", xml.getMemoryBlock()).bytes();
    }, loads);
    add ("a LIST/adtl whose odd labl in the middle lacks its pad byte", [=] {
        Riff r;
        return r.format (1, 16).audio (tone())
            .chunk ("LIST", List ("adtl").sub ("labl", label (1, "kick"), false).sub ("labl", label (2, "snare")).bytes()).bytes();
    }, loads);
    add ("a LIST/INFO whose text runs past the list", [=] {
        Riff r;
        return r.format (1, 16).audio (tone()).chunk ("LIST", List ("INFO").sub ("INAM", bytesOf ("name"), true, 4000).bytes()).bytes();
    }, loads);
    add ("an RF64 file without its ds64 chunk", [=] {
        Riff r;
        auto bytes = r.format (1, 16).audio (tone()).bytes();
        std::memcpy (bytes.getData(), "RF64", 4);
        return bytes;
    }, refused ("is not a sound file we can read"));
    add ("a format chunk of 14 bytes", [=] {
        Riff r;
        return r.chunk ("fmt ", zeros (14)).audio (tone()).bytes();
    }, refused ("is not a sound file we can read"));
    add ("a BW64 file (a name JUCE's reader does not take)", [=] {
        Riff r;
        r.rf64 = true;
        auto bytes = r.format (1, 16).audio (tone()).bytes();
        std::memcpy (bytes.getData(), "BW64", 4);
        return bytes;
    }, refused ("is not a sound file we can read"));
    return all;
}

/** What one load in a child came to. */
struct Contained
{
    qtest::ChildEnd end;
    bool answered = false;
    Outcome outcome;
    qtest::Cost cost;

    /** "0.012 s, 3 MB: 4800 frames, no loop", or how the child ended. */
    juce::String describe (double timeoutSeconds) const
    {
        return qtest::Measured { end, answered, {}, cost }.describe (timeoutSeconds, outcome.describe());
    }
};

/** Loads file through the loader (decodeSampleFile) in a child process, measured; then, outside
    the measure, counts the labels the sound's reader lists. */
inline Contained loadContained (const juce::File& file, double timeoutSeconds, juce::int64 addressRoom = (juce::int64) 1 << 30)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    NamedSample r;
    const auto m = qtest::runMeasured ([&] { r = decodeSampleFile (formats, file.getFullPathName()); }, [&] (const qtest::Cost& cost) {
        int labels = 0;
        if (r.sample != nullptr && ! cost.ranOutOfMemory)
            if (const auto reader = openSoundFile (formats, file))
                labels = reader->metadataValues["NumCueLabels"].getIntValue();
        std::ostringstream out;
        out << (r.sample != nullptr ? r.sample->getNumFrames() : 0) << ' ' << (r.sample != nullptr ? r.sample->rootFromFile : -1) << ' '
            << (r.sample != nullptr ? (int) r.sample->loopStartFromFile : -1) << ' '
            << (r.sample != nullptr ? (int) r.sample->loopEndFromFile : -1) << ' ' << labels << ' ' << r.problem.toStdString();
        return out.str();
    }, timeoutSeconds, addressRoom);
    Contained c { m.end, m.answered, {}, m.cost };
    if (! c.answered)
        return c;
    std::istringstream in (m.said);
    in >> c.outcome.frames >> c.outcome.root >> c.outcome.loopStart >> c.outcome.loopEnd >> c.outcome.labels;
    std::string problem;
    std::getline (in >> std::ws, problem);
    c.outcome.problem = juce::String (problem);
    c.answered = ! in.bad();
    return c;
}
} // namespace qv::sampler::waveshapes
