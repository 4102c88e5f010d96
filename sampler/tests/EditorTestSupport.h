#pragma once

// Fixtures of the sampler window's tests: a prepared processor with a kit (program 1's starter
// kit, an empty kit or a full one) and its editor, painted into images without a window; a block
// of audio between ticks as a host plays it; pictures under the test output's "tembrix" folder.

#include "FullKit.h"
#include "TembrixTestSupport.h"
#include "sampler/editor/TembrixEditor.h"
#include "testing/Budget.h"
#include "testing/OnScreen.h"
#include "testing/Pictures.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qv::sampler::edtest
{
enum class Kit
{
    starter, // program 1
    empty,
    full // 512 sounds
};

struct Rig
{
    explicit Rig (Kit kit = Kit::starter, float scale = 1.0f) : processor (gtest::prepared (512))
    {
        if (kit == Kit::starter)
            processor->setCurrentProgram (1);
        else if (kit == Kit::empty)
            processor->kitState().startFresh (false);
        else
            fullkit::load (*processor);
        processor->uiScale() = scale;
        editor = std::make_unique<TembrixEditor> (*processor);
        editor->setVisible (true);
        // Every area's room must have found its place: a wrong name leaves the room out unseen.
        EXPECT_TRUE (panel().refusedRooms().isEmpty()) << "rooms not adopted: " << panel().refusedRooms().joinIntoString (", ");
    }
    ~Rig()
    {
        editor.reset();
        processor.reset();
    }

    TembrixPanel& panel() { return editor->panel; }

    /** Waits until no sound of the kit is still being loaded, so that no picture shows a sound
        half in. */
    bool settled()
    {
        return qtest::pumpUntil (
            [this] {
                panel().timerCallback();
                const auto& zones = processor->editing().list().zones();
                return std::none_of (zones.begin(), zones.end(), [] (const Zone& z) { return z.loading; });
            },
            20000);
    }

    /** One tick's worth of audio (1600 samples at 48 kHz), in blocks of 400, with notes. */
    void play (const juce::MidiBuffer& notes = {})
    {
        juce::AudioBuffer<float> io (2, 1600);
        for (int off = 0; off < 1600; off += 400)
        {
            juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), 2, off, 400);
            juce::MidiBuffer midi;
            if (off == 0)
                midi = notes;
            processor->processBlock (view, midi);
        }
    }

    std::unique_ptr<TembrixProcessor> processor;
    std::unique_ptr<TembrixEditor> editor;
};

inline juce::Image savePicture (juce::Component& c, const juce::String& name, float scale = 1.0f)
{
    return qtest::savePicture (c, "tembrix", name, scale);
}

/** The panel's picture; in a window, once the window has painted what it shows now. */
inline juce::Image picture (Rig& rig, const juce::String& name)
{
    if (rig.editor->isOnDesktop())
    {
        EXPECT_TRUE (qtest::paintWindowNow (*rig.editor, 10000)) << name;
    }
    return savePicture (rig.panel(), name);
}

/** Every sound of a drop or a kit placed and holding its sample (or known to be missing). Thousands
    of files take a sanitizer build a minute or more on a busy machine: the wait stretches as the
    time budgets do, and the budgets say what "soon" is. */
inline bool everySoundPlaced (TembrixProcessor& p)
{
    return qtest::pumpUntil ([&p] {
        const auto& zones = p.editing().zones();
        return ! p.kitEdits().placementPlan().active && p.samples().loader().isIdle()
               && std::all_of (zones.begin(), zones.end(), [] (const Zone& z) { return z.sample != nullptr || z.missing; });
    }, (int) (60000 * qtest::timeStretch));
}

/** The pop-up menu that is open (the first modal component), null when none. */
inline juce::Component* openMenu()
{
    auto* modal = juce::ModalComponentManager::getInstance();
    return modal->getNumModalComponents() > 0 ? modal->getModalComponent (0) : nullptr;
}

/** An open menu's items from the top, as the user sees them. */
inline std::vector<juce::Component*> menuItems (juce::Component& menu)
{
    std::vector<juce::Component*> items;
    for (auto* child : menu.getChildren())
        if (child->isVisible() && child->getHeight() > 0)
            items.push_back (child);
    std::sort (items.begin(), items.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
    return items;
}

/** The visible direct children of the panel. */
inline std::vector<juce::Component*> visibleChildren (juce::Component& panel)
{
    std::vector<juce::Component*> out;
    for (auto* c : panel.getChildren())
        if (c->isVisible())
            out.push_back (c);
    return out;
}

/** Every visible control under a component, rooms looked into. */
inline void collectControls (juce::Component& c, std::vector<juce::Component*>& out)
{
    for (auto* child : c.getChildren())
        if (child->isVisible())
        {
            if (dynamic_cast<Room*> (child) != nullptr)
                collectControls (*child, out);
            else
                out.push_back (child);
        }
}
} // namespace qv::sampler::edtest
