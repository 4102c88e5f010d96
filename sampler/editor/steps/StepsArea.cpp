/*
 * Puts the step view into the panel and answers what it asks for. adoptStepsArea builds the room,
 * whose constructor sets the view's hooks before the first row refresh, then gives the room to the
 * panel and returns a reference to the view inside it. From then on the view calls out through its
 * hooks, and the panel calls in through refresh and kitChanged. Saving runs from a hook to
 * exportSteps, which has writeStepsMidi make a temporary file and passes its path on for the
 * desktop copy; the view's writeMidi hook uses the same writer.
 */
#include "sampler/editor/steps/StepsArea.h"

#include "sampler/dsp/LiveService.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/drops/PanelRefresh.h"
#include "sampler/editor/record/OutputsRoom.h"
#include "sampler/editor/steps/MoveKitRoom.h"
#include "sampler/editor/steps/StepsView.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitService.h"
#include "steps/MidiExport.h"
#include "steps/StepPlayer.h"

namespace qv::sampler
{
namespace
{
/** Every room hears at once that the view changed the kit or the pick; then, when asked, the
    panel lays itself out again. */
void kitChangedNow (TembrixFrame& panel, bool layout)
{
    refreshZoneControls (panel);
    if (layout)
        panel.relayout();
}

/** A row's output cell: its sound becomes the picked one and the panel's output menu for the
    picked sound opens at the mouse. */
void showOutputMenu (TembrixFrame& panel, int zoneIndex)
{
    if (! panel.services().editing().list().isValidIndex (zoneIndex))
        return;
    // The menu call below is given no zone index, so the pick has to come first or the menu would
    // act on the sound picked before.
    panel.services().editing().pick (zoneIndex);
    kitChangedNow (panel, false);
    if (auto* outputs = panel.outputsRoom())
        outputs->menus.showZoneOutputMenu (nullptr);
}

/** The step view in the panel's steps place, its hooks answered by the panel. */
class StepsRoom : public Room
{
public:
    // The hooks set below hold the panel by reference, so the panel has to outlive this room and
    // its view.
    explicit StepsRoom (TembrixFrame& p) : Room ("steps", "steps view"), panel (p), view (p.services())
    {
        view.setComponentID ("steps");
        view.onStatus = [&p] (const juce::String& text) { p.showStatus (text, 5000); };
        view.onPrompt = [&p] (const juce::String& title, const juce::String& message, const juce::String& initial,
                              std::function<void (const juce::String&)> action) {
            presetbrowser::PromptRequest request;
            request.title = title;
            request.message = message;
            request.button = "ok";
            request.cancel = "Cancel";
            request.initialName = initial;
            request.nameField = true; // even an empty default (no chain yet) is typed over
            p.promptBox().ask (request, [action] (const juce::String& typed) {
                if (action != nullptr)
                    action (typed);
            });
        };
        view.onConfirm = [&p] (const juce::String& title, const juce::String& message, const juce::String& button, std::function<void()> action) {
            stepsarea::askLater (p, title, message, button, std::move (action));
        };
        view.writeMidi = [&p] (const juce::String& what, int row) { return stepsarea::writeStepsMidi (p, what, row); };
        // The hook brings no modifiers with it, so Alt is read from the keyboard at the moment the
        // hook runs.
        view.onSaveMidi = [&p] { stepsarea::exportSteps (p, juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown()); };
        view.onWithDawChanged = [&p] { p.relayout(); };
        view.onKitChanged = [&p] { kitChangedNow (p, true); };
        view.onPickSound = [&p] { kitChangedNow (p, false); };
        view.onOutputMenu = [&p] (int zoneIndex) { showOutputMenu (p, zoneIndex); };
        addAndMakeVisible (view);
        view.refreshRows();
    }

    void resized() override { view.setBounds (getLocalBounds()); }
    void refresh (const PanelTick&) override
    {
        if (isVisible())
            view.updatePlayState();
    }
    void kitChanged() override { view.refreshRows(); }

    TembrixFrame& panel;
    StepsView view;
};
} // namespace

StepsView& adoptStepsArea (TembrixFrame& panel)
{
    auto steps = std::make_unique<StepsRoom> (panel);
    // Taken before the move below empties the pointer. Moving a unique_ptr leaves the room where
    // it is, so the reference holds for as long as the room lives.
    auto& view = steps->view;
    panel.adoptRoom (std::move (steps));
    panel.adoptRoom (std::make_unique<MoveKitRoom> (panel));
    return view;
}

namespace stepsarea
{
void askLater (TembrixFrame& panel, const juce::String& title, const juce::String& message, const juce::String& button,
               std::function<void()> action)
{
    // The raw panel reference can't tell whether the panel still exists when the message arrives;
    // the safe pointer to its component turns null when that component is deleted. The texts and
    // the action are captured by value because the caller's own may be gone by then.
    juce::Component::SafePointer<juce::Component> safe (&panel.frameComponent());
    juce::MessageManager::callAsync ([safe, &panel, title, message, button, action] {
        if (safe == nullptr)
            return;
        // A name prompt with an empty initial text serves as the question, and whatever text comes
        // back is ignored.
        panel.promptForName (title, message, button, {}, [action] (const juce::String&) {
            if (action != nullptr)
                action();
        });
    });
}

juce::String writeStepsMidi (TembrixFrame& panel, const juce::String& what, int storeRow)
{
    const auto p = panel.services();
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Tembrix MIDI");
    return steps::writeStepsMidi (p.steps(), what, storeRow, p.live().hostTempo(), p.kit().name(), folder);
}

void exportSteps (TembrixFrame& panel, bool altHeld)
{
    const auto p = panel.services();
    // With a chain length of 4 and Alt up this is "chain"; with Alt held, or a length of 0, it is
    // "pattern". Neither is a single row, hence the -1 below.
    const auto what = p.steps().chainLength.load() > 0 && ! altHeld ? "chain" : "pattern";
    const auto written = writeStepsMidi (panel, what, -1);
    const auto result = steps::exportStepsMidi (written, juce::File::getSpecialLocation (juce::File::userDesktopDirectory),
                                                p.steps().withDaw.load());
    if (result.status.isNotEmpty())
        p.setStatus (result.status);
}
} // namespace stepsarea
} // namespace qv::sampler
