// The model's macros in trees and files: the MACROS element of states and presets, MACROSET
// trees (files and built-in moves), and the macro-set files themselves.

#include "framework/mod/Model.h"
#include "framework/files/SafeWrite.h"
#include "framework/xml/SafeXml.h"

#include <cmath>

namespace qv::mod
{
namespace
{
const juce::Identifier macrosTag ("MACROS");
const juce::Identifier mapTag ("MAP");
const juce::Identifier macroSetTag ("MACROSET");

// Keys count from 1 while macro indices count from 0, so macro 0 uses "name1" and "value1". The
// free function buildMoveSet writes the same keys and must stay in step.
juce::String nameKey (int k) { return "name" + juce::String (k + 1); }
juce::String valueKey (int k) { return "value" + juce::String (k + 1); }

// Case is ignored, matching the root tag test in loadMacroFile, so a file accepted there is not
// refused here.
bool isMacroSet (const juce::ValueTree& t)
{
    return t.isValid() && t.getType().toString().equalsIgnoreCase (macroSetTag.toString());
}

float finiteOr (float v, float fallback) noexcept { return std::isfinite (v) ? v : fallback; }
} // namespace

// Replaces names, links and lanes under one lock. Without a MACROS element the names and links end
// up empty, because properties of an invalid tree read as empty.
void Model::readMacros (const juce::ValueTree& state)
{
    const juce::ScopedLock sl (editLock);
    macroLinks.clear();

    const auto macros = state.getChildWithName (macrosTag);
    for (int k = 0; k < 3; ++k)
        names[(size_t) k] = macros.getProperty (nameKey (k)).toString();

    readLanesLocked (macros);

    for (const auto& child : macros)
    {
        // The limit counts links kept, not children seen, so maps for unknown parameters do not
        // use up room.
        if (! child.hasType (mapTag) || (int) macroLinks.size() >= maxLinks)
            continue;
        const auto id = child.getProperty ("param").toString();
        if (findParameter (id) == nullptr)
            continue;
        // Here from and to are the stored positions themselves; applyMacroSet instead reads them
        // as a distance from the current value. A macro index of 7 is clamped to 2.
        macroLinks.push_back ({ juce::jlimit (0, 2, (int) child.getProperty ("macro", 0)), id,
                                finiteOr ((float) child.getProperty ("from", 0.0), 0.0f),
                                finiteOr ((float) child.getProperty ("to", 0.0), 0.0f) });
    }
    publishLinksLocked();
}

void Model::writeMacros (juce::ValueTree& parent) const
{
    juce::ValueTree macros (macrosTag);
    {
        const juce::ScopedLock sl (editLock);
        // An empty name is left out, and readMacros turns the missing property back into an empty
        // string.
        for (int k = 0; k < 3; ++k)
            if (names[(size_t) k].isNotEmpty())
                macros.setProperty (nameKey (k), names[(size_t) k], nullptr);

        for (const auto& l : macroLinks)
        {
            juce::ValueTree map (mapTag);
            map.setProperty ("macro", l.macro, nullptr);
            map.setProperty ("param", l.param, nullptr);
            map.setProperty ("from", (double) l.from, nullptr);
            map.setProperty ("to", (double) l.to, nullptr);
            macros.appendChild (map, nullptr);
        }

        for (int k = 0; k < 3; ++k)
            macros.appendChild (laneToTree (editLanes[(size_t) k].snapshot(), k), nullptr);
    }

    parent.removeChild (parent.getChildWithName (macrosTag), nullptr);
    parent.appendChild (macros, nullptr);
}

// The order matters: undo the old links, zero the macros under the load scope, build and publish
// the new links, then set the macro values once the scope has ended. Only a tree of another type
// is refused; a MACROSET without MACROS still clears the links and names.
bool Model::applyMacroSet (const juce::ValueTree& set)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    if (! isMacroSet (set))
        return false;
    const auto macros = set.getChildWithName (macrosTag);

    // Whatever the old links moved goes back to where it started before the new links measure
    // their starting values.
    for (int k = 0; k < 3; ++k)
        applyMacro (k, 0);

    {
        const LoadScope load (*this);
        // A macro that gets neither a stored value nor an active lane below stays at this 0.
        for (auto* m : macroParam)
            if (m != nullptr)
            {
                m->setValue (0.0f);
                m->sendValueChangedMessageToListeners (0.0f);
            }

        // Taken only after the listeners above have been called, so this function does not hold
        // editLock while they run.
        const juce::ScopedLock sl (editLock);
        macroLinks.clear();
        for (int k = 0; k < 3; ++k)
            names[(size_t) k] = macros.getProperty (nameKey (k)).toString();

        for (const auto& child : macros)
        {
            if (! child.hasType (mapTag) || (int) macroLinks.size() >= maxLinks)
                continue;
            const auto id = child.getProperty ("param").toString();
            auto* p = findParameter (id);
            if (p == nullptr)
                continue;

            const float v = p->getValue();
            const float from = finiteOr ((float) child.getProperty ("from", 0.0), 0.0f);
            const float to = finiteOr ((float) child.getProperty ("to", 0.0), 0.0f);
            // A map moves by to - from, starting at the current value: at 0.7 with from 0 and to
            // 0.5 the end is 1.2, clamped to 1.0. With "set" on, the end is 0.5 wherever the
            // parameter stands.
            const float reach = (bool) child.getProperty ("set", false) ? to : v + (to - from);
            macroLinks.push_back ({ juce::jlimit (0, 2, (int) child.getProperty ("macro", 0)), id, v,
                                    juce::jlimit (0.0f, 1.0f, reach) });
        }
        publishLinksLocked();
        readLanesLocked (macros);
        mirrorParamValues();
    }

    // With loading over, each macro set here re-applies its new links through the listener.
    for (int k = 0; k < 3; ++k)
    {
        auto* m = macroParam[(size_t) k];
        // Presence is tested apart from the value, since a stored 0 is a real setting. An active
        // lane with no stored value starts its macro at 1.0.
        const bool hasValue = set.hasProperty (valueKey (k));
        if (m == nullptr || ! (hasValue || editLanes[(size_t) k].on.load()))
            continue;

        const float v = hasValue ? juce::jlimit (0.0f, 1.0f, finiteOr ((float) set.getProperty (valueKey (k)), 0.0f))
                                 : 1.0f;
        // The gesture pair tells the host where this edit starts and ends.
        m->beginChangeGesture();
        m->setValue (v);
        m->sendValueChangedMessageToListeners (v);
        m->endChangeGesture();
    }
    return true;
}

// The links are saved without "set", so loading keeps their distance rather than their end points:
// a link from 0.2 to 0.5, applied to a parameter at 0.4, ends at 0.7.
juce::ValueTree Model::makeMacroSet() const
{
    juce::ValueTree set (macroSetTag);
    writeMacros (set);
    for (int k = 0; k < 3; ++k)
        if (auto* m = macroParam[(size_t) k])
            set.setProperty (valueKey (k), (double) m->getValue(), nullptr);
    return set;
}

bool Model::loadMacroFile (const juce::String& name)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    const auto file = files.fileToRead (name);
    if (! file.existsAsFile())
        return false;

    const auto xml = qv::xml::parseFile (file);
    // A missing, unreadable or foreign file returns before applyMacroSet, so the current macros
    // stay as they are.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (macroSetTag.toString()))
        return false;
    return applyMacroSet (juce::ValueTree::fromXml (*xml));
}

bool Model::saveMacroFile (const juce::String& name)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    const auto file = files.fileToWrite (name);
    // An empty File means there is no place to write. The folder is created on demand, and one
    // that already exists counts as success.
    if (file == juce::File() || ! file.getParentDirectory().createDirectory().wasOk())
        return false;

    const auto xml = makeMacroSet().createXml();
    return xml != nullptr && files::writeXml (file, *xml).ok;
}

int Model::moveCount() const noexcept
{
    // A product without a table counts as 0 moves, so moveName and applyMove turn down every
    // index.
    return pol.moves != nullptr ? (int) pol.moves->size() : 0;
}

juce::String Model::moveName (int index) const
{
    return index >= 0 && index < moveCount() ? (*pol.moves)[(size_t) index].name : juce::String();
}

juce::ValueTree Model::buildMoveSet (int index) const
{
    // A lasting empty table lets both branches yield a reference, so the product's table is not
    // copied.
    static const std::vector<FxMove> none;
    return mod::buildMoveSet (pol.moves != nullptr ? *pol.moves : none, index);
}

bool Model::applyMove (int index)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    // This check is needed because buildMoveSet answers a bad index with an empty MACROSET, which
    // applyMacroSet would accept and use to clear the current links.
    if (index < 0 || index >= moveCount())
        return false;
    return applyMacroSet (buildMoveSet (index));
}
} // namespace qv::mod
