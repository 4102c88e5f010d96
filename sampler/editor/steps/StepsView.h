#pragma once

// StepsView, the drum step sequencer as the musician sees it: one row per sound of the kit, one
// page of sixteen steps of the shown pattern, the row controls (mute, solo, volume, output), a
// header strip with the whole sequencer's controls and, below the rows, a strip onto which a sound
// is dropped to make a new row.
//
// The view owns the geometry, the rows it read from the kit, the hover hints and the press state;
// what a gesture changes is StepGestures', what the header does StepsHeader's, the feels and
// grooves library and the drops StepsLibrary's, and the drawing paintStepsView's. It edits the
// processor's step store directly.
//
// Threading: message thread only. Of the store it reads playingPattern and playingStep, which the
// audio thread writes, with single atomic loads; every other field it reads or writes belongs to
// the message thread. Every edit is one undo step of the processor's history.

#include "sampler/editor/steps/StepGestures.h"
#include "sampler/editor/steps/StepsHeader.h"
#include "sampler/editor/steps/StepsLibrary.h"
#include "sampler/processor/StepRows.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qv::sampler
{
using StepRowSound = rows::StepRowSound;

class StepsView : public juce::Component, public juce::DragAndDropTarget, public juce::FileDragAndDropTarget
{
public:
    static constexpr int headerHeight = 56, rowHeight = 21, visibleRowsMax = 14;

    explicit StepsView (TembrixServices processor);
    ~StepsView() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent& e) override { gestures.down (e); }
    void mouseDrag (const juce::MouseEvent& e) override { gestures.drag (e); }
    void mouseUp (const juce::MouseEvent& e) override { gestures.up (e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { gestures.doubleClick (e); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override { layoutRegions(); }

    // Drops: the library decides; the moves and exits only track the target row.
    bool isInterestedInDragSource (const SourceDetails& d) override { return library.interestedIn (d); }
    void itemDragMove (const SourceDetails& d) override { updateDropRow (d.localPosition); }
    void itemDragExit (const SourceDetails&) override { clearDropRow(); }
    void itemDropped (const SourceDetails& d) override { library.dropped (d); }
    bool isInterestedInFileDrag (const juce::StringArray& files) override { return library.interestedIn (files); }
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray&) override { clearDropRow(); }
    void filesDropped (const juce::StringArray& files, int x, int y) override { library.dropped (files, { x, y }); }

    //==============================================================================
    struct Region
    {
        juce::String name;
        int x = 0, y = 0, width = 0, height = 0;
        juce::Rectangle<int> bounds() const { return { x, y, width, height }; }
    };

    void refreshRows();
    void updatePlayState();
    void layoutRegions();
    juce::String regionAt (juce::Point<int> p) const;
    juce::Rectangle<int> regionBounds (const juce::String& name) const;
    int shownLength() const;
    int stepAtX (int x) const;
    /** The view row under y, -1 when none. */
    int rowAtY (int y) const;
    int visibleRows() const { return juce::jmin ((int) rows.size(), visibleRowsMax); }
    int rowTop (int viewRow) const { return headerHeight + rowHeight * (viewRow - firstRow); }
    int dropStripTop() const { return rowHeight * visibleRows() + 60; }
    static juce::Rectangle<int> cellBounds (int visibleRow, int s);
    juce::Rectangle<int> columnBounds (int s) const;
    /** The hover outline's area of a step on the page in a view row. */
    juce::Rectangle<int> stepArea (int viewRow, int s) const;
    int storeRowOf (int viewRow, bool create);
    void setHint (const juce::String& name, const juce::String& value, const juce::String& hint);
    /** The hover hint for a point (mouseMove's choice, also run after a swing drag). */
    void hintAt (juce::Point<int> p);
    void updateDropRow (std::optional<juce::Point<int>> position);
    void clearDropRow();
    /** The sound of a view row when it is still in the kit, else null. */
    const Zone* soundOf (int viewRow) const;
    /** "1-2" for the main output, "3-4" for the sound's own output 1 and so on. */
    static juce::String outputText (int output);
    /** Opens an undo edit (message thread only); every edit the view makes goes through it. */
    void beginEdit();
    void endEdit();
    /** The store's changeCount raised after a whole-value write, and seen by the view. */
    void bumpChanges();

    static const juce::StringArray& hintTexts();
    static juce::Font captionFont() { return uikit::monoFont (7.5f, 0.12f); }
    static juce::Font valueFont() { return uikit::monoFont (9.5f, 0.13f); }
    static juce::Font rowNameFont() { return uikit::monoFont (9.0f, 0.12f); }
    static juce::Font keyFont() { return uikit::monoFont (7.5f, 0.1f); }
    static juce::Font boxFont() { return uikit::legibleMonoFont (6.5f, 0.0f); }
    static juce::Font cellFont() { return uikit::legibleMonoFont (6.5f, 0.04f); }

    //==============================================================================
    // Hooks the panel sets; each is called only when set.
    std::function<void()> onPickSound, onKitChanged;
    std::function<void (const juce::String&)> onStatus;
    std::function<void (juce::Rectangle<int>)> onGrooveMenu;
    /** title, message, default text, what to do with the typed answer. */
    std::function<void (const juce::String&, const juce::String&, const juce::String&, std::function<void (const juce::String&)>)> onPrompt;
    /** title, message, button, what to do once confirmed. */
    std::function<void (const juce::String&, const juce::String&, const juce::String&, std::function<void()>)> onConfirm;
    /** "pattern", "chain" or "row" (with its store row) as a MIDI file: its path, or empty. */
    std::function<juce::String (const juce::String& what, int storeRow)> writeMidi;
    std::function<void()> onSaveMidi, onWithDawChanged;
    std::function<void (int zoneIndex)> onOutputMenu;

    int shownPage = 0, firstRow = 0;
    TembrixServices processor;
    steps::StepPlayer& player;
    std::vector<StepRowSound> rows;
    std::vector<Region> regions;
    int kitVersionSeen = -1;
    int hoverStep = -1, hoverRow = -1;
    int dropRow = -2;
    int playingCell = -1;
    int changeCountSeen = -1;
    bool playSeen = false;
    float wheelRemainder = 0.0f;

    StepGestures gestures { *this };
    StepsHeader header { *this };
    StepsLibrary library { *this };

private:
    void repaintStep (int viewRow, int s);

    JUCE_DECLARE_WEAK_REFERENCEABLE (StepsView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepsView)
};
} // namespace qv::sampler
