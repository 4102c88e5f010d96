#include "sampler/drops/SampleService.h"

#include "platform/Paths.h"
#include "sampler/drops/HostDrops.h"

namespace qv::sampler::dawdrop
{
namespace
{
/** No service folder holds more; a listing stops there rather than walk a whole disk. */
constexpr int maxListed = 500000;
constexpr int searchProgramMs = 20000;

void collectNamed (const juce::File& folder, const juce::String& name, juce::Array<juce::File>& found,
                   const std::function<bool()>& shouldStop)
{
    if (! folder.isDirectory())
        return;
    // A name with wildcard or list characters would widen the pattern; such names are then
    // matched by equality alone.
    const auto pattern = name.containsAnyOf ("*?;") ? juce::String ("*") : name;
    int listed = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, pattern, juce::File::findFiles,
                                                            juce::File::FollowSymlinks::noCycles))
    {
        if (++listed > maxListed || (shouldStop && shouldStop()))
            return;
        if (entry.getFile().getFileName() == name)
            found.add (entry.getFile());
    }
}

void askSearchProgram (const juce::String& name, juce::Array<juce::File>& found, const std::function<bool()>& shouldStop)
{
    const auto arguments = searchProgramArguments (name);
    if (arguments.isEmpty() || ! juce::File (arguments[0]).existsAsFile())
        return;
    juce::ChildProcess child;
    if (! child.start (arguments, juce::ChildProcess::wantStdOut))
        return;
    juce::MemoryOutputStream output;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) searchProgramMs;
    char buffer[4096];
    for (;;)
    {
        const int got = child.readProcessOutput (buffer, (int) sizeof (buffer));
        if (got > 0)
            output.write (buffer, (size_t) got);
        else if (! child.isRunning())
            break;
        if (juce::Time::getMillisecondCounter() > deadline || (shouldStop && shouldStop()) || output.getDataSize() > (64u << 20))
        {
            child.kill();
            return;
        }
    }
    juce::StringArray lines;
    lines.addLines (output.toString());
    for (auto line : lines)
    {
        line = line.trim();
        if (! platform::isLocalFullPath (line))
            continue;
        const juce::File file (line);
        if (file.getFileName() == name && file.existsAsFile())
            found.add (file);
    }
}
} // namespace

juce::StringArray searchProgramArguments (const juce::String& name)
{
    // A name that begins with "-" would read as one of the program's options.
    if (name.isEmpty() || name.startsWithChar ('-'))
        return {};
    return { "/usr/bin/mdfind", "-name", name };
}

juce::Array<juce::File>& spliceIndex()
{
    static juce::Array<juce::File> folders;
    return folders;
}

juce::File findSpliceFile (const juce::String& name, const std::function<bool()>& shouldStop)
{
    if (! isAcceptableSoundName (name))
        return {};
    juce::Array<juce::File> found;
    if (! spliceIndex().isEmpty())
    {
        for (const auto& folder : spliceIndex())
            collectNamed (folder, name, found, shouldStop);
    }
    else
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        if (home.getFullPathName().isNotEmpty())
            for (auto* rel : { "Splice/sounds", "Library/Caches/Splice", "Music/Ableton/User Library/Samples/Splice" })
                if (found.isEmpty())
                    collectNamed (home.getChildFile (rel), name, found, shouldStop);
        if (found.isEmpty())
            askSearchProgram (name, found, shouldStop);
    }
    juce::File newest;
    for (const auto& f : found)
        if (newest == juce::File() || f.getLastModificationTime() > newest.getLastModificationTime())
            newest = f;
    return newest;
}

ServiceSoundSearch::~ServiceSoundSearch()
{
    alive->alive = false;
    worker.stop();
}

void ServiceSoundSearch::find (const juce::String& name, std::function<void (const juce::File&)> done)
{
    const int search = ++alive->search; // an answer of the search before is no longer wanted
    worker.start ([token = alive, search, name, done = std::move (done)] (const platform::Worker::Control& control) {
        const auto file = findSpliceFile (name, [&control] { return control.shouldStop(); });
        if (control.shouldStop())
            return;
        juce::MessageManager::callAsync ([token, search, done, file]
        {
            if (token->alive && token->search == search && done)
                done (file);
        });
    });
}
} // namespace qv::sampler::dawdrop
