#pragma once

// File helpers of the entries that hand their bytes over as a file in the process's home.

#include <juce_core/juce_core.h>

#include <filesystem>

namespace qv::fuzz
{
/** A fresh folder in the process's home for one input, removed with the object. */
struct Scratch
{
    explicit Scratch (const char* name)
        : dir (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (juce::String ("fuzz-") + name))
    {
        remove();
        dir.createDirectory();
    }
    ~Scratch() { remove(); }
    // Not JUCE's recursive delete: names an input makes must not reach its listing.
    void remove() const
    {
        std::error_code ignored;
        std::filesystem::remove_all (dir.getFullPathName().toStdString(), ignored);
    }
    juce::File dir;
};

inline bool writeBytes (const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    file.getParentDirectory().createDirectory();
    return file.replaceWithData (data, size);
}

inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}
} // namespace qv::fuzz
