// The sampler's host state: any bytes restored into a processor, which must play a block and
// save a state that comes back as itself in the same and in a fresh processor; and the seeds made
// from its own saves (every program, and a kit with steps, chords and a remembered edit).

#include "fuzz/entries/RoundTrip.h"
#include "fuzz/entries/Seeds.h"
#include "fuzz/entries/Targets.h"

#include "sampler/processor/TembrixProcessor.h"

namespace qv::fuzz
{
std::string tembrixState (const std::uint8_t* data, std::size_t size)
{
    return stateRoundTrip<sampler::TembrixProcessor> (data, size);
}

std::vector<Seed> tembrixSeeds()
{
    auto saveOf = [] (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    };
    std::vector<Seed> seeds;
    for (int i = -1; i < 10; ++i)
    {
        sampler::TembrixProcessor q;
        if (i >= 0)
            q.setCurrentProgram (i);
        seeds.push_back ({ i < 0 ? std::string ("default.state") : "program-" + std::to_string (i) + ".state", saveOf (q) });
    }

    sampler::TembrixProcessor p;
    p.setCurrentProgram (8);
    p.parameters().getParameter ("drive")->setValueNotifyingHost (0.9f);
    p.setCurrentProgram (1);
    p.editing().editZone (0, [] (sampler::Zone& z)
    {
        z.cuts = { 0.25f, 0.5f };
        z.setOwn (sampler::OwnSetting::cutoff, 900.0f);
        z.outputBus = 2;
        z.label = "tone";
    });
    auto kit = p.editing().zones();
    sampler::Zone file;
    file.path = "/no/such/sound.wav";
    file.keyLow = file.keyHigh = file.root = 50;
    kit.push_back (file);
    p.editing().setZones (std::move (kit));
    p.steps().rowSound[2] = p.editing().zones()[1].id;
    steps::Step hit;
    hit.velocity = 90;
    p.steps().setStep (0, 2, 4, hit);
    p.syncStepRows();
    p.progression().catchList.caught = { { 60, 64, 67 }, { 62, 65, 69 } };
    seeds.push_back ({ "kit-steps-chords.state", saveOf (p) });
    return seeds;
}
} // namespace qv::fuzz
