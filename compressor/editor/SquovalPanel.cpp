// The panel's construction, layout and the actions its controls call.

#include "compressor/editor/SquovalPanel.h"

#include "compressor/processor/SquovalPresets.h"
#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/menus/Menus.h"

namespace qv::compressor
{
namespace
{
const char* const bandWords[] = { "low", "mid", "high" };
const char* const tabWords[] = { "timing", "tone", "bands" };
// The page names that showPage() takes and resized() compares against; the order must match
// tabWords, since tab i opens tabPages[i].
const juce::String tabPages[] = { "TIMING", "TONE", "BANDS" };

// Leaves the hint on the component itself as two named properties, which works for any component
// type, whether or not it has a hint field.
void setHint (juce::Component& c, const juce::String& name, const juce::String& text)
{
    c.getProperties().set ("hintName", name);
    c.getProperties().set ("hint", text);
}

void setAlphaIfChanged (juce::Component& c, float alpha)
{
    if (std::abs (c.getAlpha() - alpha) > 0.001f)
        c.setAlpha (alpha);
}
} // namespace

// The knob is added hidden, because resized() decides what shows on which page. The caller must
// keep the returned pointer: the panel's child list does not own it.
std::unique_ptr<uikit::Knob> SquovalPanel::makeKnob (const juce::String& id, const juce::String& label, const juce::String& text)
{
    auto k = std::make_unique<uikit::Knob> (processor.parameters(), id, label, text);
    addChildComponent (*k);
    return k;
}

SquovalPanel::SquovalPanel (SquovalProcessor& p)
    : uikit::Shell ({ "comp", "Squoval", juce::Colour (accent), {} }, { p.parameters(), "bypass", p.history(), p.darkMode() }),
      processor (p),
      library (p),
      seeView (p),
      spectrum (&p.inputScope(), p.outputScope(), [&p] { return p.getSampleRate(); }),
      strip (p),
      presets (library, browserTraits())
{
    // Caches each parameter's raw atomic under its id. This has to be filled before the first
    // value() call, which the resized() at the end of this constructor makes through
    // refreshButtonColours().
    for (auto* prm : p.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (prm))
            rawValues.emplace_back (withId->getParameterID(), p.parameters().getRawParameterValue (withId->getParameterID()));

    threshold = makeKnob ("thresh", "threshold", "lower = more squeeze (3 bands: pushes all three)");
    mix = makeKnob ("mix", "mix", "how much of the squeezed sound. Below 100% is parallel compression");
    attack = makeKnob ("attack", "attack", "how long the front of a hit gets through before it squeezes");
    release = makeKnob ("release", "release", "how fast it lets go. Auto follows the music");
    makeup = makeKnob ("makeup", "makeup", "extra level on top. AUTO adds back what it squeezes");
    range = makeKnob ("range", "range", "the most it will ever turn down");
    warmth = makeKnob ("warmth", "warmth", "adds tape-style weight and glue");
    ignoreLows = makeKnob ("hpf", "ignore lows", "kick and bass don't make it pump (they still play)");
    output = makeKnob ("output", "output", "overall level out, after everything");
    threshold->makeBig();
    mix->makeBig();

    ratioChoice.words = { "2", "4", "10" };
    ratioChoice.title = "ratio";
    ratioChoice.hint = "2 = gentle glue, 4 = tighter, 10 = slammed";
    ratioChoice.getProperties().set ("paramId", "ratio");
    // The parameter holds the index of the word, not the ratio: 0 is "2", 1 is "4", 2 is "10". The
    // clamp keeps the index inside the three words.
    ratioChoice.getter = [this] { return juce::jlimit (0, 2, (int) value ("ratio")); };
    ratioChoice.setter = [this] (int i) {
        setPlain (processor.parameters().getParameter ("ratio"), (float) i);
        repaint();
    };
    addAndMakeVisible (ratioChoice);

    softClip = std::make_unique<uikit::Seg> (processor.parameters(), "softclip", "soft clip",
                                           "catches the peaks after the squeeze", "OFF", "ON");
    threeBands = std::make_unique<uikit::Seg> (processor.parameters(), "bands", "3 bands",
                                             "each band gets its own compressor", "OFF", "ON");
    addAndMakeVisible (*softClip);
    addChildComponent (*threeBands);

    autoButton.hint = "puts back about what it squeezes off";
    sideChainButton.hint = "the squeeze follows what you send the side chain";
    for (auto* b : { &autoButton, &sideChainButton })
    {
        b->fontHeight = 10.0f;
        b->framed = false;
        addChildComponent (*b);
    }
    autoButton.onClick = [this] { toggleParam ("autogain"); };
    sideChainButton.onClick = [this] { toggleParam ("extkey"); };

    // Parameter ids count bands from 1 while the array counts from 0: b = 0 gives the word "low"
    // and the ids "thresh1", "makeup1", "attack1", "release1" and "ratio1".
    for (int b = 0; b < 3; ++b)
    {
        auto& band = bands[(size_t) b];
        const juce::String n = bandWords[b], digit (b + 1);
        band.thresh = makeKnob ("thresh" + digit, "thresh", n + " band: where it starts to squeeze");
        band.makeup = makeKnob ("makeup" + digit, "makeup", n + " band: extra level on top");
        band.attack = makeKnob ("attack" + digit, "attack", n + " band: how long the front gets through");
        band.release = makeKnob ("release" + digit, "release", n + " band: how fast it lets go");
        // The ratio words are default-constructed inside the bands array, so they get their
        // parameter tree and id here rather than through a constructor.
        band.ratio.parameters = &processor.parameters();
        band.ratio.paramId = "ratio" + digit;
        setHint (band.ratio, n + " ratio", n + " band: 2 gentle, 4 tighter, 10 slammed. Click or drag");
        band.ratio.onClick = [this, b] { showBandRatioMenu (b); };
        addChildComponent (band.ratio);
        band.solo.caption = "solo";
        band.solo.fontHeight = 9.5f;
        band.solo.framed = false;
        setHint (band.solo, n + " solo", "hear only the " + n + " band. Click again to hear them all");
        // Passes the band as 1 to 3, because 0 in "bandsolo" stands for no solo. Both lambdas
        // capture b by value, as the loop variable is gone by the time of a click.
        band.solo.onClick = [this, b] { pressSolo (b + 1); };
        addChildComponent (band.solo);
    }

    for (int i = 0; i < 3; ++i)
    {
        auto& tab = tabs[(size_t) i];
        tab.caption = tabWords[i];
        tab.fontHeight = 13.0f;
        tab.framed = false;
        tab.onClick = [this, i] { showPage (tabPages[i]); };
        addAndMakeVisible (tab);
    }

    addAndMakeVisible (needle);
    addChildComponent (strip);
    addAndMakeVisible (outMeter);

    addChildComponent (seeView);
    spectrum.mode = live::View::Waterfall;
    spectrum.title = "THE SOUND'S FREQUENCIES AS THEY MOVE, LIVE";
    spectrum.flowLowHz = 25.0;
    spectrum.flowHighHz = 16000.0;
    addChildComponent (spectrum);
    seeItButton.hint = "show what the control you're on is doing to the sound, live";
    addAndMakeVisible (seeItButton);
    pup.product = mascot::View::compressor;
    addChildComponent (pup);
    pupFace.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setHint (pupFace, "the pup", "turn the display into the pup: it gets squished as hard as you compress");
    addAndMakeVisible (pupFace);
    // Runs when the display band changes. The output ring records only while the live view is on,
    // old traces are cleared on opening, seeKey goes back to its starting value, and resized()
    // swaps which of the stacked views is visible.
    display.onChange = [this] (bool opened) {
        processor.outputScope().enabled.store (display.live());
        if (opened)
            spectrum.clearTraces();
        seeKey = -1;
        resized();
    };

    presets.mountIn (*this);

    // Sized once to the whole ring, so the buffer is ready before the first tick.
    pitchSamples.resize ((size_t) audio::Ring::size);
    // The first layout must come after every knob and switch is made, since resized() dereferences
    // all of those pointers.
    resized();
    processor.inputScope().enabled.store (true);
}

SquovalPanel::~SquovalPanel()
{
    // The timer stops first, so no tick can run on a half-dismantled panel. The processor outlives
    // the panel, which is why both ring flags have to be lowered by hand: otherwise they would
    // stay raised with no panel there to read them.
    stopTimer();
    presets.unmountFrom (*this);
    processor.inputScope().enabled.store (false);
    processor.outputScope().enabled.store (false);
    about.close();
}

float SquovalPanel::value (const char* id) const
{
    // A linear search comparing text in place, so no string is built. Relaxed order is enough
    // because each value is read on its own. A null atomic gives 0, and so does an unknown id
    // after the debug assertion.
    for (const auto& [name, raw] : rawValues)
        if (name == id)
            return raw != nullptr ? raw->load (std::memory_order_relaxed) : 0.0f;
    jassertfalse; // every id the panel asks for is in the layout
    return 0.0f;
}

//==============================================================================
std::vector<juce::Component*> SquovalPanel::mainPageControls()
{
    // The list resized() hides when the preset page is laid over the panel: 25 single controls and
    // six for each of the three bands, 43 in all. A new main-page control has to be added here, or
    // it stays visible on top of the presets. The pointers are borrowed; the members keep
    // ownership.
    std::vector<juce::Component*> out { threshold.get(), mix.get(), attack.get(), release.get(), makeup.get(),
                                        range.get(), warmth.get(), ignoreLows.get(), output.get(), &ratioChoice,
                                        softClip.get(), threeBands.get(), &autoButton, &sideChainButton, &tabs[0],
                                        &tabs[1], &tabs[2], &needle, &seeView, &spectrum, &pup, &strip, &outMeter,
                                        &seeItButton, &pupFace };
    for (auto& b : bands)
        for (juce::Component* c : { (juce::Component*) b.thresh.get(), (juce::Component*) b.makeup.get(),
                                    (juce::Component*) b.attack.get(), (juce::Component*) b.release.get(),
                                    (juce::Component*) &b.ratio, (juce::Component*) &b.solo })
            out.push_back (c);
    return out;
}

// Sets visibility as well as bounds, so it is also called without any change of size: from the
// constructor, on a page change and when the display band switches.
void SquovalPanel::resized()
{
    layoutHeader();
    // With the preset page over the panel everything else is hidden and the layout ends here.
    // Nothing remembers what was visible, so the code below has to set the visibility of every
    // control again once the page is closed.
    if (presets.layOver (*this))
    {
        for (auto* c : mainPageControls())
            c->setVisible (false);
        repaint();
        return;
    }

    for (auto* c : { threshold.get(), mix.get(), output.get() })
        c->setVisible (true);
    for (juce::Component* c : { (juce::Component*) &ratioChoice, (juce::Component*) softClip.get(),
                                (juce::Component*) &outMeter, (juce::Component*) &seeItButton, (juce::Component*) &pupFace })
        c->setVisible (true);
    for (auto& t : tabs)
        t.setVisible (true);

    // The needle, the two live views and the pup share one rectangle, so visibility alone picks
    // the picture. Of the live pair, spectrumShown chooses the spectrum or the see view, never
    // both.
    needle.setVisible (display.own());
    seeView.setVisible (display.live() && ! spectrumShown);
    spectrum.setVisible (display.live() && spectrumShown);
    pup.setVisible (display.pup());
    for (juce::Component* c : { (juce::Component*) &needle, (juce::Component*) &seeView, (juce::Component*) &spectrum,
                                (juce::Component*) &pup })
        c->setBounds (272, 140, 576, 166);
    seeItButton.setBounds (800, 45, 98, 30);
    pupFace.setBounds (904, 43, 34, 34);
    threshold->setBounds (51, 142, 160, 172);
    mix->setBounds (909, 142, 160, 172);
    ratioChoice.setBounds (43, 418, 176, 44);
    softClip->setBounds (43, 544, 176, 44);
    outMeter.setBounds (1000, 396, 100, 166);
    output->place (1046, 594, 18);

    // Tabs centred on the panel, each as wide as its caption and 40 more.
    const auto tabFont = uikit::monoFont (13.0f, 0.2f);
    // Each tab takes its text width plus 40, and 10 more as the gap to the next. Text widths of
    // 60, 40 and 50 give a total of 300, so the row starts at x = 560 - 150 = 410 and the tabs
    // fall at 410, 520 and 610.
    int widths[3], total = 0;
    for (int i = 0; i < 3; ++i)
    {
        // Measured in capitals, although the captions are stored in lower case.
        widths[i] = (int) uikit::textWidth (tabFont, tabs[(size_t) i].caption.toUpperCase());
        total += widths[i] + 50;
    }
    int x = 560 - total / 2;
    for (int i = 0; i < 3; ++i)
    {
        tabs[(size_t) i].setBounds (x, 346, widths[i] + 40, 36);
        x += widths[i] + 50;
    }
    // The lit tab depends on the page, so the colours are refreshed with every layout of the main
    // page.
    refreshButtonColours();

    // The controls of all three pages are placed each time, and these flags only decide which are
    // visible. A page name that matches none of them would leave the lower area without controls.
    const bool timing = page == "TIMING", tone = page == "TONE", bandsPage = page == "BANDS";
    const int timingX[] = { 352, 490, 628, 766 };
    uikit::Knob* timingKnobs[] = { attack.get(), release.get(), makeup.get(), range.get() };
    for (int i = 0; i < 4; ++i)
    {
        timingKnobs[i]->place (timingX[i], timingRowY, 24);
        timingKnobs[i]->setVisible (timing);
    }
    autoButton.setBounds (600, timingRowY + 60, 56, 20);
    autoButton.setVisible (timing);

    warmth->place (400, timingRowY, 24);
    ignoreLows->place (560, timingRowY, 24);
    sideChainButton.setBounds (680, timingRowY - 11, 120, 22);
    for (juce::Component* c : { (juce::Component*) warmth.get(), (juce::Component*) ignoreLows.get(),
                                (juce::Component*) &sideChainButton })
        c->setVisible (tone);

    threeBands->setBounds (296, bandsTopY, 112, 32);
    strip.setBounds (424, bandsTopY, 396, 50);
    threeBands->setVisible (bandsPage);
    strip.setVisible (bandsPage);
    // Rewritten only while BANDS is shown. On the other pages bandStripArea() keeps returning the
    // last rectangle, which is the one from the header until BANDS has first been opened.
    if (bandsPage)
        stripArea = { 280, 398, 560, 50 };
    // The three band columns stand 180 apart with their knobs 56 to either side of the centre. For
    // the middle band that puts the knobs at 504 and 616, and the ratio word from 537 to 583
    // between them.
    const int centres[] = { 380, 560, 740 };
    for (int b = 0; b < 3; ++b)
    {
        auto& band = bands[(size_t) b];
        const int cx = centres[b];
        band.thresh->place (cx - 56, bandsKnobRow1Y, 16);
        band.makeup->place (cx + 56, bandsKnobRow1Y, 16);
        band.attack->place (cx - 56, bandsKnobRow2Y, 16);
        band.release->place (cx + 56, bandsKnobRow2Y, 16);
        band.ratio.setBounds (cx - 23, 471, 46, 38);
        band.solo.setBounds (cx - 23, 571, 46, 22);
        for (juce::Component* c : { (juce::Component*) band.thresh.get(), (juce::Component*) band.makeup.get(),
                                    (juce::Component*) band.attack.get(), (juce::Component*) band.release.get(),
                                    (juce::Component*) &band.ratio, (juce::Component*) &band.solo })
            c->setVisible (bandsPage);
    }
    updateDimming();
    repaint();
}

//==============================================================================
void SquovalPanel::showPage (const juce::String& name)
{
    // The name must be exactly one of tabPages. If the preset page is open, resized() returns
    // early and the new page appears with the next full layout.
    page = name;
    resized();
    repaint();
}

void SquovalPanel::toggleParam (const char* id)
{
    // Reads the switch from the cached atomic and writes the opposite. The colours are refreshed
    // after the write because they are taken from the parameter, not from the click.
    setPlain (processor.parameters().getParameter (id), value (id) > 0.5f ? 0.0f : 1.0f);
    refreshButtonColours();
    repaint();
}

void SquovalPanel::pressSolo (int band)
{
    // Takes the band as 1 to 3. With "bandsolo" at 2, pressing 2 again writes 0 and ends the solo,
    // while pressing 3 moves it to the high band, so at most one band is soloed.
    setPlain (processor.parameters().getParameter ("bandsolo"), (int) value ("bandsolo") == band ? 0.0f : (float) band);
    refreshButtonColours();
}

void SquovalPanel::refreshButtonColours()
{
    const auto lit = stateAccent (look.palette);
    // Writes and repaints only when something differs, so calling this repeatedly costs no
    // drawing. It also clears framed and on, leaving the colour alone to show the state.
    const auto set = [] (uikit::Button& b, juce::Colour c) {
        if (b.framed || b.on || b.colour != c)
        {
            b.framed = false;
            b.on = false;
            b.colour = c;
            b.repaint();
        }
    };
    for (int i = 0; i < 3; ++i)
        set (tabs[(size_t) i], tabPages[i] == page ? lit : look.palette.text);
    set (autoButton, value ("autogain") > 0.5f ? lit : juce::Colour());
    set (sideChainButton, value ("extkey") > 0.5f ? lit : juce::Colour());
    // 0 lights no button, as the comparison below starts at 1.
    const int solo = (int) value ("bandsolo");
    for (int b = 0; b < 3; ++b)
        set (bands[(size_t) b].solo, solo == b + 1 ? lit : juce::Colour());
}

// Fades whichever set is not in use: with three bands on, the main attack, release, ratio and
// ignore lows go to 0.35 and the band controls to full, otherwise the reverse. Threshold, mix,
// makeup and range are left alone. Only the alpha changes, so faded controls still take the mouse.
void SquovalPanel::updateDimming()
{
    const bool on = value ("bands") > 0.5f;
    const float single = on ? 0.35f : 1.0f, banded = on ? 1.0f : 0.35f;
    for (juce::Component* c : { (juce::Component*) attack.get(), (juce::Component*) release.get(),
                                (juce::Component*) &ratioChoice, (juce::Component*) ignoreLows.get() })
        setAlphaIfChanged (*c, single);
    for (auto& b : bands)
        for (juce::Component* c : { (juce::Component*) b.thresh.get(), (juce::Component*) b.makeup.get(),
                                    (juce::Component*) b.attack.get(), (juce::Component*) b.release.get(),
                                    (juce::Component*) &b.ratio, (juce::Component*) &b.solo })
            setAlphaIfChanged (*c, banded);
}

void SquovalPanel::showMenu (juce::PopupMenu& menu, juce::Component* target, std::function<void (int)> onResult)
{
    // The choice arrives after this call has returned, when the host may already have closed the
    // window. The SafePointer turns null once the panel is deleted and the result is then dropped,
    // as it is when onResult is empty.
    juce::Component::SafePointer<SquovalPanel> self (this);
    uikit::useLookOf (menu, this);
    uikit::showToggleMenu (menu, target, [self, onResult] (int r) {
        if (self != nullptr && onResult)
            onResult (r);
    });
}

void SquovalPanel::showBandRatioMenu (int b)
{
    auto& word = bands[(size_t) b].ratio;
    const int current = word.index();
    juce::PopupMenu menu;
    // Item ids start at 1 because JUCE reports 0 for a menu closed without a choice. The handler
    // drops 0 and subtracts 1, so "10:1" (id 3) on the low band writes 2 to "ratio1".
    menu.addItem (1, "2:1  gentle", true, current == 0);
    menu.addItem (2, "4:1  tighter", true, current == 1);
    menu.addItem (3, "10:1  slammed", true, current == 2);
    juce::Component::SafePointer<SquovalPanel> self (this);
    showMenu (menu, &word, [self, b] (int r) {
        if (self == nullptr || r <= 0)
            return;
        setPlain (self->processor.parameters().getParameter ("ratio" + juce::String (b + 1)), (float) (r - 1));
        self->repaint();
    });
}

//==============================================================================
juce::String SquovalPanel::bandsTextFor (int set)
{
    // Bit 3 is tested first, since the band bits mean nothing while bands are off. For example 13
    // = 8 + 4 + 1 gives "LOW + HIGH", 8 gives "NO BANDS ON", 15 gives "ALL BANDS", and 5 gives an
    // empty string.
    if ((set & 8) == 0)
        return {};
    if ((set & 7) == 7)
        return "ALL BANDS";
    if ((set & 7) == 0)
        return "NO BANDS ON";
    static const char* const names[] = { "LOW", "MID", "HIGH" };
    juce::StringArray on;
    for (int i = 0; i < 3; ++i)
        if ((set & (1 << i)) != 0)
            on.add (names[i]);
    return on.joinIntoString (" + ");
}

int SquovalPanel::seeModeFor (const juce::String& id)
{
    // Whole ids are compared, so "thresh" gives the curve but "thresh2" falls through to 2, as
    // does every id not named here, an empty one included.
    if (id == "attack" || id == "release" || id == "extkey")
        return 0;
    if (id == "thresh" || id == "ratio" || id == "range" || id == "makeup" || id == "autogain")
        return 1;
    return 2;
}

juce::String SquovalPanel::ratioDescriptor() const
{
    // Asked first because the main ratio is not the one in use while three bands are on. Below,
    // any index other than 0 or 1 reads as "slammed".
    if (value ("bands") > 0.5f)
        return "set per band";
    const int r = (int) value ("ratio");
    return r == 0 ? "gentle glue" : r == 1 ? "tighter" : "slammed";
}

uikit::Hint SquovalPanel::shownHint() const
{
    // The shell works out its hint first and the preset page gets the final say. The explicit
    // Shell:: is needed, as a plain call would come straight back to this override.
    return presets.hintOver (Shell::shownHint());
}

// The preset actions alone decide which files are welcome, whichever page is showing.
bool SquovalPanel::isInterestedInFileDrag (const juce::StringArray& files) { return presets.actions().wantsFiles (files); }

void SquovalPanel::filesDropped (const juce::StringArray& files, int, int)
{
    // The drop position is ignored, so files can land anywhere on the panel.
    presets.importDropped (files);
}
} // namespace qv::compressor
