/*
 * Puts the chords page and the controls that go with it into rooms and hands those to the frame.
 * The page's room owns the page; the settings room borrows the settings panel from that same page,
 * so the page has to be built first. Text and name prompts go from the page to the frame through
 * two hooks, while the room's visibility goes the other way and starts or stops the page's work
 * through setShowing.
 */
#include "sampler/editor/chords/ChordsArea.h"

#include "framework/undo/History.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/chords/ChordsPage.h"
#include "sampler/editor/chords/TryChords.h"
#include "sampler/editor/widgets/WordRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::sampler
{
namespace
{
class ChordsPageRoom : public Room
{
public:
    explicit ChordsPageRoom (TembrixFrame& panel)
        : Room ("chords upper", "chords page"),
          page (panel.services(), chords::prog::userProgressionsFile(), chordspage::defaultDragFolder())
    {
        page.setComponentID ("chords");
        // Both hooks hold the panel by reference, so the panel must outlive the page.
        page.onStatus = [&panel] (const juce::String& text) { panel.showStatus (text, 4000); };
        page.onPromptName = [&panel] (const juce::String& title, const juce::String& message, const juce::String& button,
                                      const juce::String& initial, std::function<void (const juce::String&)> onOk) {
            panel.promptForName (title, message, button, initial, std::move (onOk));
        };
        addAndMakeVisible (page);
    }
    void resized() override { page.setBounds (getLocalBounds()); }
    // The frame shows the room exactly while the chords page is the panel's page; the page goes
    // with the window.
    void visibilityChanged() override { page.setShowing (isVisible()); }
    void kitChanged() override
    {
        // A new kit need not change the room's bounds, and setBounds with equal bounds would not
        // lay the page out again, so resized() is called directly.
        page.resized();
        page.repaint();
    }

    ChordsPage page;
};

/** "progression on keys x": shown while a progression plays on the keys, it gives the keys their
    notes back. The frame hides the room under the preset overlay. */
class ChordModeRoom : public Room
{
public:
    explicit ChordModeRoom (TembrixFrame& p) : Room ("chords button", "chords page"), panel (p)
    {
        button.fontHeight = 8.5f;
        panelui::markWordButton (button);
        button.hint = "stop it: the keys play notes again";
        button.getProperties().set ("hintName", "progression on keys");
        button.onClick = [this] { stopChordMode(); };
        // Added hidden; sync() shows the button if the mode calls for it.
        addChildComponent (button);
        mode = panel.services().parameters().getRawParameterValue ("chordmode");
        sync();
    }
    void resized() override { button.setBounds (getLocalBounds()); }
    void refresh (const PanelTick&) override { sync(); }

    void sync()
    {
        // Value 4 is PROGRESSION, the fifth entry of the page's mode switch, counted from 0.
        // Without the parameter the button stays hidden.
        const bool on = mode != nullptr && juce::roundToInt (mode->load()) == 4;
        if (button.isVisible() != on)
            button.setVisible (on);
    }

    void stopChordMode()
    {
        const auto p = panel.services();
        // The parameter change lies between beginEdit and endEdit as one history step. endEdit is
        // reached even when the parameter is not found, so the edit is not left open.
        p.history().beginEditOnMessageThread();
        if (auto* param = p.parameters().getParameter ("chordmode"))
        {
            param->beginChangeGesture();
            param->setValueNotifyingHost (param->convertTo0to1 (0.0f));
            param->endChangeGesture();
        }
        // Hides the button at once instead of at the next refresh.
        sync();
        panel.showStatus ("the keys play notes again", 2500);
        p.history().endEdit();
    }

    TembrixFrame& panel;
    std::atomic<float>* mode = nullptr;
    uikit::Button button { "progression on keys x" };
};

/** The settings view in the page's place under the section row. */
class ChordSettingsRoom : public Room
{
public:
    explicit ChordSettingsRoom (ChordsPage& p) : Room ("chords page", "chords page"), page (p)
    {
        addAndMakeVisible (page.settings);
    }
    // The panel belongs to the page and is merely shown here, so it is detached and not deleted.
    // The page must still exist when this runs.
    ~ChordSettingsRoom() override { removeChildComponent (&page.settings); }
    // The height is capped: a room 300 high gives the settings 204, one 150 high gives them 150.
    void resized() override { page.settings.setBounds (0, 0, getWidth(), std::min (getHeight(), 204)); }

    ChordsPage& page;
};
} // namespace

ChordsPage& adoptChordsArea (TembrixFrame& panel)
{
    auto upper = std::make_unique<ChordsPageRoom> (panel);
    // Taken before the move below empties the pointer. The move hands over ownership without
    // moving the room itself, so the reference stays good for the settings room and the return
    // value.
    auto& page = upper->page;
    panel.adoptRoom (std::move (upper));
    panel.adoptRoom (std::make_unique<ChordSettingsRoom> (page));
    panel.adoptRoom (std::make_unique<ChordModeRoom> (panel));
    adoptTryChords (panel);
    return page;
}
} // namespace qv::sampler
