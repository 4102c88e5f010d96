#pragma once

// Validator-style checks of a hosted plug-in, each with a name and a reason when it fails:
//
//   process.basic      noise (and notes for instruments) at 48 kHz in 512-sample blocks
//   blocks.one         blocks of one sample
//   blocks.odd         odd block sizes (3, 7, 31, 127, 255, 511, 1023, ...)
//   blocks.max         blocks of 4096
//   blocks.varying     random sizes up to the prepared maximum
//   blocks.larger      blocks larger than first prepared, after preparing again without release
//   samplerate.change  44.1, 48, 88.2, 96 and 192 kHz in turn, without release
//   params.thread      parameters set from one thread and read from another while audio runs
//   params.extremes    every parameter at its minimum and maximum, alone and all together
//   state.concurrent   state saved and restored on the message thread while audio runs
//   state.threads      the component's state saved and restored from a second thread while the
//                      editor is open and audio runs (a race shows under the TSan build)
//   bypass             bypass toggled while processing; bypassed output is the input, delayed
//                      by the reported latency
//   input.silence      silence in: finite output without subnormal numbers
//   input.nan          NaN input: the plug-in recovers, finite output after the NaN stops
//   input.denormal     subnormal input
//   input.loud         noise at +24 dBFS
//   latency            the reported latency matches the delay measured on noise (effects)
//   editor             the editor created, opened and closed while audio runs
//   instances          several instances: separate parameters, processing on parallel threads
//
// Every check fails as well when output is NaN or Inf (after finite input) or when processBlock
// allocates, frees or locks on the audio thread (see RtWatch.h).
//
// Run in-process, a crash takes the caller down. runStress with a child program runs each check in
// a process of its own, so that a crash is reported as that check's failure.

#include "tools/vst3host/Checks.h"
#include "tools/vst3host/Plugin.h"

namespace qv::host
{
juce::StringArray stressCheckNames();

#if QUORVEL_SANITIZED
// A sanitizer's runtime makes a check many times slower, the editor's painting most of all.
inline constexpr double defaultChildTimeoutSeconds = 600;
#else
inline constexpr double defaultChildTimeoutSeconds = 120;
#endif

struct StressOptions
{
    juce::int64 seed = 1;
    juce::StringArray only;         // check names; empty = all
    juce::File childProgram;        // qvhost; when set, each check runs as "<child> stress --child --check N <plugin>"
    double childTimeoutSeconds = defaultChildTimeoutSeconds;
};

/** One check in this process. */
CheckResult runStressCheck (const juce::String& name, const juce::String& bundleOrUri, const StressOptions& = {});

/** All (or the chosen) checks, isolated in child processes when a child program is given. */
Report runStress (const juce::String& bundleOrUri, const StressOptions& = {});

/** Measures the delay between a noise input and the output by cross-correlation; -1 when the
    output is not a delayed copy of the input (normalised correlation below 0.5), or when playing
    the noise went wrong (non-finite output, allocations or locks: then in *problem). */
int measureLatency (Plugin&, double* correlation = nullptr, juce::String* problem = nullptr);

/** The line a child prints for its parent. */
extern const char* const childResultMarker;
} // namespace qv::host
