#pragma once

// Sound files of the formats the loader takes, in shapes that senders and tools make and that
// crashed, held or misread a road a sound comes in by, with the good files of the same formats
// beside them: each made by the format's own writer (JUCE's), then joined or patched as the
// shape has it, and each with what the loader must make of it. One row a shape: the roads' table
// test (sampler/tests/drops/SoundShapeRoadsTest.cpp) sends every row through every road, so a
// shape of another format joins by adding its row here.
//
// Threading: the test's thread.

#include "sampler/dsp/Loader.h"
#include "sampler/dsp/tests/AiffShapes.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/dsp/tests/WaveShapes.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <ogg/ogg.h>

#include <cstring>
#include <functional>
#include <vector>

namespace qv::sampler::soundshapes
{
/** One shape: what it is, the name its file is given (the extension picks the format), its
    bytes, and what the loader must make of it: the frames and rate it loads (no frames: it is
    refused) and the problem it reports, and how many frames more than that it may load
    (framesSlack). */
struct Shape
{
    juce::String what;
    juce::String fileName;
    std::function<juce::MemoryBlock()> bytes;
    int frames = 0;
    double rate = 0.0;
    LoadProblem problem = LoadProblem::none;
    int framesSlack = 0;
};

/** audio as JUCE's writer for the extension (".ogg", ".flac", ".wav") writes it. */
inline juce::MemoryBlock encoded (const char* extension, const juce::AudioBuffer<float>& audio, double rate, int bits = 16)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::MemoryBlock bytes;
    if (auto* format = formats.findFormatForFileExtension (extension))
    {
        auto* out = new juce::MemoryOutputStream (bytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format->createWriterFor (out, rate, (unsigned int) audio.getNumChannels(), bits, {}, 0));
        if (writer == nullptr)
            delete out;
        else
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    } // the writer, gone, has flushed its stream into bytes
    return bytes;
}

/** An Ogg Vorbis file of a tone: seconds at rate, on channels (a sine on the first, quieter ones
    on the rest). */
inline juce::MemoryBlock oggTone (int channels, double rate, double seconds)
{
    return encoded (".ogg", testfiles::makeAudio (channels, (int) (rate * seconds), [rate] (int c, int i) {
        return (c == 0 ? 0.5f : 0.1f) * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate);
    }), rate);
}

/** Files one after another, as `cat` joins them. */
inline juce::MemoryBlock joined (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock all;
    for (const auto& p : parts)
        all.append (p.getData(), p.getSize());
    return all;
}

/** The pages of an Ogg stream, as the format frames them. */
inline std::vector<juce::MemoryBlock> oggPages (const juce::MemoryBlock& ogg)
{
    std::vector<juce::MemoryBlock> pages;
    ogg_sync_state sync;
    ogg_sync_init (&sync);
    if (char* buffer = ogg_sync_buffer (&sync, (long) ogg.getSize()))
    {
        std::memcpy (buffer, ogg.getData(), ogg.getSize());
        ogg_sync_wrote (&sync, (long) ogg.getSize());
    }
    ogg_page page;
    while (ogg_sync_pageout (&sync, &page) == 1)
    {
        pages.emplace_back (page.header, (size_t) page.header_len);
        pages.back().append (page.body, (size_t) page.body_len);
    }
    ogg_sync_clear (&sync);
    return pages;
}

/** A chain of links Ogg Vorbis links, as a stream that many files were joined into is: a mono
    link of half a second at 48 kHz, then links - 1 mono links of 0.02 s (one coded once, its
    pages copied), each link under a serial number of its own, its pages' checksums made anew. */
inline juce::MemoryBlock oggChain (int links)
{
    const auto first = oggPages (oggTone (1, 48000.0, 0.5)), next = oggPages (oggTone (1, 48000.0, 0.02));
    size_t size = 0;
    for (const auto& p : first)
        size += p.getSize();
    for (const auto& p : next)
        size += p.getSize() * (size_t) (links - 1);
    juce::MemoryBlock all (size);
    auto* out = static_cast<unsigned char*> (all.getData());
    for (int link = 0; link < links; ++link)
        for (const auto& p : link == 0 ? first : next)
        {
            std::memcpy (out, p.getData(), p.getSize());
            const auto serial = (juce::uint32) link + 1;
            for (int b = 0; b < 4; ++b)
                out[14 + b] = (unsigned char) (serial >> (8 * b));
            const long headerBytes = 27 + out[26];
            ogg_page copy { out, headerBytes, out + headerBytes, (long) p.getSize() - headerBytes };
            ogg_page_checksum_set (&copy);
            out += p.getSize();
        }
    return all;
}

/** A mono Ogg Vorbis file of half a second at 48 kHz whose first page is followed by those that
    begin `others` more logical streams, each of one byte, before the rest of its own. */
inline juce::MemoryBlock oggBesideStreams (int others)
{
    auto pages = oggPages (oggTone (1, 48000.0, 0.5));
    // A stream that grows by half again as it fills: a block grown by each page's bytes alone
    // copies itself whole on every page.
    juce::MemoryOutputStream all;
    for (size_t i = 0; i < pages.size(); ++i)
    {
        // Its own serial number, 1, is none of the others'.
        auto* header = static_cast<unsigned char*> (pages[i].getData());
        std::memset (header + 14, 0, 4);
        header[14] = 1;
        const long headerBytes = 27 + header[26];
        ogg_page own { header, headerBytes, header + headerBytes, (long) pages[i].getSize() - headerBytes };
        ogg_page_checksum_set (&own);
        all.write (pages[i].getData(), pages[i].getSize());
        for (int serial = 2; i == 0 && serial < others + 2; ++serial)
        {
            ogg_stream_state stream;
            ogg_stream_init (&stream, serial);
            unsigned char byte = 0;
            ogg_packet packet { &byte, 1, 1, 0, 0, 0 };
            ogg_page page;
            if (ogg_stream_packetin (&stream, &packet) == 0 && ogg_stream_flush (&stream, &page) != 0)
            {
                all.write (page.header, (size_t) page.header_len);
                all.write (page.body, (size_t) page.body_len);
            }
            ogg_stream_clear (&stream);
        }
    }
    return all.getMemoryBlock();
}

/** A 16-bit WAV of a tone on channels, frames long. */
inline juce::MemoryBlock wideWav (int channels, int frames)
{
    waveshapes::Riff r;
    return r.format (channels, 16).audio (waveshapes::pcm (16, channels, frames)).bytes();
}

/** An RF64 file of 4800 mono frames whose audio's own header holds size32 where the format asks
    for 0xFFFFFFFF; its ds64 gives the audio's size. */
inline juce::MemoryBlock rf64WithDataSize (juce::uint32 size32)
{
    waveshapes::Riff r;
    r.rf64 = true;
    const auto audio = waveshapes::pcm (16, 1, 4800);
    r.format (1, 16).chunk ("data", audio, true, size32);
    r.audioBytes = (juce::int64) audio.getSize();
    return r.bytes();
}

/** The block size a FLAC stream's frames share (its stream info's least block size). */
inline int flacBlockSize (const juce::MemoryBlock& flac)
{
    const auto* p = static_cast<const juce::uint8*> (flac.getData());
    return flac.getSize() >= 10 ? (p[8] << 8) | p[9] : 0;
}

/** A stereo FLAC at 48 kHz, seconds long, of a tone under a hiss, as a recorded sound compresses:
    its frames near the largest the stream has. */
inline juce::MemoryBlock flacSound (double seconds)
{
    juce::Random noise (int (seconds * 1000.0));
    return encoded (".flac", testfiles::makeAudio (2, (int) (48000.0 * seconds), [&] (int c, int i) {
        return (c == 0 ? 0.4f : 0.3f) * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * i / 48000.0)
               + 0.2f * (noise.nextFloat() - 0.5f);
    }), 48000.0);
}

/** Where the frame numbered number (under 128) of a FLAC stream of fixed blocks starts in its
    bytes (0: not found): its sync code, the blocking bit clear, the first frame's rate and sample
    size (the block size of the last frame differs), then the number (one byte, as that is coded
    below 128). The look starts at from, or where the audio does. */
inline size_t flacFrameAt (const juce::MemoryBlock& flac, int number, size_t from = 0)
{
    testfiles::FlacBlocks parsed;
    if (! parsed.read (flac) || parsed.frames.getSize() < 5)
        return 0;
    const auto* p = static_cast<const juce::uint8*> (flac.getData());
    const size_t audioAt = flac.getSize() - parsed.frames.getSize();
    for (size_t at = std::max (from, audioAt); at + 5 <= flac.getSize(); ++at)
        if (p[at] == 0xff && p[at + 1] == 0xf8 && (p[at + 2] & 15) == (p[audioAt + 2] & 15) && (p[at + 3] & 15) == (p[audioAt + 3] & 15)
            && p[at + 4] == number)
            return at;
    return 0;
}

/** FLAC bytes whose stream info gives least as its least block size, as encoders that count the
    last, shorter block write it; the frames keep the fixed blocks they were made with. */
inline juce::MemoryBlock flacLeastBlock (juce::MemoryBlock flac, int least)
{
    if (flac.getSize() >= 12)
    {
        auto* p = static_cast<juce::uint8*> (flac.getData());
        p[8] = (juce::uint8) (least >> 8);
        p[9] = (juce::uint8) (least & 0xff);
    }
    return flac;
}

/** A FLAC stream of fixed blocks (fewer than 128 frames) made one of blocks numbered by their
    first sample, as encoders that vary their blocks write it: each frame's header with its
    blocking bit set and its first sample where its number was, both checksums made again. */
inline juce::MemoryBlock flacNumberedBySample (const juce::MemoryBlock& flac)
{
    const auto crc = [] (const juce::uint8* p, size_t n, unsigned int poly, int bits) {
        unsigned int c = 0;
        const unsigned int top = 1u << (bits - 1), mask = (1u << bits) - 1;
        for (size_t i = 0; i < n; ++i)
        {
            c ^= (unsigned int) p[i] << (bits - 8);
            for (int b = 0; b < 8; ++b)
                c = ((c & top) != 0 ? (c << 1) ^ poly : c << 1) & mask;
        }
        return c;
    };
    const auto* p = static_cast<const juce::uint8*> (flac.getData());
    const size_t first = flacFrameAt (flac, 0);
    const int block = flacBlockSize (flac);
    if (first == 0 || block <= 0)
        return {};
    juce::MemoryBlock out (p, first);
    size_t largest = 0;
    for (size_t k = 0, at = first; at > 0; ++k)
    {
        const size_t next = flacFrameAt (flac, (int) k + 1, at + 1);
        const size_t end = next > at ? next : flac.getSize();
        // The header's tail after its one-byte frame number: a block size or rate it spells out.
        const int sizeCode = p[at + 2] >> 4, rateCode = p[at + 2] & 15;
        const size_t extra = (sizeCode == 6 ? 1 : sizeCode == 7 ? 2 : 0) + (rateCode == 12 ? 1 : rateCode >= 13 && rateCode <= 14 ? 2 : 0);
        std::vector<juce::uint8> frame { 0xff, 0xf9, p[at + 2], p[at + 3] };
        // The first sample in the coding frame numbers use (that of UTF-8, stretched to 36 bits).
        const juce::uint64 sample = (juce::uint64) k * (juce::uint64) block;
        if (sample < 0x80)
            frame.push_back ((juce::uint8) sample);
        else
        {
            int more = 1;
            while (more < 6 && sample >= ((juce::uint64) 1 << (6 - more + 6 * more)))
                ++more;
            frame.push_back ((juce::uint8) ((0xff00 >> (more + 1)) | (sample >> (6 * more))));
            for (int i = more - 1; i >= 0; --i)
                frame.push_back ((juce::uint8) (0x80 | ((sample >> (6 * i)) & 0x3f)));
        }
        frame.insert (frame.end(), p + at + 5, p + at + 5 + extra);
        frame.push_back ((juce::uint8) crc (frame.data(), frame.size(), 0x07, 8));
        frame.insert (frame.end(), p + at + 5 + extra + 1, p + end - 2);
        const auto check = crc (frame.data(), frame.size(), 0x8005, 16);
        frame.push_back ((juce::uint8) (check >> 8));
        frame.push_back ((juce::uint8) (check & 0xff));
        out.append (frame.data(), frame.size());
        largest = std::max (largest, frame.size());
        at = next;
    }
    // The stream info's largest frame, its longer numbers counted (bytes 15 to 17 of the file).
    auto* info = static_cast<juce::uint8*> (out.getData());
    for (int i = 0; i < 3; ++i)
        info[15 + i] = (juce::uint8) ((largest >> (8 * (2 - i))) & 0xff);
    return out;
}

/** FLAC bytes with copies of their first frame after their end. */
inline juce::MemoryBlock withFirstFrameAfter (const juce::MemoryBlock& flac, int copies)
{
    const auto at = flacFrameAt (flac, 0), next = flacFrameAt (flac, 1);
    juce::MemoryOutputStream bytes (flac.getSize()); // grows by half again, not by each copy alone
    bytes.write (flac.getData(), flac.getSize());
    for (int i = 0; at > 0 && next > at && i < copies; ++i)
        bytes.write (static_cast<const char*> (flac.getData()) + at, next - at);
    return bytes.getMemoryBlock();
}

/** FLAC streams whose last frames mislead: what the file's own stream holds is where its audio
    ends, as its frames number themselves from the first, whatever follows them. */
inline std::vector<Shape> flacTailShapes()
{
    const auto one = flacSound (1.0), ten = flacSound (10.0);
    const int block = juce::jmax (1, flacBlockSize (one));
    // Such a stream's least block is its last, shorter one.
    const auto bySample = [block] (const juce::MemoryBlock& flac, int frames) {
        return flacLeastBlock (flacNumberedBySample (flac), frames % block);
    };
    return {
        { "a FLAC of fixed blocks whose stream info's least block is its last, shorter one", "blocks.flac",
          [=] { return flacLeastBlock (one, 48000 % block); }, 48000, 48000.0 },
        { "two FLAC files one after another, a long one first", "joined.flac", [=] { return joined ({ ten, one }); }, 480000, 48000.0 },
        { "two FLAC files one after another, a short one first", "joined.flac", [=] { return joined ({ one, ten }); }, 48000, 48000.0 },
        { "a FLAC with a copy of its first frame after its end", "copied.flac", [=] { return withFirstFrameAfter (one, 1); }, 48000,
          48000.0 },
        // Each frame after the audio is one more that a walk of the file would decode.
        { "a FLAC with 2000 copies of its first frame after its end", "copied.flac", [=] { return withFirstFrameAfter (one, 2000); },
          48000, 48000.0 },
        { "a FLAC cut off where a frame starts, another FLAC after it", "cutjoined.flac", [=] {
              const auto cut = flacFrameAt (ten, 60);
              return joined ({ juce::MemoryBlock (ten.getData(), cut > 0 ? cut : ten.getSize()), one });
          }, 60 * block, 48000.0, LoadProblem::cutShort },
        // A download tool sets the file's whole size aside first, and fills it as bytes come.
        { "a FLAC download cut off where a frame starts, the rest of its size zeros", "download.flac", [=] {
              auto bytes = ten;
              if (const auto cut = flacFrameAt (ten, 60); cut > 0)
                  std::memset (static_cast<char*> (bytes.getData()) + cut, 0, bytes.getSize() - cut);
              return bytes;
          }, 60 * block, 48000.0, LoadProblem::cutShort },
        { "a FLAC cut off where a frame starts", "cut.flac", [=] {
              return juce::MemoryBlock (ten.getData(), juce::jmax ((size_t) 1, flacFrameAt (ten, 60)));
          }, 60 * block, 48000.0, LoadProblem::cutShort },
        { "a stereo FLAC of a hissing tone at 48 kHz", "good.flac", [=] { return ten; }, 480000, 48000.0 },
        { "a FLAC of blocks numbered by their first sample", "good.flac", [=] { return bySample (one, 48000); }, 48000, 48000.0 },
        { "two FLAC files of blocks numbered by their first sample one after another", "joined.flac",
          [=] { return joined ({ bySample (ten, 480000), bySample (one, 48000) }); }, 480000, 48000.0 },
    };
}

/** Files whose audio is cut short behind chunks that are no audio, or whose headers claim far
    more than they hold, and files with a padded odd chunk before a chunk whose name is bytes
    other than letters (the formats allow any). */
inline std::vector<Shape> cutShortAndOddNameShapes()
{
    const auto cut = [] (int frames) { return waveshapes::pcm (16, 1, frames); };
    // Four bytes a tool's own chunk may be named by: none of them a letter.
    static constexpr char binaryName[] = { '\x01', '\x9f', '\x00', '\xfe' };
    return {
        { "a WAV claiming 4,800 frames that holds 1,000 behind a 200 KB LIST", "cut.wav", [=] {
              waveshapes::Riff r;
              waveshapes::List info ("INFO");
              info.sub ("ICMT", waveshapes::zeros (200000));
              return r.format (1, 16).chunk ("LIST", info.bytes()).audio (cut (1000), true, 4800 * 2).bytes();
          }, 1000, 48000.0, LoadProblem::cutShort },
        { "an AIFF claiming 4,800 frames that holds 1,000 behind a 200 KB APPL", "cut.aif", [=] {
              aiffshapes::Form f;
              juce::MemoryOutputStream sound;
              sound.writeIntBigEndian (0);
              sound.writeIntBigEndian (0);
              sound << aiffshapes::pcm (16, 1, 1000);
              return f.common (1, 16, 4800).chunk ("APPL", waveshapes::zeros (200000))
                  .chunk ("SSND", sound.getMemoryBlock(), false, 8 + 4800 * 2).bytes();
          }, 1000, 48000.0, LoadProblem::cutShort },
        { "a WAV claiming a minute that holds a second", "minute.wav", [=] {
              waveshapes::Riff r;
              return r.format (1, 16).audio (cut (48000), true, 60 * 48000 * 2).bytes();
          }, 48000, 48000.0, LoadProblem::cutShort },
        { "a WAV with a padded odd chunk before a chunk of a binary name", "odd.wav", [=] {
              waveshapes::Riff r;
              r.format (1, 16).chunk ("JUNK", waveshapes::zeros (3)).chunk (binaryName, waveshapes::zeros (10));
              return r.audio (cut (4800)).bytes();
          }, 4800, 48000.0 },
        { "an AIFF with a padded odd chunk before a chunk of a binary name", "odd.aif", [] {
              aiffshapes::Form f;
              f.common (1, 16, 4800).chunk ("NAME", waveshapes::bytesOf ("abc")).chunk (binaryName, waveshapes::zeros (10));
              return f.sound (aiffshapes::pcm (16, 1, 4800)).bytes();
          }, 4800, 48000.0 },
    };
}

inline std::vector<Shape> shapes()
{
    const auto refused = [] (juce::String what, juce::String name, std::function<juce::MemoryBlock()> bytes, LoadProblem why) {
        return Shape { std::move (what), std::move (name), std::move (bytes), 0, 0.0, why };
    };
    const auto tone = [] (int channels, double rate, double seconds) {
        return testfiles::sine (440.0, rate, seconds, channels);
    };
    // A download left unfinished: its last frame lacks its last byte, and the whole frames before
    // it are what the file holds.
    const auto flacTone = encoded (".flac", tone (2, 44100.0, 0.5), 44100.0);
    const int wholeFrames = 22050 / juce::jmax (1, flacBlockSize (flacTone)) * flacBlockSize (flacTone);
    std::vector<Shape> all {
        // Chained Ogg Vorbis: JUCE's reader copies the first link's channel count out of every
        // later link, past a mono link's buffers; another rate played at the first one's.
        { "a chained Ogg Vorbis, a stereo link then a mono one", "chained.ogg",
          [] { return joined ({ oggTone (2, 48000.0, 0.5), oggTone (1, 48000.0, 0.5) }); }, 24000, 48000.0 },
        { "a chained Ogg Vorbis, a mono link then a stereo one", "chained.ogg",
          [] { return joined ({ oggTone (1, 48000.0, 0.5), oggTone (2, 48000.0, 0.5) }); }, 24000, 48000.0 },
        { "a chained Ogg Vorbis, a link at 44.1 kHz then one at 48 kHz", "chained.ogg",
          [] { return joined ({ oggTone (2, 44100.0, 0.5), oggTone (2, 48000.0, 0.5) }); }, 22050, 44100.0 },
        // More channels than the loader reads: JUCE's writer copies a reader's channels onto 128
        // pointers on its stack, and its WAV reader never reads a frame wider than its buffer.
        refused ("a 255-channel Ogg Vorbis", "wide.ogg", [] { return oggTone (255, 48000.0, 0.05); }, LoadProblem::channels),
        refused ("a 140-channel WAV", "wide.wav", [] { return wideWav (140, 480); }, LoadProblem::channels),
        refused ("a 3000-channel WAV", "wide.wav", [] { return wideWav (3000, 100); }, LoadProblem::channels),
        // An RF64 file's audio is as long as its ds64 says, whatever the 32-bit field holds.
        { "an RF64 whose audio header says 0 bytes, its ds64 right", "sound.wav", [] { return rf64WithDataSize (0); }, 4800, 48000.0 },
        { "an RF64 whose audio header says 1 byte, its ds64 right", "sound.wav", [] { return rf64WithDataSize (1); }, 4800, 48000.0 },
        // JUCE's FLAC reader reads silence for the whole length the stream info claims.
        { "a FLAC of a quarter second claiming five minutes", "claim.flac",
          [=] { return testfiles::flacClaiming (encoded (".flac", tone (2, 44100.0, 0.25), 44100.0), 44100 * 300); }, 11025, 44100.0,
          LoadProblem::cutShort },
        { "a FLAC cut off inside its last frame", "cut.flac", [=] {
              auto bytes = flacTone;
              bytes.setSize (bytes.getSize() - 1);
              return bytes;
          }, wholeFrames, 44100.0, LoadProblem::cutShort },
        // The formats' good files, as their writers make them.
        { "a mono Ogg Vorbis at 44.1 kHz", "good.ogg", [] { return oggTone (1, 44100.0, 0.5); }, 22050, 44100.0 },
        { "a stereo Ogg Vorbis at 48 kHz", "good.ogg", [] { return oggTone (2, 48000.0, 0.5); }, 24000, 48000.0 },
        { "a stereo FLAC", "good.flac", [=] { return flacTone; }, 22050, 44100.0 },
        { "an RF64 file", "good.wav", [] {
              waveshapes::Riff r;
              r.rf64 = true;
              return r.format (1, 16).audio (waveshapes::pcm (16, 1, 4800)).bytes();
          }, 4800, 48000.0 },
        { "a 24-bit stereo WAV", "good.wav", [=] { return encoded (".wav", tone (2, 48000.0, 0.1), 48000.0, 24); }, 4800, 48000.0 },
        { "a 64-channel WAV (the most the loader reads)", "good.wav", [] { return wideWav (64, 2400); }, 2400, 48000.0 },
        // AIFF's good files: as JUCE's writer makes them, and 12 bits a sample in their 16-bit
        // containers, as the format stores them.
        { "a stereo 24-bit AIFF at 44.1 kHz", "good.aif", [=] { return encoded (".aif", tone (2, 44100.0, 0.5), 44100.0, 24); }, 22050,
          44100.0 },
        { "a mono 12-bit AIFF", "twelve.aif", [] {
              aiffshapes::Form f;
              return f.common (1, 12, 4800).sound (aiffshapes::pcm (12, 1, 4800)).bytes();
          }, 4800, 48000.0 },
    };
    for (auto& flac : flacTailShapes())
        all.push_back (std::move (flac));
    for (auto& shape : cutShortAndOddNameShapes())
        all.push_back (std::move (shape));
    // Chains of many short links: the Vorbis library, asked to open a whole chain, keeps every
    // link it finds on its stack and in memory.
    for (const int links : { 10000, 30000 })
        all.push_back ({ "a chain of " + juce::String (links) + " Ogg Vorbis links, all but the first of 0.02 s", "chained.ogg",
                         [links] { return oggChain (links); }, 24000, 48000.0 });
    // Bytes that hold no page after the last: the library looks back for the last page over all
    // it has stepped back over at every step.
    all.push_back (refused ("a mono Ogg Vorbis followed by 32 MB of zeros", "tail.ogg", [] {
        auto bytes = oggTone (1, 48000.0, 0.5);
        bytes.setSize (bytes.getSize() + ((size_t) 32 << 20), true);
        return bytes;
    }, LoadProblem::unreadable));
    all.push_back ({ "an Ogg Vorbis beside 3 other streams", "streams.ogg", [] { return oggBesideStreams (3); }, 24000, 48000.0 });
    // A first link that begins more streams than any file has: the library checks each against
    // all before it.
    all.push_back (refused ("an Ogg Vorbis beside 100,000 other streams", "streams.ogg", [] { return oggBesideStreams (100000); },
                            LoadProblem::unreadable));
    // The AIFF walk's shapes, each loaded or refused as the opener's own table has it.
    for (auto& aiff : aiffshapes::shapes())
    {
        const auto& want = aiff.expected;
        const auto why = want.frames > 0 ? LoadProblem::none
                       : want.problem.endsWith ("has more channels than we can read") ? LoadProblem::channels
                                                                                      : LoadProblem::unreadable;
        all.push_back ({ "an AIFF: " + aiff.what, aiffshapes::shapeFileName, std::move (aiff.bytes), want.frames,
                         want.frames > 0 ? 48000.0 : 0.0, why });
    }
    return all;
}
} // namespace qv::sampler::soundshapes
