// The kit's picked sound: its listeners hear of each change of the pick once and of nothing else,
// a listener taken off hears nothing more, and a kit that loses sounds keeps the pick within it.

#include "sampler/processor/KitSelection.h"
#include "sampler/tests/TembrixTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv::sampler
{
namespace
{
// Checks the pick by comparing the notices a listener got with the ones expected. Heard appends
// each notice to a list in order, so a missing, repeated or misplaced one shows as a plain vector
// mismatch. The first two tests drive a bare KitSelection; the last goes through a processor,
// where kit edits move the pick. Listeners are added by address and live on the stack, so each is
// taken off before it goes out of scope.
struct Heard : KitSelection::Listener
{
    void pickChanged (int picked) override { notices.push_back (picked); }
    std::vector<int> notices;
};

std::vector<Zone> soundsOnKeys (int count)
{
    std::vector<Zone> zones ((size_t) count);
    // The wrap at 90 keeps keys within 36 to 125 however many sounds are asked for: sound 89 sits
    // on 125 and sound 90 is back on 36.
    for (int i = 0; i < count; ++i)
        zones[(size_t) i].keyLow = zones[(size_t) i].keyHigh = zones[(size_t) i].root = 36 + i % 90;
    return zones;
}
} // namespace

TEST (TembrixKitSelection, ListenersHearEachChangeOnceAndNothingForTheSameSound)
{
    struct Case
    {
        const char* what;
        std::vector<int> picks;
        std::vector<int> heard;
    };
    // A new selection starts at 0, which is why picking 0 first is silent while 2 then 0 gives two
    // notices.
    const Case cases[] = {
        { "the sound picked already (the first)", { 0 }, {} },
        { "one new pick", { 3 }, { 3 } },
        { "the same sound twice", { 3, 3 }, { 3 } },
        { "away and back", { 2, 0 }, { 2, 0 } },
        { "nothing picked, then again nothing", { -1, -1 }, { -1 } },
        { "an index past the kit is a pick of its own", { 7, 7, 1 }, { 7, 1 } },
    };
    for (const auto& c : cases)
    {
        KitSelection selection;
        Heard heard;
        selection.addListener (&heard);
        for (int index : c.picks)
            selection.pick (index);
        EXPECT_EQ (heard.notices, c.heard) << c.what;
        EXPECT_EQ (selection.picked(), c.picks.back()) << c.what;
        selection.removeListener (&heard);
    }
}

TEST (TembrixKitSelection, AListenerTakenOffHearsNothingMore)
{
    KitSelection selection;
    Heard kept, removed;
    selection.addListener (&kept);
    selection.addListener (&removed);
    selection.pick (1);
    selection.removeListener (&removed);
    selection.pick (2);
    // A kit of one sound has only index 0, so the pick moves from 2 to 0 and the listener still
    // attached hears 0.
    selection.keepWithin (1);
    EXPECT_EQ (kept.notices, (std::vector<int> { 1, 2, 0 }));
    EXPECT_EQ (removed.notices, (std::vector<int> { 1 }));
    selection.removeListener (&kept);
}

// The kit's installs keep the pick within the kit, and tell the listeners only when it moved.
TEST (TembrixKitSelection, TheKitKeepsThePickWithinItWhenSoundsGo)
{
    struct Case
    {
        const char* what;
        int sounds, picked;
        std::function<void (KitEditing&)> change;
        int pickedAfter;
        std::vector<int> heard;
    };
    // In the 600-sound case 550 is never a valid index: the kit ends at maxZones - 1, and that is
    // where the pick must land.
    const Case cases[] = {
        { "the picked last sound removed: the one before", 5, 4, [] (KitEditing& e) { e.removeZone (4); }, 3, { 3 } },
        { "a sound after the pick removed: the pick stays", 5, 1, [] (KitEditing& e) { e.removeZone (3); }, 1, {} },
        { "every sound gone: the first, for the next kit", 3, 2, [] (KitEditing& e) { e.setZones ({}); }, 0, { 0 } },
        { "nothing picked, a kit installed: its first", 4, -1, [] (KitEditing& e) { e.setZones (soundsOnKeys (2)); }, 0, { 0 } },
        { "600 sounds cut to the kit's 512: the last kept", 1, 550, [] (KitEditing& e) { e.setZones (soundsOnKeys (600)); }, maxZones - 1, { maxZones - 1 } },
        { "a bad index removed: nothing moves", 3, 2, [] (KitEditing& e) { e.removeZone (5); }, 2, {} },
    };
    for (const auto& c : cases)
    {
        TembrixProcessor p;
        auto& editing = p.editing();
        editing.setZones (soundsOnKeys (c.sounds));
        editing.pick (c.picked);
        // Attached after the setup, so the notices of installing the kit and making the first pick
        // stay out of the list.
        Heard heard;
        editing.selection().addListener (&heard);
        c.change (editing);
        EXPECT_EQ (editing.picked(), c.pickedAfter) << c.what;
        EXPECT_EQ (heard.notices, c.heard) << c.what;
        editing.selection().removeListener (&heard);
    }
}
} // namespace qv::sampler
