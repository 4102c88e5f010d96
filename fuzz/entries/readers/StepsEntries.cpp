// The step sequencer's readers: groove files taken for feels, MIDI drum files taken for
// patterns, and the "STEPS" tree of host states and kit files.

#include "fuzz/entries/Seeds.h"
#include "fuzz/entries/readers/Readers.h"

#include "framework/xml/SafeXml.h"
#include "steps/DrumFiles.h"
#include "steps/Feels.h"
#include "steps/GrooveImport.h"
#include "steps/StepPlayer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace qv::fuzz
{
std::string grooveFile (const std::uint8_t* data, std::size_t size) { return steps::checkGrooveImport (data, size); }

std::string midiDrumFile (const std::uint8_t* data, std::size_t size) { return steps::checkDrumFile (data, size); }

std::string stepsState (const std::uint8_t* data, std::size_t size)
{
    // Kept from input to input, as a product keeps its player: a state read must replace all of
    // the last one, and making a player costs more than reading one.
    static auto* const first = new steps::StepPlayer();
    static auto* const second = new steps::StepPlayer();

    const auto xml = qv::xml::parse (data, size);
    first->fromValueTree (xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree());
    const auto text = first->stateXml();
    if (! qv::xml::isValidUtf8 (text))
        return "the steps state wrote text that is not UTF-8";

    const auto again = qv::xml::parse (text);
    if (again == nullptr)
        return "the steps state wrote text that does not parse: " + text.toStdString();
    second->fromValueTree (juce::ValueTree::fromXml (*again));
    if (second->stateXml() != text)
        return "a steps state reads back differently:\n  first:  " + text.toStdString()
               + "\n  second: " + second->stateXml().toStdString();
    return {};
}

std::vector<Seed> grooveFileSeeds()
{
    juce::String notes;
    for (int i = 0; i < 16; ++i)
        notes << "<MidiNoteEvent Time=\"" << (i * 0.25 + (i % 2) * 0.04) << "\" Duration=\"0.1\" Velocity=\""
              << (i % 4 == 0 ? 127 : 80) << "\" IsEnabled=\"true\"/>";
    juce::String text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ableton MajorVersion=\"5\"><Groove><Clip><Value>"
         << "<MidiClip Time=\"0\"><CurrentStart Value=\"0\"/><CurrentEnd Value=\"4\"/>"
         << "<Loop><LoopStart Value=\"0\"/><LoopEnd Value=\"4\"/></Loop>"
         << "<Grid><FixedNumerator Value=\"1\"/><FixedDenominator Value=\"16\"/></Grid>"
         << "<Notes><KeyTracks><KeyTrack><Notes>" << notes << "</Notes></KeyTrack></KeyTracks></Notes>"
         << "</MidiClip></Value></Clip><Base Value=\"2\"/><TimingAmount Value=\"100\"/>"
         << "<VelocityAmount Value=\"80\"/></Groove></Ableton>\n";
    const juce::MemoryBlock plain (text.toRawUTF8(), text.getNumBytesAsUTF8());
    juce::MemoryOutputStream out;
    {
        juce::GZIPCompressorOutputStream z (out, 6, 15 + 16); // gzip, as the files come
        z.write (plain.getData(), plain.getSize());
    }
    return { { "sixteenths.agr.xml", plain }, { "sixteenths.agr", out.getMemoryBlock() } };
}

std::vector<Seed> midiDrumFileSeeds()
{
    // Our own kind of drum part: kick, snare and hats over two bars, on channel 10, a type 1 file
    // of two tracks at 480 ticks a quarter; and one track of type 0 at 96 with running status.
    auto bytesOf = [] (const juce::MidiFile& file, int type)
    {
        juce::MemoryOutputStream out;
        file.writeTo (out, type);
        return out.getMemoryBlock();
    };
    juce::MidiFile two;
    two.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence tempo, drums;
    tempo.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0);
    tempo.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0);
    for (int s = 0; s < 32; ++s)
    {
        const int note = s % 8 == 0 ? 36 : (s % 8 == 4 ? 38 : 42);
        drums.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) (s % 4 == 0 ? 110 : 70)), s * 120 + (s % 2) * 17);
        drums.addEvent (juce::MidiMessage::noteOff (10, note), s * 120 + 60);
    }
    drums.updateMatchedPairs();
    two.addTrack (tempo);
    two.addTrack (drums);

    juce::MidiFile one;
    one.setTicksPerQuarterNote (96);
    juce::MidiMessageSequence hits;
    for (int s = 0; s < 16; ++s)
        hits.addEvent (juce::MidiMessage::noteOn (1, 36 + s % 12, (juce::uint8) (s == 3 ? 0 : 100)), s * 24);
    one.addTrack (hits);
    return { { "two-bars.mid", bytesOf (two, 1) }, { "running-status.mid", bytesOf (one, 0) } };
}

std::vector<Seed> stepsStateSeeds()
{
    auto player = std::make_unique<steps::StepPlayer>();
    const auto empty = player->stateXml();
    player->rowForSound (7, 36);
    player->rowForSound (8, 38);
    player->setStep (0, 0, 0, { 100 });
    player->setStep (0, 1, 4, { 90, true, 3, 50, 62 });
    player->setStep (3, 1, 63, { 127, false, 4, 1, 0 });
    player->lengths[3] = 64;
    player->mute[1] = true;
    player->rowSwing[0] = 0.58f;
    player->setChainText ("AADA");
    player->setFeel (steps::feelTable()[10]);
    player->grooveName = "boom bap 90";
    player->withDaw = false;
    ++player->changeCount;
    const auto full = player->stateXml();
    return { { "empty.xml", { empty.toRawUTF8(), empty.getNumBytesAsUTF8() } },
             { "full.xml", { full.toRawUTF8(), full.getNumBytesAsUTF8() } } };
}
} // namespace qv::fuzz
