/*
 * Creates the controls once, in the constructor, and from then on only hides, shows and moves
 * them. layout() is the one place that decides what stands where: it hides each child, then shows
 * what the panel's current section and tab ask for, with the picked sound's own knobs standing in
 * when that switch is on. Switches that change the page's look, the band picture and page changes
 * call it directly. A parameter changed from elsewhere is caught by the tick, which compares
 * layoutKey() with the key of the last layout. The tick also runs the spectrum and the bands'
 * falling meters, only while the bands page is visible.
 */
#include "sampler/editor/kit/KitPage.h"

#include "sampler/dsp/LiveService.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/keys/KeyStrip.h"
#include "sampler/editor/keys/WaveView.h"
#include "sampler/editor/kit/Binders.h"
#include "sampler/editor/kit/KitTables.h"
#include "sampler/editor/sound/SoundEdits.h"
#include "uikit/Fonts.h"

#include <array>
#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::sampler
{
namespace
{
/** The knobs the kit column shows above every page. */
bool inColumn (const juce::String& id) { return id == "volume" || id == "drive"; }
} // namespace

KitPage::KitPage (TembrixFrame& p)
    : KitRoom (p, "kit page", layout::kitPageArea.getPosition()), bandView (p.services()), envelope (p.services().parameters()),
      own (p.services(), *this)
{
    // Must come before layout(), which counts on the pills, word rows and lists it looks up being
    // there already.
    build();
    layout();
}

// refresh() is what switches the ring off on leaving the bands page, and no tick reaches a
// destroyed page, so the ring would stay on if the page went while the spectrum showed.
KitPage::~KitPage() { panel.services().live().analysisRing().enabled.store (false); }

void KitPage::build()
{
    auto& state = panel.services().parameters();
    // Passed to the choices and to the pills flagged for it. The panel goes first because layout()
    // reads its tabs' position and its colours.
    const auto relayout = [this] {
        panel.relayout();
        layout();
    };
    for (const auto& row : kitcontrols::knobs())
        if (! inColumn (row.id))
        {
            auto& k = makeKnob (row.id, row.caption, row.hint);
            if (row.bipolar)
                k.slider.getProperties().set ("bipolar", true);
        }
    for (const auto& row : kitcontrols::pills())
    {
        auto& slot = pills[row.id];
        slot = std::make_unique<uikit::Pill> (state, row.id, row.caption, row.hint);
        if (row.relayout)
            slot->onClick = relayout; // after the pill has flipped its parameter
        addChildComponent (*slot);
    }
    for (const auto& row : kitcontrols::choices())
    {
        auto* param = state.getParameter (row.id);
        jassert (param != nullptr);
        // The row's kind decides which map holds the control: an id kept in wordChoices is not
        // found by list(), nor the other way round.
        if (row.kind == kitcontrols::ChoiceRow::wordRow)
        {
            auto& slot = wordChoices[row.id];
            slot = std::make_unique<WordChoice>();
            binders::bindWordChoice (*slot, *param, row.words, row.title, row.hint, relayout);
            addChildComponent (*slot);
        }
        else
        {
            auto& slot = lists[row.id];
            slot = std::make_unique<QuietList>();
            binders::bindChoice (*slot, *param, row.words, row.title, row.hint, relayout);
            addChildComponent (*slot);
        }
    }

    bandChoice.words = { "LOW", "MID", "TOP" };
    bandChoice.title = "band";
    bandChoice.hint = "which band's controls are shown (or click a band in the picture)";
    // The shown band is plain state of the page and no parameter, so picking one writes nothing to
    // the kit; a click in the picture sets the same field, and the row reads it back through this
    // getter.
    bandChoice.getter = [this] { return shownBand; };
    bandChoice.setter = [this] (int i) {
        shownBand = i;
        layout();
        repaint();
    };
    addChildComponent (bandChoice);
    bandView.onBandClick = [this] (int band) {
        shownBand = band;
        layout();
        repaint();
    };
    addChildComponent (bandView);

    solo.fontHeight = 9.5f;
    solo.getProperties().set ("hintName", "solo");
    solo.hint = "hear only this band (never saved in a kit)";
    solo.getProperties().set ("hint", solo.hint);
    solo.onClick = [this, relayout] {
        auto* p = panel.services().parameters().getParameter ("bandsolo");
        // bandsolo counts from 1, with 0 for no solo, while shownBand counts from 0. With the
        // middle band shown (1) this is 2: a click writes 0 when bandsolo is already 2, and 2 when
        // it is 0, 1 or 3, so the solo moves straight over from another band.
        const int band = juce::jlimit (0, 2, shownBand) + 1;
        binders::setRealAsGesture (*p, binders::indexOf (*p) == band ? 0.0f : (float) band);
        relayout();
    };
    addChildComponent (solo);
    addChildComponent (envelope);

    own.onSwitched = [this] {
        layout();
        repaint();
    };
    own.onEdited = [this] {
        if (auto* wave = panel.waveView())
            wave->repaint();
        if (auto* strip = panel.keyStrip())
            strip->repaint();
    };
}

void KitPage::kitChanged()
{
    // Another sound picked: the sound's knobs show its values (whether any shows at all, the
    // tick's layout key tells).
    own.refresh();
}

uikit::Pill* KitPage::pill (const juce::String& id) const
{
    const auto it = pills.find (id);
    return it != pills.end() ? it->second.get() : nullptr;
}

WordChoice* KitPage::wordChoice (const juce::String& id) const
{
    const auto it = wordChoices.find (id);
    return it != wordChoices.end() ? it->second.get() : nullptr;
}

QuietList* KitPage::list (const juce::String& id) const
{
    const auto it = lists.find (id);
    return it != lists.end() ? it->second.get() : nullptr;
}

// The parameter's value in its own units, converted from the 0 to 1 that getValue() gives. An
// unknown id reads as 0, which the tests against 0.5 take as off.
float KitPage::real (const char* id) const
{
    const auto* p = panel.services().parameters().getParameter (id);
    return p != nullptr ? p->convertFrom0to1 (p->getValue()) : 0.0f;
}

// Bits 0 to 3 hold the four switches; bandsolo starts at bit 4 and has room up to 15 before it
// would reach bit 8. High type on cut (2), tremolo sync on (4), solo on band 2 (32) and a picked
// sound (256) give 294. The section and tab are left out, since pageShown() lays out for those.
int KitPage::layoutKey() const
{
    return (real ("eqlowtype") > 0.5f ? 1 : 0) | (real ("eqhightype") > 0.5f ? 2 : 0) | (real ("tremsync") > 0.5f ? 4 : 0)
           | (real ("subsolid") > 0.5f ? 8 : 0) | ((int) real ("bandsolo") << 4)
           // A sound picked or none, and whose settings are shown, change which knobs stand.
           | (soundedit::pickedZone (panel.services()) != nullptr ? 1 << 8 : 0) | (own.shown ? 1 << 9 : 0);
}

void KitPage::placeList (const juce::String& id, int x, int y, int width)
{
    if (auto* l = list (id))
        place (*l, { x, y, width, l->preferredHeight() });
}

//==============================================================================
void KitPage::pageShown (const Page& page)
{
    bandsPage = page.section == "MIXFX" && page.tab == "BANDS";
    layout();
}

void KitPage::refresh (const PanelTick& tick)
{
    ++ticks;
    const bool spectrum = bandsPage && isVisible();
    // Written before the early return, so that a page that has just been hidden switches the ring
    // off on its next tick.
    panel.services().live().analysisRing().enabled.store (spectrum, std::memory_order_relaxed);
    if (! isVisible())
        return;
    // Catches changes made elsewhere, such as by the host's automation. layout() stores the new
    // key, so one change causes one layout.
    if (layoutKey() != laidOutFor)
    {
        layout();
        repaint(); // the dividers stand beside lists that may have moved
    }
    if (soundedit::pickedZone (panel.services()) != nullptr)
        own.knobs.refresh();
    if (spectrum)
    {
        bool moved = false;
        for (int i = 0; i < 3; ++i)
        {
            auto& shown = bandView.amount[i];
            // Rises at once and falls by 15% a tick: with no new reduction, 1.0 goes to 0.85, then
            // 0.72, and drops under 0.01 on the 29th tick, where it becomes 0.
            auto next = juce::jmax (shown * 0.85f, panel.services().takeBandReduction (i));
            if (next < 0.01f) // a fall that would otherwise go on for ever, below what is drawn
                next = 0.0f;
            moved = moved || next != shown;
            shown = next;
        }
        // Quiet for a second: the analysis window (8192 samples) holds only the silence now.
        bandView.updateSpectrum (tick.quietTicks > 30);
        if (moved)
            bandView.repaint();
    }
}

void KitPage::layout()
{
    // Taken before anything is placed: a parameter that changes during the layout then differs
    // from this key, and the next tick lays out again.
    laidOutFor = layoutKey();
    // The branches below only show things, so a control that a page doesn't name stays hidden.
    // Bounds and alpha outlast the hiding.
    for (auto* c : getChildren())
        c->setVisible (false);

    const auto& s = panel.section();
    const auto& t = panel.tab();
    const auto row = [this] (std::initializer_list<const char*> ids, int x0, int dx, int y, int r) {
        int i = 0;
        for (const char* id : ids)
            placeKnob (id, x0 + dx * i++, y, r);
    };
    const bool mine = own.on();
    const auto whose = [this] { place (own.whose, { 686, 548, 190, 26 }); };
    if (s == "MAIN")
    {
        whose();
        if (mine)
            placeRow ({ "ocutoff", "oreso", "oattack", "odecay", "osustain", "orelease", "ztune" }, 300, 92, 692, 18, true);
        else
        {
            place (envelope, { 264, 550, 410, 96 });
            row ({ "cutoff", "reso", "attack", "decay", "release", "tune" }, 315, 102, 692, 18);
        }
    }
    else if (s == "SHAPE" && t == "ENV")
    {
        whose();
        if (mine)
            placeRow ({ "oattack", "odecay", "osustain", "orelease" }, 344, 160, 650, 19, true);
        else
            row ({ "attack", "decay", "sustain", "release" }, 344, 160, 650, 19);
    }
    else if (s == "SHAPE" && t == "FILTER")
    {
        whose();
        if (mine)
        {
            place (own.filterType, { 272, 586, 200, 28 });
            placeRow ({ "ocutoff", "oreso", "ofenv", "ofdecay", "odrive" }, 330, 120, 666, 19, true);
        }
        else
        {
            row ({ "cutoff", "reso", "fenv", "fdecay" }, 340, 140, 666, 19);
            place (*wordChoice ("ftype"), { 272, 586, 200, 28 });
        }
    }
    else if (s == "SHAPE" && t == "VOICING")
    {
        row ({ "glide", "poly", "bendrange", "legatojump" }, 440, 120, 650, 16);
        place (*pill ("mono"), { 272, 594, 110, 30 });
        place (*pill ("legato"), { 272, 636, 110, 30 });
        place (*pill ("mpe"), { 272, 678, 110, 30 });
    }
    else if (s == "KEYS" && t == "PLAYING")
    {
        whose();
        place (*wordChoice ("velcurve"), { 272, 588, 280, 28 });
        place (*wordChoice ("rrmode"), { 566, 588, 220, 28 });
        placeKnob ("velsens", 330, 680, 18);
        if (mine)
            placeOwnKnob ("otouch", 470, 680, 18);
        else
            placeKnob ("touch", 470, 680, 18);
        row ({ "velxfade", "keyxfade" }, 610, 140, 680, 18);
    }
    else if (s == "MIXFX")
        layoutMixFx (t);
}

void KitPage::placeOwnKnob (const juce::String& key, int cx, int cy, int radius)
{
    if (auto* k = own.knobs.knob (key))
    {
        k->place (cx - origin.x, cy - origin.y, radius);
        k->setVisible (true);
    }
}

void KitPage::placeRow (std::initializer_list<const char*> ids, int x0, int dx, int y, int radius, bool mine)
{
    int x = x0;
    for (const char* id : ids)
    {
        if (mine)
            placeOwnKnob (id, x, y, radius);
        else
            placeKnob (id, x, y, radius);
        x += dx;
    }
}

void KitPage::layoutMixFx (const juce::String& t)
{
    // The lists' words (10 px in) line up with the tab row's first word.
    const int listX = panel.firstTabTextX() - 10;
    if (t == "EQ")
    {
        place (*wordChoice ("eqlowtype"), { 316, 578, 120, 24 });
        place (*wordChoice ("eqhightype"), { 736, 578, 120, 24 });
        struct At
        {
            const char* id;
            int x;
        };
        for (const auto& k : { At { "eqlow", 318 }, At { "eqlowhz", 402 }, At { "eqmid", 494 }, At { "eqmidhz", 566 },
                               At { "eqmidq", 638 }, At { "eqhigh", 728 }, At { "eqhighhz", 812 } })
            placeKnob (k.id, k.x, 656, 18);
        // A cut leaves nothing for the shelf's gain to do.
        knob ("eqlow")->setAlpha (real ("eqlowtype") > 0.5f ? 0.35f : 1.0f);
        // Set both ways on each layout, because the knob keeps its alpha. The two types are part
        // of layoutKey(), so a change from elsewhere updates this too.
        knob ("eqhigh")->setAlpha (real ("eqhightype") > 0.5f ? 0.35f : 1.0f);
    }
    else if (t == "BANDS")
        layoutBands();
    else if (t == "DRIVE")
    {
        placeList ("drivetype", listX, 584, 140);
        placeKnob ("sub", 548, 652, 20);
        placeKnob ("subtune", 648, 652, 20);
        if (soundedit::pickedZone (panel.services()) != nullptr)
            placeOwnKnob ("odrive", 468, 652, 20);
        auto& octave = *list ("suboct");
        placeList ("suboct", 730, 626, 130);
        octave.setAlpha (real ("subsolid") > 0.5f ? 0.4f : 1.0f);
        place (*pill ("subsolid"), { 740, 626 + octave.preferredHeight() + 10, 80, 26 });
    }
    else if (t == "MOD")
    {
        placeList ("chorustype", listX, 600, 110);
        placeKnob ("chorus", 420, 644, 18);
        placeKnob ("chorusrate", 500, 644, 18);
        placeList ("tremshape", 566, 600, 90);
        placeKnob ("trem", 690, 644, 18);
        // The two rates share one place. The hiding at the top of layout() takes the other away,
        // and tremsync in the key makes the swap follow the parameter.
        placeKnob (real ("tremsync") > 0.5f ? "tremdiv" : "tremhz", 768, 644, 18);
        place (*pill ("tremsync"), { 812, 612, 64, 26 });
        place (*pill ("trempan"), { 812, 650, 64, 26 });
    }
    else if (t == "CUTS")
    {
        // i walks the centres in step with the ids, so both lists need the same length and order.
        // The wide gap from 456 to 610 holds the line that paint() draws at 533.
        int i = 0;
        for (const char* id : { "highcut", "lowcut", "srate", "rate", "lofi" })
            placeKnob (id, std::array<int, 5> { 336, 456, 610, 710, 810 }[(size_t) i++], 650, 20);
    }
    else
    {
        // ECHO shows the echo, and every MIX & FX tab not named above the room.
        const bool echo = t == "ECHO";
        const juce::String p (echo ? "echo" : "room");
        placeList (p + "type", listX, 584, 130);
        const char* top[2][3] = { { "room", "roomsize", "roompre" }, { "echo", "echotime", "echofb" } };
        const char* bottom[2][2] = { { "roomlow", "roomhigh" }, { "echolow", "echotone" } };
        for (int i = 0; i < 3; ++i)
            placeKnob (top[echo ? 1 : 0][i], 490 + 100 * i, 618, 14);
        for (int i = 0; i < 2; ++i)
            placeKnob (bottom[echo ? 1 : 0][i], 490 + 100 * i, 702, 14);
        // How much of the picked sound reaches it.
        if (soundedit::pickedZone (panel.services()) != nullptr)
            placeOwnKnob (echo ? "zechosend" : "zroomsend", 800, 618, 14);
    }
}

void KitPage::layoutBands()
{
    // shownBand is public, so it is clamped before it forms an id. The top band (2) gives n = 3,
    // and with it band3, thresh3 and attack3; plain attack is the kit's envelope knob.
    const int b = juce::jlimit (0, 2, shownBand);
    place (*pill ("bands"), { 766, 548, 110, 26 });
    place (bandView, { 264, 580, 612, 72 });
    place (bandChoice, { 272, 664, 180, 28 });
    const juce::String n (b + 1);
    place (*pill ("band" + n), { 272, 704, 87, 28 });
    place (solo, { 365, 704, 87, 28 });
    solo.on = solo.filled = false;
    // Lit only when the solo is on the band being shown: with the low band shown and bandsolo at
    // 2, the word keeps the plain text colour.
    solo.colour = (int) real ("bandsolo") == b + 1 ? panel.onColour() : panel.frameLook().palette.text;
    solo.repaint();
    int i = 0;
    for (const char* id : { "thresh", "ratio", "attack", "release", "makeup" })
        placeKnob (id + n, 520 + 76 * i++, 690, 14);
}
} // namespace qv::sampler
