// Reaches, one case per run, each spot in JUCE that ubsan.supp names, and the same kinds of
// undefined behaviour in code of ours, so that the tests beside it can see what the runtime makes
// of each. Every case prints what it computed: a spot the compiler dropped would prove nothing.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <cstring>

namespace
{
int zipDate()
{
    // The year before any ZIP date, as archivers leave files they stamp with the epoch.
    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream ("x", 1, true), 0, "old.txt", juce::Time (1975, 0, 1, 0, 0));
    juce::MemoryOutputStream out;
    if (! builder.writeToStream (out, nullptr))
        return 1;
    std::printf ("zip of %d bytes\n", (int) out.getDataSize());
    return 0;
}

int flacSamples()
{
    juce::FlacAudioFormat format;
    juce::MemoryBlock file;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::MemoryOutputStream (file, false), 44100.0, 1, 16, {}, 0));
        if (writer == nullptr)
            return 1;
        juce::AudioBuffer<float> negative (1, 256);
        for (int i = 0; i < negative.getNumSamples(); ++i)
            negative.setSample (0, i, -0.25f - 0.5f * (float) i / 256.0f);
        if (! writer->writeFromAudioSampleBuffer (negative, 0, negative.getNumSamples()))
            return 1;
    }
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::MemoryInputStream (file, false), true));
    if (reader == nullptr)
        return 1;
    juce::AudioBuffer<float> back (1, 256);
    if (! reader->read (&back, 0, 256, 0, true, false))
        return 1;
    std::printf ("flac sample %.4f\n", (double) back.getSample (0, 100));
    return 0;
}

int smpteFormat()
{
    juce::MidiFile file;
    file.setSmpteTimeFormat (25, 40);
    std::printf ("time format %d\n", (int) file.getTimeFormat());
    return 0;
}

int gifImage()
{
    // One white pixel: the smallest GIF there is, with a two-colour table.
    const unsigned char gif[] = { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
                                  0xff, 0xff, 0xff, 0, 0, 0,
                                  ',', 0, 0, 0, 0, 1, 0, 1, 0, 0,
                                  2, 2, 0x44, 0x01, 0, ';' };
    const auto image = juce::ImageFileFormat::loadFrom (gif, sizeof (gif));
    if (! image.isValid())
        return 1;
    std::printf ("gif pixel %08x\n", (unsigned) image.getPixelAt (0, 0).getARGB());
    return 0;
}

int mp3Stereo()
{
    // A damaged frame the fuzzer found (the file after its first byte, which picks the format):
    // its intensity-stereo bands run past the first channel's 576 values.
    juce::MemoryBlock input;
    if (! juce::File (QV_MP3_SPOT).loadFileAsData (input) || input.getSize() < 2)
        return 1;
    juce::MP3AudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (
        new juce::MemoryInputStream (static_cast<const char*> (input.getData()) + 1, input.getSize() - 1, false), true));
    if (reader == nullptr)
        return 1;
    juce::AudioBuffer<float> out (2, 4096);
    reader->read (&out, 0, out.getNumSamples(), 0, true, true);
    std::printf ("mp3 level %.4f\n", (double) out.getMagnitude (0, out.getNumSamples()));
    return 0;
}

volatile int negativeValue = -3;
volatile int belowZero = -2;

int ourShift()
{
    std::printf ("shifted %d\n", negativeValue << 4);
    return 0;
}

int ourIndex()
{
    int values[4] = { 1, 2, 3, 4 };
    std::printf ("indexed %d\n", values[belowZero]);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    struct Case
    {
        const char* name;
        int (*run)();
    };
    const Case cases[] = { { "juce-zip-date", zipDate }, { "juce-flac", flacSamples },  { "juce-smpte", smpteFormat },
                           { "juce-gif", gifImage },     { "juce-mp3-stereo", mp3Stereo }, { "our-shift", ourShift },
                           { "our-index", ourIndex } };
    for (int a = 1; a < argc; ++a)
    {
        bool known = false;
        for (const auto& c : cases)
            if (std::strcmp (argv[a], c.name) == 0)
            {
                known = true;
                if (c.run() != 0)
                {
                    std::printf ("%s failed\n", c.name);
                    return 2;
                }
            }
        if (! known)
        {
            std::printf ("no case %s\n", argv[a]);
            return 2;
        }
    }
    std::printf ("done\n");
    return 0;
}
