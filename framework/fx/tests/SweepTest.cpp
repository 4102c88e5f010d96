#include "framework/fx/tests/FxTestSupport.h"
#include "framework/fx/tests/UnitTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <limits>
#include <new>

// Allocation counting for the thread that asks for it: every global operator new of this test
// program comes through here.

namespace qv
{
namespace
{
thread_local bool countAllocations = false;
std::atomic<int> allocations { 0 };

void* allocate (std::size_t size)
{
    if (countAllocations)
        ++allocations;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

} // namespace qv

// Replacing the global allocation functions is only allowed at global scope.
void* operator new (std::size_t size) { return qv::allocate (size); }
void* operator new[] (std::size_t size) { return qv::allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return qv::allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t& t) noexcept { return operator new (size, t); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace qv
{
namespace
{
constexpr int block = 256;

TEST (FxUnits, EveryUnitAtEveryRateStaysFiniteOnLoudNoiseAndEndsSilentAfterItsTail)
{
    for (const auto& unit : fxtest::allUnits())
        for (double rate : { 44100.0, 48000.0, 96000.0 })
        {
            auto u = unit.make();
            u->prepare (rate);
            fxtest::Stereo silent (qtest::silence ((int) (0.5 * rate)));
            fxtest::render (silent, block, [&] (float* l, float* r, int n) { u->process (l, r, n); });
            EXPECT_EQ (qtest::peak (silent.l), 0.0) << unit.name << " @ " << rate;
            EXPECT_EQ (qtest::peak (silent.r), 0.0) << unit.name << " @ " << rate;

            // Loud noise in blocks of every awkward size a host may send.
            fxtest::Stereo loud (qtest::noise ((int) rate, 1.0, 21), qtest::noise ((int) rate, 1.0, 22));
            static constexpr int sizes[] = { 1, 13, 256, 97, 2, 64, 255, 16, 17 };
            for (int start = 0, k = 0; start < loud.size(); ++k)
            {
                const int n = std::min (sizes[k % 9], loud.size() - start);
                u->process (loud.l.data() + start, loud.r.data() + start, n);
                start += n;
            }
            EXPECT_TRUE (qtest::allFinite (loud.l.data(), loud.size()) && qtest::allFinite (loud.r.data(), loud.size()))
                << unit.name << " @ " << rate;
            EXPECT_LT (std::max (qtest::peak (loud.l), qtest::peak (loud.r)), 8.0) << unit.name << " @ " << rate;

            fxtest::Stereo tail (qtest::silence ((int) (unit.tailSeconds * rate)));
            fxtest::render (tail, block, [&] (float* l, float* r, int n) { u->process (l, r, n); });
            const int last = (int) (0.1 * rate);
            const double rest = std::max (qtest::peak (tail.l, tail.size() - last), qtest::peak (tail.r, tail.size() - last));
            if (unit.exactSilence)
                EXPECT_EQ (rest, 0.0) << unit.name << " @ " << rate;
            else
                EXPECT_LT (rest, 1.0e-6) << unit.name << " @ " << rate;
        }
}

// The processor time this thread has used: other work on the machine does not count.
double threadSeconds()
{
#if JUCE_LINUX || JUCE_MAC
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
#else
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}

// Through the tail after a loud burst the states pass the denormal range; the units flush them,
// so no stretch of the tail costs much more than the loud part did (a denormal stretch costs ten
// to a hundred times more). Each chunk's time is the best of five identical runs, which keeps
// other work on the machine out of the comparison.
TEST (FxUnits, SilentTailAfterALoudBurstCostsNoMoreThanTheBurst)
{
    // The caller's thread leaves denormals on: the units must not rely on it.
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (false);
    const double rate = 48000.0;
    const int chunk = (int) (0.25 * rate);

    struct Fast
    {
        const char* name;
        std::function<std::unique_ptr<fxtest::Unit>()> make;
        double tailSeconds;
    };
    // Settings that decay fast enough to cross the denormal range within the measured tail.
    const std::vector<Fast> units = {
        { "room", []
          {
              auto room = std::make_shared<fx::Room>();
              fx::RoomSettings s { 1.0f, 0.0f, 0.0f, 160.0f, 20000.0f, 0.5f, fx::Room::room, true };
              return fxtest::makeUnit ([room] (double fs) { room->prepare (fs); }, [room, s] (float* l, float* r, int n) { room->process (l, r, n, s); });
          },
          7.0 },
        { "echo", []
          {
              auto e = std::make_shared<fx::Echo>();
              fx::EchoSettings s { 1.0f, 0.02f, 0.2f, 250.0f, 8000.0f, 0.5f, fx::Echo::stereo, true };
              return fxtest::makeUnit ([e] (double fs) { e->prepare (fs); }, [e, s] (float* l, float* r, int n) { e->process (l, r, n, s); });
          },
          2.0 },
    };

    std::vector<fxtest::UnitCase> all = fxtest::allUnits();
    std::vector<Fast> cases = units;
    for (const auto& u : all)
        if (u.name.rfind ("room", 0) != 0 && u.name.rfind ("echo", 0) != 0)
            cases.push_back ({ u.name.c_str(), u.make, 2.0 });

    for (const auto& c : cases)
    {
        const int loudChunks = 4, tailChunks = (int) (c.tailSeconds / 0.25);
        std::vector<double> best ((size_t) (loudChunks + tailChunks), 1.0e9);
        double lastPeak = 1.0;
        for (int run = 0; run < 5; ++run)
        {
            auto u = c.make();
            u->prepare (rate);
            auto loud = qtest::noise (chunk, 1.0, 5);
            std::vector<float> l (loud), r (loud);
            for (int k = 0; k < loudChunks + tailChunks; ++k)
            {
                if (k < loudChunks)
                    l = loud, r = loud;
                else
                    std::fill (l.begin(), l.end(), 0.0f), std::fill (r.begin(), r.end(), 0.0f);
                const double t0 = threadSeconds();
                for (int s = 0; s < chunk; s += block)
                    u->process (l.data() + s, r.data() + s, std::min (block, chunk - s));
                const double dt = threadSeconds() - t0;
                best[(size_t) k] = std::min (best[(size_t) k], dt);
            }
            lastPeak = std::max (qtest::peak (l), qtest::peak (r));
        }
        double loudTime = 0.0, worstTail = 0.0;
        for (int k = 0; k < loudChunks; ++k)
            loudTime = std::max (loudTime, best[(size_t) k]);
        for (int k = loudChunks; k < loudChunks + tailChunks; ++k)
            worstTail = std::max (worstTail, best[(size_t) k]);
        EXPECT_LT (worstTail, 3.0 * loudTime + 2.0e-4) << c.name;
        EXPECT_LT (lastPeak, 1.0e-9) << c.name;
    }
}

// A host that processes before it prepares finds every unit set up for 48 kHz.
TEST (FxUnits, EveryUnitRunsSafelyBeforeItsOwnerPrepares)
{
    for (const auto& unit : fxtest::allUnits())
    {
        auto u = unit.make();
        fxtest::Stereo s (qtest::noise (24000, 1.0, 4));
        fxtest::render (s, block, [&] (float* l, float* r, int n) { u->process (l, r, n); });
        EXPECT_TRUE (qtest::allFinite (s.l.data(), s.size()) && qtest::allFinite (s.r.data(), s.size())) << unit.name;
        EXPECT_GT (qtest::peak (s.l), 0.01) << unit.name;
    }
}

// A NaN or infinite sample from upstream must not leave a unit's delay lines or filters poisoned:
// a little after it, the output is finite again.
TEST (FxUnits, EveryUnitRecoversFromABadInputSample)
{
    const double rate = 48000.0;
    for (const auto& unit : fxtest::allUnits())
        for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        {
            auto u = unit.make();
            u->prepare (rate);
            fxtest::Stereo s (qtest::noise (48000, 0.5, 8));
            s.l[1000] = bad;
            s.r[3000] = -bad;
            fxtest::render (s, block, [&] (float* l, float* r, int n) { u->process (l, r, n); });
            fxtest::Stereo after (qtest::noise (24000, 0.5, 9));
            fxtest::render (after, block, [&] (float* l, float* r, int n) { u->process (l, r, n); });
            EXPECT_TRUE (qtest::allFinite (after.l.data(), after.size()) && qtest::allFinite (after.r.data(), after.size()))
                << unit.name << " " << bad;
            EXPECT_GT (qtest::peak (after.l), 0.01) << unit.name << " " << bad;
        }
}

TEST (FxUnits, ProcessingAllocatesNothingAfterPrepare)
{
    for (const auto& unit : fxtest::allUnits())
    {
        auto u = unit.make();
        u->prepare (48000.0);
        fxtest::Stereo s (qtest::noise (48000, 1.0, 3));
        allocations = 0;
        countAllocations = true;
        for (int start = 0; start < s.size(); start += block)
            u->process (s.l.data() + start, s.r.data() + start, std::min (block, s.size() - start));
        countAllocations = false;
        EXPECT_EQ (allocations.load(), 0) << unit.name;
    }

    // The paths that only run on changes: type switches, crossfades, the silent counterparts.
    fx::Chorus chorus;
    fx::Eq3 eq;
    fx::Echo echo;
    fx::Room room;
    fx::Drive drive;
    fx::Downsample reducer;
    fx::BandComp comp;
    chorus.prepare (48000.0);
    eq.prepare (48000.0);
    echo.prepare (48000.0);
    room.prepare (48000.0);
    drive.prepare (48000.0);
    reducer.prepare (48000.0);
    comp.prepare (48000.0);
    std::vector<float> l (256, 0.1f), r (256, 0.1f);
    float* ls[3] = { l.data(), l.data(), r.data() };
    float* rs[3] = { r.data(), l.data(), r.data() };
    allocations = 0;
    countAllocations = true;
    for (int i = 0; i < 40; ++i)
    {
        chorus.process (ls, rs, 256, 0.5f, 1.0f, i / 10);
        fx::Eq3Params p;
        p.lowCut = (i / 5) % 2 == 1;
        p.midDb = 3.0f;
        eq.process (l.data(), r.data(), 256, p);
        fx::EchoSettings es;
        es.amount = 0.5f;
        es.type = i % 3;
        echo.advance (256, es);
        echo.process (l.data(), r.data(), 256, es);
        fx::RoomSettings rsettings;
        rsettings.amount = 0.5f;
        rsettings.type = i % 4;
        room.advance (256, rsettings);
        room.process (l.data(), r.data(), 256, rsettings);
        drive.resetSlot (i & 1);
        drive.setAmount (0.5f);
        drive.process (i & 1, i % 7, l.data(), r.data(), 256);
        reducer.advance (256, 0.5f);
        reducer.process (l.data(), r.data(), 256, 0.5f);
        fx::BandCompParams bp;
        bp.on = (i / 4) % 2 == 0;
        bp.lowSplit = 100.0f + (float) i;
        comp.process (l.data(), r.data(), 256, bp);
        comp.takeReduction (i % 3);
    }
    countAllocations = false;
    EXPECT_EQ (allocations.load(), 0);
}
} // namespace
} // namespace qv
