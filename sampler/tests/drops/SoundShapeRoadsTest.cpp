// Every shape of the sound shapes' table (sampler/dsp/tests/SoundShapes.h) sent through every road
// a sound comes in by, each load in a child process of its own with a time-out and capped memory,
// so that a shape that crashes or holds a road fails its one cell: the loader (a drop, a saved kit
// loaded again, a sample service's sound all end in it), an SFZ naming the file (the import's
// sample check, then the loader), a host's region of it (the clip writer, then the loader), the
// sample browser's look at it, and its audition. Each cell must come back alive, within a second
// and 100 MB, with what the shape's row says: its frames and rate, or its refusal and sentence.
// The children run the roads' own functions, as the window and the processor call them; the
// window itself is not made in a child (its timers and display belong to the parent).

#include "sampler/dsp/Preview.h"
#include "sampler/dsp/tests/SoundShapes.h"
#include "sampler/editor/browse/Lister.h"
#include "sampler/editor/drops/ClipWriter.h"
#include "sampler/import/ImportWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <thread>

namespace qv::sampler
{
namespace
{
using soundshapes::Shape;

/** What a road made of a file: the frames it loaded, read or played (0: none) at a rate, whether
    a host region became a clip of its own, and the sentence it gave. */
struct Came
{
    int frames = 0;
    double rate = 0.0;
    bool clip = false;
    juce::String said;

    juce::String describe() const
    {
        if (frames == 0)
            return "refused" + (said.isEmpty() ? juce::String() : ": \"" + said + "\"");
        return juce::String (frames) + " frames at " + juce::String (rate, 0) + " Hz" + (clip ? " (a clip)" : "")
               + (said.isEmpty() ? juce::String() : ", \"" + said + "\"");
    }
};

/** Where a host region starts in its source: past the start, so that the clip writer cuts one. */
constexpr juce::int64 regionStart = 16;

/** The frames the audition plays of a file, at the output rate: within a few percent (its fades
    and its rate conversion), or none. */
constexpr double auditionRate = 48000.0;

juce::AudioFormatManager& formats()
{
    static juce::AudioFormatManager manager;
    if (manager.getNumKnownFormats() == 0)
        manager.registerBasicFormats();
    return manager;
}

Came loaded (const NamedSample& r)
{
    if (r.sample == nullptr)
        return { 0, 0.0, false, r.problem };
    return { r.sample->getNumFrames(), r.sample->sampleRate, false, r.problem };
}

Came byLoader (const juce::File& file) { return loaded (decodeSampleFile (formats(), file.getFullPathName())); }

Came bySfz (const juce::File& file)
{
    const auto sfz = file.getSiblingFile ("kit.sfz");
    if (! sfz.replaceWithText ("<region> sample=" + file.getFileName() + " key=60\n"))
        return { 0, 0.0, false, "the SFZ was not written" };
    const auto record = importer::runImport (sfz.getFullPathName(), 0, file.getSiblingFile ("imported"), formats());
    if (record.regions.empty())
        return { 0, 0.0, false, record.error.isNotEmpty() ? record.error : record.whyNothingPlays() };
    return loaded (decodeSampleFile (formats(), record.regions.front().sample));
}

Came byHostRegion (const juce::File& file)
{
    dawdrop::droppedFolderOverride() = file.getSiblingFile ("dropped").getFullPathName();
    const auto toLoad = kitui::writeClip ({ file.getFullPathName(), regionStart, -1 });
    auto came = loaded (decodeSampleFile (formats(), toLoad));
    came.clip = toLoad != file.getFullPathName();
    return came;
}

Came byProbe (const juce::File& file)
{
    const auto info = browse::probeFile (formats(), file.getFullPathName());
    if (! info.valid)
        return {};
    return { (int) std::lround (info.seconds * info.rate), info.rate, false, {} };
}

/** The audio thread's side of an audition, block after block as fast as the preview streams,
    until the player says it is over (its last frame pulled); the frames that sounded. */
Came byAudition (const juce::File& file)
{
    Preview preview;
    preview.setOutputRate (auditionRate);
    preview.play (file.getFullPathName());
    std::vector<float> left (256), right (256);
    // The frames that sound, and the short silences between them: a sound of a few bits a sample
    // rounds to silence for a few frames at every crossing.
    constexpr int shortSilence = 64;
    int played = 0, heard = 0, last = -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    while (preview.isPlaying() && std::chrono::steady_clock::now() < end)
    {
        // A dry ring waits a moment for the preview's thread; the block after it still comes,
        // as the audio thread's would (it takes the request, and ends the audition).
        if (preview.framesWaiting() == 0)
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        preview.mixInto (left.data(), right.data(), 256);
        for (size_t i = 0; i < left.size(); ++i, ++played)
            if (left[i] != 0.0f || right[i] != 0.0f)
            {
                heard += last >= 0 && played - last <= shortSilence ? played - last : 1;
                last = played;
            }
    }
    if (heard == 0)
        return {};
    return { heard, auditionRate, false, {} };
}

/** One road: its name, what it does with a file (in the child), and what it must make of a shape. */
struct Road
{
    const char* name;
    Came (*run) (const juce::File&);
    std::function<Came (const Shape&)> expected;
    bool roughFrames = false; // the audition's count, within a few percent
};

juce::String sentence (const Shape& s) { return describeLoadProblem (s.problem, s.fileName); }

const Road loaderRoad { "the loader (a drop, a saved kit)", byLoader, [] (const Shape& s) { return Came { s.frames, s.rate, false, sentence (s) }; } };
const Road sfzRoad { "an SFZ naming it", bySfz, [] (const Shape& s) {
    if (s.frames == 0)
        return Came { 0, 0.0, false, "its samples are not sounds we can read (" + s.fileName + ")" };
    return Came { s.frames, s.rate, false, sentence (s) };
} };
const Road hostRoad { "a host's region of it", byHostRegion, [] (const Shape& s) {
    // The clip holds what the file held past the region's start, and says nothing of the source.
    if (s.frames == 0)
        return Came { 0, 0.0, false, sentence (s) };
    return Came { s.frames - (int) regionStart, s.rate, true, {} };
} };
const Road probeRoad { "the browser's probe", byProbe, [] (const Shape& s) { return Came { s.frames, s.rate, false, {} }; } };
const Road auditionRoad { "the audition", byAudition, [] (const Shape& s) {
    return Came { (int) std::lround (s.frames * auditionRate / juce::jmax (1.0, s.rate)), s.frames > 0 ? auditionRate : 0.0, false, {} };
}, true };

/** What one road made of a file in a child, and what it cost there. */
struct Cell
{
    qtest::Measured measured;
    Came came;

    juce::String describe (double timeout) const { return measured.describe (timeout, came.describe()); }
};

Cell runContained (const Road& road, const juce::File& file, double timeout)
{
    Came came;
    Cell cell { qtest::runMeasured ([&] { came = road.run (file); }, [&] (const qtest::Cost&) {
        return std::to_string (came.frames) + ' ' + std::to_string (came.rate) + ' ' + (came.clip ? '1' : '0') + ' ' + came.said.toStdString();
    }, timeout), {} };
    if (! cell.measured.answered)
        return cell;
    std::istringstream in (cell.measured.said);
    int clip = 0;
    in >> cell.came.frames >> cell.came.rate >> clip;
    cell.measured.answered = ! in.fail();
    cell.came.clip = clip != 0;
    std::string said;
    std::getline (in >> std::ws, said);
    cell.came.said = juce::String (said);
    return cell;
}

/** Every shape through one road, each in its child, each cell printed as it comes. */
void everyShapeBy (const Road& road)
{
    // Far past the budget, so that a cell that hangs fails in its time instead of holding the test.
    const double timeout = 10.0 * qtest::timeStretch;
    for (const auto& shape : soundshapes::shapes())
    {
        SCOPED_TRACE (shape.what);
        testfiles::Folder folder;
        const auto file = folder.file (shape.fileName);
        const auto bytes = shape.bytes();
        ASSERT_GT (bytes.getSize(), 0u);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        const auto cell = runContained (road, file, timeout);
        std::printf ("  %s | %s | %s\n", road.name, shape.what.toRawUTF8(), cell.describe (timeout).toRawUTF8());
        EXPECT_TRUE (cell.measured.answered) << cell.describe (timeout);
        if (! cell.measured.answered)
            continue;
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cell.measured.cost, waveshapes::shapeBudget, spent)) << spent;
        const auto want = road.expected (shape);
        const auto& got = cell.came;
        if (road.roughFrames)
        {
            EXPECT_GE (got.frames, (int) (want.frames * 0.95)) << got.describe();
            EXPECT_LE (got.frames, (int) (want.frames * 1.02) + 256) << got.describe();
        }
        else
        {
            EXPECT_GE (got.frames, want.frames) << got.describe();
            EXPECT_LE (got.frames, want.frames + shape.framesSlack) << got.describe();
        }
        EXPECT_EQ (got.rate, want.rate) << got.describe();
        EXPECT_EQ (got.clip, want.clip) << got.describe();
        EXPECT_EQ (got.said, want.said) << got.describe();
    }
}
} // namespace

TEST (TembrixSoundShapeRoads, EveryShapeByTheLoader) { everyShapeBy (loaderRoad); }
TEST (TembrixSoundShapeRoads, EveryShapeByAnSfz) { everyShapeBy (sfzRoad); }
TEST (TembrixSoundShapeRoads, EveryShapeByAHostRegion) { everyShapeBy (hostRoad); }
TEST (TembrixSoundShapeRoads, EveryShapeByTheBrowsersProbe) { everyShapeBy (probeRoad); }
TEST (TembrixSoundShapeRoads, EveryShapeByTheAudition) { everyShapeBy (auditionRoad); }
} // namespace qv::sampler
