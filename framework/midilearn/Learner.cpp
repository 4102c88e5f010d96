/*
 * Binds MIDI controllers to processor parameters and keeps the bindings in an XML file. ccMap
 * holds one parameter index per controller, or -1 for none. learn() arms a target, the next
 * controller message claims it, and from then on that controller moves the parameter through
 * edits. The MIDI path changes the map through atomics and leaves the file to the timer, which
 * saves when a request is pending.
 */
#include "framework/midilearn/Learner.h"
#include "framework/files/SafeWrite.h"
#include "framework/settings/Settings.h"
#include "framework/xml/SafeXml.h"

#include <cmath>

namespace qv::midilearn
{
namespace
{
const juce::Identifier rootTag ("MIDILEARN");
const juce::Identifier mapTag ("MAP");
} // namespace

juce::File settingsFile (const juce::String& key)
{
    return settings::filePath (key + " MIDI");
}

Learner::Learner()
{
    for (auto& slot : ccMap)
        slot.store (-1, std::memory_order_relaxed);
}

Learner::~Learner()
{
    stopTimer();
    attached.store (false, std::memory_order_release);
}

juce::File Learner::file() const
{
    return settingsFile (key);
}

void Learner::attach (juce::AudioProcessor& p, const juce::String& productKey, juce::AudioProcessorValueTreeState* tree)
{
    // Controller messages are turned away while processor, key and map are being replaced; the
    // release store further down lets them in once everything is loaded.
    attached.store (false, std::memory_order_release);
    stopTimer();

    processor = &p;
    key = productKey;
    edits.attach (p, tree);

    load();
    attached.store (true, std::memory_order_release);
    startTimer (tickMs);
}

void Learner::load()
{
    for (auto& slot : ccMap)
        slot.store (-1, std::memory_order_release);
    mapVersion.fetch_add (1, std::memory_order_acq_rel);

    if (processor == nullptr)
        return;

    const auto f = file();
    if (! f.existsAsFile())
        return;

    const auto xml = qv::xml::parseFile (f);
    if (xml == nullptr)
        return;

    // The root's name is not checked: any document's MAP children are read, and only ids of
    // this processor's parameters on controllers 0..127 are taken.
    for (auto* map : xml->getChildWithTagNameIterator (mapTag.toString()))
    {
        // A missing cc reads as -1 and is skipped. If two entries name the same controller, the
        // later valid one wins.
        const int cc = map->getIntAttribute ("cc", -1);
        const auto id = map->getStringAttribute ("param");
        if (cc < 0 || cc >= numControllers || id.isEmpty())
            continue;

        // The file stores ids and the map stores indices, so a saved binding survives a change in
        // parameter order.
        for (int i = 0; i < edits.getNumParameters(); ++i)
        {
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (edits.getParameter (i)))
            {
                if (withId->getParameterID() == id)
                {
                    ccMap[(size_t) cc].store (i, std::memory_order_release);
                    break;
                }
            }
        }
    }
}

void Learner::save()
{
    if (processor == nullptr)
        return;

    juce::XmlElement root (rootTag);
    for (int cc = 0; cc < numControllers; ++cc)
    {
        const int index = ccMap[(size_t) cc].load (std::memory_order_acquire);
        if (! isParameterIndex (index))
            continue;
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (edits.getParameter (index));
        if (withId == nullptr)
            continue; // nothing to name it by in the file

        auto* map = root.createNewChildElement (mapTag);
        map->setAttribute ("cc", cc);
        map->setAttribute ("param", withId->getParameterID());
    }

    const auto f = file();
    if (f == juce::File())
        return;
    f.getParentDirectory().createDirectory();
    files::writeXml (f, root); // a failed write leaves the old file whole
}

void Learner::learn (int parameterIndex)
{
    if (! isParameterIndex (parameterIndex))
        return;
    learnTarget.store (parameterIndex, std::memory_order_release);
    mapVersion.fetch_add (1, std::memory_order_acq_rel);
}

void Learner::forget (int parameterIndex)
{
    for (auto& slot : ccMap)
    {
        int expected = parameterIndex;
        // Clears the slot only if it still holds this parameter, so a binding to another one made
        // in the meantime stays.
        slot.compare_exchange_strong (expected, -1, std::memory_order_acq_rel);
    }
    save();
    mapVersion.fetch_add (1, std::memory_order_acq_rel);
}

void Learner::stopWaiting()
{
    learnTarget.store (-1, std::memory_order_release);
    mapVersion.fetch_add (1, std::memory_order_acq_rel);
}

void Learner::handleController (int controller, int value) noexcept
{
    // Cast to unsigned, a negative controller becomes huge and fails the same test as one above
    // the range.
    if (! attached.load (std::memory_order_acquire) || (unsigned) controller >= (unsigned) numControllers)
        return;

    int target = learnTarget.load (std::memory_order_acquire);
    // The exchange lets just one message take the target. If stopWaiting() has cleared it since
    // the load, the exchange fails and the map is left alone.
    if (target >= 0 && learnTarget.compare_exchange_strong (target, -1, std::memory_order_acq_rel))
    {
        // One controller per learned parameter: the old ones let go of it first.
        for (auto& slot : ccMap)
        {
            int expected = target;
            slot.compare_exchange_strong (expected, -1, std::memory_order_acq_rel);
        }
        ccMap[(size_t) controller].store (target, std::memory_order_release);
        saveRequested.store (1, std::memory_order_release);
        mapVersion.fetch_add (1, std::memory_order_acq_rel);
    }

    const int index = ccMap[(size_t) controller].load (std::memory_order_acquire);
    if (! isParameterIndex (index))
        return;

    // The message that completes a learn also sets the value. 64 becomes 64/127, about 0.504; a
    // difference within the tolerance is dropped, so repeated messages do not produce repeated
    // edits.
    const float w = juce::jlimit (0.0f, 1.0f, (float) value / 127.0f);
    if (std::abs (edits.getParameter (index)->getValue() - w) > valueTolerance)
        edits.set (index, w);
}

void Learner::handleMidi (const juce::MidiBuffer& midi) noexcept
{
    edits.repairEchoes();

    // Raw bytes rather than MidiMessage: a long system-exclusive message would allocate.
    for (const auto meta : midi)
    {
        // The channel bits are masked off, so a controller works the same on any of the 16
        // channels.
        if (meta.numBytes >= 3 && (meta.data[0] & 0xF0) == 0xB0 && meta.data[1] < 128)
            handleController (meta.data[1], meta.data[2]);
    }
}

void Learner::timerCallback()
{
    // The flag is cleared before saving, so a request raised during save() is kept for the next
    // tick.
    if (saveRequested.exchange (0, std::memory_order_acq_rel) != 0)
        save();

    if (attached.load (std::memory_order_acquire))
        edits.flush();
}

int Learner::controllerFor (int parameterIndex) const noexcept
{
    // Unbound slots hold -1, so a negative index would match one of them and report a controller
    // that is not bound. When several controllers share a parameter, the lowest is returned.
    if (parameterIndex < 0)
        return -1;
    for (int cc = 0; cc < numControllers; ++cc)
        if (ccMap[(size_t) cc].load (std::memory_order_acquire) == parameterIndex)
            return cc;
    return -1;
}

bool Learner::isGestureOpen (int parameterIndex) const noexcept
{
    return edits.isGestureOpen (parameterIndex);
}
} // namespace qv::midilearn
