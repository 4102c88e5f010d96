// What a host or a sample service drags onto the sampler as text, and the names of dropped
// files: any bytes as a "file://" address, a clip payload, a service payload and a file name. A
// path that comes back exists, is a full local path and never a network or device one; regions
// lie in plain files (never a pipe or a device); service names are plain file names; names give notes, kinds and keys in
// their ranges.

#include "fuzz/entries/readers/Readers.h"
#include "fuzz/entries/readers/Scratch.h"

#include "platform/Paths.h"
#include "platform/PlainFiles.h"
#include "sampler/drops/HostDrops.h"
#include "sampler/drops/SampleNames.h"
#include "sampler/drops/SoundKeys.h"
#include "sampler/drops/SoundKinds.h"

#include <sys/stat.h>

namespace qv::fuzz
{
namespace
{
bool isPlainLocalPath (const juce::String& path)
{
    const juce::File f (path);
    return platform::isLocalFullPath (path) && ! path.startsWith ("//") && ! path.startsWith ("\\\\")
           && (f.isDirectory() || platform::isPlainFile (f));
}

std::string checkNames (const juce::String& text)
{
    const auto info = sampler::importer::parseSampleName (text);
    if (info.note < -1 || info.note > 127 || (info.velocity != -1 && (info.velocity < 1 || info.velocity > 127)) || info.layer < -1)
        return "a file name read to a note or velocity outside its range";
    for (const float pitch : { -1.0f, 0.3f, 64.5f, 200.0f })
        if (const int note = sampler::soundinfo::noteFromName (text, pitch); note < -1 || note > 127)
            return "a note from a name outside 0..127";
    if (const auto key = sampler::soundinfo::keyFromName (text); key.pitchClass < -1 || key.pitchClass > 11)
        return "a key from a name outside its pitch classes";
    if (const int kind = sampler::soundinfo::kindFromName (text); kind < -1 || kind > 7)
        return "a drum kind outside its table";
    return {};
}
} // namespace

std::string tembrixHostDrop (const std::uint8_t* data, std::size_t size)
{
    // A folder with a file and a subfolder the payloads may name as "~/fuzz-hostdrop/...".
    const Scratch scratch ("hostdrop");
    writeBytes (scratch.dir.getChildFile ("a.wav"), data, std::min<std::size_t> (size, 16));
    scratch.dir.getChildFile ("sub").createDirectory();
    // A pipe, which must never come back as a sound to open (the reader would block on it).
    ::mkfifo (scratch.dir.getChildFile ("pipe.wav").getFullPathName().toRawUTF8(), 0600);

    // JUCE copies these bytes unchecked; the guard bytes after them keep its own stepping in
    // bounds, as a longer buffer around a real payload would.
    std::vector<char> padded (reinterpret_cast<const char*> (data), reinterpret_cast<const char*> (data) + size);
    padded.resize (size + 8, 0);
    const auto text = juce::String::fromUTF8 (padded.data(), (int) size);
    if (const auto path = sampler::dawdrop::filesFromUrls (text); path.isNotEmpty() && ! isPlainLocalPath (path))
        return "an address read to a path that is no existing local one: " + path.toStdString();
    for (const auto& r : sampler::dawdrop::parseVstXml (text))
        if (! isPlainLocalPath (r.file) || juce::File (r.file).isDirectory() || r.start < 0 || r.end < -1)
            return "a region outside a local file or its frames: " + r.file.toStdString();
    for (const auto& name : sampler::dawdrop::parseTextDrop (text))
        if (! sampler::dawdrop::isAcceptableSoundName (name))
            return "a service sound name that is a path or hidden: " + name.toStdString();
    return checkNames (text);
}

std::vector<Seed> hostDropSeeds()
{
    auto text = [] (const char* s) { return juce::MemoryBlock (s, std::strlen (s)); };
    return {
        { "address.txt", text ("file:///~/fuzz-hostdrop/a%2Ewav\r\nfile:///etc/passwd") },
        { "home.txt", text ("\"~/fuzz-hostdrop/a.wav\"") },
        { "pipe.txt", text ("~/fuzz-hostdrop/pipe.wav") },
        { "clip.xml", text ("<?xml version=\"1.0\"?><vst-xml><clip><region filename=\"~/fuzz-hostdrop/a.wav\" start=\"-5\"/>"
                            "<Region FILENAME=\"~/fuzz-hostdrop/sub\" start=\"10\" end=\"99\"/>"
                            "<region filename=\"\\\\server\\share\\a.wav\"/></clip></vst-xml>") },
        { "service.json", text ("{\"assetId\": \"A1\", \"fileName\": \"Kick C3 vel80 rr2.wav\", \"tags\": [1, [2]]}") },
        { "service.xml", text ("<vst-xml><region filename=\"splice-asset:9\" destfilename=\"Bass Am 120bpm.wav\"/>"
                               "<region filename=\"SPLICE-ASSET:\" destfilename=\"../x.wav\"/></vst-xml>") },
        { "name.txt", text ("Grand Piano_F#2_pp_take 3 (rel) key of D minor.wav") },
    };
}
} // namespace qv::fuzz
