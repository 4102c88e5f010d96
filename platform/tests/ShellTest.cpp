#include "platform/Shell.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv
{
namespace
{
// A stand-in for xdg-open that records its arguments, one per line, next to itself.
struct StubOpener
{
    juce::File program = qtest::testHome().getChildFile ("bin/opener");
    juce::File record = qtest::testHome().getChildFile ("bin/opener.args");

    StubOpener()
    {
        program.getParentDirectory().createDirectory();
        program.replaceWithText ("#!/bin/sh\n"
                                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
                                 "mv \"$0.tmp\" \"$0.args\"\n",
                                 false, false, "\n");
        program.setExecutePermission (true);
        platform::setOpenerForTesting (program.getFullPathName());
    }

    ~StubOpener() { platform::setOpenerForTesting ({}); }

    /** The arguments of the next run, or nothing when it did not run within the time. */
    juce::StringArray waitForArguments (int ms = 5000)
    {
        if (! qtest::pumpUntil ([this] { return record.existsAsFile(); }, ms))
            return {};
        auto lines = juce::StringArray::fromLines (record.loadFileAsString().trimCharactersAtEnd ("\n"));
        record.deleteFile();
        return lines;
    }
};

bool pwnedAnywhere (const juce::Array<juce::File>& places)
{
    for (auto& dir : places)
        if (dir.getChildFile ("pwned").exists())
            return true;
    return false;
}
} // namespace

TEST (Shell, RevealingAFolderNamedLikeACommandRunsNothing)
{
    StubOpener opener;
    const auto parent = qtest::testHome().getChildFile ("Documents/Thumpora Presets");
    const auto evil = parent.getChildFile ("$(touch pwned)");
    const auto evilToo = parent.getChildFile ("`touch pwned`; touch pwned");
    ASSERT_TRUE (evil.createDirectory().wasOk());
    ASSERT_TRUE (evilToo.createDirectory().wasOk());
    evil.getChildFile ("Kick.tppreset").replaceWithText ("x");

    const juce::Array<juce::File> places { juce::File::getCurrentWorkingDirectory(), qtest::testHome(), parent,
                                           evil, evilToo, juce::File ("/tmp"), opener.program.getParentDirectory() };
    ASSERT_FALSE (pwnedAnywhere (places));

    ASSERT_TRUE (platform::openFolder (evil));
    EXPECT_EQ (opener.waitForArguments(), juce::StringArray { evil.getFullPathName() });

    // Revealing a file opens the folder that holds it, as one argument.
    ASSERT_TRUE (platform::revealToUser (evil.getChildFile ("Kick.tppreset")));
    EXPECT_EQ (opener.waitForArguments(), juce::StringArray { evil.getFullPathName() });

    ASSERT_TRUE (platform::revealToUser (evilToo));
    EXPECT_EQ (opener.waitForArguments(), juce::StringArray { evilToo.getFullPathName() });

    qtest::pumpMessages (200);
    EXPECT_FALSE (pwnedAnywhere (places));
}

TEST (Shell, OpensOnlyHttpsAddressesAndPassesThemWhole)
{
    StubOpener opener;
    const juce::String url = "https://quorvel.audio/download?a=1&b=$(touch%20pwned)";
    ASSERT_TRUE (platform::openUrl (url));
    EXPECT_EQ (opener.waitForArguments(), juce::StringArray { url });

    for (auto* refused : { "http://quorvel.audio/", "file:///etc/passwd", "javascript:alert(1)", "-h",
                           "https://quorvel.audio/ --help", "mailto:hello@quorvel.audio" })
        EXPECT_FALSE (platform::openUrl (refused)) << refused;

    ASSERT_TRUE (platform::openUrl ("mailto:hello@quorvel.audio", true));
    EXPECT_EQ (opener.waitForArguments(), juce::StringArray { "mailto:hello@quorvel.audio" });

    // Nothing refused reached the opener.
    qtest::pumpMessages (200);
    EXPECT_FALSE (opener.record.exists());
}

TEST (Shell, ReportsWhatCouldNotBeOpened)
{
    StubOpener opener;
    EXPECT_FALSE (platform::revealToUser (qtest::testHome().getChildFile ("missing.tppreset")));
    EXPECT_FALSE (platform::openFolder (qtest::testHome().getChildFile ("missing")));
    EXPECT_FALSE (platform::openFolder (opener.program)); // a file is not a folder

    platform::setOpenerForTesting (qtest::testHome().getChildFile ("bin/no-such-opener").getFullPathName());
    EXPECT_FALSE (platform::openFolder (qtest::testHome()));
    platform::setOpenerForTesting ("quorvel-no-such-program-on-path");
    EXPECT_FALSE (platform::openUrl ("https://quorvel.audio/"));
}
} // namespace qv
