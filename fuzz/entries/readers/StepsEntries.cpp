// The step sequencer's readers: groove files taken for feels, and the "STEPS" tree of host
// states and kit files.

#include "fuzz/entries/Seeds.h"
#include "fuzz/entries/readers/Readers.h"

#include "framework/xml/SafeXml.h"
#include "steps/Feels.h"
#include "steps/GrooveImport.h"
#include "steps/StepPlayer.h"

#include <memory>

namespace qv::fuzz
{
std::string grooveFile (const std::uint8_t* data, std::size_t size) { return steps::checkGrooveImport (data, size); }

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
