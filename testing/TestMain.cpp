// Every test process gets a fresh, private HOME so that settings, presets and the trash a test
// touches never reach a real user's folders, and tests running in parallel never share files.
// Inside the process every test gets a home of its own under it too, made as the test starts:
// a program run whole (as a developer runs it by hand) then passes as it does under ctest, where
// each test is a process of its own, and no test finds the files or folders another one left.

#include "framework/shell/ThreadIds.h"
#include "testing/TestSupport.h"
#include "tools/vst3host/StrayForks.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <unistd.h>

// Where the store points in every test process: the loopback address, where nothing listens.
#define QUORVEL_DEAD_STORE_SITE "http://127.0.0.1:1"

namespace qv
{
namespace
{
juce::File& homeFolder()
{
    static juce::File home;
    return home;
}

// A fresh home for each test, numbered in the order they run, under the process's own.
class HomePerTest : public ::testing::EmptyTestEventListener
{
public:
    explicit HomePerTest (juce::File processHome) : root (std::move (processHome)) {}

    void OnTestStart (const ::testing::TestInfo&) override
    {
        auto home = root.getChildFile ("test-" + juce::String (++started));
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        homeFolder() = home;
    }

private:
    const juce::File root;
    int started = 0;
};
// A method bound to a thread that is called from another fails the test that made the call,
// wherever the call came from: setting this handler arms the checks, in a release build too.
void failWrongThread (const char* file, int line, const char* wanted)
{
    ADD_FAILURE_AT (file, line) << "called off the " << wanted;
}
} // namespace
} // namespace qv

namespace qv::qtest
{
juce::File testHome() { return homeFolder(); }

juce::File outputFolder (const juce::String& sub)
{
    juce::File dir (QUORVEL_TEST_OUTPUT);
    if (sub.isNotEmpty())
        dir = dir.getChildFile (sub);
    dir.createDirectory();
    return dir;
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return done();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

bool settle (int timeoutMs)
{
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { delivered->store (true); });
    return pumpUntil ([delivered] { return delivered->load(); }, timeoutMs);
}
} // namespace qv::qtest

int main (int argc, char** argv)
{
    char pattern[] = "/tmp/quorvel-test-XXXXXX";
    const char* made = mkdtemp (pattern);
    if (made == nullptr)
        return 2;

    setenv ("HOME", made, 1);
    for (auto* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                        "XDG_DOCUMENTS_DIR", "XDG_MUSIC_DIR", "XDG_DESKTOP_DIR", "QUORVEL_UPDATES_URL",
                        "TEMBRIX_SITE" })
        unsetenv (name);
    // Every editor starts the family's update check. In a test it asks the loopback address,
    // where nothing listens, and is refused at once: no test reaches the internet, and no check is
    // still on its way (inside the network library) when the process shuts JUCE down. The update
    // check's own tests point it at their loopback server or clear it.
    setenv ("QUORVEL_UPDATES_URL", "http://127.0.0.1:1/updates.json", 1);
    // The sampler's pack store likewise: unset, it would ask the maker's own site.
    setenv ("TEMBRIX_SITE", QUORVEL_DEAD_STORE_SITE, 1);

    // Headless unless a test asks for a display (see testing/Display.h). The main itself stays
    // GUI-free, so that an engine's tests link no window system.
    const char* display = std::getenv ("DISPLAY");
    if (display == nullptr || *display == 0)
        setenv ("DISPLAY", QUORVEL_HEADLESS_DISPLAY, 1);

    qv::homeFolder() = juce::File (made);

    int result = 0;
    {
        const qv::host::StrayForkGuard strays;
        juce::ScopedJuceInitialiser_GUI juce;
        qv::shell::ThreadIds::setFailureHandler (qv::failWrongThread);
        ::testing::InitGoogleTest (&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append (new qv::HomePerTest (juce::File (made)));
        result = RUN_ALL_TESTS();
    }

    if (std::getenv ("QUORVEL_KEEP_HOME") == nullptr)
        juce::File (made).deleteRecursively();

    return result;
}
