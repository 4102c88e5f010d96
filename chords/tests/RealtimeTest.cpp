// The paths the player runs on the audio thread allocate nothing and take no lock, from their
// very first call on (each test case runs in a process of its own, so nothing was warmed up).

#include "chords/Naming.h"
#include "chords/Library.h"
#include "chords/Vocabulary.h"
#include "chords/Voicing.h"
#include "testing/RealtimeChecks.h"
#include "tools/vst3host/RtWatch.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace qv::chords;

// The host library is moving from its old namespace into qv::host; either name resolves here.
namespace qvhost::rt
{
}
namespace qv::host::rt
{
}
namespace rtwatch
{
using namespace qvhost::rt;
using namespace qv::host::rt;
} // namespace rtwatch

TEST (ChordsRealtime, AudioThreadPathsNeverAllocateOrLock)
{
    ASSERT_TRUE (rtwatch::available());

    const int step[] = { -3, 0, 4, 7, 11, 14 }; // Am9-ish, root first
    const int played[] = { 48, 50, 53, 58, 60, 64, 67 };
    prog::StepEvent events[256];
    int produced = 0, named = 0;

    const auto counts = rtwatch::watch (nullptr, false, [&]
    {
        NoteList list;
        for (int mode = 0; mode < 5; ++mode)
            for (int scale = -1; scale <= 12; ++scale)
                for (int note = 0; note < 128; note += 7)
                {
                    chordForMode (mode, note % 15, note % 12, scale, note % 5, note, list);
                    produced += list.count;
                }
        keyChord (3, 11, 3, 61, list);
        produced += list.count;

        for (int n = 1; n <= 7; ++n)
        {
            const auto m = matchNotes (played, n);
            named += m.kind == NotesMatch::chord ? m.match.textLength() : 0;
            named += bestChordMatch (played, n, 0).valid() ? 1 : 0;
        }

        int centre = 72;
        prog::Voicing v;
        for (int count = 0; count <= 6; ++count)
        {
            prog::voiceChord (step, count, 5, centre, v);
            produced += v.count;
            for (const int feel : { 0, 1 })
                for (const int rhythm : { -1, 0, 6, 20 })
                    produced += prog::renderStep (step, count, 8.0, 2, 36, feel, centre, events, 256, rhythm, -3, count == 4);
            produced += prog::renderStepForMidi (step, count, 4.0, 9, 24, 1, centre, events, 256, 3, false);
        }
        prog::spreadLowNotes (v);
        produced += prog::rhythmRow (4).count + scaleAt (7).count + chordScaleNotes (10)[2];
    });
    EXPECT_GT (produced, 1000);
    EXPECT_GT (named, 0);
    EXPECT_EQ (counts.counts.allocations, 0u);
    EXPECT_EQ (counts.counts.frees, 0u);
    EXPECT_EQ (counts.counts.locks, 0u);

    qv::qtest::expectTheWatchSeesThisProgram();
}
