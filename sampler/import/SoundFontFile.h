#pragma once

// The RIFF layer of a SoundFont: the chunks the reader keeps, their tables in memory and where
// the sample data lies in the stream. Every read stays inside its table and gives 0 past its end.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace qv::sampler::importer::soundfont
{
/** One table ("phdr", "pbag", ...) of fixed-size records. */
struct Table
{
    juce::MemoryBlock data;
    int recordSize = 1;

    /** Records, less the terminal one. */
    int count() const noexcept { return juce::jmax (0, (int) (data.getSize() / (size_t) recordSize) - 1); }
    /** Records including the terminal one. */
    int records() const noexcept { return (int) (data.getSize() / (size_t) recordSize); }
    std::uint8_t u8 (int record, int offset) const noexcept;
    std::uint16_t u16 (int record, int offset) const noexcept;
    std::uint32_t u32 (int record, int offset) const noexcept;
    /** Up to 20 bytes to the first zero, Latin-1, trimmed. */
    juce::String name (int record) const;
};

struct Chunks
{
    juce::String error; // empty when the file is a SoundFont with every table
    Table phdr { {}, 38 }, pbag { {}, 4 }, pgen { {}, 4 }, inst { {}, 22 }, ibag { {}, 4 }, igen { {}, 4 }, shdr { {}, 46 };
    juce::int64 sampleStart = 0;  // stream position of "smpl"
    juce::int64 sampleBytes = 0;
    juce::int64 sampleFrames = 0; // 16-bit frames in it
    int versionMajor = 0;         // from "ifil"; 0 when absent
};

/** The file check and the chunk walk: "too big", "can't be read", "not a SoundFont", "its
    tables are missing or cut short". */
Chunks readChunks (juce::InputStream& in);
} // namespace qv::sampler::importer::soundfont
