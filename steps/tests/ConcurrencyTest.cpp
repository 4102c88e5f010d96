/*
 * Lets an editor thread change a StepPlayer at random while the test thread plays it in blocks of
 * random size, then checks that every note that started also ended. The two threads share only the
 * player and the done flag; each has its own random generator with a fixed seed.
 */
#include "steps/Feels.h"
#include "steps/StepPlayer.h"
#include "steps/tests/StepsTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace qv::steps;

// The editor changes steps, keys, lengths, the chain, the feel and the flags while the audio thread
// plays: every value is read whole, so nothing tears, and every note still ends.
TEST (StepConcurrency, EditsDuringPlaybackKeepEveryNotePaired)
{
    auto p = test::makePlayer();
    for (int r = 0; r < 8; ++r)
        test::hitsOnRow (*p, r, 36 + r, { 0, 3, 6, 9, 12 }, { 100, r % 2 == 0, 1 + r % 4, 100, 0 });

    std::atomic<bool> done { false };
    std::thread editor ([&]
    {
        std::mt19937 rng (5);
        int n = 0;
        while (! done.load())
        {
            const int r = (int) (rng() % 16);
            switch (rng() % 9)
            {
                case 0: p->setStep ((int) (rng() % 8), r, (int) (rng() % 64), { (int) (rng() % 128), rng() % 2 == 0, 1 + (int) (rng() % 4), 1 + (int) (rng() % 100), 0 }); break;
                // Keys run from -10 to 129, so some lie outside MIDI's 0 to 127 on purpose.
                case 1: p->setRowKey (r, (int) (rng() % 140) - 10); break;
                case 2: p->lengths[rng() % 8] = 8 << (rng() % 4); break;
                case 3: p->setChainText (rng() % 3 == 0 ? "" : "ABAC"); break;
                case 4: p->setFeel (feelTable()[rng() % feelTable().size()]); break;
                case 5: p->mute[(size_t) r] = rng() % 4 == 0; break;
                case 6: p->solo[(size_t) r] = rng() % 8 == 0; break;
                case 7: p->showing = (int) (rng() % 8); break;
                default: p->rowSwing[(size_t) r] = rng() % 2 ? 0.0f : 0.6f; break;
            }
            if (++n % 64 == 0)
                std::this_thread::yield();
        }
    });

    test::PlayHead head { *p };
    head.samplesPerBeat = 6000; // fast, so many steps pass
    std::mt19937 rng (9);
    double beat = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const int size = 1 + (int) (rng() % 1024);
        const bool jump = rng() % 200 == 0;
        // About one block in 200 jumps to a whole beat from 0 to 63, which may cut held notes off.
        if (jump)
            beat = (double) (rng() % 64);
        head.block (true, beat, size);
        beat += size / head.samplesPerBeat;
        ASSERT_LE (head.lastCount, StepPlayer::maxEvents);
    }
    // The flag must be set before the join, or the editor's loop never ends. The stopped block
    // comes after both, so no edit can start anything behind it before the pairs are counted.
    done = true;
    editor.join();
    head.block (false, 0.0, 64);
    EXPECT_EQ (test::pairingFault (head.events, true), "");
    EXPECT_GT (head.ons().size(), 1000u);
}
