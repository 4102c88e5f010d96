// The wave view's mouse: what lies under it and what the hint says, the handle drags (one undo
// step from press to release, one editZone per drag event), marking and auditioning a part,
// dragging a part out onto a key, hand-made cuts, and the layer controls of the header.

#include "sampler/editor/keys/WaveView.h"

#include "framework/undo/History.h"
#include "sampler/editor/Palettes.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/PreviewService.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler
{
namespace
{
struct HintRow
{
    const char* name;
    const char* hint;
};

const HintRow& hintOf (int element)
{
    // The rows are indexed by WaveView::Element, so their order must follow the enum: rows 8 and 9
    // serve the two layer arrows, 12 and 13 the marked part and its chip. A new element needs its
    // row at the same place and a higher limit below.
    static const HintRow rows[] = {
        { "the sound", "pick a part by dragging across it. Drag the lines to trim it" },
        { "start", "where the sound starts. Drag it" },
        { "end", "where the sound stops. Drag it" },
        { "loop start", "a held note goes round from here" },
        { "loop end", "a held note jumps back from here" },
        { "fade in", "drag it along for a softer start, all the way back for none" },
        { "fade out", "drag it along for a softer end, all the way back for none" },
        { "freeze", "the moment held while the key is down. Drag it" },
        { "layers", "this key plays more than one sound: pick which one to see" },
        { "layers", "this key plays more than one sound: pick which one to see" },
        { "remove", "take this layer off the key. The others stay" },
        { "zoom", "the whole sound, the part shown shaded. Double-click to see it all" },
        { "chop", "drag this part onto a key: a new sound there, the same sample" },
        { "chop", "drag this part onto a key: a new sound there, the same sample" },
        { "tempo", "the loop's length and tempo. Click to change them" },
        { "cut", "drag to move; drag off, double-click or right-click: take it away" },
    };
    return rows[juce::jlimit (0, 15, element)];
}

// Tells whether numbered slices of z sit among the zones; parts cut from z with slice 0 don't
// count. Callers use it to decide whether a changed cut calls for sliceOnKeys.
bool hasSlicesOnKeys (const std::vector<Zone>& zones, const Zone& z)
{
    return std::any_of (zones.begin(), zones.end(), [&z] (const Zone& o) { return o.parent == z.id && o.slice > 0; });
}

bool onOverview (const WaveView& v, juce::Point<float> p)
{
    const float h = (float) v.getHeight();
    return p.x >= 12.0f && p.y >= h - 20.0f && p.x < 12.0f + v.waveWidth() && p.y < h - 3.0f;
}
} // namespace

juce::Array<int> WaveView::layersOfPickedKey() const { return processor.kitEdits().zonesOnKey (processor.kitEdits().pickedZoneKey()); }

// Order is priority: the first hit wins. The layer boxes come before the sample check, so layers
// can be stepped or removed while a sample is loading or missing. The boxes are the ones the last
// paint laid out. Hand-made cuts aren't reported here; callers ask cutAt when this returns none.
int WaveView::elementAt (juce::Point<float> pt) const
{
    const auto* s = pickedSound();
    if (s == nullptr)
        return none;
    if (layersOfPickedKey().size() >= 2)
    {
        if (prevLayerBox.contains (pt))
            return prevLayer;
        if (nextLayerBox.contains (pt))
            return nextLayer;
        if (removeBox.contains (pt))
            return removeLayerBox;
    }
    if (pickedSample() == nullptr)
        return none;
    if (onOverview (*this, pt))
        return overviewStrip;
    if (partChipBounds().contains (pt))
        return partChip;
    if (tempoBox.contains (pt))
        return tempoButton;
    const float x = pt.x;
    // Fade handles are drawn between y 31 and 41 and are caught above 46 alone; further down, the
    // same x belongs to the start and end lines.
    if (pt.y < 46.0f)
    {
        const auto handles = fadeHandles (*s);
        if (std::abs (x - handles.x) < 8.0f)
            return fadeIn;
        if (std::abs (x - handles.y) < 8.0f)
            return fadeOut;
    }
    const float dS = std::abs (x - px (s->start)), dE = std::abs (x - px (s->end));
    // best holds the distance to beat, at most 8 pixels, and the comparisons are strict, so a tie
    // keeps the earlier line. Start 5 pixels away and end 3 gives the end line; with both 3 away
    // the start line stays.
    float best = juce::jmin (dS, 8.0f);
    int result = dS < 8.0f ? startLine : none;
    if (dE < best)
    {
        result = endLine;
        best = dE;
    }
    if (s->loop && ! s->freeze)
    {
        const float dL = std::abs (x - px (s->loopStart));
        // A loop line must be nearer than the sound's own lines, so a loop end lying on the
        // sound's end leaves the end line to be grabbed. If both loop lines are equally near, the
        // start is taken.
        if (std::abs (x - px (s->loopEnd)) < juce::jmin (best, dL))
            return loopEnd;
        if (dL < best)
            result = loopStart;
    }
    if (s->freeze)
    {
        const auto played = playedOf (*s);
        // freezeAt is a fraction along the played direction: a reversed sound from 0.2 to 0.6 with
        // freezeAt 0.25 puts the point at 0.6 - 0.4 * 0.25 = 0.5.
        if (std::abs (x - px (played.p0 + (played.p1 - played.p0) * s->freezeAt)) < best)
            result = freezePoint;
    }
    if (result != none)
        return result;
    // Tested last, so the lines inside a marked part can still be grabbed.
    if (partFrom < partTo && x >= px (partFrom) && x <= px (partTo) && waveArea().contains (pt))
        return markedPart;
    return none;
}

void WaveView::updateHoverHint()
{
    auto& props = getProperties();
    const auto& row = hintOf (hover);
    props.set ("hintName", row.name);
    props.set ("hintValue", juce::String());
    props.set ("hint", hover == none && processor.editing().list().size() == 0 ? "drop a sample here, or onto a key below" : row.hint);
}

// True also means that pickedSound() isn't null, which cutAt, removeCut and mouseDoubleClick rely
// on when they read its cuts straight after.
bool WaveView::handCutMode() const
{
    const auto* z = pickedSound();
    return z != nullptr && z->chopBy == ChopBy::byHand && pickedSample() != nullptr && z->slice == 0;
}

int WaveView::cutAt (float x) const
{
    if (! handCutMode())
        return -1;
    const auto& cuts = pickedSound()->cuts;
    // Takes the first cut within 5 pixels in stored order, not the nearest. The index holds until
    // the cuts are sorted or one is erased.
    for (size_t i = 0; i < cuts.size(); ++i)
        if (std::abs (px (cuts[i]) - x) <= 5.0f)
            return (int) i;
    return -1;
}

void WaveView::mouseMove (const juce::MouseEvent& e)
{
    int element = elementAt (e.position);
    if (element == none && cutAt (e.position.x) >= 0)
        element = handCut;
    setMouseCursor (element != none ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    if (element == hover)
        return;
    hover = element;
    updateHoverHint();
    repaint();
}

void WaveView::mouseExit (const juce::MouseEvent&)
{
    hover = none;
    updateHoverHint();
    repaint();
}

void WaveView::applyHandle (Zone& z, int mode, float x) const
{
    const double q = posAt (x);
    const auto played = playedOf (z);
    const auto* s = pickedSample();
    const double lengthMs = s != nullptr ? s->getNumFrames() / s->sampleRate * 1000.0 : 0.0;
    // u is the width in pixels of the whole sample at this zoom. With 600 pixels showing half of a
    // 2000 ms sample, u is 1200, and a fade handle 72 pixels from its edge gives (72 - 12) / 1200
    // * 2000 = 100 ms.
    const double u = waveWidth() / (viewEnd - viewStart);
    switch (mode)
    {
        case startLine: z.start = (float) juce::jmin (q, (double) z.end - 0.005); break;
        case endLine: z.end = (float) juce::jmax (q, (double) z.start + 0.005); break;
        case loopStart: z.loopStart = q < z.start ? z.start : (float) juce::jmin ((double) z.loopEnd - 0.002, q); break;
        case loopEnd: z.loopEnd = q < z.loopStart + 0.002 ? z.loopStart + 0.002f : (float) juce::jmin ((double) z.end, q); break;
        case fadeIn:
        {
            // dir turns the distance round for a reversed sound, whose fade in runs leftwards from
            // its end. The first 12 pixels inwards count as no fade, and results under 0.3 ms snap
            // to 0.
            const double m = juce::jmax (0.0, (x - px (played.p0)) * played.dir - 12.0) / u * lengthMs;
            z.fadeIn = m < 0.3 ? 0.0f : (float) juce::jmin (m, 2000.0);
            break;
        }
        case fadeOut:
        {
            const double m = juce::jmax (0.0, (px (played.p1) - x) * played.dir - 12.0) / u * lengthMs;
            z.fadeOut = m < 0.3 ? 0.0f : (float) juce::jmin (m, 5000.0);
            break;
        }
        case freezePoint:
            z.freezeAt = (float) juce::jlimit (0.0, 1.0, (q - played.p0) / (played.p1 - played.p0));
            break;
        default: break;
    }
}

// A press settles what the following drags and the release do. dragMode stays set past this method
// for the line and fade handles and the freeze point alone, whose undo step is open by then;
// mouseUp takes a set dragMode as the order to end that step, so a branch that opens none must
// reset it.
void WaveView::mouseDown (const juce::MouseEvent& e)
{
    const auto pt = e.position;
    const int d = elementAt (pt);
    dragMode = d;
    if (d == prevLayer || d == nextLayer || d == removeLayerBox)
    {
        if (d == removeLayerBox)
            removeLayer();
        else
            stepLayer (d == prevLayer ? -1 : 1);
        dragMode = none;
        return;
    }
    if (d == overviewStrip)
    {
        dragMode = none;
        return;
    }
    const int picked = processor.editing().picked();
    const bool inWave = waveArea().contains (pt) && pickedSample() != nullptr;
    if (d == tempoButton)
    {
        dragMode = none;
        if (onTempoClick != nullptr)
            onTempoClick();
        return;
    }
    if (inWave && d == none && e.mods.isPopupMenu())
    {
        if (const int i = cutAt (pt.x); i >= 0)
        {
            juce::PopupMenu menu;
            menu.addItem (1, "take this cut away");
            // The menu answers later, when the view may be gone, hence the SafePointer. removeCut
            // checks the index again because the cuts may have changed meanwhile.
            juce::Component::SafePointer<WaveView> safe (this);
            menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [safe, i] (int result) {
                if (safe != nullptr && result == 1)
                    safe->removeCut (i);
            });
            return;
        }
    }
    if (inWave && d == none)
    {
        draggedCut = cutAt (pt.x);
        if (draggedCut >= 0)
        {
            cutMoved = cutOff = false;
            // The step stays open until mouseUp sees draggedCut, so a whole drag undoes at once.
            processor.history().beginEditOnMessageThread();
            return;
        }
    }
    pressPos = posAt (pt.x);
    // The second press of a double-click plays nothing, since that gesture starts or stops the
    // part loop. In hand-cut mode a click places a cut instead.
    if (inWave && (d == none || d == markedPart) && e.getNumberOfClicks() == 1 && ! processor.preview().isPartLooping() && ! handCutMode())
    {
        const auto& z = *pickedSound();
        // With the sound ending at 0.6, a press at 0.3 plays to 0.6 and a press at 0.7 plays to
        // the sample's end.
        processor.kitEdits().playZonePart (picked, pressPos, pressPos < z.end - 0.001 ? (double) z.end : 1.0, false);
        auditioning = true;
    }
    if (d >= startLine && d <= freezePoint)
    {
        processor.history().beginEditOnMessageThread();
        return;
    }
    if (d == none)
    {
        if (inWave)
        {
            selecting = true;
            // From and to being equal counts as no mark, so the press drops the previous one until
            // the drag widens it.
            partFrom = partTo = partAnchor = pressPos;
        }
        return;
    }
    if (d == markedPart || d == partChip)
    {
        dragPartOut = true;
        dragMode = none;
    }
}

void WaveView::mouseDrag (const juce::MouseEvent& e)
{
    const auto pt = e.position;
    const int picked = processor.editing().picked();
    if (draggedCut >= 0)
    {
        // Off means more than 20 pixels above or below the wave area. The cut isn't erased until
        // release, so dragging back in keeps it.
        const bool off = pt.y < 10.0f || pt.y > 30.0f + waveHeight() + 20.0f;
        if (off != cutOff)
        {
            cutOff = off;
            setMouseCursor (off ? juce::MouseCursor::NoCursor : juce::MouseCursor::LeftRightResizeCursor);
            if (off)
                getProperties().set ("hint", "let go: this cut goes");
            else
                updateHoverHint();
            repaint();
        }
        if (! off)
        {
            const int index = draggedCut;
            const float q = (float) posAt (pt.x);
            // The cuts aren't sorted during the drag, so the index keeps naming the same cut when
            // it passes a neighbour: 0.2, 0.5 with the first moved to 0.7 stays 0.7, 0.5 until
            // mouseUp sorts it.
            processor.editing().editZone (picked, [index, q] (Zone& z) {
                if (index < (int) z.cuts.size())
                    z.cuts[(size_t) index] = q;
            });
            cutMoved = true;
            repaint();
        }
        return;
    }
    if (selecting)
    {
        const double q = posAt (pt.x);
        partFrom = juce::jmin (q, partAnchor);
        partTo = juce::jmax (q, partAnchor);
        updatePartLoop();
        repaint();
        return;
    }
    if (! dragPartOut)
    {
        if (dragMode != none && pickedSample() != nullptr)
        {
            const int mode = dragMode;
            const float x = pt.x;
            processor.editing().editZone (picked, [this, mode, x] (Zone& z) { applyHandle (z, mode, x); });
            updatePartLoop();
            repaint();
        }
        return;
    }
    if (e.getDistanceFromDragStart() > 3)
        startPartDrag (pt);
}

void WaveView::startPartDrag (juce::Point<float>)
{
    dragPartOut = false;
    stopAudition();
    const auto* z = pickedSound();
    const bool marked = partFrom < partTo;
    const double from = marked ? partFrom : z != nullptr ? z->start : 0.0, to = marked ? partTo : z != nullptr ? z->end : 1.0;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;
    const auto& p = kitui::paletteOf (this);
    juce::Image image (juce::Image::ARGB, 120, 24, true);
    {
        juce::Graphics g (image);
        g.setColour (p.accent);
        g.fillRoundedRectangle (0.0f, 0.0f, 120.0f, 24.0f, 12.0f);
        uikit::drawText (g, "A PART", { 0.0f, 0.0f, 120.0f, 24.0f }, uikit::monoFont (9.0f, 0.12f), kitui::inkOnAccent (p),
                       juce::Justification::centred);
    }
    // A mark from 0.25 to 0.5 gives part:0.25000000:0.50000000; without a mark the range is the
    // sound's own and :whole is added.
    const auto description = "part:" + juce::String (from, 8) + ":" + juce::String (to, 8) + (marked ? "" : ":whole");
    container->startDragging (description, this, juce::ScaledImage (image), false);
}

void WaveView::stopAudition()
{
    if (processor.preview().isPartLooping())
        processor.kitEdits().stopZonePart();
    else if (auditioning)
        processor.kitEdits().stopZonePart();
    auditioning = false;
}

void WaveView::mouseUp (const juce::MouseEvent&)
{
    // A running part loop outlives the release: auditioning is set only for a press made while no
    // loop plays.
    if (auditioning)
        stopAudition();
    const int picked = processor.editing().picked();
    const auto& zones = processor.editing().zones();
    if (draggedCut >= 0)
    {
        if (cutOff)
        {
            const int index = draggedCut;
            processor.editing().editZone (picked, [index] (Zone& z) {
                if (index >= (int) z.cuts.size())
                    return;
                const float at = z.cuts[(size_t) index];
                // Erases by value, so duplicates of the cut within 0.0001 go with it.
                z.cuts.erase (std::remove_if (z.cuts.begin(), z.cuts.end(), [at] (float c) { return std::abs (c - at) < 1.0e-4f; }),
                              z.cuts.end());
            });
        }
        else
            processor.editing().editZone (picked, [] (Zone& z) { std::sort (z.cuts.begin(), z.cuts.end()); });
        // Runs before endEdit, so it falls inside the cut's undo step. A press without movement
        // leaves the slices as they are.
        if ((cutOff || cutMoved) && processor.editing().list().isValidIndex (picked) && hasSlicesOnKeys (zones, zones[(size_t) picked]))
            processor.kitEdits().sliceOnKeys (picked);
        processor.history().endEdit();
        draggedCut = -1;
        cutOff = selecting = false;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        repaint();
        return;
    }
    if (selecting)
    {
        // Less than 4 pixels is a click. In hand-cut mode it places a cut where the press was;
        // otherwise it clears the mark.
        const float wpx = std::abs (px (partTo) - px (partFrom));
        if (handCutMode() && wpx < 4.0f)
        {
            partFrom = partTo = -1.0;
            selecting = false;
            const undo::EditScope step (&processor.history());
            const float at = (float) pressPos;
            processor.editing().editZone (picked, [at] (Zone& z) {
                z.cuts.push_back (at);
                std::sort (z.cuts.begin(), z.cuts.end());
            });
            if (hasSlicesOnKeys (zones, zones[(size_t) picked]))
                processor.kitEdits().sliceOnKeys (picked);
            repaint();
            return;
        }
        if (wpx < 4.0f)
            partFrom = partTo = -1.0;
    }
    selecting = dragPartOut = false;
    if (dragMode != none)
        processor.history().endEdit();
    dragMode = none;
    repaint();
}

void WaveView::mouseDoubleClick (const juce::MouseEvent& e)
{
    const float x = e.position.x;
    if (onOverview (*this, e.position))
        return resetZoom();
    if (handCutMode())
    {
        // Reaches 1 pixel further than cutAt and searches from the back, so of two close cuts the
        // later in the list goes.
        const auto& cuts = pickedSound()->cuts;
        for (int i = (int) cuts.size() - 1; i >= 0; --i)
            if (std::abs (px (cuts[(size_t) i]) - x) <= 6.0f)
                return removeCut (i);
    }
    if (partFrom < partTo && x >= px (partFrom) && x <= px (partTo))
    {
        if (processor.preview().isPartLooping())
            processor.kitEdits().stopZonePart();
        else
            playPart (1);
        auditioning = false;
    }
}

void WaveView::removeCut (int index)
{
    if (! handCutMode() || index < 0 || index >= (int) pickedSound()->cuts.size())
        return;
    const int picked = processor.editing().picked();
    {
        const undo::EditScope step (&processor.history());
        const float at = pickedSound()->cuts[(size_t) index];
        processor.editing().editZone (picked, [at] (Zone& z) {
            z.cuts.erase (std::remove_if (z.cuts.begin(), z.cuts.end(), [at] (float c) { return std::abs (c - at) < 1.0e-4f; }),
                          z.cuts.end());
        });
        const auto& zones = processor.editing().zones();
        if (hasSlicesOnKeys (zones, zones[(size_t) picked]))
            processor.kitEdits().sliceOnKeys (picked);
    }
    hover = none;
    updateHoverHint();
    repaint();
}

void WaveView::stepLayer (int step)
{
    const int key = processor.kitEdits().pickedZoneKey();
    const auto list = processor.kitEdits().zonesOnKey (key);
    const int n = list.size();
    if (n < 2)
        return;
    const int i = juce::jmax (0, list.indexOf (processor.editing().picked()));
    // Wraps both ways: with 3 layers, step -1 from 0 gives (-1 + 3) % 3 = 2. A pick outside the
    // list counts as the first layer.
    processor.editing().pick (list[((i + step) % n + n) % n]);
    repaint();
}

void WaveView::removeLayer()
{
    const auto* z = pickedSound();
    if (z == nullptr)
        return;
    // Name and key are read before removeZone, since z may not outlive it and the pick may change.
    const auto name = z->getDisplayName();
    const int key = processor.kitEdits().pickedZoneKey();
    processor.editing().removeZone (processor.editing().picked());
    if (const auto left = processor.kitEdits().zonesOnKey (key); ! left.isEmpty())
        processor.editing().pick (left[0]);
    processor.setStatus ("took " + name + " off " + kitui::noteName (juce::jlimit (0, 127, key)));
    repaint();
}

void WaveView::playPart (int how)
{
    const auto* z = pickedSound();
    if (z == nullptr)
        return;
    const bool marked = partFrom < partTo;
    processor.kitEdits().playZonePart (processor.editing().picked(), marked ? partFrom : z->start, marked ? partTo : z->end, how == 1);
    repaint();
}

// Lets a running part loop follow a mark or line that a drag has just moved. The mark takes
// precedence over the sound's own range, as in playPart; with no loop running it does nothing.
void WaveView::updatePartLoop()
{
    if (! processor.preview().isPartLooping())
        return;
    const auto* z = pickedSound();
    const bool marked = partFrom < partTo;
    const double a = marked ? partFrom : z != nullptr ? z->start : 0.0, b = marked ? partTo : z != nullptr ? z->end : 1.0;
    processor.kitEdits().setPlayingPartRange (juce::jmin (a, b), juce::jmax (a, b));
}
} // namespace qv::sampler
