/*
 * Passes a folder or an address to the desktop's opener. The public calls first check their
 * argument; on Linux and BSD they then meet in launch, which finds the opener program and starts
 * it as a child process, while elsewhere JUCE does the opening. The Linux side shares one Openers
 * object, used under its lock. There, true means that the opener was started, not that it showed
 * anything.
 */
#include "platform/Shell.h"
#include "platform/Url.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
 #include <unistd.h>
#endif

namespace qv::platform
{
namespace
{
#if JUCE_LINUX || JUCE_BSD
struct Openers
{
    std::mutex lock;
    juce::String program; // empty: the system's opener
    // Kept after launch returns, because a child is reaped only when isRunning is asked about it.
    std::vector<std::unique_ptr<juce::ChildProcess>> running;
};

Openers& openers()
{
    static Openers o;
    return o;
}

/** The program's path: as given when it holds a separator, else the first executable of that
    name on PATH. Checked before starting, because a child that fails to exec still counts as
    started for juce::ChildProcess. */
juce::File findProgram (const juce::String& name)
{
    if (name.containsChar ('/'))
    {
        juce::File f (name);
        return f.existsAsFile() && f.hasReadAccess() ? f : juce::File();
    }

    juce::StringArray dirs;
    dirs.addTokens (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/local/bin:/usr/bin:/bin"), ":", {});
    for (auto& dir : dirs)
    {
        // Empty and relative entries would depend on the current folder: of "/opt/bin::bin" only
        // /opt/bin is searched.
        if (! juce::File::isAbsolutePath (dir))
            continue;
        auto candidate = juce::File (dir).getChildFile (name);
        if (candidate.existsAsFile() && access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate;
    }
    return {};
}

bool launch (const juce::String& argument)
{
    auto& o = openers();
    // Held through the search and the start, so the program cannot change in between.
    const std::lock_guard<std::mutex> guard (o.lock);

    // isRunning reaps a child that has exited, so finished openers leave no zombie behind.
    o.running.erase (std::remove_if (o.running.begin(), o.running.end(),
                                     [] (auto& c) { return ! c->isRunning(); }),
                     o.running.end());

    const auto program = findProgram (o.program.isNotEmpty() ? o.program : juce::String ("xdg-open"));
    if (program == juce::File())
        return false;

    auto child = std::make_unique<juce::ChildProcess>();
    // Flags 0 ask for neither output stream, since nothing here reads what the opener prints.
    if (! child->start (juce::StringArray { program.getFullPathName(), argument }, 0))
        return false;

    // Stays listed until a later launch finds it finished.
    o.running.push_back (std::move (child));
    return true;
}
#endif
} // namespace

void setOpenerForTesting (const juce::String& program)
{
#if JUCE_LINUX || JUCE_BSD
    auto& o = openers();
    const std::lock_guard<std::mutex> guard (o.lock);
    o.program = program;
#else
    juce::ignoreUnused (program);
#endif
}

bool revealToUser (const juce::File& fileOrFolder)
{
    if (! fileOrFolder.exists())
        return false;
#if JUCE_LINUX || JUCE_BSD
    // For /a/kit.wav this opens /a, without selecting the file.
    const auto folder = fileOrFolder.isDirectory() ? fileOrFolder : fileOrFolder.getParentDirectory();
    return launch (folder.getFullPathName());
#else
    fileOrFolder.revealToUser();
    return true;
#endif
}

bool openFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;
#if JUCE_LINUX || JUCE_BSD
    return launch (folder.getFullPathName());
#else
    return folder.startAsProcess();
#endif
}

bool openUrl (const juce::String& url, bool allowMailto)
{
    if (! isOpenableUrl (url, allowMailto))
        return false;
#if JUCE_LINUX || JUCE_BSD
    return launch (url);
#else
    return juce::URL (url).launchInDefaultBrowser();
#endif
}
} // namespace qv::platform
