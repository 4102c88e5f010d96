#pragma once

// The grooves the library offers, by source: the built-in table, the user's grooves folder and
// the "Grooves" folders of the installed packs. Read from disk each time.
//
// Threading: message thread.

#include "steps/GrooveList.h"

#include <vector>

namespace qv::sampler::grooves
{
enum Source
{
    builtIn = 0,
    yours = 1,
    packs = 2
};

std::vector<steps::GrooveEntry> listGrooves (int source);
} // namespace qv::sampler::grooves
