#pragma once

// What stands at a path, judged without following a link there, and which file a path leads to.
// A take-back of a killed save removes files by what a record lists; a record comes from outside
// (a copied folder, an older version's save), so it must never reach through a link, and what it
// spares must be the very files a kit file plays, however the kit file spells them (through a
// link inside the kit, through a link to the kits folder, a second hard link): the device and
// file number decide, not the text.
//
// Threading: plain functions, any thread but the audio thread (they ask the file system).

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace qv::sampler::kits
{
/** What stands at a path itself: a link is a link, whatever it leads to. */
enum class Standing
{
    nothing,
    folder,
    file,  // a regular file
    link,
    other  // a pipe, a socket, a device
};

Standing standingAt (const juce::File& f);

/** Whether a folder is what the path leads to, links followed (as a save writes through them). */
bool leadsToFolder (const juce::File& f);

/** The file a path leads to, links followed. */
struct FileIdentity
{
    std::uint64_t device = 0, number = 0;

    bool operator< (const FileIdentity& other) const noexcept
    {
        return device != other.device ? device < other.device : number < other.number;
    }
};

/** Nothing when the path leads nowhere. */
std::optional<FileIdentity> identityOf (const juce::File& f);
} // namespace qv::sampler::kits
