// The clipper's part of programs and host state: beside the parameters the state carries the
// panel's scale and palette and the program, all atomics (the shell's shared part); programs and
// restores keep the link rule out of their own moves.

#include "clipper/processor/FactoryPresets.h"
#include "clipper/processor/RazzekParameters.h"
#include "clipper/processor/RazzekProcessor.h"

namespace qv::clipper
{
void RazzekProcessor::saveShared (juce::ValueTree& state)
{
    state.setProperty ("uiScale", (double) uiScale().load(), nullptr);
    state.setProperty ("darkMode", darkMode().load(), nullptr);
    state.setProperty ("program", currentProgram.load(), nullptr);
}

void RazzekProcessor::restoreShared (const juce::ValueTree& restored)
{
    uiScale().store (clampedScale (restored.getProperty ("uiScale", 1.0)));
    darkMode().store ((bool) restored.getProperty ("darkMode", true));
    currentProgram.store (juce::jlimit (0, getNumPrograms() - 1, (int) restored.getProperty ("program", 0)));
    ++loadDepth;
    linkedEdits.forget();
}

void RazzekProcessor::parametersRestored()
{
    lastDrive.store (driveRaw->load());
    linkedEdits.forget();
    --loadDepth;
}

std::function<void()> RazzekProcessor::programWillChange (int)
{
    ++loadDepth;
    linkedEdits.forget();
    return {};
}

void RazzekProcessor::programChanged (int index)
{
    lastDrive.store (factoryPresets()[(size_t) index].drive);
    linkedEdits.forget();
    --loadDepth;
}
} // namespace qv::clipper
