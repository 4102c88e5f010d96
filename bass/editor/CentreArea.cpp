// The simple view's centre: the live view, the pup and the layer in place of the shape tiles.

#include "bass/editor/CentreArea.h"

#include "bass/editor/PanelControls.h"

#include "uikit/window/Shell.h"

#include <cmath>

namespace qv::bass::bassui
{
// Nothing joins the frame here; mount and mountLayerButton do that. The sample rate goes in as a
// callback, so it is read when called, not frozen at construction.
CentreArea::CentreArea (GruntelProcessor& p, juce::Component& f, const KnobMap& k,
                        const juce::OwnedArray<uikit::ShapeButton>& tiles, const uikit::PointerWatch& watch)
    : seeView (nullptr, p.window().ring, [&p] { return p.getSampleRate(); }),
      processor (p),
      frame (f),
      knobs (k),
      shapeTiles (tiles),
      pointer (watch)
{
}

void CentreArea::mount()
{
    mascotView.product = mascot::View::bass;
    frame.addChildComponent (mascotView);
    setHint (pupButton, "the pup", "turn the display into the pup: it hops on every note you play");
    pupButton.onClick = [this] { setMascotShown (! pupButton.on); };
    frame.addChildComponent (pupButton);

    setHint (seeItButton, "see it", "the sound, live, in place of the shapes. Click again for the shapes");
    // A click also disarms the automatic switching. Otherwise autoShowScope would bring the live
    // view back after the user had asked for the shapes, or hide it as soon as the pointer was in
    // the centre.
    seeItButton.onClick = [this] {
        seeItArmed = false;
        setScopeShown (! seeItButton.on);
    };
    frame.addChildComponent (seeItButton);
    seeView.mode = live::View::Waterfall;
    seeView.spectrumLowHz = 20.0;
    seeView.spectrumHighHz = 5000.0;
    seeView.scopeMs = 45.0f;
    seeView.hitMs = 800.0f;
    seeView.title = "THE FREQUENCIES AS THEY MOVE, LIVE";
    seeView.shavedDb = [this] { return gainReductionDb(); };
    seeView.removedWord = "CLIPPED";
    frame.addChildComponent (seeView);
}

void CentreArea::mountLayerButton()
{
    setHint (layerButton, "layer", "put Gruntel under a bass you already have");
    layerButton.onClick = [this] { setLayerShown (! layerButton.on); };
    frame.addChildComponent (layerButton);
}

void CentreArea::relayout()
{
    frame.resized();
    frame.repaint();
}

// Turning one view on first turns the others off through their own setters. This cannot loop,
// because those setters only reach for the others when they are passed true.
void CentreArea::setScopeShown (bool on)
{
    if (on)
    {
        setMascotShown (false);
        setLayerShown (false);
    }
    seeItButton.on = on;
    seeItButton.caption = on ? "shapes" : "see it";
    seeItButton.repaint();
    // The ring is filled only on behalf of the shown live view, so each change of the button must
    // pass through here; setting the flag alone would leave the ring in its old state.
    processor.window().ring.enabled.store (on);
    if (on)
        seeView.clearTraces();
    relayout();
}

void CentreArea::setMascotShown (bool on)
{
    if (on)
    {
        if (seeItButton.on)
            setScopeShown (false);
        setLayerShown (false);
    }
    pupButton.on = on;
    pupButton.repaint();
    relayout();
}

void CentreArea::setLayerShown (bool on)
{
    if (on)
    {
        if (seeItButton.on)
            setScopeShown (false);
        // The pup is switched off by its flag alone, as the relayout at the end hides its view
        // too.
        pupButton.on = false;
        pupButton.repaint();
    }
    layerButton.on = on;
    layerButton.repaint();
    relayout();
}

void CentreArea::arm()
{
    seeItArmed = true;
    seeItArmTime = 0.0f;
}

// Reading takes the record and puts back 1, which means no reduction, so each call covers only the
// time since the last and a second reader would steal values. A record of 0.5 gives about -6 dB, 1
// gives 0.
float CentreArea::gainReductionDb()
{
    const float record = processor.window().clipAmount.exchange (1.0f);
    // Written as a negation so that NaN also ends up at -100 and never reaches the logarithm.
    if (! (record > 0.0f))
        return -100.0f;
    return std::max (-100.0f, 20.0f * std::log10 (record));
}

//==============================================================================
void CentreArea::hideAll()
{
    // Only visibility changes; the buttons keep their on state, from which layOut restores the
    // same view.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &seeItButton, &seeView, &mascotView, &pupButton, &layerButton })
        c->setVisible (false);
}

void CentreArea::layOut (bool lfoInDisplay)
{
    seeView.setBounds (272, 128, 576, 152);
    seeView.setVisible (seeItButton.on && ! lfoInDisplay);
    // Same rectangle as the live view, which works because the setters let at most one of the two
    // be on.
    mascotView.setBounds (272, 128, 576, 152);
    mascotView.setVisible (pupButton.on);
    layerButton.setBounds (437, 288, 100, 30);
    seeItButton.setBounds (543, 288, 100, 30);
    pupButton.setBounds (649, 286, 34, 34);
    for (auto* b : { (juce::Component*) &layerButton, (juce::Component*) &seeItButton, (juce::Component*) &pupButton })
        b->setVisible (true);
}

//==============================================================================
void CentreArea::tickPup (float level, int silentTicks)
{
    if (mascotView.isVisible())
    {
        mascot::Pulse pulse;
        pulse.level = level;
        // The silent count must still hold the pause before the note: a caller that has already
        // reset it for this tick gets no hop. Held sound with a count of 0 gives no further hops.
        pulse.beat = pulse.level > 0.05f && silentTicks > 3;
        mascotView.tick (pulse, (float) uikit::Shell::tickMs / 1000.0f);
    }
}

// While armed, this runs both ways: the pointer in the centre brings the shapes back, and more
// than 0.35 s outside shows the live view. With ticks of 0.1 s that is the fourth tick. The pup or
// the layer only suspends it, since the arming stays.
void CentreArea::autoShowScope (bool simpleView, bool pointerInCentre, float seconds)
{
    if (! seeItArmed || ! simpleView || pupButton.on || layerButton.on)
    {
        seeItArmTime = 0.0f;
        return;
    }
    if (pointerInCentre)
    {
        seeItArmTime = 0.0f;
        if (seeItButton.on)
            setScopeShown (false);
        return;
    }
    seeItArmTime += seconds;
    if (seeItArmTime > 0.35f && ! seeItButton.on)
        setScopeShown (true);
}

// The hover check comes before the idle check so that a knob under the pointer can still change
// the mode while the view rests.
void CentreArea::tickLiveView (bool simpleView, bool lfoHovered, int idleTicks)
{
    // The live view rests after five silent seconds, unless what it shows changed.
    if (seeView.isVisible() && (pickSeeModeForHover (simpleView, lfoHovered) || idleTicks <= 150))
    {
        seeView.pull();
        seeView.repaint();
    }
}

bool CentreArea::pickSeeModeForHover (bool simpleView, bool lfoHovered)
{
    if (! simpleView || lfoHovered)
        return false;
    struct ModeRow
    {
        std::initializer_list<const char*> keys;
        int mode;
        const char* caption;
    };
    static const ModeRow rows[] = {
        { { "l1atk", "l1dec", "l1sus", "reltime", "dxatt", "dxrel", "dxdec", "dxmdec", "dxmsus", "glide", "tatk", "tsus" },
          live::View::Hits, "ONE NOTE, START TO END" },
        { { "sub", "dxsub", "cutoff", "emphasis", "lowcut", "highcut", "rvmix", "dlmix", "chmix", "dxoct", "eqlow", "eqmid",
            "eqmidhz", "eqhigh", "xlow" },
          live::View::Spectrum, "THE FREQUENCIES, LIVE" },
        { { "saturate", "cliprel" }, live::View::Shaved, "HOW MUCH IS CLIPPED, LIVE" },
    };
    const juce::String* key = nullptr;
    // Dragging counts as hovering, so the mode holds when the pointer slides off a knob in
    // mid-drag.
    for (const auto& [id, k] : knobs)
        if (k->isVisible() && k->slider.isMouseOverOrDragging())
            key = &id;
    bool shape = false;
    for (auto* b : shapeTiles)
        shape = shape || (b->isVisible() && pointer.isOver (*b));
    if (key == nullptr && ! shape)
        return false;

    // The waterfall serves the shape tiles, which win over any knob, and knobs that no row lists.
    int mode = live::View::Waterfall;
    const char* caption = "THE FREQUENCIES AS THEY MOVE, LIVE";
    if (! shape)
    {
        bool found = false;
        for (const auto& row : rows)
            for (const auto* k : row.keys)
                if (! found && *key == k)
                {
                    mode = row.mode;
                    caption = row.caption;
                    found = true;
                }
        if (! found && (*key == "volume" || key->startsWith ("macro")))
        {
            mode = live::View::Levels;
            caption = "THE LEVEL, LIVE";
        }
    }
    // Moving between knobs of one row, such as "cutoff" and "sub", stops here, so the traces are
    // not wiped on every tick.
    if (mode == seeView.mode && seeView.title == caption)
        return false;
    seeView.mode = mode;
    seeView.title = caption;
    seeView.clearTraces();
    return true;
}
} // namespace qv::bass::bassui
