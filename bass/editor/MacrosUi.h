#pragma once

// The editor side of Gruntel's macros: the step lanes (geometry, drawing values with the mouse,
// fill patterns, split steps, the step menu and the lane buttons' captions), the marks on knobs a
// macro drives, and the macro-set menu with saving, loading and deleting sets.
//
// Threading contract: message thread only. Lane fields are atomics the audio thread reads through
// the model's published copy: every edit here is one atomic store at a time, with no lock around
// a run of them. Macro links are changed only through the processor's functions.

#include "bass/processor/GruntelProcessor.h"
#include "uikit/Button.h"
#include "uikit/Knob.h"
#include "uikit/Palette.h"
#include "uikit/mod/StepFills.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace qv::bass::bassui
{
//==============================================================================
// Step lanes

/** Where lane i is drawn, in panel design units: side by side on the all-controls MACROS page,
    one under the other in the simple view. */
struct LaneGeometry
{
    int x0 = 0, y0 = 0, pitch = 0, cell = 0, height = 0, hitWidth = 0;
    bool allControls = false;

    juce::Rectangle<int> hitArea() const { return { x0, y0, hitWidth, height }; }
    /** What a value drag repaints: the lane grown by 2 on the left and top. */
    juce::Rectangle<int> dragArea() const;
    /** What a split repaints. */
    juce::Rectangle<int> splitArea() const;
    /** The step under x, clamped to 0..15. */
    int stepAt (int x) const;
};

LaneGeometry laneGeometry (bool allControls, int lane);

/** The lane whose hit area holds the point (lanes tested 0, 1, 2), -1 for none. */
int laneAt (bool allControls, juce::Point<int> p);

/** Writes the value under the point into the step (or the part of a split step) under it; values
    and steps clamp, so a drag far outside the lane keeps drawing into its edge. Returns the
    step written. */
int dragStepValue (mod::Lane& lane, const LaneGeometry& g, juce::Point<int> p);

/** Fills all 16 steps with pattern 1..8 (the UI kit's ready patterns). */
using uikit::fillStepLane;

/** The step menu of a lane: section header, the split items 101..104, and the whole-lane fills. */
juce::PopupMenu makeStepMenu (const mod::Lane& lane, int step);

/** Carries out a step-menu answer; true when something was written. Fills draw with a fresh
    random seed. */
bool applyStepMenuResult (mod::Model& model, int lane, int step, int id);

/** "1/4", "1/8", "1/16", "1/32" by rate (clamped 0..3). */
juce::String stepRateCaption (int rate);

/** Captions and flags of one lane's four buttons. */
struct LaneButtons
{
    uikit::Button* on = nullptr;
    uikit::Button* rate = nullptr;
    uikit::Button* glide = nullptr;
    uikit::Button* length = nullptr;
};
void refreshStepLaneLabels (const mod::Lane& lane, const juce::String& macroName, bool allControls, LaneButtons buttons);

/** The lane's summary in the simple view: "NOTHING MAPPED", or the link count, " MAPPED . ",
    the macro value in percent and " %". */
juce::String laneSummary (int links, float macroValue);

/** Draws the three lanes with the geometry of the view; summaries only outside the all-controls
    view. */
struct LanePaintInput
{
    const mod::Lanes* lanes = nullptr;
    std::array<int, 3> playing { -1, -1, -1 };
    std::array<int, 3> links { 0, 0, 0 };
    std::array<float, 3> macroValues { 0.0f, 0.0f, 0.0f };
    bool allControls = false;
};
void paintStepLanes (juce::Graphics& g, const uikit::Palette& palette, const LanePaintInput& in);

//==============================================================================
// Button captions

/** The width of the upper-cased text in the mono font at that size. */
float captionWidth (float size, const juce::String& text);
/** Shrinks the caption's size down to minSize, then shortens the text with a final "." until it
    fits the button. */
void fitButtonText (uikit::Button& button, const juce::String& text, float maxSize, float minSize);

//==============================================================================
// Mapping marks

/** Gruntel's macro colours: 0xFFE25B4F, 0xFF4F8FE0, 0xFF4CB87C (index clamped to 0..2). */
juce::Colour macroColour (int macro);

/** "mapping..." while this macro maps, "map" with no link, else "map  " and the count. */
juce::String mapButtonCaption (int macro, int mappingMacro, int linkCount);

/** The "mods" arcs of the macro links on a parameter: [colour, from, to] per link. */
juce::var macroArcs (const std::vector<mod::MacroLink>& links, const juce::String& paramId);

/** Link counts of macros 0..2. */
std::array<int, 3> countLinks (const std::vector<mod::MacroLink>& links);

/** A release on a knob while a macro maps: after a drag, every link of the macro on the knob ends
    at the knob's value now and the macro is applied again (so the knob follows it from there);
    after a click the link is toggled. Macro knobs and ids without a parameter change nothing.
    True when the links changed. */
bool mapKnobRelease (GruntelProcessor& processor, int macro, const juce::String& paramId, bool dragged);

/** The mapping marks: "mods" on every knob but the macros' own from the links, "learn" in the
    mapping macro's colour while one maps, and the map buttons' captions and on flags. */
void refreshMacroMarks (const std::map<juce::String, std::unique_ptr<uikit::Knob>>& knobs,
                        const std::vector<mod::MacroLink>& links, int mappingMacro, std::array<uikit::Button, 3>& mapButtons);

//==============================================================================
// Macro sets

/** Menu ids of the macro-set menu. Loads and deletes of saved sets get ranges of their own that
    grow with the number of sets, so they never meet each other, the folder item or the factory
    sets however many sets are saved. */
struct MacroSetIds
{
    static constexpr int showFolder = 300;
    static constexpr int factoryBase = 1000;
    static constexpr int savedBase = 2000;
    int savedCount = 0;

    int load (int index) const { return savedBase + index; }
    int remove (int index) const { return savedBase + savedCount + index; }
};

struct MacroSetChoice
{
    enum Kind
    {
        nothing,
        load,
        remove,
        showFolder,
        factory
    };
    Kind kind = nothing;
    int index = -1;
};

/** The menu: "Factory" with a sub-menu per category, "Yours" with the saved sets as a folder
    tree, a "delete" tree, and "show folder in finder". */
juce::PopupMenu makeMacroSetMenu (const juce::StringArray& saved);
MacroSetChoice decodeMacroSetChoice (const juce::StringArray& saved, int id);

/** The folder to remember after saving the set `name`: the part before the last "/", or empty
    for a set at the top level. */
juce::String folderOfSet (const juce::String& name);

/** The settings file that remembers the last macro folder. */
inline constexpr const char* macroSettingsName = "Gruntel macros";

/** Saves the current macros as `name`; on success remembers its folder. The message to flash. */
juce::String saveMacroSetNamed (GruntelProcessor& processor, const juce::String& name);

/** The folder the save prompt proposes: the last one used while it still exists. */
juce::String proposedMacroFolder (const juce::StringArray& folders);

/** Moves a saved set (a name as listed) to the system's trash; false when it is not there or
    would lie outside the macro folder. */
bool trashMacroSet (GruntelProcessor& processor, const juce::String& name);

/** The texts of the delete prompt and of the replace prompt that guards a save. */
juce::String deletePromptText (const juce::String& name);
juce::String replacePromptText (const juce::String& name);

/** What choosing a factory set or loading a saved one flashes; empty when nothing was put on. */
juce::String applyMacroSetChoice (GruntelProcessor& processor, const juce::StringArray& saved, const MacroSetChoice& choice);
} // namespace qv::bass::bassui

namespace qv::bass::bassui
{
/** The three step lanes as one view, placed by the panel at its design coordinates (the lane
    geometry is in panel units, so the view's own position is added to every event). A press
    draws values (a drag keeps drawing, clamped to the lane), a right click opens the step menu. */
class StepLanes : public juce::Component
{
public:
    StepLanes (GruntelProcessor& processor, bool allControlsView);
    ~StepLanes() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** The panel's tick: repaints only when the playing steps, the link counts or the macro values
        moved. Allocates only when the links changed. */
    void tick();

    /** Opens the step menu for a lane's step; by default at the mouse, answered here. */
    std::function<void (int lane, int step)> onStepMenu;
    /** True when a press starts drawing values, false when its release ends them. */
    std::function<void (bool starting)> onEdit;

    bool allControls = false;
    int draggedLane = -1;
    LanePaintInput shown;

private:
    juce::Point<int> panelPoint (const juce::MouseEvent& e) const { return e.getPosition() + getPosition(); }

    GruntelProcessor& proc;
    std::array<std::atomic<float>*, 3> macroRaw {};
    int shownLinkVersion = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepLanes)
};
} // namespace qv::bass::bassui
