#pragma once

// KeyStrip, the sampler's on-screen keys: a scrollable range of piano keys with the kit's sounds
// laid over them (which keys carry sounds, the picked sound's keys and range bar, velocity-layer,
// output and choke badges, the keys that sound now). A click plays the key through the
// processor's lock-free keyboard state and picks the sound under it; a drag from a key moves the
// sound; the range bar's ends stretch the picked sound's keys; a right click offers how the key's
// sounds play. Sounds from the kit list ("zone:"), parts from the wave view ("part:") and files
// from the browsers ("file:") can be dropped on a key or along the range band.
//
// The strip owns no kit data: it reads the kit through the editing road and edits it only there.
// Message thread only; refresh() runs on the panel's tick, compares with what it saw last and
// repaints only when that changed, allocating nothing once settled. It listens to the pick
// (KitSelection) from its construction to its destructor, and takes a change of the pick on the
// next tick, as it takes everything else it shows.

#include "sampler/processor/KitSelection.h"
#include "sampler/processor/TembrixServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace qv::sampler
{
class KeyStrip : public juce::Component, public juce::DragAndDropTarget, private KitSelection::Listener
{
public:
    static constexpr int margin = 18, bandHeight = 14, whiteKeysInMidi = 75;

    explicit KeyStrip (TembrixServices processor);
    ~KeyStrip() override;

    // Geometry (KeyStripKeys.cpp).
    int visibleWhiteKeys() const;
    static bool isBlack (int note) noexcept { return ((1354 >> (note % 12)) & 1) != 0; }
    static int whiteIndexOf (int note) noexcept;
    static int noteOfWhiteIndex (int index) noexcept;
    float whiteKeyWidth() const;
    float keyHeight() const;
    juce::Rectangle<float> keyBounds (int note) const;
    int keyAt (juce::Point<float> p) const;
    float velocityAt (int key, float y) const;
    bool inBand (juce::Point<float> p) const;

    void setFirstWhiteKey (int first);
    void scrollToNote (int note);
    /** The panel's tick: follows the last played key and the pick, mirrors the lit keys. True
        when it repainted. */
    bool refresh();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    // Kit edits the mouse and the drops make (KeyStripEdits.cpp).
    void moveSoundToKey (int zone, int fromKey, int toKey, bool copy);
    void showPlayModeMenu (int key);
    void applyPlayModeChoice (int result, const juce::Array<int>& ids);
    void showRangeDropMenu (const juce::String& description, int startKey, int endKey);
    void dropAcrossKeys (const juce::String& description, int low, int high, int root, bool replace, int zone);
    /** The play-mode menu for key, as it would be shown (tests read it). */
    juce::PopupMenu playModeMenu (int key, juce::Array<int>& ids);
    /** The range drop menu for low..high around the key a. */
    juce::PopupMenu rangeDropMenu (int a, int low, int high) const;
    /** low..high as a range drop widens it (a single key by an octave each way). */
    static juce::Range<int> dropRange (int a, int b);

    int firstNote = 24, lastNote = 96, firstWhite = 14;
    int dropKey = -1, bandFrom = -1, bandTo = -1;
    std::function<void()> onPick;
    std::array<bool, 128> litKeys {};
    int soundingKey = -1, hoverKey = -1, lastPlayedSeen = -1, lastPickedSeen = -1;
    int pressKey = -1, dragZone = -1, dragTarget = -1, endDrag = 0;
    bool movingSound = false;
    float wheelRest = 0.0f;
    /** Repaints asked since construction: the settled tick must leave it alone. */
    int repaints = 0;

private:
    void pickChanged (int) override { pickMoved = true; }
    void updateHint (juce::Point<float> p);
    void askRepaint();
    void picked();
    /** Per-key facts for painting (KeyStripPaint.cpp). */
    struct KeyFacts;
    void paintKeys (juce::Graphics&, const KeyFacts&);
    void paintBadges (juce::Graphics&, const KeyFacts&);
    void paintOverlays (juce::Graphics&);

    TembrixServices processor;
    /** Told of a change of the pick since the last tick (the first tick shows the pick it finds). */
    bool pickMoved = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyStrip)
};
} // namespace qv::sampler
