#pragma once

// Fixtures of the step view's tests: the starter kit's window with the steps view open, the
// user's folders in a scratch folder, mouse events with a press point of their own, and the
// steps of one view row read back from the store.

#include "EditorTestSupport.h"
#include "sampler/editor/steps/StepsArea.h"
#include "sampler/editor/Palettes.h"
#include "sampler/editor/steps/StepsView.h"
#include "sampler/kits/SettingsFile.h"
#include "sampler/kits/tests/KitsTestSupport.h"
#include "sampler/packs/InstalledPacks.h"
#include "sampler/processor/UserFolders.h"
#include "testing/OnScreen.h"
#include "uikit/tests/UiTestSupport.h"

namespace qv::sampler::stepstest
{
/** The user's grooves, kits, packs and settings under a scratch folder for the fixture's life. */
struct ScratchFolders
{
    explicit ScratchFolders (const juce::String& name) : home (name)
    {
        groovesTestRoot = (home / "Grooves").getFullPathName();
        kitsTestRoot = (home / "Kits").getFullPathName();
        packsTestRoot = (home / "Packs").getFullPathName();
        kits::settingsTestRoot = (home / "settings.xml").getFullPathName();
    }
    ~ScratchFolders()
    {
        groovesTestRoot = kitsTestRoot = packsTestRoot = {};
        kits::settingsTestRoot = {};
    }
    kitstest::Folder home;
};

/** The starter kit's window with the steps view showing and an empty undo history. */
struct StepsRig : edtest::Rig
{
    explicit StepsRig (edtest::Kit kit = edtest::Kit::starter) : Rig (kit)
    {
        panel().showStepsView (true);
        view().refreshRows();
        processor->history().clear();
    }
    StepsView& view() { return *panel().stepsView(); }
    steps::StepPlayer& store() { return processor->steps(); }
    /** The velocities of the shown pattern's first sixteen steps in a view row (0 for none). */
    std::vector<int> velocities (int viewRow)
    {
        std::vector<int> out (16, 0);
        const int r = view().storeRowOf (viewRow, false);
        for (int s = 0; s < 16 && r >= 0; ++s)
            out[(size_t) s] = store().getStep (store().showing.load(), r, s).velocity;
        return out;
    }
    void setVelocity (int viewRow, int s, int velocity)
    {
        steps::Step step;
        step.velocity = velocity;
        store().setStep (store().showing.load(), view().storeRowOf (viewRow, true), s, step);
    }
    /** The centre of a step cell on the page of a visible row. */
    static juce::Point<float> cellCentre (int visibleRow, int s) { return StepsView::cellBounds (visibleRow, s).toFloat().getCentre(); }
    size_t undoSteps()
    {
        processor->history().commit();
        return processor->history().undoSteps().size();
    }
    /** A gesture on the view, committed as the history's timer would once it is over. */
    void gesture (juce::Point<float> from, std::initializer_list<juce::Point<float>> through = {},
                  juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    juce::StringArray statuses;
    void catchStatus()
    {
        view().onStatus = [this] (const juce::String& s) { statuses.add (s); };
    }
};

/** The steps rig in a window on the private display, with fake input. */
struct StepsOnScreen : qtest::RigOnScreen<StepsRig>
{
    /** A display and fake input are there, and the view shows in the window (waited for). */
    bool ready() { return hasDisplay && input.ok() && qtest::pumpUntil ([this] { return rig->view().isShowing(); }, 10000); }
};

/** An event at pos whose press was at down, as JUCE gives them during a drag. */
inline juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> down, juce::Point<float> pos,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods, juce::MouseInputSource::defaultPressure, 0.0f,
                             0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1, false);
}

/** A press at from, drags through the points and a release at the last. */
inline void gesture (juce::Component& c, juce::Point<float> from, std::initializer_list<juce::Point<float>> through,
                     juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    c.mouseDown (eventAt (c, from, from, mods));
    auto last = from;
    for (const auto& p : through)
    {
        c.mouseDrag (eventAt (c, from, p, mods));
        last = p;
    }
    c.mouseUp (eventAt (c, from, last, mods.withoutMouseButtons()));
}
inline void StepsRig::gesture (juce::Point<float> from, std::initializer_list<juce::Point<float>> through, juce::ModifierKeys mods)
{
    stepstest::gesture (view(), from, through, mods);
    processor->history().commit();
}
} // namespace qv::sampler::stepstest
