// Prints, for every WAV chunk shape of the loader's test (or, with --aiff, every AIFF one), what
// one load of it through the loader costs and comes to, each in a child process ended at the
// time-out: "<shape> | <time> | <peak> | <frames, loop and sentence>", or how the child ended
// (aborted, killed by the time-out).

#include "sampler/dsp/tests/AiffShapes.h"
#include "sampler/dsp/tests/WaveShapes.h"

#include <cstdio>
#include <cstring>

int main (int argc, char** argv)
{
    using namespace qv::sampler;
    double timeout = 20.0;
    juce::int64 roomMB = -1; // by default 2 GB, and for the AIFF shapes what their test gives each child
    bool aiff = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--aiff") == 0)
        {
            aiff = true;
            continue;
        }
        if (i + 1 == argc)
            break;
        if (std::strcmp (argv[i], "--timeout") == 0)
            timeout = juce::String (argv[i + 1]).getDoubleValue();
        else if (std::strcmp (argv[i], "--room") == 0)
            roomMB = juce::String (argv[i + 1]).getLargeIntValue();
        ++i;
    }
    if (roomMB < 0)
        roomMB = aiff ? aiffshapes::shapeRoom >> 20 : 2048;
    const auto folder = juce::File::createTempFile ("tembrix-wave-shapes");
    if (! folder.createDirectory())
        return 1;
    const auto file = folder.getChildFile (aiff ? aiffshapes::shapeFileName : waveshapes::shapeFileName);
    std::printf ("each load in a child: %.0f s time-out, %lld MB of address space; time and peak memory as the loader's test measures them\n",
                 timeout, (long long) roomMB);
    std::printf ("shape | seconds | peak MB | came to\n");
    int kept = 0, shapes = 0;
    for (const auto& shape : aiff ? aiffshapes::shapes() : waveshapes::shapes())
    {
        const auto bytes = shape.bytes();
        if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
            return 1;
        const auto c = waveshapes::loadContained (file, timeout, roomMB << 20);
        juce::String row = shape.what + " | ";
        if (c.answered)
            row << juce::String (c.cost.seconds, 3) << " | " << juce::String ((double) c.cost.peakBytes / (1 << 20), 1) << " | "
                << (c.cost.ranOutOfMemory ? "ran out of address space; " : "") << c.outcome.describe();
        else if (c.end.how == qv::qtest::ChildEnd::How::timedOut)
            row << "> " << juce::String (timeout, 0) << " | " << juce::String ((double) c.end.residentPeakBytes / (1 << 20), 1)
                << " (whole child) | " << c.end.describe (timeout);
        else
            row << juce::String (c.end.wallSeconds, 3) << " | " << juce::String ((double) c.end.residentPeakBytes / (1 << 20), 1)
                << " (whole child) | " << c.end.describe (timeout);
        const auto& want = shape.expected;
        const bool asWanted = c.answered && c.outcome.frames >= want.frames && c.outcome.frames <= want.frames + shape.framesSlack
                              && c.outcome.root == want.root && c.outcome.loopStart == want.loopStart && c.outcome.loopEnd == want.loopEnd
                              && c.outcome.labels == want.labels && c.outcome.problem == want.problem;
        juce::String spent;
        const bool inBudget = c.answered && qv::qtest::keeps (c.cost, waveshapes::shapeBudget, spent);
        kept += asWanted && inBudget ? 1 : 0;
        ++shapes;
        std::printf ("%s%s\n", row.toRawUTF8(), asWanted && inBudget ? "" : (asWanted ? "  [over budget]" : "  [not as the test wants]"));
        std::fflush (stdout);
    }
    std::printf ("%d of %d shapes as the test wants them, within 1 s and 100 MB\n", kept, shapes);
    folder.deleteRecursively();
    return 0;
}
