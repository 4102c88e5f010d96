// The bass panel's controls bound to parameters: every knob, switch, stepper and dot, built once
// from the tables below (each with its caption and hint), and their look-ups by id.

#include "bass/editor/PanelControls.h"

#include "bass/dsp/AnalogVoice.h"
#include "bass/editor/MacrosUi.h"

namespace qv::bass::bassui
{
namespace
{
// Builds the panel's parameter controls from tables and loops, and keeps each kind in a container,
// mostly a map keyed by parameter id. The make functions create a control, add it hidden to the
// frame and store it, handing back a plain pointer for extra properties. The frame is the parent
// but owns nothing; the containers do. Knobs are built before switches, and the order of the calls
// is also the child order, so later controls lie above earlier ones. The build must have run
// before everything is hidden, because the switches and macro dots are null until then.
struct Entry
{
    const char* id;
    const char* caption;
    // Null in the dot table, where just the id and caption are read.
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

// Kept apart from the first table because the envelope and oscillator knobs are built between the
// two; joining them would change the child order.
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

// Captions such as "from", "to" and "mix" come back in several tables. That is harmless, since
// look-ups go by id; the hint tells the user which one it is.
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

// The knobs of the three compressor bands are not listed here; buildKnobs makes them in a loop, as
// their ids and hints differ only by band.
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

// The ids are the on / off parameters and become the keys of fxDots. These dots are not found
// through knob, pill or stepper.
const Entry fxDotEntries[] = {
    { "chon", "chorus", nullptr },       { "dlon", "delay", nullptr },
    { "rvon", "reverb", nullptr },       { "cuton", "the whole sound filter", nullptr },
    { "trnon", "the transient shaper", nullptr }, { "dson", "the distortion", nullptr },
};
} // namespace

// Writes to the component's property set, so a second call on the same component replaces the
// first name and text. Needed for plain buttons, which take no hint when they are made.
void setHint (juce::Component& c, const juce::String& name, const juce::String& text)
{
    c.getProperties().set ("hintName", name);
    c.getProperties().set ("hint", text);
}

// Keeps references to the parameters and the frame, so both must outlive this object. build calls
// macroKnobMade and lfoMade directly, and an empty std::function throws when called, so both must
// be set by then.
PanelControls::PanelControls (juce::AudioProcessorValueTreeState& p, juce::Component& f, Links l)
    : parameters (p), frame (f), links (std::move (l))
{
}

void PanelControls::build()
{
    buildKnobs();
    buildSwitches();
}

// Reaches every container, so a new kind of control has to be added here too, or it stays on
// screen when the page changes. The dots and switches are dereferenced without a null test, which
// is why build must come first.
void PanelControls::hideAll()
{
    for (auto& [id, k] : knobs)
        k->setVisible (false);
    for (auto& [id, pl] : pills)
        pl->setVisible (false);
    for (auto& [id, s] : steppers)
        s->setVisible (false);
    for (auto& [id, d] : fxDots)
        d->setVisible (false);
    for (auto& d : macroDots)
        d->setVisible (false);
    for (auto* b : scoopButtons)
        b->setVisible (false);
    for (auto& b : bandSoloButtons)
        b.setVisible (false);
    for (juce::Component* c : std::initializer_list<juce::Component*> { bandsSeg.get(), voiceSeg.get(), tightSeg.get(),
                                                                          fxSeg.get(), macrosSeg.get(), &clipModeChoice })
        c->setVisible (false);
}

// Stores the knob under its id and returns a pointer that stays valid, because moving the
// unique_ptr does not move the knob. Making a second knob with the same id destroys the first and
// leaves earlier pointers to it dangling.
uikit::Knob* PanelControls::makeKnob (const juce::String& id, const juce::String& caption, const juce::String& hintText)
{
    auto k = std::make_unique<uikit::Knob> (parameters, id, caption, hintText);
    k->setComponentID (id);
    k->slider.getProperties().set ("paramId", id);
    // The frame hears the slider's own mouse events but not those of the slider's child components
    // (false).
    k->slider.addMouseListener (&frame, false);
    frame.addChildComponent (*k);
    auto* raw = k.get();
    knobs[id] = std::move (k);
    return raw;
}

// Same ownership as makeKnob, in a separate map, so a pill and a knob could share an id without
// clashing. The frame is not made a mouse listener here.
uikit::Pill* PanelControls::makePill (const juce::String& id, const juce::String& caption, const juce::String& hintText)
{
    auto pl = std::make_unique<uikit::Pill> (parameters, id, caption, hintText);
    pl->setComponentID (id);
    frame.addChildComponent (*pl);
    auto* raw = pl.get();
    pills[id] = std::move (pl);
    return raw;
}

// The arrows flag ends up as the stepper's compact setting; the oscillator wave steppers are the
// ones that pass true for it and for the shape icon.
uikit::Stepper* PanelControls::makeStepper (const juce::String& id, const juce::String& caption, const juce::String& hintText,
                                         bool shapeIcon, bool arrows)
{
    auto s = std::make_unique<uikit::Stepper> (parameters, id, caption, hintText, shapeIcon);
    s->compact = arrows;
    s->setComponentID (id);
    frame.addChildComponent (*s);
    auto* raw = s.get();
    steppers[id] = std::move (s);
    return raw;
}

void PanelControls::buildKnobs()
{
    for (const auto& e : soundKnobs)
        makeKnob (e.id, e.caption, e.hint);
    // Has to follow the loop above: operator[] on an id that is not yet in the map would insert a
    // null knob, and the next step would dereference it.
    for (auto id : { "tatk", "tsus" })
        knobs[id]->slider.getProperties().set ("bipolar", true);

    // Starts at 2 because l1atk, l1dec and l1sus are already in soundKnobs with longer captions.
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
    // tune comes from the table just built, so this cannot move above that loop.
    knobs["tune"]->slider.getProperties().set ("bipolar", true);

    // The index is at once the place in both lists, the curve number given to scoopShape and the
    // value written to scoopshape, so the order cannot change without changing what a button
    // selects.
    static const char* scoopNames[] = { "s curve", "straight", "quick", "late" };
    static const char* scoopWords[] = { "lingers low, rises, settles in", "an even slide", "fast, then settles in",
                                        "stays put, then moves late" };
    for (int i = 0; i < 4; ++i)
    {
        auto* b = scoopButtons.add (new uikit::ShapeButton ("scoop: " + juce::String (scoopNames[i]), {},
                                                          "the scoop " + juce::String (scoopWords[i])));
        juce::Path path;
        // 31 points from t = 0 to t = 1. At t = 0.5 x is 6 + 23 = 29. A curve value of 0 gives y =
        // 22 and a value of 1 gives y = 4, which is higher up, as y grows downwards.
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
        // i is captured by value, so each button keeps its own shape number after the loop ends.
        b->onClick = [this, i] { links.setParam ("scoopshape", (float) i); };
        frame.addChildComponent (b);
    }

    for (const auto& e : detailKnobs)
        makeKnob (e.id, e.caption, e.hint);
    for (const auto& e : fmKnobs)
        makeKnob (e.id, e.caption, e.hint);

    // m counts from 0 for the colour and the callback, while ids and captions count from 1: m = 0
    // makes "macro1".
    for (int m = 0; m < 3; ++m)
    {
        const juce::String n (m + 1);
        auto* k = makeKnob ("macro" + n, "macro " + n, "turns every knob mapped to it");
        // An opaque ARGB colour is above the range of a signed 32-bit int (0xff000000 is
        // 4278190080), so it is stored as 64 bits to stay positive. Slider and knob each carry a
        // copy, as each has its own property set.
        k->slider.getProperties().set ("macroColour", (juce::int64) macroColour (m).getARGB());
        k->getProperties().set ("macroColour", (juce::int64) macroColour (m).getARGB());
        // The slider's text is longer than the one given to the knob, because it also tells about
        // the right-click.
        k->slider.getProperties().set ("hint", "turns every knob mapped to it. Right-click to rename, or save / load macros");
        // Called inside the loop, not after it, so whatever the callback adds to the frame lies
        // between this macro's knob and the next one's.
        links.macroKnobMade (m);
    }

    for (const auto& e : mixKnobs)
        makeKnob (e.id, e.caption, e.hint);

    // Same order as the band numbers: b = 0 is "low" and makes thresh1, ratio1, attack1, release1,
    // makeup1 and band1.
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
        // These buttons are members of an array and not made on the heap; adding them to the frame
        // does not hand over ownership.
        auto& solo = bandSoloButtons[(size_t) b];
        solo.caption = "solo";
        solo.fontHeight = 10.0f;
        setHint (solo, "solo", "hear only the " + w + " band (never saved in a preset)");
        // One parameter holds the soloed band, 0 for none and 1 to 3 for a band, so two bands
        // can't be soloed together. For the mid band (b = 1), a value of 2 is set back to 0, and a
        // value of 0, 1 or 3 becomes 2.
        solo.onClick = [this, b] {
            // The value comes as a float, so it is rounded before it is compared with a whole band
            // number.
            const int soloed = juce::roundToInt (links.value ("bandsolo"));
            links.setParam ("bandsolo", soloed == b + 1 ? 0.0f : (float) (b + 1));
        };
        frame.addChildComponent (solo);
    }

    for (int l = 0; l < 3; ++l)
    {
        const juce::String pre = "lfo" + juce::String (l + 1);
        // Called before this LFO's pills and knobs, the other way round from the macros, so that
        // what it adds lies beneath them.
        links.lfoMade (l);
        // Each control carries the LFO's number counted from 0, while its id counts from 1:
        // lfo1sync has lfoIndex 0. The property sits on the pill or knob itself, not on a knob's
        // slider.
        makePill (pre + "sync", "sync", "in time with the song, or free in hz")->getProperties().set ("lfoIndex", l);
        makePill (pre + "retrig", "retrig", "starts again with every note, or runs on its own")->getProperties().set ("lfoIndex", l);
        // This knob and the hz one are both built and both captioned "rate"; each has its own
        // parameter, so setting one leaves the other's value alone.
        makeKnob (pre + "div", "rate", "how fast it goes round, in time with the song")->getProperties().set ("lfoIndex", l);
        makeKnob (pre + "hz", "rate", "how fast it goes round, in hz")->getProperties().set ("lfoIndex", l);
        makeKnob (pre + "phase", "phase", "where in its cycle each note starts it")->getProperties().set ("lfoIndex", l);
        makeKnob (pre + "fade", "fade in", "each note: it comes in slowly over this")->getProperties().set ("lfoIndex", l);
    }

    makeKnob ("cliprel", "clip rel", "limit mode: how fast the limiter lets go");
    for (const auto& e : layerKnobs)
        makeKnob (e.id, e.caption, e.hint);
}

void PanelControls::buildSwitches()
{
    auto& st = parameters;
    // The mono, tight and bands parameters each get a two-way switch here and a pill further down.
    // Both are bound to the same parameter. The switches are in no map, so pill ("mono") finds the
    // pill and never the switch.
    voiceSeg = std::make_unique<uikit::Seg> (st, "mono", "voice", "mono legato or 8-voice poly", "MONO", "POLY", true);
    tightSeg = std::make_unique<uikit::Seg> (st, "tight", "tight", "lock the oscillators: a steady bass", "OFF", "ON");
    fxSeg = std::make_unique<uikit::Seg> (st, "fxon", "fx", "all the effects on this page: off to hear the bass dry", "OFF", "ON");
    macrosSeg = std::make_unique<uikit::Seg> (st, "macroson", "macros",
                                            "off: mapped controls go back to where they sit with the macros at 0", "OFF", "ON");
    bandsSeg = std::make_unique<uikit::Seg> (st, "bands", "3 bands",
                                           "squeeze the low, mid and top on their own (Squoval's 3 bands)", "OFF", "3 BANDS");
    bandsSeg->split = 0.36f;
    for (auto* s : { voiceSeg.get(), tightSeg.get(), fxSeg.get(), macrosSeg.get(), bandsSeg.get() })
        frame.addChildComponent (*s);
    makePill ("bands", "3 bands", "squeeze the low, mid and top on their own");

    for (const auto& e : fxDotEntries)
    {
        auto d = std::make_unique<uikit::Dot> (st, e.id, e.caption);
        frame.addChildComponent (*d);
        fxDots[e.id] = std::move (d);
    }
    // Slot 3 is the sub's dot and 0 to 2 are the macros'. It shares the sublock parameter with the
    // solid sub pill made from voicePills.
    macroDots[3] = std::make_unique<uikit::Dot> (st, "sublock", "solid sub");
    macroDots[3]->getProperties().set ("hint", "on: the sub stays low, even on high notes");
    for (int m = 0; m < 3; ++m)
    {
        // Bound to macro1on to macro3on, the on / off parameters, and not to macro1 to macro3,
        // which the macro knobs turn.
        macroDots[(size_t) m] = std::make_unique<uikit::Dot> (st, "macro" + juce::String (m + 1) + "on",
                                                            "macro " + juce::String (m + 1));
        macroDots[(size_t) m]->colour = macroColour (m);
    }
    // Runs once all four slots are filled, since an empty one would be dereferenced. The child
    // order follows the slots, so the sub's dot comes last although it was made first.
    for (auto& d : macroDots)
        frame.addChildComponent (*d);

    makePill ("mono", "mono", "mono legato or 8-voice poly");
    makePill ("tight", "tight", "lock the oscillators: a steady bass");
    // Gives o1on, o1wave and o1range up to o3range. The on pill goes into one map and the two
    // steppers into another.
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

    // The place of a word is the value of clipmode: SOFT is 0, HARD 1 and LIMIT 2. Reordering the
    // words would change what a stored value means.
    clipModeChoice.words = { "SOFT", "HARD", "LIMIT" };
    clipModeChoice.title = "clip mode";
    clipModeChoice.hint = "soft = smooth knee, hard = flat cut, limit = catches the peaks";
    clipModeChoice.getProperties().set ("paramId", "clipmode");
    // Reads the parameter each time it is asked and keeps no copy, so there is no second state to
    // hold in step. Capturing this is sound because the choice is a member of the same object.
    clipModeChoice.getter = [this] { return juce::roundToInt (links.value ("clipmode")); };
    // The choice is wired by hand through the links, without the parameter state that the other
    // controls are given, so the repaint after a change is asked for here.
    clipModeChoice.setter = [this] (int i) {
        links.setParam ("clipmode", (float) i);
        clipModeChoice.repaint();
    };
    frame.addChildComponent (clipModeChoice);
}

// Uses find and not operator[], which could not be called in a const method and would add a null
// entry for an unknown id; hideAll would then dereference it. The map keeps ownership, so callers
// must not delete the result and must check it for null when the id may be unknown.
uikit::Knob* PanelControls::knob (const juce::String& id) const
{
    auto it = knobs.find (id);
    return it == knobs.end() ? nullptr : it->second.get();
}

// Searches the pills alone: an id that belongs to a knob, dot or switch gives null unless a pill
// was made for it too, as with sublock and bands.
uikit::Pill* PanelControls::pill (const juce::String& id) const
{
    auto it = pills.find (id);
    return it == pills.end() ? nullptr : it->second.get();
}

// Finds the oscillator wave and range steppers, keytrack, dxsuboct and dsstyle. The clip mode
// choice is a separate member and gives null here.
uikit::Stepper* PanelControls::stepper (const juce::String& id) const
{
    auto it = steppers.find (id);
    return it == steppers.end() ? nullptr : it->second.get();
}

} // namespace qv::bass::bassui
