// Two of the family's bundles in one host, opened as a host opens them (JUCE's VST3 host: each
// module opened RTLD_LOCAL and entered, instances made through its factory): each bundle's
// objects are its own. The shell's announcer is what every instance of a bundle shares (a
// juce::SharedResourcePointer) and runs a thread named "state announcer": one such thread for
// each bundle while any of its instances lives, none for a bundle whose instances are gone. A
// bundle whose announcer's holder the dynamic loader made one object for the process (a GNU
// unique symbol) runs its instances on the announcer of the bundle loaded first.

#include "testing/Bundle.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace qv::qtest::products
{
namespace
{
/** Threads of this process named `name`, as the kernel lists them. */
int threadsNamed (const std::string& name)
{
    int count = 0;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        std::ifstream comm (task.getChildFile ("comm").getFullPathName().toStdString());
        std::string line;
        if (std::getline (comm, line) && line == name)
            ++count;
    }
    return count;
}

int announcers() { return threadsNamed ("state announcer"); }
} // namespace

TEST (BundlesApart, EachBundleRunsItsInstancesOnAnAnnouncerOfItsOwn)
{
    ASSERT_EQ (announcers(), 0) << "the test program runs a shell of its own";

    auto first = loadBundle ("Razzek", 48000.0, 512);
    auto second = loadBundle ("Razzek", 48000.0, 512);
    auto other = loadBundle ("Lumetra", 48000.0, 512);
    ASSERT_TRUE (first != nullptr && second != nullptr && other != nullptr);

    // A thread names itself once it runs: wait for the second, and no more come.
    EXPECT_TRUE (pumpUntil ([] { return announcers() >= 2; }, 10000))
        << announcers() << " announcer threads for two bundles: one bundle's instances run on another's";
    EXPECT_EQ (announcers(), 2) << "two instances of one bundle run on one announcer";

    // Each announcer goes with its own bundle's last instance, whatever the other bundle keeps.
    first.reset();
    EXPECT_EQ (announcers(), 2) << "with an instance of each bundle left";
    second.reset();
    EXPECT_TRUE (pumpUntil ([] { return announcers() == 1; }, 10000)) << announcers() << " announcers left";
    other.reset();
    EXPECT_TRUE (pumpUntil ([] { return announcers() == 0; }, 10000)) << announcers() << " announcers left";
}
} // namespace qv::qtest::products
