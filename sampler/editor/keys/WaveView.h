#pragma once

// WaveView, the picked sound's waveform editor: the sample with the part the sound plays, its
// loop, fades and freeze point, hand-made cuts or slices, the parts cut from it onto other keys,
// a shaded overview of the whole sound with the shown range, and a header line with the sound's
// name, keys, root, layer controls and tempo or length, and the play heads of the voices playing it. The mouse drags the start and end lines,
// the loop lines, the fade handles and the freeze point (one undo step per drag, every change
// through the processor's editZone, which clamps the sound), marks a part and auditions it,
// drags a part out onto a key of the key strip, places, moves and removes hand-made cuts, steps
// through and removes the layers of a key, and zooms and scrolls.
//
// The view owns no sound data. The waveform is rendered into a kept image (WaveImage.h) only when
// what it shows changes. Message thread only; its own 16 ms timer follows the picked sound and
// eases the shown range, and does nothing once the range has settled.

#include "sampler/dsp/LiveService.h"
#include "sampler/dsp/Zone.h"
#include "sampler/editor/keys/WaveImage.h"
#include "sampler/processor/TembrixServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::sampler
{
class WaveView : public juce::Component, public juce::Timer
{
public:
    enum Element
    {
        none = 0, startLine, endLine, loopStart, loopEnd, fadeIn, fadeOut, freezePoint, prevLayer, nextLayer,
        removeLayerBox, overviewStrip, markedPart, partChip, tempoButton, handCut
    };

    explicit WaveView (TembrixServices processor);
    ~WaveView() override;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMagnify (const juce::MouseEvent&, float scale) override;
    void timerCallback() override;

    // Geometry (WaveViewZoom.cpp).
    float waveWidth() const { return (float) juce::jmax (0, getWidth() - 24); }
    float waveHeight() const { return (float) juce::jmax (0, getHeight() - 52); }
    juce::Rectangle<float> waveArea() const { return { 12.0f, 30.0f, waveWidth(), waveHeight() }; }
    float px (double p) const { return (float) ((p - viewStart) / (viewEnd - viewStart) * waveWidth() + 12.0); }
    double posAt (float x) const;
    /** The minimum shown span: 256 samples of the picked sound. */
    double minimumSpan() const;
    /** The played start and end and the direction (-1 when reversed). */
    struct Played
    {
        double p0, p1, dir;
    };
    static Played playedOf (const Zone& z) { return z.reversed ? Played { z.end, z.start, -1.0 } : Played { z.start, z.end, 1.0 }; }
    /** The fade handles' x positions. */
    juce::Point<float> fadeHandles (const Zone& z) const;

    // Editing (WaveViewMouse.cpp).
    int elementAt (juce::Point<float>) const;
    void updateHoverHint();
    /** The sound as a handle drag leaves it at x (q = posAt (x)). */
    void applyHandle (Zone& z, int mode, float x) const;
    bool handCutMode() const;
    int cutAt (float x) const;
    void removeCut (int index);
    void stepLayer (int step);
    void removeLayer();
    void playPart (int how);
    void updatePartLoop();

    // Zoom and following the pick (WaveViewZoom.cpp).
    void syncToZone();
    void zoomAt (float x, float factor);
    void resetZoom();
    juce::Rectangle<float> partChipBounds() const;

    // Play heads (WaveViewHeads.cpp).
    /** Every tick of the panel's timer: takes the processor's voice positions in the picked
        sound and repaints the thin strips around the heads that moved. Allocates nothing. */
    void refreshPlayHeads();

    /** The picked sound, or null; and its sample when it has one. */
    const Zone* pickedSound() const;
    const Sample* pickedSample() const;

    bool showSlices = false, autoZoom = true, dragOver = false;
    std::function<void()> onTempoClick;
    WaveImage waveCache;
    int hover = 0, dragMode = 0;
    juce::Rectangle<float> prevLayerBox, nextLayerBox, removeBox, tempoBox;
    int draggedCut = -1;
    bool cutMoved = false, cutOff = false;
    double pressPos = 0.0;
    double viewStart = 0.0, viewEnd = 1.0, targetStart = 0.0, targetEnd = 1.0;
    double partFrom = -1.0, partTo = -1.0, partAnchor = 0.0;
    bool selecting = false, dragPartOut = false, auditioning = false, userZoomed = false;
    juce::String lastSoundKey;
    int lastSoundId = -1;
    float lastSoundStart = -1.0f, lastSoundEnd = -1.0f;
    /** The heads' x positions at the last refresh (their room is kept for every voice slot). */
    std::vector<int> headPixels;

private:
    // Painting (WaveViewPaint.cpp).
    void paintHeader (juce::Graphics&, const Zone&);
    void paintWave (juce::Graphics&, const Zone&, const Sample&);
    void paintMarks (juce::Graphics&, const Zone&);
    void drawMark (juce::Graphics&, double position, int code, const juce::String& letter, bool dashed);
    void paintPlayHeads (juce::Graphics&);
    /** The picked sound's musical key as the header writes it, worked out again only when the
        sound, its name, its file or its sample changed (the play heads repaint many times a second). */
    const juce::String& keyTextOf (const Zone&);
    void stopAudition();
    void startPartDrag (juce::Point<float> from);
    juce::Array<int> layersOfPickedKey() const;

    TembrixServices processor;
    bool cursorHidden = false;
    std::vector<int> nextPixels;
    struct ShownKey
    {
        int id = -1;
        juce::String label, path, text;
        const Sample* sample = nullptr;
    } shownKey;
    std::array<float, PlayHeads::slots> headPositions {};
    int headCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveView)
};
} // namespace qv::sampler
