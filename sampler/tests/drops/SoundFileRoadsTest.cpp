// Sound files as tools make them, brought in by every road a sound comes: dropped onto the panel,
// named by an SFZ dropped there, held by a saved kit loaded again, and looked at by the sample
// browser. An Ogg Vorbis sound, a WAV whose odd-sized audio lacks its pad byte before its sampler
// chunk, and a WAV whose odd last list lacks its pad byte each come in whole, the WAV's loop with
// it; a chained Ogg Vorbis whose second link has fewer channels comes in as its first link.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/dsp/tests/SoundShapes.h"
#include "sampler/dsp/tests/WaveShapes.h"
#include "sampler/editor/browse/Lister.h"

#include <map>

namespace qv::sampler
{
namespace
{
using testfiles::Folder;
using namespace waveshapes;

struct Sounds
{
    explicit Sounds (const Folder& folder)
        : ogg (folder.file ("pluck.ogg")), oddWav (folder.file ("odd.wav")), markedWav (folder.file ("marked.wav")),
          chained (folder.file ("chained.ogg"))
    {
        EXPECT_TRUE (testfiles::write (ogg, testfiles::sine (440.0, 48000.0, 0.5), 48000.0));
        const auto links = soundshapes::joined ({ soundshapes::oggTone (2, 48000.0, 0.5), soundshapes::oggTone (1, 48000.0, 0.5) });
        EXPECT_TRUE (chained.replaceWithData (links.getData(), links.getSize()));
        Riff odd;
        odd.format (1, 8).audio (pcm (8, 1, 4411), false).chunk ("smpl", samplerBody (62, 1, { { 10, 4401 } }));
        Riff marked;
        auto list = List ("adtl").bytes();
        list.append ("x", 1);
        marked.format (1, 16).audio (pcm (16, 1, 4800)).chunk ("LIST", list, false);
        for (const auto& [file, riff] : { std::pair { oddWav, &odd }, std::pair { markedWav, &marked } })
        {
            const auto bytes = riff->bytes();
            EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        }
    }
    juce::StringArray paths() const
    {
        return { ogg.getFullPathName(), oddWav.getFullPathName(), markedWav.getFullPathName(), chained.getFullPathName() };
    }

    const juce::File ogg, oddWav, markedWav, chained;
};

/** The four sounds, each whole: the Ogg's half second, the odd WAV's frames, root and loop, the
    listed WAV's frames, the chained Ogg's first link (half a second, stereo). */
void expectTheSounds (TembrixProcessor& p)
{
    const auto& zones = p.editing().zones();
    ASSERT_EQ (zones.size(), 4u) << p.statusText();
    std::map<juce::String, const Zone*> byFile;
    for (const auto& z : zones)
        byFile[juce::File (z.path).getFileName()] = &z;
    for (const auto& [name, frames] : { std::pair { "pluck.ogg", 24000 }, std::pair { "odd.wav", 4411 }, std::pair { "marked.wav", 4800 },
                                        std::pair { "chained.ogg", 24000 } })
    {
        SCOPED_TRACE (name);
        ASSERT_EQ (byFile.count (name), 1u);
        const auto& z = *byFile[name];
        EXPECT_FALSE (z.missing) << p.statusText();
        ASSERT_NE (z.sample, nullptr) << p.statusText();
        EXPECT_EQ (z.sample->getNumFrames(), frames);
    }
    const auto& odd = *byFile["odd.wav"]->sample;
    EXPECT_EQ (odd.rootFromFile, 62);
    EXPECT_EQ (odd.loopStartFromFile, 10.0);
    EXPECT_EQ (odd.loopEndFromFile, 4401.0);
    EXPECT_EQ (byFile["chained.ogg"]->sample->getNumChannels(), 2);
}
} // namespace

TEST (TembrixSoundFileRoads, OggAndOddWavsComeInWholeByEveryRoad)
{
    Folder folder;
    Sounds sounds (folder);
    const auto kits = folder.file ("kits");
    ASSERT_TRUE (kits.createDirectory());
    {
        SCOPED_TRACE ("dropped onto the panel, then saved as a kit");
        edtest::Rig rig (edtest::Kit::empty);
        rig.panel().filesDropped (sounds.paths(), 4, 4);
        ASSERT_TRUE (edtest::everySoundPlaced (*rig.processor));
        expectTheSounds (*rig.processor);
        ASSERT_TRUE (rig.processor->kitFiles().saveKit (kits, "Odd Sounds", false));
    }
    {
        SCOPED_TRACE ("the saved kit dropped back");
        edtest::Rig rig (edtest::Kit::empty);
        rig.panel().filesDropped ({ kits.getChildFile ("Odd Sounds/kit.tbkit").getFullPathName() }, 4, 4);
        ASSERT_TRUE (edtest::everySoundPlaced (*rig.processor));
        expectTheSounds (*rig.processor);
    }
    {
        SCOPED_TRACE ("named by an SFZ dropped onto the panel");
        const auto sfz = folder.file ("Odd Sounds.sfz");
        ASSERT_TRUE (sfz.replaceWithText ("<region> sample=pluck.ogg key=60\n<region> sample=odd.wav key=62\n"
                                          "<region> sample=marked.wav key=64\n<region> sample=chained.ogg key=65\n"));
        edtest::Rig rig (edtest::Kit::empty);
        auto& p = *rig.processor;
        rig.panel().filesDropped ({ sfz.getFullPathName() }, 4, 4);
        ASSERT_TRUE (qtest::pumpUntil ([&p] { return ! p.imports().isImporting() && p.statusText().startsWith ("imported"); }, 60000))
            << p.statusText();
        ASSERT_TRUE (edtest::everySoundPlaced (p));
        expectTheSounds (p);
    }
    {
        SCOPED_TRACE ("looked at by the sample browser");
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        for (const auto& [file, seconds] : { std::pair { sounds.ogg, 0.5 }, std::pair { sounds.oddWav, 4411 / 48000.0 },
                                             std::pair { sounds.markedWav, 0.1 }, std::pair { sounds.chained, 0.5 } })
        {
            const auto info = browse::probeFile (formats, file.getFullPathName());
            EXPECT_TRUE (info.valid) << file.getFileName();
            EXPECT_EQ (info.rate, 48000.0) << file.getFileName();
            EXPECT_NEAR (info.seconds, seconds, 1e-6) << file.getFileName();
        }
    }
}
} // namespace qv::sampler
