#pragma once

// Writes a SoundFont's samples as WAV files for the kit to play: each read from the stream a
// block at a time, named by its index, its name and a hash of its audio (so a file of the same
// name always holds the same sound), written under a temporary name and renamed whole (so a
// half-written file is never taken for a finished one), and reused when it is there already.

#include "sampler/import/Instrument.h"
#include "sampler/import/SoundFont.h"
#include "sampler/import/SoundFontFile.h"

#include <atomic>
#include <map>

namespace qv::sampler::importer::soundfont
{
struct SampleInfo
{
    juce::String path; // empty: not written
    std::int64_t frames = 0;
    double loopStart = 0.0, loopEnd = 0.0; // frames from the sample's start
    int pitch = 60;
    int correction = 0; // cents
};

class SampleWriter
{
public:
    SampleWriter (juce::InputStream& in, const Chunks& chunks, const juce::File& folder, ImportedInstrument& record,
                  const std::atomic<bool>* stop, WriteLimits limits);

    /** The file of sample (with partner's frames as its right channel; -1 for none). */
    SampleInfo write (int sample, int partner);
    /** The header's type (4: a left sample) and its link. */
    int typeOf (int sample) const noexcept { return chunks.shdr.u16 (sample, 44); }
    int linkOf (int sample) const noexcept { return chunks.shdr.u16 (sample, 42); }
    bool isUsable (int sample) const noexcept;

private:
    bool readFrames (int sample, std::int64_t from, int count, std::vector<int>& out);
    std::uint64_t hashOf (int sample, int partner, std::int64_t frames, int rate);
    bool writeWav (const juce::File& target, int sample, int partner, std::int64_t frames, int rate);

    juce::InputStream& in;
    const Chunks& chunks;
    juce::File folder;
    ImportedInstrument& record;
    const std::atomic<bool>* stop;
    WriteLimits limits;
    std::map<std::pair<int, int>, SampleInfo> cache;
    int filesWritten = 0;
    juce::int64 bytesWritten = 0;
    std::vector<std::uint8_t> raw;
};
} // namespace qv::sampler::importer::soundfont
