// A standard MIDI file of a drum part as the shown pattern on the kit's sounds. The file is read
// by steps/DrumFiles (behind its size cap); here each note finds its row: the sound on its key,
// else the first sound of the kind the General MIDI drum map gives the note.
//
// Threading: message thread only.

#include "sampler/processor/GrooveService.h"

#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitService.h"
#include "sampler/processor/ServiceHost.h"
#include "sampler/processor/StepRows.h"
#include "steps/DrumFiles.h"

#include <algorithm>

namespace qv::sampler
{
namespace
{
const rows::StepRowSound* rowForNote (const std::vector<rows::StepRowSound>& rows, const std::vector<int>& kinds, int note)
{
    for (const auto& row : rows)
        if (row.homeKey == note)
            return &row;
    const int kind = steps::gmDrumKind (note);
    for (size_t i = 0; i < rows.size(); ++i)
        if (kinds[i] == kind)
            return &rows[i];
    return nullptr;
}
} // namespace

int GrooveService::importMidiDrums (const juce::File& midiFile)
{
    const auto read = steps::readDrumFile (midiFile);
    if (! read.readable)
    {
        host.setStatus ("we can't read that midi file");
        return 0;
    }
    if (read.notes.empty())
    {
        host.setStatus ("no notes in that midi file");
        return 0;
    }

    const int length = steps::drumPatternLength (read.notes);
    const juce::ScopedLock hold (kitService.lock());
    const undo::EditScope edit (&host.history());
    const auto rows = rows::stepRowSounds (stepPlayer, kitService.list().zones());
    const auto kinds = rows::drumKinds (rows, kitService.list().zones());

    const int pattern = juce::jlimit (0, steps::StepPlayer::numPatterns - 1, stepPlayer.showing.load());
    stepPlayer.clearPattern (pattern);
    stepPlayer.lengths[(size_t) pattern] = length;
    ++stepPlayer.changeCount;

    int placed = 0, homeless = 0;
    for (const auto& note : read.notes)
    {
        const auto* row = note.step < length ? rowForNote (rows, kinds, note.note) : nullptr;
        const int storeRow = row != nullptr ? stepPlayer.rowForSound (row->zoneId, row->homeKey) : -1;
        if (storeRow < 0)
        {
            ++homeless;
            continue;
        }
        auto step = stepPlayer.getStep (pattern, storeRow, note.step);
        if (step.velocity <= 0)
            step = {};
        // Several notes on one sixteenth and sound make one step, as loud as the loudest.
        step.velocity = juce::jlimit (1, 127, std::max (step.velocity, note.velocity));
        stepPlayer.setStep (pattern, storeRow, note.step, step);
        ++placed;
    }

    const auto name = midiFile.getFileNameWithoutExtension();
    stepPlayer.grooveName = name;
    ++stepPlayer.changeCount;
    auto message = name.substring (0, 24) + ": " + juce::String (placed) + " notes on your sounds";
    if (homeless > 0)
        message << ", " << homeless << " with no sound to go on";
    host.setStatus (message);
    return placed;
}
} // namespace qv::sampler
