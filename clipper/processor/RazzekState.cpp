// Programs and host state: the factory program table applied as one undo step, and the parameter
// tree with three properties inside JUCE's "VC2!" binary XML wrapper.

#include "clipper/processor/FactoryPresets.h"
#include "clipper/processor/RazzekParameters.h"
#include "clipper/processor/RazzekProcessor.h"
#include "framework/xml/SafeXml.h"

#include <cmath>

namespace qv::clipper
{
namespace
{
// A loaded value that is not a finite number would reach the audio path as NaN: such a child is
// dropped, so its parameter keeps the default it was given just before.
void dropNonFiniteValues (juce::ValueTree& tree)
{
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);
        if (child.hasProperty ("value") && ! std::isfinite ((double) child.getProperty ("value")))
            tree.removeChild (i, nullptr);
    }
}
} // namespace

int RazzekProcessor::getNumPrograms() { return (int) clipper::factoryPresets().size(); }

const juce::String RazzekProcessor::getProgramName (int index)
{
    const auto& table = clipper::factoryPresets();
    if (index < 0 || index >= (int) table.size())
        return {};
    return table[(size_t) index].name;
}

void RazzekProcessor::setCurrentProgram (int index)
{
    undo::EditScope scope (&history);

    const auto& table = clipper::factoryPresets();
    if (index < 0 || index >= (int) table.size())
        return;

    const auto& p = table[(size_t) index];
    currentProgram.store (index);
    ++loadDepth;
    linkedEdits.forget();
    setParameterValue (clipper::ids::drive, p.drive);
    setParameterValue (clipper::ids::volume, clipper::programVolume (p));
    setParameterValue (clipper::ids::bandlo, p.bandFrom);
    setParameterValue (clipper::ids::bandhi, p.bandTo);
    setParameterValue (clipper::ids::hard, p.hard ? 1.0f : 0.0f);
    setParameterValue (clipper::ids::limit, p.limit ? 1.0f : 0.0f);
    setParameterValue (clipper::ids::release, p.release);
    setParameterValue (clipper::ids::density, p.density);
    lastDrive.store (p.drive);
    linkedEdits.forget();
    --loadDepth;
}

void RazzekProcessor::getStateInformation (juce::MemoryBlock& dest)
{
    auto copy = parameters.copyState(); // under the tree's lock
    copy.setProperty ("uiScale", (double) uiScale.load(), nullptr);
    copy.setProperty ("darkMode", darkMode.load(), nullptr);
    copy.setProperty ("program", currentProgram.load(), nullptr);

    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, dest);
}

void RazzekProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    history.clear();

    // The wrapper as JUCE writes it (at least 9 bytes, "VC2!", a positive length, the text cut to
    // the bytes that are there), read through the checked reader: JUCE's own would walk past the
    // buffer on invalid UTF-8.
    const auto xml = qv::xml::stateFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType().toString()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;
    dropNonFiniteValues (tree);

    const double scale = tree.getProperty ("uiScale", 1.0);
    uiScale.store (std::isfinite (scale) ? (float) juce::jlimit (0.6, 2.0, scale) : 1.0f);
    darkMode.store ((bool) tree.getProperty ("darkMode", true));
    currentProgram.store (juce::jlimit (0, getNumPrograms() - 1, (int) tree.getProperty ("program", 0)));

    ++loadDepth;
    linkedEdits.forget();
    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            ranged->setValueNotifyingHost (ranged->getDefaultValue());
    parameters.replaceState (tree);
    lastDrive.store (driveRaw->load());
    linkedEdits.forget();
    --loadDepth;
}
} // namespace qv::clipper
