#include "sampler/editor/sound/SoundPage.h"

#include "sampler/editor/PanelLayout.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/keys/KeyStrip.h"
#include "sampler/editor/keys/WaveView.h"
#include "sampler/editor/sound/SoundEdits.h"
#include "uikit/Fonts.h"

namespace qv::sampler
{
namespace
{
/** Where the room's row of the layout table starts, before the shift. */
const juce::Point<int> origin = layout::pageArea.getPosition();
} // namespace

SoundPage::SoundPage (TembrixFrame& p)
    : Room ("sound page", "sound controls"), panel (p),
      // The own forms of the kit's knobs stand on the kit's pages.
      knobs (p.services(), *this, [] (const SoundKnobSpec& s) { return ! standsForKitKnob (s); }),
      switches (p.services(), *this), chop (p.services(), *this),
      // "hear" and "sources" stand in the frame's row over the wave, on every page.
      loops (p.services(), p.frameComponent()), question (p)
{
    knobs.onEdited = [this] { afterEdit(); };
    // Loop and freeze light or dim the loop's and the freeze's knobs.
    switches.onEdited = [this] {
        knobs.refresh();
        afterEdit();
    };
    chop.onEdited = [this] {
        knobs.refresh();
        afterEdit();
    };
    chop.showStatus = [this] (const juce::String& text, int ms) { panel.showStatus (text, ms); };
    chop.markedPart = [this] {
        const auto* wave = waveView();
        return wave != nullptr && wave->partFrom < wave->partTo ? juce::Range<double> (wave->partFrom, wave->partTo)
                                                                 : juce::Range<double>();
    };
    loops.waveView = [this] { return waveView(); };
    // The kit menu's list of kept loops, the kit area's (asked of the frame on use).
    loops.showSources = [this] (juce::Component& button) { panel.showKeptLoops (&button); };
    loops.onEdited = [this] {
        knobs.refresh();
        afterEdit();
    };
    loops.onRowChanged = [this] { panel.relayout(); };
    if (auto* wave = waveView())
        wave->onTempoClick = [this] {
            if (auto* w = waveView())
                loops.showBarsMenu (w->localAreaToGlobal (w->tempoBox.getSmallestIntegerContainer()));
        };
    panel.frameComponent().addKeyListener (&hearKey);
    panel.applyPlainLook (*this);
    // A host opens the window on its first page without a page change: lay that page out now.
    layout();
}

SoundPage::~SoundPage()
{
    panel.frameComponent().removeKeyListener (&hearKey);
    if (auto* wave = waveView())
        wave->onTempoClick = nullptr;
}

bool SoundPage::HearKey::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key.getKeyCode() != juce::KeyPress::spaceKey || page.panel.presetsShown())
        return false;
    if (page.loops.hearButton.onClick)
        page.loops.hearButton.onClick();
    return true;
}

WaveView* SoundPage::waveView() const
{
    // The keys area may be gone first when the window closes: asked for each time.
    return panel.waveView();
}

void SoundPage::afterEdit()
{
    // The wave view and the key strip draw the sound: they follow on the next tick's kit change.
    switches.refresh();
    chop.refresh();
    loops.refresh();
    if (auto* wave = panel.waveView())
        wave->repaint();
    if (auto* strip = panel.keyStrip())
        strip->repaint();
    if (layoutKey() != laidOutKey)
        layout();
}

void SoundPage::refresh (const PanelTick&)
{
    question.tick();
    // Visible, not showing: asking the window whether it is minimised is a call to the display.
    if (isVisible())
    {
        // How the loop is cut decides which chop controls stand; an undo or another sound picked
        // can change it behind the page's back.
        if (layoutKey() != laidOutKey)
            layout();
        knobs.refresh();
        tickPunchMeter();
    }
    loops.refresh();
}

void SoundPage::kitChanged()
{
    knobs.refresh();
    switches.refresh();
    chop.refresh();
    loops.refresh();
    if (layoutKey() != laidOutKey)
        layout();
    // What the page draws under its controls follows the picked sound.
    repaint();
}

void SoundPage::lookAndFeelChanged() { switches.refresh(); }

bool SoundPage::onChopPage() const { return panel.section() == "KEYS" && panel.tab() == "CHOP"; }

void SoundPage::pageShown (const Page&)
{
    layout();
    repaint();
}

void SoundPage::place (juce::Component& c, juce::Rectangle<int> panelBounds)
{
    c.setBounds (panelBounds - origin);
    c.setVisible (true);
}

void SoundPage::placeKnob (const juce::String& key, int cx, int cy, int radius)
{
    if (auto* k = knobs.knob (key))
    {
        k->place (cx - origin.x, cy - origin.y, radius);
        k->setVisible (true);
    }
}

void SoundPage::placeRow (std::initializer_list<const char*> keys, int x0, int dx, int cy, int radius)
{
    int x = x0;
    for (const auto* key : keys)
    {
        placeKnob (key, x, cy, radius);
        x += dx;
    }
}

void SoundPage::placeZoneKnobRow (std::initializer_list<const char*> keys)
{
    placeRow (keys, 456, 84, 650, 19);
}

namespace
{
/** A pill's text width and the pad it adds either side: w / 0.76 + 4 wide in all. */
std::pair<float, float> pillText (const uikit::Button& b, float fontHeight)
{
    const float w = uikit::textWidth (uikit::monoFont (fontHeight, 0.13f), b.caption.toUpperCase());
    return { w, (w / 0.76f + 4.0f - w) / 2.0f };
}
} // namespace

void SoundPage::placePill (uikit::Button& b, float anchor, int y, int height, float fontHeight)
{
    b.fontHeight = fontHeight;
    const auto [w, pad] = pillText (b, fontHeight);
    // The pill stays inside the centre column: further left it would reach under the kit list.
    const float x = juce::jmax ((float) layout::columnLeft, anchor - pad);
    place (b, juce::Rectangle<float> (x, (float) y, w + 2.0f * pad, (float) height).getSmallestIntegerContainer());
}

int SoundPage::layoutKey() const
{
    // Which controls stand on the chop page follows how the loop is cut; the punch page's, whether
    // a sound is picked.
    if (onChopPage())
        return chop.chopByValue();
    if (panel.section() == "SHAPE" && panel.tab() == "PUNCH")
        return soundedit::pickedZone (panel.services()) != nullptr ? 1 : 0;
    // The range page's pills are as wide as the words the picked sound gives them (mono: by length).
    if (panel.section() == "KEYS" && panel.tab() == "RANGE")
    {
        int key = 0;
        for (const auto* b : { &switches.soundMode, &switches.findNote, &switches.playMode, &switches.release })
            key = key * 64 + juce::jmin (63, b->caption.length());
        return key;
    }
    return -1;
}

void SoundPage::layout()
{
    knobs.hideAll();
    switches.hideAll();
    chop.hideAll();
    laidOutKey = layoutKey();
    const auto& s = panel.section();
    const auto& t = panel.tab();
    if (s == "SOUND" && t == "TUNE")
        placeZoneKnobRow ({ "ztune", "zfine", "zgain", "zpan" });
    else if (s == "SOUND" && t == "EDGES")
    {
        placeZoneKnobRow ({ "zstart", "zend", "zfadein", "zfadeout" });
        place (switches.reverse, { 272, 614, 124, 30 });
    }
    else if (s == "SOUND" && t == "HOLD")
    {
        placeZoneKnobRow ({ "zloopstart", "zloopend", "zxfade", "zfreezeat", "zgrain" });
        place (switches.loop, { 272, 594, 124, 30 });
        place (switches.freeze, { 272, 636, 124, 30 });
    }
    else if (s == "SOUND" && t == "TIME")
    {
        place (switches.follow, { 272, 586, 300, 30 });
        place (switches.warp, { 580, 586, 196, 30 });
        place (switches.followPill, { 272, 642, 132, 30 });
        placeRow ({ "zfitbars", "zratio", "zbpm", "zbars" }, 470, 84, 668, 14);
    }
    else if (s == "KEYS" && t == "RANGE")
    {
        placeRow ({ "zroot", "zlo", "zhi", "zvlo", "zvhi", "zchoke" }, 480, 72, 648, 19);
        // The column hangs off the tab row's first word, as its painted captions do; the wider
        // pills then meet the centre column's edge.
        int y = 598;
        for (auto* b : { &switches.soundMode, &switches.findNote, &switches.playMode, &switches.release })
        {
            const float pad = pillText (*b, 9.0f).second;
            placePill (*b, juce::jmax (256.0f, (float) panel.firstTabTextX() - pad), y, 24, 9.0f);
            y += 40;
        }
    }
    else if (s == "KEYS" && t == "CHOP")
    {
        place (chop.chopBy, { 272, 586, 300, 30 });
        place (chop.firstKey, { 580, 586, 140, 30 });
        place (chop.makeSoundButton, { 728, 586, 128, 30 });
        if (chop.showsSensitivity())
            placeKnob ("zsense", 352, 668, 14);
        if (chop.showsEvery())
            place (chop.every, { 272, 642, 160, 30 });
        place (chop.sliceButton, { 448, 642, 140, 30 });
        place (chop.dragMidi, { 596, 642, 150, 30 });
    }
    else if (s == "SHAPE" && t == "PUNCH" && laidOutKey == 1)
    {
        placeRow ({ "oeqlow", "oeqmid", "oeqmidhz", "oeqhigh" }, 376, 76, 618, 13);
        placeRow ({ "otrattack", "otrsustain" }, 736, 76, 618, 13);
        placeRow ({ "ocompthresh", "ocompratio", "ocompattack", "ocomprelease", "ocompmakeup" }, 376, 76, 702, 13);
        place (switches.autoMakeup, { 712, 688, 64, 28 });
        switches.refresh();
    }
}
} // namespace qv::sampler
