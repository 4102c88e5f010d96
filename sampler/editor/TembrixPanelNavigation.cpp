// The panel's pages and the buttons that move between them, and its layout: the frame's own
// controls, then every room at its row of the layout table, then the downward shift.

#include "sampler/editor/TembrixPanel.h"
#include "sampler/editor/sound/SoundPage.h"

#include "sampler/processor/PreviewService.h"
#include "steps/StepPlayer.h"
#include "uikit/Fonts.h"

#include <cmath>

namespace qv::sampler
{
namespace
{
// Changes what the panel shows and works out where everything goes. The methods that open or close
// a view set flags and then call resized(), which takes one FrameState from those flags and
// rebuilds the layout from it. That pass hides what depends on the page, places the rooms, then
// the button row and the page rows. The downward shift follows, because it moves children from the
// positions they have just been given.
float captionWidth (const uikit::Button& b)
{
    return uikit::textWidth (uikit::monoFont (b.fontHeight, 0.13f), b.caption.toUpperCase());
}

/** The width of a button in the row over the wave. */
int rowButtonWidth (const uikit::Button& b)
{
    const float w = uikit::textWidth (uikit::monoFont (9.5f, 0.13f), b.caption.toUpperCase());
    // The larger of two margins wins: a caption 30 wide gives max(48, 42) = 48, one 50 wide gives
    // max(68, 70) = 70.
    return juce::jmax (juce::roundToInt (w) + 18, (int) std::ceil (w / 0.72f));
}
} // namespace

void TembrixPanel::showPage (const PageId& id)
{
    const auto& page = pages.go (id.text());
    presetsOpen = recordOpen = sideChainGuideOpen = outputsGuideOpen = false;
    // Layout comes before pageShown(), so each room already has its new bounds and visibility when
    // it hears of the page. stepsOpen is left as it was.
    resized();
    for (auto* r : rooms)
        r->pageShown (page);
    repaint();
}

void TembrixPanel::openQuickPage (const juce::String& caption)
{
    // The caption is a small command: "REC" opens the record view, an empty one closes it, and any
    // other is taken as a page id. Upper-casing makes the match ignore case.
    const auto id = caption.toUpperCase();
    if (id == "REC")
    {
        recordOpen = true;
        sideChainGuideOpen = stepsOpen = false;
        processorServices.preview().prepareTakeBuffers();
        // Closing through showPresets() also unlights the pill and tells the hook, which clearing
        // the flag alone would not do.
        if (presetsOpen)
            showPresets (false);
        resized();
        repaint();
    }
    else if (id.isEmpty())
    {
        if (recordOpen)
        {
            recordOpen = sideChainGuideOpen = false;
            resized();
            repaint();
        }
    }
    else
        showPage (PageId (id));
}

void TembrixPanel::backToKeys()
{
    if (stepsOpen)
    {
        stepsOpen = false;
        resized();
        repaint();
    }
    if (recordOpen)
    {
        recordOpen = sideChainGuideOpen = false;
        resized();
        repaint();
    }
    // Only the CHOP tab is left for the range page; on any other page the user stays put and just
    // the steps and record views close.
    if (section() == "KEYS" && tab() == "CHOP")
        showPage (pageids::range);
    resized();
    repaint();
}

void TembrixPanel::showRecordView (bool open)
{
    // Opening the record view closes the steps, and closing it takes the side chain guide along,
    // so the guide does not outlast the view.
    recordOpen = open;
    if (open)
    {
        stepsOpen = false;
        processorServices.preview().prepareTakeBuffers();
    }
    else
        sideChainGuideOpen = false;
    resized();
    repaint();
}

void TembrixPanel::showStepsView (bool open)
{
    stepsOpen = open;
    resized();
    repaint();
}

void TembrixPanel::showPresets (bool open)
{
    presetsOpen = open;
    presetPill.lit = open;
    presetPill.repaint();
    // The hook is optional. It runs after the flag and the pill are set but before the new layout.
    if (presetHooks.shown)
        presetHooks.shown (open);
    resized();
    repaint();
}

FrameState TembrixPanel::frameState() const
{
    // A copy of the page and the open flags, so that one layout or paint pass works from a single
    // state throughout.
    FrameState s;
    s.page = pages.page();
    s.presetsOpen = presetsOpen;
    s.recordOpen = recordOpen;
    s.sideChainGuideOpen = sideChainGuideOpen;
    s.outputsGuideOpen = outputsGuideOpen;
    s.stepsOpen = stepsOpen;
    return s;
}

//==============================================================================
void TembrixPanel::resized()
{
    const auto state = frameState();

    layoutHeader();
    undoButtons.setBounds (244, 46, 64, 32);
    controls.seeIt.setBounds (792, 45, 98, 30);
    controls.pupFace.setBounds (904, 43, 34, 34);
    // The presets' own hint box is used only while they are open and a hint hook is set. Painting
    // and the status line's expiry both use this rectangle.
    hintBox = state.presetsOpen && presetHooks.hint ? presetHooks.hintBox : layout::hintBox;
    applyPlainLook (*this);

    // Everything that depends on the page starts hidden; what the state asks for shows again.
    for (auto* r : rooms)
        r->setVisible (false);
    for (auto* list : { &controls.sectionButtons, &controls.tabButtons, &controls.quickButtons, &controls.soundTabButtons })
        for (auto* b : *list)
            b->setVisible (false);
    for (juce::Component* c : { (juce::Component*) &controls.kitEqButton, (juce::Component*) &controls.kitSqueezeButton,
                                (juce::Component*) &controls.allControlsButton })
        c->setVisible (false);

    // Only rooms named in the table for this state come back; the others stay hidden and keep
    // their old bounds.
    for (const auto& place : roomPlaces (state))
    {
        auto& r = room (place.room);
        r.setBounds (place.bounds);
        r.setVisible (true);
    }

    // The display band: the wave's own room, the live view or the pup, in one place.
    const auto& wave = room ("wave view");
    // Read this before the next lines overwrite the wave room's visibility. It says whether the
    // table gave the band a place at all; read later, it would be false whenever the live view or
    // the pup is chosen, and neither could show.
    const bool band = wave.isVisible();
    controls.liveView.setBounds (wave.getBounds());
    controls.pup.setBounds (wave.getBounds());
    room ("wave view").setVisible (band && controls.display.own());
    controls.liveView.setVisible (band && controls.display.live());
    controls.pup.setVisible (band && controls.display.pup());
    controls.seeIt.setVisible (! state.presetsOpen);
    controls.pupFace.setVisible (! state.presetsOpen);

    layoutButtonRow (state);
    if (state.pageRows())
        layoutPageRows (state);

    if (! state.presetsOpen)
    {
        // The shift adds to the current position, so a visible child it catches must be placed
        // afresh earlier in every pass, or it would sink further at each resized(). Only children
        // centred between x 256 and 884 with their top at or below the line move, which leaves the
        // right column alone.
        const auto shift = downwardShift (state);
        for (auto* c : getChildren())
        {
            const auto b = c->getBounds();
            if (c->isVisible() && b.getCentreX() >= 256 && b.getCentreX() <= 884 && b.getY() >= shift.line)
                c->setTopLeftPosition (b.getX(), b.getY() + shift.by);
        }
    }
    // Laid out after the shift, so the places set here are not moved by it.
    about.layout();
}

void TembrixPanel::layoutButtonRow (const FrameState& state)
{
    const bool shown = ! state.presetsOpen && ! state.chordsPage();
    // "hear" and "sources" are the sound page's, standing in this row on every page.
    auto* sound = soundPage();
    // Both pointers are null when there is no sound page, and each use below allows for that.
    uikit::Button* hearButton = sound != nullptr ? &sound->loops.hearButton : nullptr;
    uikit::Button* sourcesButton = sound != nullptr ? &sound->loops.sourcesButton : nullptr;
    for (auto* b : { hearButton, sourcesButton })
        if (b != nullptr)
            b->setVisible (false);
    // Reset even when the row is hidden, so no end from an earlier layout lingers.
    rowLeftEnd = layout::columnLeft;
    for (juce::Component* c : { (juce::Component*) &controls.keysButton, (juce::Component*) &controls.chopButton, (juce::Component*) &controls.stepsButton,
                                (juce::Component*) &controls.recButton, (juce::Component*) &controls.followButton,
                                (juce::Component*) &controls.zoomOutButton, (juce::Component*) &controls.autoZoomButton })
        c->setVisible (shown);
    if (! shown)
        return;

    // The colour alone carries the lit state here: on and filled are cleared either way, and an
    // unlit button gets a default Colour.
    const auto setColour = [this] (uikit::Button& b, bool lit) {
        b.on = b.filled = false;
        b.colour = lit ? onColour() : juce::Colour();
        b.repaint();
    };
    setColour (controls.followButton, followPlayed);
    setColour (controls.stepsButton, state.stepsVisible());
    setColour (controls.autoZoomButton, autoZoom);
    setColour (controls.recButton, state.recordOpen);
    setColour (controls.chopButton, state.page.section == "KEYS" && state.page.tab == "CHOP" && ! state.recordOpen);
    controls.keysButton.on = false;
    // The steps play with the song only while WITH DAW is on; otherwise they wait for their PLAY.
    shownWithDaw = processorServices.steps().withDaw.load();
    controls.stepsButton.setAlpha (shownWithDaw ? 1.0f : 0.45f);
    controls.stepsButton.hint = shownWithDaw ? "the step sequencer: a row a sound, in time with your song. Again: the keys"
                                             : "the step sequencer: it waits for its PLAY (WITH DAW is off)";

    // The left group: "hear", the keys, "chop", "steps", "rec", and "sources" while a loop is kept.
    const bool sources = sound != nullptr && sound->loops.sourcesKept();
    if (hearButton != nullptr)
    {
        hearButton->setVisible (true);
        // Any caption other than "hear" counts as lit.
        setColour (*hearButton, hearButton->caption != "hear");
    }
    if (sourcesButton != nullptr)
        sourcesButton->setVisible (sources);
    int x = layout::columnLeft;
    const auto y = layout::buttonRowY, h = layout::buttonRowHeight;
    // Places a component at x and moves x past it with a gap of 4. rowLeftEnd is the last right
    // edge without that gap: after the 28 wide keys button it is x + 28, while the next button
    // starts at x + 32.
    const auto add = [&] (juce::Component& c, int w) {
        c.setBounds (x, y, w, h);
        rowLeftEnd = x + w;
        x += w + 4;
    };
    // A missing or hidden button takes no space, so the row closes up when "sources" is not shown.
    const auto addButton = [&] (uikit::Button* b) {
        if (b == nullptr || ! b->isVisible())
            return;
        b->fontHeight = 9.5f;
        add (*b, rowButtonWidth (*b));
    };
    addButton (hearButton);
    add (controls.keysButton, 28);
    for (auto* b : { &controls.chopButton, &controls.stepsButton, &controls.recButton, sourcesButton })
        addButton (b);
    int right = layout::columnRight;
    // Filled from the right edge inwards, so auto zoom ends up rightmost and follow nearest the
    // left group.
    for (auto* b : { &controls.autoZoomButton, &controls.zoomOutButton, &controls.followButton })
    {
        b->fontHeight = 9.5f;
        const int w = rowButtonWidth (*b);
        b->setBounds (right - w, y, w, h);
        right -= w + 4;
    }
}

// The left edge of the first visible tab's text, not of its wider pill: a pill centred at 300 with
// a caption 40 wide gives 280. Without a visible tab it falls back to 272.
int TembrixPanel::firstTabTextX() const
{
    for (auto* b : controls.tabButtons)
        if (b->isVisible())
            return juce::roundToInt ((float) b->getBounds().getCentreX() - captionWidth (*b) / 2.0f);
    return 272;
}

void TembrixPanel::layoutPageRows (const FrameState& state)
{
    const int n = controls.sectionButtons.size();
    // Each section takes an equal share with a gap of 6 after it: five give (618 - 30) / 5 = 117,
    // rounded down. The jmax avoids dividing by zero when there are no sections.
    const int w = (618 - 6 * n) / juce::jmax (1, n);
    for (int i = 0; i < n; ++i)
    {
        auto& b = *controls.sectionButtons[i];
        b.fontHeight = 9.5f;
        b.on = b.filled = false;
        b.colour = b.getProperties()["tab"].toString() == state.page.section ? onColour() : look.palette.text;
        b.setBounds (layout::columnLeft + i * (w + 6), layout::sectionRowY, w, layout::sectionRowHeight);
        b.setVisible (true);
    }

    // The tab row: pills centred on their texts, as far apart as the widest neighbours need.
    const auto tabs = PageModel::tabsOf (state.page.section);
    // Tabs of other sections are not collected and stay hidden, as resized() left them.
    juce::Array<uikit::Button*> shown;
    for (auto* b : controls.tabButtons)
        if (tabs.contains (b->getProperties()["sub"].toString()))
            shown.add (b);
    juce::Array<float> widths, pads;
    for (auto* b : shown)
    {
        b->fontHeight = 9.5f;
        const float tw = captionWidth (*b);
        widths.add (tw);
        // The padding on each side of the text: a caption 38 wide needs a pill of 38 / 0.76 + 4 =
        // 54, so 8 a side.
        pads.add ((tw / 0.76f + 4.0f - tw) / 2.0f);
    }
    float gap = 16.0f;
    // The gap runs from text to text and is shared by the whole row. Two neighbours padded by 8
    // each need 16 + 6 = 22, which keeps their pills about 6 apart.
    for (int i = 0; i + 1 < shown.size(); ++i)
        gap = juce::jmax (gap, std::ceil (pads[i] + pads[i + 1]) + 6.0f);
    // x follows the left edge of the text, so starting one pad in puts the first pill's edge on
    // the column's left.
    float x = (float) layout::columnLeft + (shown.isEmpty() ? 0.0f : pads[0]);
    for (int i = 0; i < shown.size(); ++i)
    {
        auto* b = shown[i];
        const auto r = juce::Rectangle<float> (x - pads[i], (float) layout::tabRowY, widths[i] + 2.0f * pads[i],
                                               (float) layout::tabRowHeight);
        b->setBounds (r.getSmallestIntegerContainer());
        b->setAlpha (b->getProperties()["sub"].toString() == state.page.tab ? 1.0f : 0.55f);
        b->setVisible (true);
        x += gap + widths[i];
    }

    if (state.page.section == "SHAPE" && state.page.tab == "PUNCH")
    {
        // The two links to the kit's own EQ and squeeze, right-aligned on the tab row.
        int right = layout::columnRight;
        for (auto* b : { &controls.kitSqueezeButton, &controls.kitEqButton })
        {
            // Caption and font height must be set before captionWidth() reads them. Squeeze comes
            // first and so stands at the right edge, with eq to its left.
            b->caption = b == &controls.kitSqueezeButton ? "kit squeeze" : "kit eq";
            b->fontHeight = 9.5f;
            const int bw = juce::roundToInt (captionWidth (*b) / 0.76f) + 4;
            b->setBounds (right - bw, layout::tabRowY, bw, layout::tabRowHeight);
            b->setVisible (true);
            right -= bw + 6;
        }
    }
}
} // namespace qv::sampler
