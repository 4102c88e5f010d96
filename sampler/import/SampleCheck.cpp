#include "sampler/import/SampleCheck.h"

#include "platform/Paths.h"
#include "sampler/dsp/Loader.h"
#include "sampler/import/Source.h"

#include <functional>
#include <map>

namespace qv::sampler::importer
{
namespace
{
/** What the check learns of one file: whether it is there, its length, and the root and loop it
    stores (-1: none). */
struct FileFacts
{
    bool there = false; // something is at the path, whether or not it reads as a sound
    std::int64_t length = -1;
    int root = -1;
    double loopStart = -1.0, loopEnd = -1.0;
};

FileFacts factsOf (const juce::String& path, juce::AudioFormatManager& formats)
{
    FileFacts facts;
    // Only a full local path to a regular file is opened: a pipe or a device would hold the
    // worker, a server path would make the machine ask the server.
    if (! platform::isLocalFullPath (path))
        return facts;
    const juce::File file (path);
    facts.there = file.exists();
    // Only files named as sound files are opened at all: a file's text may name anything.
    if (formats.findFormatForFileExtension (file.getFileExtension()) == nullptr || ! isPlainFile (file))
        return facts;
    const auto reader = openSoundFile (formats, file);
    if (reader == nullptr)
        return facts;
    facts.length = (std::int64_t) reader->lengthInSamples;
    const auto chunk = samplerChunkOf (reader->metadataValues, (double) facts.length);
    facts.root = chunk.root;
    facts.loopStart = chunk.loopStart;
    facts.loopEnd = chunk.loopEnd;
    return facts;
}

/** The file's root and loop where the region leaves them to the file. */
void applyFileFacts (ImportedRegion& r, const FileFacts& facts)
{
    if (r.fileRoot && facts.root >= 0)
        r.root = facts.root;
    if (r.fileLoop && facts.loopStart >= 0.0)
    {
        r.loop = true;
        if (r.loopStart < 0.0)
            r.loopStart = facts.loopStart;
        if (r.loopEnd < 0.0)
            r.loopEnd = facts.loopEnd;
    }
    if (r.loop && r.loopWhole)
    {
        if (r.loopStart < 0.0)
            r.loopStart = 0.0;
        if (r.loopEnd < 0.0)
            r.loopEnd = (double) facts.length;
    }
}

void numberChokeGroups (ImportedInstrument& record)
{
    std::map<int, int> parent;
    const std::function<int (int)> chokeRoot = [&] (int group) -> int
    {
        const auto it = parent.find (group);
        if (it == parent.end() || it->second == group)
            return group;
        const int root = chokeRoot (it->second);
        it->second = root;
        return root;
    };
    for (const auto& r : record.regions)
    {
        if (r.group == 0 || r.offBy == 0)
            continue;
        parent.emplace (r.group, r.group);
        parent.emplace (r.offBy, r.offBy);
        const int target = chokeRoot (r.offBy);
        parent[chokeRoot (r.group)] = target;
    }
    std::map<int, int> numbers;
    for (auto& r : record.regions)
    {
        if (r.group == 0 || parent.count (r.group) == 0)
            continue;
        const int root = chokeRoot (r.group);
        auto it = numbers.find (root);
        if (it == numbers.end())
        {
            if ((int) numbers.size() >= maxChokeGroups)
            {
                record.ignore ("more than 8 choke groups");
                continue;
            }
            it = numbers.emplace (root, (int) numbers.size() + 1).first;
        }
        r.choke = it->second;
    }
}
} // namespace

void checkSamples (ImportedInstrument& record, juce::AudioFormatManager& formats, const std::atomic<bool>* stop)
{
    std::map<juce::String, FileFacts> files;
    std::vector<ImportedRegion> kept;
    kept.reserve (record.regions.size());
    for (auto& r : record.regions)
    {
        if (stop != nullptr && stop->load (std::memory_order_relaxed))
            return;
        auto it = files.find (r.sample);
        if (it == files.end())
        {
            it = files.emplace (r.sample, factsOf (r.sample, formats)).first;
            if (it->second.length < 1 && it->second.there)
                record.addUnreadable (fileNameOf (r.sample));
            else if (it->second.length < 1)
                record.addMissing (fileNameOf (r.sample));
        }
        if (it->second.length > 0)
        {
            r.length = it->second.length;
            applyFileFacts (r, it->second);
            kept.push_back (std::move (r));
        }
    }
    record.regions = std::move (kept);
    numberChokeGroups (record);
}
} // namespace qv::sampler::importer
