// A libFuzzer target for one of the readers that need no processor (entries/readers), chosen at
// build time by QV_FUZZ_ENTRY. It links that reader alone: no processor, no message thread.

#include "fuzz/entries/readers/Readers.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    qv::fuzz::initialiseHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto fault = qv::fuzz::QV_FUZZ_ENTRY (data, size);
    if (! fault.empty())
    {
        std::fprintf (stderr, "%s: %s\n", QV_FUZZ_TARGET, fault.c_str());
        std::abort();
    }
    return 0;
}
