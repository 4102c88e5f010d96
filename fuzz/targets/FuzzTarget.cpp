// One libFuzzer target per row of qv::fuzz::targets(), chosen at build time by QV_FUZZ_TARGET.

#include "fuzz/entries/RoundTrip.h"
#include "fuzz/entries/Targets.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    qv::fuzz::initialiseProcess();
    return 0;
}

// QUORVEL_FUZZ_SAFETY_ONLY=1: a changed re-save is not a fault, so that memory safety can be
// fuzzed on while a known instability waits for its fix.
static const bool safetyOnly = std::getenv ("QUORVEL_FUZZ_SAFETY_ONLY") != nullptr;

static bool isFault (const std::string& fault)
{
    return ! fault.empty() && ! (safetyOnly && fault.rfind ("a save restored", 0) == 0);
}

// A row of a library of its own names its entry (QV_FUZZ_ENTRY), and links that library alone;
// the others are found in the table of every row.
static std::string runInput (const std::uint8_t* data, std::size_t size)
{
#ifdef QV_FUZZ_ENTRY
    return qv::fuzz::QV_FUZZ_ENTRY (data, size);
#else
    static const auto* target = qv::fuzz::findTarget (QV_FUZZ_TARGET);
    if (target == nullptr)
        std::abort();
    return target->run (data, size);
#endif
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto fault = runInput (data, size);
    if (isFault (fault))
    {
        // The processors are kept from input to input: say whether the input fails alone too (as
        // its saved crash file will be run), or only after the inputs before it.
        qv::fuzz::releaseKept();
        const bool alone = isFault (runInput (data, size));
        std::fprintf (stderr, "%s: %s\n(%s)\n", QV_FUZZ_TARGET, fault.c_str(),
                      alone ? "fails on new processors too" : "fails only on processors kept from the inputs before it");
        std::abort();
    }
    return 0;
}
