#pragma once

// Installing a downloaded pack archive into the packs folder. The archive comes from the network,
// so nothing of it is trusted: an archive whose entries overlap, name one file twice or declare
// sizes that outgrow its own size or the pack's announced size (packByteCap) is refused as
// damaged, every name is checked before anything is written (one that could land outside the
// pack makes it damaged too), the entries go through the capped writer of SafeZip into a work
// folder of this install's own (an entry holding more than it declares, or other bytes than its
// checksum says, makes the pack damaged and leaves nothing of it),
// links are never recreated and no entry lands outside that folder. Only a folder whose
// "pack.json" carries the same pack id is ever replaced, and that one is moved aside, the new one
// moved in, and only then the old one deleted, so a failed move loses nothing. A folder the
// installer did not make (a user's own "Drums") is left alone: the pack then takes the next free
// name ("Drums 2").
//
// The outcome is one short capitalised sentence for the pack page, empty on success.
//
// Threading: a store worker; only the disk. Each install has its own work and set-aside names, so
// two downloads, or two plug-in instances, may install at once.

#include "sampler/store/Catalogue.h"

namespace qv::sampler::packs
{
constexpr int maxPackEntries = 20000;
constexpr juce::int64 maxPackEntryBytes = (juce::int64) 2 << 30;
constexpr juce::int64 maxPackBytes = (juce::int64) 8 << 30;

/** The most a pack's download and its unpacked files may hold: twice its announced size and a
    margin (the catalogue's size is rounded display text, of the archive or of the folder), never
    above maxPackBytes; maxPackBytes when the size announces none. */
juce::int64 packByteCap (const Pack& pack);

/** packByteCap for a pack announcing that many bytes (-1: none). */
juce::int64 byteCapFor (juce::int64 announced);

namespace installMessages
{
inline const char* const notAPack = "That download wasn't a pack. Try again.";
inline const char* const damaged = "That pack looks damaged. Try again.";
inline const char* const unpack = "Couldn't unpack it: is the disk full?";
inline const char* const nameTooLong = "Couldn't unpack it: a name in it is too long for the disk.";
inline const char* const notWritable = "Couldn't unpack it: the packs folder can't be written.";
inline const char* const place = "Couldn't put the pack in place.";
inline const char* const record = "Couldn't record the pack: is the disk full?";
} // namespace installMessages

/** What an errno from making or writing a file says to the user: a name too long, a full disk
    (or quota), a place that can't be written, or something else (told as a full disk, the
    likeliest). */
enum class WriteFault
{
    nameTooLong,
    full,
    notWritable,
    other
};
WriteFault writeFaultOf (int error);

/** Unpacks archive into the pack's folder of the packs folder and writes its "pack.json" (id and
    version); empty on success, else one of installMessages. The archive itself is left alone. */
juce::String install (const juce::File& archive, const Pack& pack);

/** Deletes the work folders and temporary archives (".unpacking-", ".download-") in the packs
    folder that are older than maxAge: what an install or download ended by a crash left. Younger
    ones may belong to another instance at work and are kept; a pack set aside for a replacement
    (".replacing-") is never deleted here, as it may be the only copy of that pack. */
void removeStaleWork (juce::RelativeTime maxAge = juce::RelativeTime::days (1));

/** The folder name a pack is first installed under: its name (its id when the name is empty) as
    a legal file name; empty when nothing usable is left (only dots and spaces). */
juce::String packFolderName (const Pack& pack);
} // namespace qv::sampler::packs
