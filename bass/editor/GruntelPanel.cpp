// The bass panel: construction (every control, bound to its parameter by id, with its hint) and
// what the controls do. The layout is in GruntelPanelLayout.cpp, painting in GruntelPanelPaint.cpp
// and the 33 ms refresh in GruntelPanelTimer.cpp.

#include "bass/editor/GruntelPanel.h"

#include "bass/dsp/AnalogVoice.h"
#include "bass/processor/FactoryPresets.h"
#include "uikit/TextHelpers.h"
#include "uikit/menus/Menus.h"

namespace qv::bass
{
const juce::StringArray GruntelPanel::simpleTabNames { "sound", "fx", "mix", "macros", "lfo" };
const juce::StringArray GruntelPanel::allTabNames { "osc", "shape", "fm", "fx", "mix", "macros", "lfo", "layer" };

namespace
{
struct Entry
{
    const char* id;
    const char* caption;
    const char* hint;
};

// In construction order: the sound knobs, then the modulator and effect details, then the FM engine.
const Entry soundKnobs[] = {
    { "cutoff", "tone", "darker or brighter" },
    { "drive", "drive", "warmth and grit" },
    { "emphasis", "bite", "a resonant edge on the tone" },
    { "fm", "knock", "osc 2 bends osc 1: a knocky attack" },
    { "glide", "glide", "slides between notes" },
    { "sub", "sub", "a clean sine an octave below" },
    { "l1atk", "attack", "how fast each note starts" },
    { "l1dec", "decay", "how fast it falls to sustain" },
    { "l1sus", "sustain", "the level while you hold the key" },
    { "reltime", "release", "how long notes fade after you let go" },
    { "volume", "volume", "output level" },
    { "saturate", "clip", "denser, fatter low end" },
    { "rvmix", "space", "room around the bass (reverb)" },
    { "dlmix", "echo", "tempo-synced echoes" },
    { "chmix", "chorus", "width and movement" },
    { "lowcut", "low cut", "thins out the whole sound, effects included (far left = off)" },
    { "highcut", "high cut", "muffles the whole sound, effects included (far right = off)" },
    { "dlduck", "duck", "the echo dips while the bass plays and comes up in the gaps" },
    { "rvduck", "duck", "the reverb dips while the bass plays and comes up in the gaps" },
    { "tatk", "punch", "a harder or softer front on every note" },
    { "tsus", "tail", "notes ring longer or cut shorter" },
    { "dsdrive", "drive", "grit, fuzz and growl on top, the sub stays clean" },
    { "dsmix", "mix", "how much of the distorted sound you hear" },
    { "dslo", "from", "only distort above this: the sub stays clean" },
    { "dshi", "to", "the grit stops here: lower = smoother and darker" },
};

const Entry moreSoundKnobs[] = {
    { "noise", "noise", "white noise, shaped by osc 1's envelope" },
    { "drift", "drift", "slow analog pitch wander" },
    { "tune", "tune", "fine tune in cents" },
    { "contour", "contour", "how far the filter envelope opens the tone" },
    { "fatk", "attack", "filter envelope attack" },
    { "fdec", "decay", "filter envelope decay" },
    { "fsus", "sustain", "filter envelope sustain" },
    { "pdrop", "drop", "pitch falls at the start of each note" },
    { "ptime", "time", "how long the pitch drop takes" },
    { "scoop", "scoop", "each new note starts this far below and slides up into place" },
};

const Entry detailKnobs[] = {
    { "modmix", "mix", "the mod source: osc 3 <-> noise" },
    { "modamt", "amount", "how much the mod moves pitch / filter" },
    { "chrate", "rate", "chorus speed" },
    { "chdepth", "depth", "chorus depth" },
    { "chlo", "from", "only sound above this gets chorus" },
    { "chhi", "to", "only sound below this gets chorus" },
    { "dltime", "time", "echo time, synced to the song" },
    { "dlfb", "feedback", "how many echoes" },
    { "dllo", "from", "only echo above this: the low end stays dry" },
    { "dlhi", "to", "only echo below this" },
    { "rvsize", "size", "room size" },
    { "rvdamp", "damping", "darker reverb tail" },
    { "rvlo", "from", "only reverb above this: the sub stays dry" },
    { "rvhi", "to", "only reverb below this" },
};

const Entry fmKnobs[] = {
    { "dxatt", "attack", "how fast the note starts" },
    { "dxdec", "length", "how long the note rings" },
    { "dxrel", "release", "fade after you let go" },
    { "dxoct", "octave", "octave of the whole sound" },
    { "dxtune", "fine tune", "fine tune" },
    { "dxwave", "waveform", "low = round sine, high = brighter" },
    { "dxcoarse", "ratio", "how metallic the knock is" },
    { "dxfine", "fine", "fine ratio" },
    { "dxminit", "knock", "how hard the knock hits at the start" },
    { "dxmdec", "time", "how fast the knock falls away" },
    { "dxmsus", "sustain", "knock level while the note holds" },
    { "dxmrel", "release", "knock fade after release" },
    { "dxvel", "velocity", "harder playing = more knock" },
    { "dxthru", "thru", "mixes the modulator in" },
    { "dx2coarse", "ratio", "second knock: ratio" },
    { "dx2fine", "fine", "second knock: fine ratio" },
    { "dx2init", "amount", "second knock: how hard" },
    { "dx2dec", "time", "second knock: how fast it falls" },
    { "dx2sus", "sustain", "second knock: sustain" },
    { "dx2rel", "release", "second knock: release" },
    { "dx2vel", "velocity", "second knock: velocity" },
    { "dxvib", "vibrato", "pitch wobble" },
    { "dxlfo", "rate", "vibrato speed" },
    { "dxsub", "sub", "a clean sine under the log" },
    { "dxsubdec", "length", "how long the sub rings" },
};

const Entry mixKnobs[] = {
    { "eqlow", "low", "more or less of the low end (a shelf at 100 hz)" },
    { "eqmid", "mid", "more or less around the mid freq" },
    { "eqmidhz", "freq", "where the mid knob works: low for body, high for bite" },
    { "eqhigh", "high", "more or less top (a shelf at 5 khz)" },
    { "xlow", "low / mid", "where the low band ends: the sub sits below it" },
    { "xhigh", "mid / high", "where the top band starts" },
};

const Entry voicePills[] = {
    { "o3kbd", "kbd", "osc 3 follows the keyboard (off = fixed / lfo)" },
    { "o3clean", "clean", "osc 3 skips drive and filter" },
    { "o3invert", "invert", "flip osc 3 if it thins the sound" },
    { "sublock", "solid sub", "keeps the sub between C0 and C1 (33 to 65 hz), where you feel it" },
    { "retrig", "retrig", "restart the oscillators on every note" },
    { "lock", "level lock", "volume sets the loudness; drive and fx change tone, not level" },
    { "adslink", "link ads", "move attack / decay / sustain on all 3 envelopes together" },
    { "fmon", "on", "knock on / off" },
    { "modpitch", "pitch", "the mod moves pitch" },
    { "modfilter", "filter", "the mod moves the filter" },
    { "release", "rel = dec", "release uses each envelope's decay time" },
};

const Entry layerKnobs[] = {
    { "lyunder", "under", "Gruntel plays only below this, under your bass. Fit sets it" },
    { "lyalign", "align", "turns Gruntel's phase to add up with your bass. Fit sets it" },
    { "lylevel", "level", "how loud the layer is. Fit matches it to your bass" },
};

const Entry fxDotEntries[] = {
    { "chon", "chorus", nullptr },       { "dlon", "delay", nullptr },
    { "rvon", "reverb", nullptr },       { "cuton", "the whole sound filter", nullptr },
    { "trnon", "the transient shaper", nullptr }, { "dson", "the distortion", nullptr },
};

struct Wave
{
    const char* name;
    int value;
};
const Wave waveShapes[] = { { "saw", 2 }, { "square", 3 }, { "shark", 1 }, { "sine", 6 }, { "fm", -1 } };

void setHint (juce::Component& c, const juce::String& name, const juce::String& text)
{
    c.getProperties().set ("hintName", name);
    c.getProperties().set ("hint", text);
}

} // namespace

GruntelPanel::GruntelPanel (GruntelProcessor& p)
    : sui::Shell ({ "bass", "Gruntel", juce::Colour (accent), {} },
                  { p.parameters, "bypass", p.history, p.darkMode }),
      processor (p),
      modulationPart (p, *this, knobs, modulationLinks()),
      stepsPart (p, *this,
                 { [this] (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> answer) {
                      showPanelMenu (std::move (menu), target, std::move (answer));
                  },
                   [this] { return view == allControls; } }),
      macrosPart (p, *this, knobs, macrosLinks()),
      face (p, [this] (const char* id) { return value (id); }, macrosPart)
{
    buildKnobs();
    buildSwitches();
    buildButtons();

    mountPresets();

    octaveStepper = std::make_unique<sui::Stepper> (p.parameters, "octave", "octave",
                                                    "move everything up or down. Presets leave it alone");
    addAndMakeVisible (*octaveStepper);
    addChildComponent (meter);

    centrePart.mount();

    keysButton.fontHeight = 11.0f;
    setHint (keysButton, "keys", "slide out a keyboard: shows every note played, click to play");
    keysButton.onClick = [this] {
        if (onToggleKeys)
            onToggleKeys();
    };
    addAndMakeVisible (keysButton);

    centrePart.mountLayerButton();
    fitButton.on = fitButton.filled = true;
    setHint (fitButton, "fit to my bass", "listens to both through the loop, then sets under, align and level");
    fitButton.onClick = [this] { requestFit(); };
    addChildComponent (fitButton);

    fmMode = isFmMode();
    view = lastView = processor.window().simpleView.load() ? simple : allControls;

    midiLearn = sui::MidiLearnUI::create (*this, processor, processor.midiLearner());
    // The macro knobs (rename, macro sets) and the knobs with modulation items keep their right
    // click for the panel's own menus, which carry the MIDI-learn items too.
    midiLearn->onRightClick = [this] (juce::Component* c) { return c != nullptr && macroKnobHook (*c); };

    buildViews();
    modulationPart.build (dynamic_cast<bassui::LfoDock*> (placedView ("lfodock")), bigLfoView);
    fitResultVersion = processor.effects().fitUnit.resultCount.load();
    stepsPart.build();
    refreshMacroMapping();
    refreshWaveButtons();
    setSize (designWidth, designHeight);
}

GruntelPanel::~GruntelPanel()
{
    presetsPart.unmount();
    processor.window().ring.enabled.store (false);
    midiLearn.reset();
    about.close();
    slots.clear();
}

bassui::ModulationArea::Links GruntelPanel::modulationLinks()
{
    bassui::ModulationArea::Links links;
    links.flash = [this] (const juce::String& name, const juce::String& text, int ms) { flashHint (name, text, ms); };
    links.showMenu = [this] (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> answer) {
        showPanelMenu (std::move (menu), target, std::move (answer));
    };
    links.showParamMenu = [this] (juce::PopupMenu menu, const juce::String& id, juce::Component* target,
                                  std::function<void (int)> answer) {
        showParamMenu (std::move (menu), id, target, std::move (answer));
    };
    links.lfoPageShown = [this] { return isLfoPageShown(); };
    links.openLfoPage = [this] { openLfoPage(); };
    links.macroLinksChanged = [this] { refreshMacroMapping(); };
    return links;
}

bassui::MacrosArea::Links GruntelPanel::macrosLinks()
{
    bassui::MacrosArea::Links links;
    links.flash = [this] (const juce::String& name, const juce::String& text, int ms) { flashHint (name, text, ms); };
    links.say = [this] (const juce::String& text, int ms) { flashHint (flashName, text, ms); };
    links.showMenu = [this] (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> answer) {
        showPanelMenu (std::move (menu), target, std::move (answer));
    };
    links.showParamMenu = [this] (juce::PopupMenu menu, const juce::String& id, juce::Component* target,
                                  std::function<void (int)> answer) {
        showParamMenu (std::move (menu), id, target, std::move (answer));
    };
    links.linksChanged = [this] { refreshMacroMapping(); };
    links.macrosChanged = [this] {
        refreshMacroMapping();
        stepsPart.refreshLaneButtons();
        resized();
        repaint();
    };
    return links;
}

void GruntelPanel::paint (juce::Graphics& g)
{
    const auto& p = look.palette;
    paintHeader (g);
    sui::drawCaps (g, p, { 806.0f, 84.0f, 120.0f, 14.0f }, "octave", 9.0f, juce::Colour (0x00000000));
    if (view == simple)
    {
        paintFrame (g);
        face.paintSimpleView (g, p, { centrePart.seeItButton.on, centrePart.pupButton.on, centrePart.layerButton.on, isFmMode() });
    }
    else
    {
        face.paintAllControls (g, p, allPage);
    }
    paintHint (g);
}

void GruntelPanel::mountPresets()
{
    bassui::PresetsArea::Links links;
    links.openChanged = [this] (bool open) {
        if (open != (view == presets))
            setView (open ? int (presets) : lastView);
        else
        {
            resized();
            repaint();
        }
    };
    links.presetLoaded = [this] { refreshMacroMapping(); };
    links.backgroundMenu = [this] (const juce::MouseEvent& e) { mouseUp (e); };
    links.statusChanged = [this] { repaint (hintBox); };
    presetsPart.mount (std::move (links));
}

void GruntelPanel::layoutPresets()
{
    if (presetsPart.layOver())
    {
        meter.setBounds (900, 652, 196, 34);
        meter.setVisible (true);
        meter.toFront (false);
    }
    presetsPart.layOverlay();
}

bool GruntelPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    return presetsPart.isInterestedInFileDrag (files);
}

void GruntelPanel::filesDropped (const juce::StringArray& files, int, int) { presetsPart.filesDropped (files); }

//==============================================================================
sui::Knob* GruntelPanel::makeKnob (const juce::String& id, const juce::String& caption, const juce::String& hintText)
{
    auto k = std::make_unique<sui::Knob> (processor.parameters, id, caption, hintText);
    k->setComponentID (id);
    k->slider.getProperties().set ("paramId", id);
    k->slider.addMouseListener (this, false);
    addChildComponent (*k);
    auto* raw = k.get();
    knobs[id] = std::move (k);
    return raw;
}

sui::Pill* GruntelPanel::makePill (const juce::String& id, const juce::String& caption, const juce::String& hintText)
{
    auto pl = std::make_unique<sui::Pill> (processor.parameters, id, caption, hintText);
    pl->setComponentID (id);
    addChildComponent (*pl);
    auto* raw = pl.get();
    pills[id] = std::move (pl);
    return raw;
}

sui::Stepper* GruntelPanel::makeStepper (const juce::String& id, const juce::String& caption, const juce::String& hintText,
                                         bool shapeIcon, bool arrows)
{
    auto s = std::make_unique<sui::Stepper> (processor.parameters, id, caption, hintText, shapeIcon);
    s->compact = arrows;
    s->setComponentID (id);
    addChildComponent (*s);
    auto* raw = s.get();
    steppers[id] = std::move (s);
    return raw;
}

void GruntelPanel::buildKnobs()
{
    for (const auto& e : soundKnobs)
        makeKnob (e.id, e.caption, e.hint);
    for (auto id : { "tatk", "tsus" })
        knobs[id]->slider.getProperties().set ("bipolar", true);

    for (int n = 2; n <= 3; ++n)
    {
        const juce::String l = "l" + juce::String (n);
        makeKnob (l + "atk", "atk", "how fast each note starts");
        makeKnob (l + "dec", "dec", "how fast it falls to sustain");
        makeKnob (l + "sus", "sus", "the level while you hold the key");
    }
    for (int n = 1; n <= 3; ++n)
    {
        const juce::String o = "o" + juce::String (n);
        makeKnob (o + "level", "level", "how loud osc " + juce::String (n) + " is in the mix");
        makeKnob (o + "detune", "detune", "pulls osc " + juce::String (n) + " off pitch for width")
            ->slider.getProperties().set ("bipolar", true);
    }
    for (const auto& e : moreSoundKnobs)
        makeKnob (e.id, e.caption, e.hint);
    knobs["tune"]->slider.getProperties().set ("bipolar", true);

    static const char* scoopNames[] = { "s curve", "straight", "quick", "late" };
    static const char* scoopWords[] = { "lingers low, rises, settles in", "an even slide", "fast, then settles in",
                                        "stays put, then moves late" };
    for (int i = 0; i < 4; ++i)
    {
        auto* b = scoopButtons.add (new sui::ShapeButton ("scoop: " + juce::String (scoopNames[i]), {},
                                                          "the scoop " + juce::String (scoopWords[i])));
        juce::Path path;
        for (int k = 0; k <= 30; ++k)
        {
            const float t = (float) k / 30.0f;
            // The icon draws the curve the voices slide along.
            const float x = 6.0f + 46.0f * t, y = 22.0f - 18.0f * scoopShape (i, t);
            if (k == 0)
                path.startNewSubPath (x, y);
            else
                path.lineTo (x, y);
        }
        b->path = path;
        b->getProperties().set ("paramId", "scoopshape");
        b->onClick = [this, i] { setParamPlain ("scoopshape", (float) i); };
        addChildComponent (b);
    }

    for (const auto& e : detailKnobs)
        makeKnob (e.id, e.caption, e.hint);
    for (const auto& e : fmKnobs)
        makeKnob (e.id, e.caption, e.hint);

    for (int m = 0; m < 3; ++m)
    {
        const juce::String n (m + 1);
        auto* k = makeKnob ("macro" + n, "macro " + n, "turns every knob mapped to it");
        k->slider.getProperties().set ("macroColour", (juce::int64) macroColour (m).getARGB());
        k->getProperties().set ("macroColour", (juce::int64) macroColour (m).getARGB());
        k->slider.getProperties().set ("hint", "turns every knob mapped to it. Right-click to rename, or save / load macros");
        macrosPart.addMacroButtons (m);
    }

    for (const auto& e : mixKnobs)
        makeKnob (e.id, e.caption, e.hint);

    static const char* bandWords[] = { "low", "mid", "top" };
    for (int b = 0; b < 3; ++b)
    {
        const juce::String n (b + 1), w (bandWords[b]);
        makeKnob ("thresh" + n, "threshold", "where the " + w + " starts being squeezed: lower, more squeeze");
        makeKnob ("ratio" + n, "ratio", "how hard the " + w + " is squeezed past the threshold");
        makeKnob ("attack" + n, "attack", "how fast it grabs: slower lets the " + w + " punch through first");
        makeKnob ("release" + n, "release", "how fast it lets go. Auto follows the music");
        makeKnob ("makeup" + n, "makeup", "extra level for the " + w + ": the squeeze is already made up for you");
        makePill ("band" + n, "on", "compress the " + w + " band. Off: it passes untouched");
        auto& solo = bandSoloButtons[(size_t) b];
        solo.caption = "solo";
        solo.fontHeight = 10.0f;
        setHint (solo, "solo", "hear only the " + w + " band (never saved in a preset)");
        solo.onClick = [this, b] {
            const int soloed = juce::roundToInt (value ("bandsolo"));
            setParamPlain ("bandsolo", soloed == b + 1 ? 0.0f : (float) (b + 1));
        };
        addChildComponent (solo);
    }

    for (int l = 0; l < 3; ++l)
    {
        const juce::String pre = "lfo" + juce::String (l + 1);
        modulationPart.addLfoButtons (l);
        makePill (pre + "sync", "sync", "in time with the song, or free in hz")->getProperties().set ("lfoIndex", l);
        makePill (pre + "retrig", "retrig", "starts again with every note, or runs on its own")->getProperties().set ("lfoIndex", l);
        makeKnob (pre + "div", "rate", "how fast it goes round, in time with the song")->getProperties().set ("lfoIndex", l);
        makeKnob (pre + "hz", "rate", "how fast it goes round, in hz")->getProperties().set ("lfoIndex", l);
        makeKnob (pre + "phase", "phase", "where in its cycle each note starts it")->getProperties().set ("lfoIndex", l);
        makeKnob (pre + "fade", "fade in", "each note: it comes in slowly over this")->getProperties().set ("lfoIndex", l);
    }

    makeKnob ("cliprel", "clip rel", "limit mode: how fast the limiter lets go");
    for (const auto& e : layerKnobs)
        makeKnob (e.id, e.caption, e.hint);
}

void GruntelPanel::buildSwitches()
{
    auto& st = processor.parameters;
    voiceSeg = std::make_unique<sui::Seg> (st, "mono", "voice", "mono legato or 8-voice poly", "MONO", "POLY", true);
    tightSeg = std::make_unique<sui::Seg> (st, "tight", "tight", "lock the oscillators: a steady bass", "OFF", "ON");
    fxSeg = std::make_unique<sui::Seg> (st, "fxon", "fx", "all the effects on this page: off to hear the bass dry", "OFF", "ON");
    macrosSeg = std::make_unique<sui::Seg> (st, "macroson", "macros",
                                            "off: mapped controls go back to where they sit with the macros at 0", "OFF", "ON");
    bandsSeg = std::make_unique<sui::Seg> (st, "bands", "3 bands",
                                           "squeeze the low, mid and top on their own (Squoval's 3 bands)", "OFF", "3 BANDS");
    bandsSeg->split = 0.36f;
    for (auto* s : { voiceSeg.get(), tightSeg.get(), fxSeg.get(), macrosSeg.get(), bandsSeg.get() })
        addChildComponent (*s);
    makePill ("bands", "3 bands", "squeeze the low, mid and top on their own");

    for (const auto& e : fxDotEntries)
    {
        auto d = std::make_unique<sui::Dot> (st, e.id, e.caption);
        addChildComponent (*d);
        fxDots[e.id] = std::move (d);
    }
    macroDots[3] = std::make_unique<sui::Dot> (st, "sublock", "solid sub");
    macroDots[3]->getProperties().set ("hint", "on: the sub stays low, even on high notes");
    for (int m = 0; m < 3; ++m)
    {
        macroDots[(size_t) m] = std::make_unique<sui::Dot> (st, "macro" + juce::String (m + 1) + "on",
                                                            "macro " + juce::String (m + 1));
        macroDots[(size_t) m]->colour = macroColour (m);
    }
    for (auto& d : macroDots)
        addChildComponent (*d);

    makePill ("mono", "mono", "mono legato or 8-voice poly");
    makePill ("tight", "tight", "lock the oscillators: a steady bass");
    for (int n = 1; n <= 3; ++n)
    {
        const juce::String o = "o" + juce::String (n), osc = "osc " + juce::String (n);
        makePill (o + "on", "on", osc + " on / off");
        makeStepper (o + "wave", "wave", osc + " shape: click the name for the list", true, true);
        makeStepper (o + "range", "range", osc + " octave", false, false);
    }
    makeStepper ("keytrack", "keytrack", "the tone follows the notes you play", false, false);
    makeStepper ("dxsuboct", "sub octave", "how far below the log the sub sits", false, false);
    makeStepper ("dsstyle", {}, "warm, crunch, fuzz or growl: click to change", false, false);
    for (const auto& e : voicePills)
        makePill (e.id, e.caption, e.hint);
    makePill ("lyon", "layer on", "the layer on or off: under, align and level");
    makePill ("flip", "flip", "turns Gruntel upside down: try it if the low end gets thinner");

    clipModeChoice.words = { "SOFT", "HARD", "LIMIT" };
    clipModeChoice.title = "clip mode";
    clipModeChoice.hint = "soft = smooth knee, hard = flat cut, limit = catches the peaks";
    clipModeChoice.getProperties().set ("paramId", "clipmode");
    clipModeChoice.getter = [this] { return juce::roundToInt (value ("clipmode")); };
    clipModeChoice.setter = [this] (int i) {
        setParamPlain ("clipmode", (float) i);
        clipModeChoice.repaint();
    };
    addChildComponent (clipModeChoice);
}

void GruntelPanel::buildButtons()
{
    for (const auto& w : waveShapes)
    {
        auto* b = waveButtons.add (new sui::ShapeButton (w.name, w.name,
                                                         w.value < 0 ? "the fm engine: log drums, keys, bells"
                                                                     : "both oscillators play this shape"));
        const int v = w.value;
        b->onClick = [this, v] { pickWaveShape (v); };
        addChildComponent (b);
    }

    for (const auto& name : simpleTabNames)
    {
        auto* t = simpleTabs.add (new sui::Button (name));
        t->fontHeight = 13.0f;
        t->framed = false;
        t->onClick = [this, name] { showSimplePage (name.toUpperCase()); };
        addChildComponent (t);
    }
    for (const auto& name : allTabNames)
    {
        auto* t = allTabs.add (new sui::Button (name));
        t->fontHeight = 12.5f;
        t->framed = false;
        t->onClick = [this, name] { showAllPage (name.toUpperCase()); };
        addChildComponent (t);
    }
    for (auto* tabs : { &simpleTabs, &allTabs })
        (*tabs)[4 + (tabs == &allTabs ? 2 : 0)]->hint = "three lfos: drag a dot onto any knob, or right-click a knob";

    stepsButton.fontHeight = 11.0f;
    setHint (stepsButton, "steps", "a lane of steps under each macro, moving what it maps in time");
    stepsButton.onClick = [this] {
        stepsShown = ! stepsShown;
        resized();
        repaint();
    };
    addChildComponent (stepsButton);

    allControlsButton.hint = "every setting, on four pages";
    allFxButton.hint = "every effect setting, with each effect's own from and to";
    importButton.hint = "fm and 3x osc presets, fm banks. Shift-click: the plugin's own browser";
    saveAsButton.on = saveAsButton.filled = true;
    auto toggleView = [this] (const juce::String& page) {
        if (page.isNotEmpty())
            allPage = page;
        if (onToggleSimpleView)
            onToggleSimpleView();
        else
            setView (view == simple ? allControls : simple);
    };
    allControlsButton.onClick = [this, toggleView] { toggleView (simplePage == "MIX" ? "MIX" : juce::String()); };
    allFxButton.onClick = [toggleView] { toggleView ("FX"); };
    simpleViewButton.onClick = [toggleView] { toggleView ({}); };
    backButton.onClick = [this] { setView (lastView); };
    for (auto* b : { &allControlsButton, &allFxButton, &simpleViewButton, &backButton, &saveAsButton, &renameButton,
                     &deleteButton, &showInFolderButton, &importButton })
        addChildComponent (b);
}

//==============================================================================
void GruntelPanel::showPanelMenu (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> answer)
{
    juce::Component::SafePointer<GruntelPanel> safe (this);
    auto guarded = [safe, answer] (int id) {
        if (safe != nullptr && answer != nullptr)
            answer (id);
    };
    if (menuSeam != nullptr)
    {
        menuSeam (menu, target, guarded);
        return;
    }
    sui::useLookOf (menu, target != nullptr ? target : this);
    sui::showMenu (std::move (menu), target, guarded);
}

void GruntelPanel::showParamMenu (juce::PopupMenu menu, const juce::String& paramId, juce::Component* target,
                                  std::function<void (int)> answer)
{
    int paramIndex = -1;
    if (auto* p = processor.parameters.getParameter (paramId))
        paramIndex = p->getParameterIndex();
    if (midiLearn != nullptr && paramIndex >= 0)
    {
        menu.addSeparator();
        midiLearn->addMenuItems (menu, paramIndex);
    }
    showPanelMenu (std::move (menu), target, [this, paramIndex, answer] (int id) {
        if (id <= 0)
            return;
        if (midiLearn != nullptr && paramIndex >= 0 && midiLearn->handleMenuResult (id, paramIndex))
            return;
        answer (id);
    });
}

//==============================================================================
void GruntelPanel::mouseUp (const juce::MouseEvent& e)
{
    const bool right = e.mods.isPopupMenu();
    if (e.eventComponent == this)
    {
        if (! macrosPart.releaseOnFrame (e, view == allControls && allPage == "MACROS") && right)
            showStopAllSoundMenu();
        return;
    }

    if (right)
    {
        if (const int m = macrosPart.macroOfKnob (e.eventComponent); m >= 0)
        {
            macrosPart.showMacroMenu (m);
            return;
        }
        const auto id = modulationPart.paramIdUnder (e.eventComponent);
        if (id.isNotEmpty() && macroKnobHook (*e.eventComponent))
        {
            modulationPart.showKnobModMenu (id, e.eventComponent);
            return;
        }
    }
    macrosPart.releaseOnKnob (e);
}

void GruntelPanel::showStopAllSoundMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "stop all sound");
    showPanelMenu (std::move (menu), nullptr, [this] (int id) {
        if (id == 1)
            stopAllSound();
    });
}

void GruntelPanel::stopAllSound()
{
    processor.window().stopAllRequest.store (true);
    processor.window().keyboardState.allNotesOff (0);
}

//==============================================================================
bool GruntelPanel::isLfoPageShown() const
{
    return (view == allControls && allPage == "LFO") || (view == simple && simplePage == "LFO");
}

void GruntelPanel::openLfoPage()
{
    if (view == allControls)
    {
        allPage = "LFO";
    }
    else
    {
        simplePage = "LFO";
        if (view == presets)
            setView (simple);
    }
    resized();
    repaint();
}

void GruntelPanel::springLoadButtonAt (juce::Point<int> p, juce::uint32 nowMs)
{
    auto& tabs = view == allControls ? allTabs : simpleTabs;
    sui::Button* hit = nullptr;
    for (auto* t : tabs)
        if (t->isVisible() && t->getBounds().contains (p))
            hit = t;
    if (springLoader.update (hit, hit != nullptr && hit->on, nowMs) && hit != nullptr && hit->onClick != nullptr)
        hit->onClick();
}

bool GruntelPanel::macroKnobHook (juce::Component& c)
{
    for (int m = 1; m <= 3; ++m)
        if (auto* k = knob ("macro" + juce::String (m)); k != nullptr && &c == &k->slider)
            return true;
    return modulationPart.hasKnobModMenu (c);
}

// An LFO dot dragged over the panel: the tabs under it open, a knob takes it.
bool GruntelPanel::isInterestedInDragSource (const SourceDetails& details)
{
    return bassui::LfoHandle::lfoOfDrag (details.description) >= 0;
}

void GruntelPanel::itemDragMove (const SourceDetails& details)
{
    springLoadButtonAt (details.localPosition, juce::Time::getMillisecondCounter());
}

void GruntelPanel::itemDropped (const SourceDetails& details)
{
    const int lfo = bassui::LfoHandle::lfoOfDrag (details.description);
    if (lfo >= 0)
        modulationPart.dropLfo (lfo, details.localPosition);
}

//==============================================================================
sui::Knob* GruntelPanel::knob (const juce::String& id) const
{
    auto it = knobs.find (id);
    return it == knobs.end() ? nullptr : it->second.get();
}

sui::Pill* GruntelPanel::pill (const juce::String& id) const
{
    auto it = pills.find (id);
    return it == pills.end() ? nullptr : it->second.get();
}

sui::Stepper* GruntelPanel::stepper (const juce::String& id) const
{
    auto it = steppers.find (id);
    return it == steppers.end() ? nullptr : it->second.get();
}

juce::Colour GruntelPanel::macroColour (int macro) { return bassui::macroColour (macro); }

float GruntelPanel::value (const char* id) const
{
    for (const auto& [key, raw] : rawValues)
        if (key == id)
            return raw != nullptr ? raw->load() : 0.0f;
    auto* raw = processor.parameters.getRawParameterValue (id);
    rawValues.emplace_back (id, raw);
    return raw != nullptr ? raw->load() : 0.0f;
}

bool GruntelPanel::isFmMode() const { return value ("dxmode") > 0.5f; }

void GruntelPanel::setParamPlain (const juce::String& id, float plainValue)
{
    if (auto* prm = processor.parameters.getParameter (id))
    {
        prm->beginChangeGesture();
        prm->setValueNotifyingHost (prm->convertTo0to1 (plainValue));
        prm->endChangeGesture();
    }
}

void GruntelPanel::flashHint (const juce::String& name, const juce::String& text, int ms)
{
    flashName = name;
    flashText = text;
    flashUntil = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, ms);
    repaint (hintArea);
}

void GruntelPanel::pickWaveShape (int shape)
{
    if (view == simple)
        centrePart.arm();
    if (shape < 0)
    {
        setParamPlain ("dxmode", 1.0f);
    }
    else
    {
        setParamPlain ("dxmode", 0.0f);
        setParamPlain ("o1wave", (float) shape);
        setParamPlain ("o2wave", (float) shape);
    }
    refreshWaveButtons();
}

void GruntelPanel::refreshWaveButtons()
{
    const bool fm = isFmMode();
    const int wave = juce::roundToInt (value ("o1wave"));
    for (int i = 0; i < waveButtons.size(); ++i)
    {
        const bool selected = waveShapes[i].value < 0 ? fm : (! fm && waveShapes[i].value == wave);
        if (waveButtons[i]->selected != selected)
        {
            waveButtons[i]->selected = selected;
            waveButtons[i]->repaint();
        }
    }
}

void GruntelPanel::adoptView (const juce::String& name, std::unique_ptr<juce::Component> v)
{
    auto& slot = slots[name];
    if (slot.view != nullptr)
        removeChildComponent (slot.view.get());
    slot.view = std::move (v);
    if (slot.view != nullptr)
        addChildComponent (*slot.view);
    resized();
}

juce::Component* GruntelPanel::placedView (const juce::String& name) const
{
    auto it = slots.find (name);
    return it == slots.end() ? nullptr : it->second.view.get();
}

juce::Rectangle<int> GruntelPanel::viewArea (const juce::String& name) const
{
    auto it = slots.find (name);
    return it == slots.end() ? juce::Rectangle<int>() : it->second.area;
}
} // namespace qv::bass
