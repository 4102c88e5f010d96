// The audio thread's side of the model never allocates: the block calls, the table copies and a
// host's macro automation (which sets every linked parameter there and then). The test program
// counts the allocations made by operator new on a watched thread.

#include "TestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#if ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)

namespace qv
{
namespace
{
thread_local bool watching = false;
std::atomic<int> watchedAllocations { 0 };

void* allocate (std::size_t n)
{
    if (watching)
        watchedAllocations.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (n > 0 ? n : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

} // namespace qv

// Replacing the global allocation functions is only allowed at global scope.
void* operator new (std::size_t n) { return qv::allocate (n); }
void* operator new[] (std::size_t n) { return qv::allocate (n); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace qv
{

TEST (ModelAudioThread, BlocksCopiesAndMacroAutomationDoNotAllocate)
{
    modtest::TestProcessor p;
    for (int i = 0; i < mod::maxLinks; ++i)
        ASSERT_TRUE (p.model->toggleMacroLink (i % 3, "p" + juce::String (i)));
    for (auto& lane : p.model->lanes())
        lane.on.store (true);
    p.model->publishLanes();
    p.model->lfoRoutesFromText ("0|cutoff|0.5;1|tune|0.2;3|zpan@3|0.4");

    int blocks = 0;
    std::thread audio ([&]
    {
        mod::RouteTable routes;
        mod::LaneSet lanes {};
        ModOffsets offsets;
        auto& macro = p.param ("macro1");

        watching = true;
        for (int i = 0; i < 2000; ++i)
        {
            p.model->runLanes (i * 0.1, offsets);
            p.model->copyRoutes (routes);
            p.model->copyLanes (lanes);
            const float v = (i % 2 == 0) ? 0.8f : 0.2f;
            macro.setValue (v);
            macro.sendValueChangedMessageToListeners (v);
            p.model->applyMacro (1, 1);
            ++blocks;
        }
        watching = false;
        EXPECT_EQ (offsets.size(), 64);
        EXPECT_EQ (routes.count, 3);
    });
    audio.join();

    EXPECT_EQ (blocks, 2000);
    EXPECT_EQ (watchedAllocations.load(), 0);

    // the counter does see allocations when there are some
    watching = true;
    auto* probe = new std::vector<int> (100);
    watching = false;
    delete probe;
    EXPECT_GT (watchedAllocations.load(), 0);
}

} // namespace qv

#endif
