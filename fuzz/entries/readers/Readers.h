#pragma once

// Fuzzed readers that need no processor, no home folder and no message thread: their entries
// link the reader alone (the library qv_fuzz_readers), so that their libFuzzer targets build in
// minutes and run at the reader's own speed. They are rows of the one table (Targets.cpp) like
// every other entry, and keep its contract (see Targets.h).
//
// Threading: any one thread; one input at a time.

#include "fuzz/entries/Seeds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::fuzz
{
/** The bass synthesizer's import readers (VST2 programs and banks, FL Studio states) over the
    same bytes, each as the import would take a file of its kind. */
std::string gruntelImport (const std::uint8_t*, std::size_t);

/** The import files built byte by byte as the tests build them: every form, odd ones too. */
std::vector<Seed> gruntelImportSeeds();
} // namespace qv::fuzz
