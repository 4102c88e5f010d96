// qv_fuzz_seeds <folder>: writes every fuzz target's seed corpus, made from our own saves, to
// <folder>/<target>/.

#include "fuzz/entries/Seeds.h"
#include "fuzz/entries/Targets.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: qv_fuzz_seeds <folder>\n");
        return 2;
    }
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    qv::fuzz::initialiseProcess();
    if (! qv::fuzz::writeSeeds (folder))
    {
        std::fprintf (stderr, "could not write the seeds into %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }
    return 0;
}
