#pragma once

// The fuzzed entry points of the family: each takes arbitrary bytes the way a host, a user's
// folder or a settings file would hand them over, drives the reader behind them, and checks the
// property every reader owes its input. They return the empty text when the property held and a
// description of the fault when not; the libFuzzer targets abort on a fault, the regression test
// fails.
//
// Every entry works in the process's own HOME (see initialiseProcess) and leaves no file behind
// that the next input could see, so an input reproduces alone.
//
// Threading: message thread only; one input at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::fuzz
{
using Entry = std::string (*) (const std::uint8_t* data, std::size_t size);

struct Target
{
    const char* name; // the target's folder under fuzz/corpus/ and fuzz/regressions/
    Entry run;
};

/** Every fuzzed reader, one row each. */
const std::vector<Target>& targets();

/** The row of that name, or nullptr. */
const Target* findTarget (const std::string& name);

/** For a fuzzing process: a fresh HOME of its own (removed at exit) and JUCE's message thread
    state. Test programs have both from their own main and do not call this. */
void initialiseProcess();

//==============================================================================
// The rows (defined by product in entries/*.cpp; the readers' in entries/readers, Readers.h).
std::string razzekState (const std::uint8_t*, std::size_t);
std::string lumetraState (const std::uint8_t*, std::size_t);
std::string lumetraMarks (const std::uint8_t*, std::size_t);
std::string thumporaState (const std::uint8_t*, std::size_t);
std::string thumporaPreset (const std::uint8_t*, std::size_t);
std::string macroSetFile (const std::uint8_t*, std::size_t);
std::string learnerBindings (const std::uint8_t*, std::size_t);
std::string gruntelState (const std::uint8_t*, std::size_t);
std::string gruntelPreset (const std::uint8_t*, std::size_t);
std::string gruntelMacroSet (const std::uint8_t*, std::size_t);
std::string ovlanderState (const std::uint8_t*, std::size_t);
std::string ovlanderPreset (const std::uint8_t*, std::size_t);
std::string tembrixState (const std::uint8_t*, std::size_t);
std::string tembrixPreset (const std::uint8_t*, std::size_t);

// The dynamics products' rows (entries/dynamics): a library of their own, which links no other
// product, so that their libFuzzer targets name their entry (QV_FUZZ_ENTRY) and link it alone.
std::string squovalState (const std::uint8_t*, std::size_t);
std::string squovalPreset (const std::uint8_t*, std::size_t);
std::string nebbitState (const std::uint8_t*, std::size_t);
std::string nebbitPreset (const std::uint8_t*, std::size_t);
std::string nebbitProfiles (const std::uint8_t*, std::size_t);
} // namespace qv::fuzz
