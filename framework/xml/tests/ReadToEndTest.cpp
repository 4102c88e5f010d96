// A file is read to the end of what was opened, whatever length its path reports meanwhile: a
// settings file another instance renames over this one while it is read must not come back cut
// to the new file's length (and so be taken for damaged).

#include "framework/xml/SafeXml.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace qv::xml
{
namespace
{
juce::String document (int entries)
{
    juce::String text ("<SETTINGS>");
    for (int i = 0; i < entries; ++i)
        text << "<FAV path=\"/music/folder number " << i << "\"/>";
    return text + "</SETTINGS>";
}

TEST (SafeXmlFiles, AFileRenamedOverTheOneBeingReadNeverCutsItShort)
{
    const auto folder = qtest::testHome().getChildFile ("read-to-end");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("settings.xml");
    const juce::String texts[] = { document (2000), document (1) };
    ASSERT_TRUE (target.replaceWithText (texts[0]));

    // Whole files, long and short by turns, each renamed over the target in one step, by three
    // writers: the more renames, the likelier one lands between a read's open and its length.
    std::atomic<bool> stop { false };
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w)
        writers.emplace_back ([&, w]
        {
            for (int n = 0; ! stop.load(); ++n)
            {
                const auto next = folder.getChildFile ("next-" + juce::String (w) + "-" + juce::String (n % 2) + ".xml");
                if (! next.replaceWithText (texts[n % 2]))
                    return;
                std::rename (next.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8());
            }
        });

    int reads = 0, cut = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (reads < 20000 && std::chrono::steady_clock::now() < deadline)
    {
        const auto xml = parseFile (target);
        cut += (xml == nullptr || (xml->getNumChildElements() != 2000 && xml->getNumChildElements() != 1)) ? 1 : 0;
        ++reads;
    }
    stop = true;
    for (auto& w : writers)
        w.join();
    EXPECT_GT (reads, 100);
    EXPECT_EQ (cut, 0) << "of " << reads << " reads";
    folder.deleteRecursively();
}
} // namespace
} // namespace qv::xml
