// The zone list's and the mailbox's message-thread members, given thread ids, fail their check
// when another thread calls them; without ids, or before the message thread was seen, nothing is
// checked.

#include "sampler/dsp/ZoneList.h"
#include "testing/ThreadChecks.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
TEST (ZoneListThreads, MessageThreadMembersFailTheirCheckOnAnotherThread)
{
    shell::ThreadIds ids;
    ZoneList list;
    ZoneMailbox mailbox;
    list.checkThreads (&ids);
    mailbox.checkThreads (&ids);
    list.install ({ Zone {}, Zone {} });

    struct Case
    {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        { "install", [&] { list.install ({ Zone {} }); } },
        { "edit", [&] { list.edit (0, [] (Zone& z) { z.keyLow = 40; }); } },
        { "assignIds", [&] { std::vector<Zone> zones (2); list.assignIds (zones); } },
        { "makeSnapshot", [&] { (void) list.makeSnapshot(); } },
        { "publish", [&] { mailbox.publish (std::make_unique<ZoneSnapshot>()); } },
    };

    qtest::CaughtChecks caught;
    for (const auto& c : cases)
    {
        caught.reset();
        qtest::onOtherThread (c.call);
        EXPECT_EQ (caught.count(), 0) << c.what << ": no message thread was seen yet, so any thread may be it";
    }

    ids.noteMessageThread();
    for (const auto& c : cases)
    {
        qtest::expectMessageThreadOnly (caught, c.what, c.call);
    }

    ZoneList unchecked;
    caught.reset();
    qtest::onOtherThread ([&] { unchecked.install ({ Zone {} }); });
    EXPECT_EQ (caught.count(), 0) << "a list given no ids checks nothing";
    mailbox.freeRetired();
}
} // namespace qv::sampler
