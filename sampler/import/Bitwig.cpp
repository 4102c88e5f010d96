#include "sampler/import/Bitwig.h"

#include "framework/files/SafeWrite.h"
#include "framework/files/SafeZip.h"
#include "framework/xml/SafeXml.h"
#include "platform/Paths.h"
#include "platform/PlainFiles.h"
#include "sampler/dsp/ZoneList.h"
#include "sampler/import/Values.h"

#include <cerrno>
#include <map>
#include <vector>

namespace qv::sampler::importer
{
namespace
{
struct Extraction
{
    juce::ZipFile& zip;
    std::vector<juce::uint32> checksums;
    std::map<juce::String, int> entries; // names with "/" for either separator (none repeats: checkZip)
    juce::File folder;
    WriteLimits limits;
    juce::StringArray& made; // the files this extraction wrote
    juce::String& writeProblem; // why a file could not be written, when one could not
    juce::int64 written = 0;
    int filesMade = 0;
    bool damaged = false; // an entry unpacked to other bytes than its checksum says

    /** The written file for the entry named file, or an invalid File when it cannot be had. */
    juce::File extract (const juce::String& file)
    {
        const auto it = entries.find (file);
        if (it == entries.end())
            return {};
        const auto* entry = zip.getEntry (it->second);
        const auto target = platform::resolveInside (folder, file);
        if (entry == nullptr || entry->isSymbolicLink || target == juce::File() || ! platform::isInside (folder, target))
            return {};
        if (isPlainFile (target))
            return target;
        if (target.exists() || filesMade >= limits.files)
            return {};
        const auto limit = std::min ({ maxInstrumentBytes, limits.bytes - written, (juce::int64) entry->uncompressedSize });
        if (limit < 0 || writeProblem.isNotEmpty())
            return {};
        errno = 0;
        if (! target.getParentDirectory().createDirectory().wasOk())
        {
            writeProblem = files::reasonFor (errno != 0 ? errno : EACCES);
            return {};
        }
        if (! platform::isInside (folder, target))
            return {};
        // Read whole within its cap, then written through the family's writer, beside the
        // target and renamed over it: another import of the same archive never takes a
        // half-written file for a finished one. Only what stays counts against the budget: a
        // cut-off bomb leaves nothing behind.
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (it->second));
        juce::MemoryBlock bytes;
        if (in == nullptr || ! platform::readAtMost (*in, limit, bytes))
            return {};
        if (! files::matchesChecksum (bytes, files::checksumAt (checksums, it->second)))
        {
            damaged = true;
            return {};
        }
        if (const auto saved = files::writeFile (target, bytes); ! saved)
        {
            if (platform::isPlainFile (target))
                return target; // another import wrote it meanwhile
            writeProblem = saved.reason;
            return {};
        }
        written += (juce::int64) bytes.getSize();
        ++filesMade;
        made.add (target.getFullPathName());
        return target;
    }
};

void readRegion (const juce::XmlElement& sample, ImportedInstrument& record, ImportedRegion& r)
{
    if (const auto* key = childNamed (sample, "key"))
    {
        r.root = key->hasAttribute ("root") ? juce::jlimit (0, 127, leadingInteger (key->getStringAttribute ("root"))) : 60;
        setKeys (r, key->hasAttribute ("low") ? leadingInteger (key->getStringAttribute ("low")) : 0,
                 key->hasAttribute ("high") ? leadingInteger (key->getStringAttribute ("high")) : 127);
        if (key->hasAttribute ("track") && decimalOf (key->getStringAttribute ("track")) < 0.5)
            record.ignore ("key tracking off");
    }
    if (const auto* velocity = childNamed (sample, "velocity"))
        setVelocities (r, velocity->hasAttribute ("low") ? leadingInteger (velocity->getStringAttribute ("low")) : 1,
                       velocity->hasAttribute ("high") ? leadingInteger (velocity->getStringAttribute ("high")) : 127);
    if (const auto* loop = childNamed (sample, "loop"))
    {
        const auto mode = loop->getStringAttribute ("mode");
        r.loop = mode == "loop" || mode == "ping-pong" || mode == "sustain";
        if (mode == "ping-pong")
            record.ignore ("back and forth loops");
        if (loop->hasAttribute ("start"))
            r.loopStart = decimalOf (loop->getStringAttribute ("start"));
        if (loop->hasAttribute ("stop"))
            r.loopEnd = decimalOf (loop->getStringAttribute ("stop"));
    }
    if (sample.hasAttribute ("sample-start"))
        r.offset = std::max (0.0, decimalOf (sample.getStringAttribute ("sample-start")));
    if (sample.hasAttribute ("sample-stop"))
        r.end = decimalOf (sample.getStringAttribute ("sample-stop"));
    r.volume = (float) juce::jlimit (-60.0, 24.0, decimalOf (sample.getStringAttribute ("gain")));
    r.tune = (float) juce::jlimit (-1.0e6, 1.0e6, decimalOf (sample.getStringAttribute ("tune")) * 100.0);
    if (sample.getStringAttribute ("zone-logic") == "round-robin")
    {
        r.rrPos = 1;
        r.rrCount = 2;
    }
}

/** FNV-1a over the whole file: tells archives of one name apart, so each has a folder of its own. */
juce::String contentHash (const juce::File& file)
{
    juce::uint64 hash = 14695981039346656037ull;
    if (const auto in = platform::openPlainFile (file))
    {
        juce::HeapBlock<juce::uint8> block (65536);
        for (int got; (got = in->read (block.get(), 65536)) > 0;)
            for (int i = 0; i < got; ++i)
                hash = (hash ^ block[i]) * 1099511628211ull;
    }
    return juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16);
}
} // namespace

juce::File bitwigExtractionFolder (const juce::File& archive, const juce::File& folder)
{
    const auto hash = contentHash (archive);
    const auto name = juce::File::createLegalFileName (baseNameOf (archive.getFullPathName()));
    return folder.getChildFile ((name.isNotEmpty() ? name : juce::String ("multisample")) + " " + hash);
}

ImportedInstrument readBitwigMultisample (const juce::String& path, const juce::File& folder, const std::atomic<bool>* stop,
                                          WriteLimits limits)
{
    ImportedInstrument result;
    result.source = "Bitwig multisample";
    result.name = baseNameOf (path);
    const juce::File archive (path);
    // Opened once: the archive checked is the one read, whatever is renamed over the path since.
    auto opened = platform::openPlainFile (archive);
    if (opened == nullptr)
    {
        result.error = "not a Bitwig multisample";
        return result;
    }
    files::ZipLimits zipLimits;
    zipLimits.maxEntries = maxBitwigEntries;
    if (const auto problem = files::checkZip (*opened, zipLimits); problem != files::ZipProblem::none)
    {
        // A bomb is refused before anything is unpacked: say so rather than blame its names.
        if (problem == files::ZipProblem::tooLarge || problem == files::ZipProblem::overlapping)
            result.error = "too big once unpacked";
        else if (problem == files::ZipProblem::repeatedName)
            result.error = "its archive holds a file twice";
        else
            result.error = "its archive holds more files or stranger names than a multisample has";
        return result;
    }
    auto checksums = files::entryChecksums (*opened);
    juce::ZipFile zip (opened.release(), true);
    if (checksums.size() != (size_t) zip.getNumEntries())
    {
        result.error = "its archive is damaged";
        return result;
    }
    Extraction extraction { zip, std::move (checksums), {}, {}, limits, result.written, result.writeProblem };
    for (int i = 0; i < zip.getNumEntries(); ++i)
        extraction.entries.emplace (files::normalisedEntryName (zip.getEntry (i)->filename), i);
    const int map = zip.getIndexOfFileName ("multisample.xml");
    if (map < 0)
    {
        result.error = "not a Bitwig multisample";
        return result;
    }
    juce::MemoryBlock text;
    if (! files::readEntry (zip, map, maxTextBytes, text, files::checksumAt (extraction.checksums, map)))
    {
        result.error = "can't be read";
        return result;
    }
    const auto root = xml::parse (text.getData(), text.getSize());
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("multisample"))
    {
        result.error = "its map can't be read";
        return result;
    }
    if (root->hasAttribute ("name"))
        result.name = root->getStringAttribute ("name");

    extraction.folder = folder.getFullPathName().isNotEmpty() ? bitwigExtractionFolder (archive, folder) : juce::File();
    for (const auto* sample : root->getChildIterator())
    {
        if (! sample->getTagName().equalsIgnoreCase ("sample"))
            continue;
        if (stop != nullptr && stop->load (std::memory_order_relaxed))
            break;
        // A kit keeps the first maxZones of them (no round-robin order reorders these): what it
        // would leave out is not written at all.
        if ((int) result.regions.size() >= maxZones)
        {
            ++result.leftOut;
            continue;
        }
        const auto file = files::normalisedEntryName (sample->getStringAttribute ("file"));
        const bool refused = file.isEmpty() || files::isRefusedEntryName (file) || extraction.folder == juce::File();
        const auto target = refused ? juce::File() : extraction.extract (file);
        if (extraction.damaged)
        {
            // A multisample with a damaged sound is refused whole, and what it wrote goes.
            result.regions.clear();
            result.error = "its archive is damaged";
            return result;
        }
        if (target == juce::File())
        {
            result.addMissing (file);
            continue;
        }
        ImportedRegion r;
        r.sample = target.getFullPathName();
        readRegion (*sample, result, r);
        result.add (std::move (r));
    }
    if (result.regions.empty())
        result.error = "no samples in it";
    return result;
}
} // namespace qv::sampler::importer
