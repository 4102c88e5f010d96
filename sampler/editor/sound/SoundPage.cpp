#include "sampler/editor/sound/SoundPage.h"

#include "sampler/editor/PanelLayout.h"
#include "sampler/editor/TembrixPanel.h"
#include "sampler/editor/drops/DropsArea.h"
#include "sampler/editor/keys/WaveView.h"
#include "sampler/editor/sound/SoundEdits.h"

namespace qv::sampler
{
namespace
{
/** Where the room's row of the layout table starts, before the shift. */
const juce::Point<int> origin = layout::pageArea.getPosition();
} // namespace

SoundPage::SoundPage (TembrixPanel& p)
    : Room ("sound page", "sound controls"), panel (p),
      // The own forms of the kit's knobs stand on the kit's pages.
      knobs (p.processor, *this, [] (const SoundKnobSpec& s) { return ! standsForKitKnob (s); }),
      switches (p.processor, *this), chop (p.processor, *this), loops (p.processor, *this), question (p)
{
    knobs.onEdited = [this] { afterEdit(); };
    switches.onEdited = [this] { afterEdit(); };
    chop.onEdited = [this] {
        knobs.refresh();
        afterEdit();
        if (onChopPage() && chop.chopByValue() != laidOutChopBy)
            layout();
    };
    chop.showStatus = [this] (const juce::String& text, int ms) { panel.showStatus (text, ms); };
    chop.markedPart = [this] {
        const auto* wave = waveView();
        return wave != nullptr && wave->partFrom < wave->partTo ? juce::Range<double> (wave->partFrom, wave->partTo)
                                                                 : juce::Range<double>();
    };
    loops.waveView = [this] { return waveView(); };
    // The kit menu's list of kept loops, the drops area's (made after this room: found on use).
    loops.showSources = [this] (juce::Component& button) {
        if (auto* drops = dropsAreaOf (panel))
            drops->kitMenu.showKeptLoops (&button);
    };
    loops.onEdited = [this] {
        knobs.refresh();
        afterEdit();
    };
    if (auto* wave = waveView())
        wave->onTempoClick = [this] {
            if (auto* w = waveView())
                loops.showBarsMenu (w->localAreaToGlobal (w->tempoBox.getSmallestIntegerContainer()));
        };
    panel.applyPlainLook (*this);
    // A host opens the window on its first page without a page change: lay that page out now.
    layout();
}

SoundPage::~SoundPage()
{
    if (auto* wave = waveView())
        wave->onTempoClick = nullptr;
}

WaveView* SoundPage::waveView() const
{
    // The keys area may be gone first when the window closes: look it up each time.
    for (auto* room : panel.allRooms())
        if (room->getName() == "wave view")
            return dynamic_cast<WaveView*> (room->findChildWithID ("wave"));
    return nullptr;
}

void SoundPage::afterEdit()
{
    // The wave view and the key strip draw the sound: they follow on the next tick's kit change.
    switches.refresh();
    chop.refresh();
    loops.refresh();
    panel.room ("wave view").repaint();
    panel.room ("key strip").repaint();
}

void SoundPage::refresh (const PanelTick&)
{
    question.tick();
    // Visible, not showing: asking the window whether it is minimised is a call to the display.
    if (isVisible())
    {
        // How the loop is cut decides which chop controls stand; an undo or another sound picked
        // can change it behind the page's back.
        if (onChopPage() && chop.chopByValue() != laidOutChopBy)
            layout();
        knobs.refresh();
        loops.refresh();
        tickPunchMeter();
    }
}

void SoundPage::kitChanged()
{
    knobs.refresh();
    switches.refresh();
    chop.refresh();
    if (onChopPage() && chop.chopByValue() != laidOutChopBy)
        layout();
    // PUNCH's controls come and go with the picked sound (not with every edit: one may be held).
    if (onPunchPage() && (soundedit::pickedZone (panel.processor) != nullptr) != laidOutWithSound)
    {
        layout();
        standWithPickedSound();
    }
    // What the page draws under its controls follows the picked sound.
    repaint();
}

bool SoundPage::onChopPage() const { return panel.section() == "KEYS" && panel.tab() == "CHOP"; }

void SoundPage::pageShown (const Page&)
{
    layout();
    standWithPickedSound();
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

void SoundPage::layout()
{
    knobs.hideAll();
    switches.hideAll();
    chop.hideAll();
    loops.hideAll();
    const auto& s = panel.section();
    const auto& t = panel.tab();
    if (s == "SOUND" && t == "TUNE")
    {
        place (switches.soundMode, { 272, 586, 150, 26 });
        place (switches.findNote, { 432, 586, 130, 26 });
        placeRow ({ "ztune", "zfine", "zgain", "zpan", "zechosend", "zroomsend" }, 320, 92, 676, 19);
    }
    else if (s == "SOUND" && t == "EDGES")
    {
        place (switches.reverse, { 272, 586, 96, 26 });
        place (switches.playMode, { 378, 586, 140, 26 });
        place (switches.release, { 528, 586, 56, 26 });
        placeRow ({ "zstart", "zend", "zfadein", "zfadeout" }, 320, 92, 676, 19);
    }
    else if (s == "SOUND" && t == "HOLD")
    {
        place (switches.loop, { 272, 586, 80, 26 });
        place (switches.freeze, { 594, 586, 90, 26 });
        placeRow ({ "zloopstart", "zloopend", "zxfade" }, 320, 92, 676, 19);
        placeRow ({ "zfreezeat", "zgrain" }, 642, 92, 676, 19);
    }
    else if (s == "SOUND" && t == "TIME")
    {
        place (switches.follow, { 272, 586, 260, 28 });
        place (switches.warp, { 546, 586, 160, 28 });
        place (switches.followPill, { 720, 586, 148, 28 });
        placeRow ({ "zfitbars", "zratio", "zbpm", "zbars" }, 320, 92, 680, 19);
    }
    else if (s == "KEYS" && t == "RANGE")
    {
        placeRow ({ "zroot", "zlo", "zhi", "zvlo", "zvhi", "zchoke" }, 320, 92, 660, 19);
    }
    else if (s == "KEYS" && t == "CHOP")
    {
        laidOutChopBy = chop.chopByValue();
        place (chop.chopBy, { 272, 586, 300, 28 });
        if (chop.showsEvery())
            place (chop.every, { 586, 586, 120, 26 });
        place (chop.firstKey, { 716, 586, 150, 26 });
        if (chop.showsSensitivity())
            placeKnob ("zsense", 320, 680, 19);
        place (chop.sliceButton, { 420, 664, 100, 30 });
        place (chop.dragMidi, { 532, 664, 110, 30 });
        place (chop.makeSoundButton, { 654, 664, 130, 30 });
        place (loops.hearButton, { 420, 712, 150, 28 });
        place (loops.sourcesButton, { 580, 712, 120, 28 });
    }
    else if (s == "SHAPE" && t == "PUNCH")
    {
        placeRow ({ "oeqlow", "oeqmid", "oeqmidhz", "oeqhigh" }, 310, 76, 618, 16);
        placeRow ({ "otrattack", "otrsustain" }, 668, 76, 618, 16);
        placeRow ({ "ocompthresh", "ocompratio", "ocompattack", "ocomprelease", "ocompmakeup" }, 310, 76, 712, 16);
        place (switches.autoMakeup, { 700, 700, 60, 24 });
    }
}
} // namespace qv::sampler
