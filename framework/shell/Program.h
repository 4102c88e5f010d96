#pragma once

// A factory program as the shell applies it (see Processor.h).
//
// Threading contract: tables are static, built once (thread-safe static initialisation) and
// never changed; any thread may read them.

#include <utility>
#include <vector>

namespace qv::shell
{
/** Plain values applied in this order; every other parameter but the kept ones takes its
    default. */
struct Program
{
    const char* name;
    std::vector<std::pair<const char*, float>> values;
};
} // namespace qv::shell
