#pragma once

// Fixtures of the chord/style player's window tests: a prepared Ovlander with its editor (no
// window: the editor paints into images), chords played through the processor with the panel and
// the keys drawer ticked in between, pictures written under the test output's "ovlander" folder,
// and the fixture of the library's tests.

#include "OvlanderTestSupport.h"
#include "platform/Trash.h"
#include "styleplayer/editor/OvlanderEditor.h"
#include "styleplayer/processor/OvlanderPresetFiles.h"
#include "testing/Pictures.h"

#include <gtest/gtest.h>

namespace qv::styleplayer::editortest
{
struct Rig
{
    explicit Rig (float scale = 1.0f, bool keysOpen = false, bool dark = true) : processor (otest::prepared (1600))
    {
        processor->uiScale() = scale;
        processor->keysOpen() = keysOpen;
        processor->darkMode() = dark;
        editor = std::make_unique<OvlanderEditor> (*processor);
        editor->setVisible (true);
        // Drag files go to this test process's own folder (its HOME is its own), so test
        // processes side by side never write or remove each other's files.
        drawer().dragRoot = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("tmp");
        drawer().dragRoot.createDirectory();
        panel().progressionLibrary().tempRoot = drawer().dragRoot;
        // No window system here: the panel's menus are kept for the test to look at and answer.
        panel().menuShower = [this] (juce::PopupMenu& menu, juce::Component* target, juce::Rectangle<int>,
                                     std::function<void (int)> onResult) {
            lastMenu = menu;
            lastMenuTarget = target;
            answerMenu = std::move (onResult);
            ++menusShown;
        };
    }
    ~Rig() { editor.reset(); }

    OvlanderPanel& panel() { return editor->panel; }
    KeysDrawer& drawer() { return editor->drawer; }
    float get (const juce::String& id) { return otest::plain (*processor, id); }
    void set (const juce::String& id, float plainValue) { panel().setParam (id, plainValue); }

    /** One panel tick's worth of audio (1600 samples at 48 kHz) with the given events at its
        start, then a tick of the panel and of the drawer. */
    void block (const std::vector<juce::MidiMessage>& events = {})
    {
        juce::AudioBuffer<float> buffer (2, 1600);
        buffer.clear();
        juce::MidiBuffer midi;
        for (const auto& m : events)
            midi.addEvent (m, 0);
        processor->processBlock (buffer, midi);
        panel().timerCallback();
        drawer().timerCallback();
    }

    /** Holds each chord for `hold` ticks and lets go for `gap` ticks. */
    void playChords (const std::vector<std::vector<int>>& chordList, int hold = 8, int gap = 8)
    {
        for (const auto& chord : chordList)
        {
            std::vector<juce::MidiMessage> ons, offs;
            for (const int n : chord)
            {
                ons.push_back (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100));
                offs.push_back (juce::MidiMessage::noteOff (1, n));
            }
            block (ons);
            for (int t = 1; t < hold; ++t)
                block();
            block (offs);
            for (int t = 1; t < gap; ++t)
                block();
        }
    }

    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            block();
    }

    std::unique_ptr<OvlanderProcessor> processor;
    std::unique_ptr<OvlanderEditor> editor;
    juce::PopupMenu lastMenu;
    juce::Component* lastMenuTarget = nullptr;
    std::function<void (int)> answerMenu;
    int menusShown = 0;
};

inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p, int clicks = 1,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, juce::MouseInputSource::defaultPressure,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, clicks, false);
}

/** A drag event at `to` of a press that went down at `from`. */
inline juce::MouseEvent dragAt (juce::Component& c, juce::Point<float> from, juce::Point<float> to)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), to, juce::ModifierKeys::leftButtonModifier,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, from, now, 1, false);
}

inline juce::Image savePicture (juce::Component& c, const juce::String& name, float scale = 1.0f)
{
    return qtest::savePicture (c, "ovlander", name, scale);
}

using qtest::colourDistance;
using qtest::countNear;

inline const juce::Colour accent { 0xFF2BB5A0 };

/** Every item id of a menu and its sub-menus, in order. */
inline void collectIds (const juce::PopupMenu& menu, std::vector<int>& ids)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            collectIds (*item.subMenu, ids);
        else if (item.itemID != 0)
            ids.push_back (item.itemID);
    }
}

/** The text of the item with that id, searched through sub-menus; empty when none. */
inline juce::String itemText (const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            const auto t = itemText (*item.subMenu, id);
            if (t.isNotEmpty())
                return t;
        }
        else if (item.itemID == id)
        {
            return item.text;
        }
    }
    return {};
}

/** Tests of the library through the window: no user presets before or after, a folder of files
    to import from, and the Trash emptied afterwards. */
class LibraryFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        presetsFolder().deleteRecursively();
        files = qtest::testHome().getChildFile ("library window files");
        files.deleteRecursively();
        ASSERT_TRUE (files.createDirectory().wasOk());
    }
    void TearDown() override
    {
        presetsFolder().deleteRecursively();
        files.deleteRecursively();
        platform::trashFolder().deleteRecursively();
    }
    juce::File files;
};
} // namespace qv::styleplayer::editortest
