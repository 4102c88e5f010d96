// The small pages' own controls: building them from the table of the knobs, placing each page,
// and dimming what has no effect as the parameters stand.

#include "styleplayer/editor/SmallPages.h"

#include "styleplayer/dsp/StyleVoice.h"
#include "styleplayer/editor/PanelHints.h"
#include "styleplayer/processor/OvlanderPresets.h"

namespace qv::styleplayer
{
namespace
{
struct KnobEntry
{
    const char* id;
    const char* label;
    const char* hint;
};

const KnobEntry knobTable[] = {
    { "bright", "bright", "how bright the sound is: dark and warm (left) to open (right)" },
    { "space", "space", "how much room around it: the reverb" },
    { "colour", "colour", "plain (left) to rich (right): the tine, the clang, the saws" },
    { "width", "width", "the sound's two sides pulled apart: wider and thicker" },
    { "bite", "bite", "a ring where the brightness stops: more edge" },
    { "sweep", "sweep", "each note opens up bright, then settles" },
    { "velsens", "velocity", "softer playing = softer and darker" },
    { "rate", "rate", "the sample rate: turn it down (anticlockwise) and the top rolls off" },
    { "drive", "drive", "a little stress: warm and pushed, then crunchy as it goes up" },
    { "frontlvl", "level", "how loud the front is, on top of the body" },
    { "frontlen", "length", "how long the front lasts" },
    { "attack", "attack", "how it fades in. Slow = a swell" },
    { "decay", "decay", "how long it takes to settle after the start" },
    { "sustain", "sustain", "the level held while the key is down" },
    { "release", "release", "how long it rings on after you let go" },
    { "vibrato", "vibrato", "a vibrato that creeps in on held notes. Off: a steady pitch" },
    { "scoop", "scoop", "a chord out of silence starts this far below and slides up into place" },
    // The scoop and glide shape buttons come here.
    { "glide", "glide", "each new note slides in from the last one. Off: straight to the note" },
    { "chorus", "chorus", "the 80s stereo chorus: wide and wobbly" },
    { "size", "size", "how long the room rings" },
    { "echo", "echo", "echoes left, right, left, in time with the song" },
    { "echotime", "time", "how far apart the echoes are, in time with the song. D: dotted" },
    { "echotype", "type", "ping pong: side to side. stereo: wide. tape: warm and wobbly" },
    { "echofb", "feedback", "how many times it echoes" },
    { "echomix", "mix", "dry against echo. 100 %: echo only. AUX on: how much echo" },
    { "echolow", "low cut", "takes the low end out of the echoes" },
    { "echohigh", "high cut", "darkens the echoes" },
    { "verbtype", "verb", "the kind of room: room, hall, plate or a big 80s hall" },
    { "predelay", "pre delay", "a gap before the room starts: keeps the notes clear" },
    { "verblow", "low cut", "takes the low end out of the room (less mud)" },
    { "verbhigh", "high cut", "darkens the room" },
    { "verbmix", "mix", "dry against room. 100 %: room only. AUX on: how much room" },
    { "crackle", "crackle", "old record dust: ticks and pops while it plays" },
    { "filter", "filter", "low pass, a steeper low pass, band pass or high pass" },
    { "lowcut", "low cut", "takes away everything under this" },
    { "eqlow", "low", "more or less low end (under 120 hz)" },
    { "eqmid", "mid", "more or less of the middle, around mid freq" },
    { "eqmidhz", "mid freq", "where the mid knob works" },
    { "eqhigh", "high", "more or less top end (over 6 khz)" },
    { "highcut", "high cut", "takes away everything over this" },
    { "chordmode", "chords", "one key plays a whole chord: one shape, or the chords of your key" },
    { "chordtype", "chord", "the chord every key plays: m7 and m9 are the house stabs" },
    { "chordkey", "key", "the song's key, for key chords and stay in key" },
    // The scale stepper comes here.
    { "chordsize", "size", "key chords: plain triads, or 7ths, 9ths, 11ths" },
    { "basssplit", "split", "bass split: keys under it play single bass notes under your chords" },
    { "strum", "strum", "rolls each chord up, low to high. Great with plucks" },
    { "humanize", "humanize", "a chord's notes come in a touch apart, like hands, not all at once" },
    { "modtype", "type", "tremolo, pan, phaser, or tape: a worn tape's wobble" },
    { "modrate", "rate", "how fast it moves" },
    { "moddepth", "depth", "how much it moves. Fully left: off" },
    { "volume", "volume", "output level (never past 0 dbfs)" },
};

const char* const shapeNames[] = { "s curve", "straight", "quick", "late" };
const char* const shapeDescriptions[] = { "lingers low, rises, settles in", "an even slide", "fast, then settles in",
                                          "stays put, then moves late" };
} // namespace

SmallPages::SmallPages (PanelFrame& f, OvlanderProcessor& p, StyleTiles& styles, ProgressionControls& progressionControls)
    : frame (f),
      processor (p),
      tiles (styles),
      progression (progressionControls),
      echoPower (p.parameters(), "echobypass"),
      roomPower (p.parameters(), "verbbypass")
{
    knobCache.reserve (64);
}

void SmallPages::addKnobs (juce::Component& host)
{
    int n = 0;
    for (const auto& e : knobTable)
    {
        frame.addKnob (e.id, e.label, e.hint);
        if (juce::String (e.id) == "rate")
            frame.knob ("rate")->slider.getProperties().set ("fromEnd", true);
        if (++n == 17)
        {
            // The curve pickers of the scoop and the glide.
            for (int group = 0; group < 2; ++group)
            {
                auto& buttons = group == 0 ? scoopShapeButtons : glideShapeButtons;
                const juce::String prefix = group == 0 ? "scoop" : "glide";
                const char* paramId = group == 0 ? "scoopshape" : "glideshape";
                for (int s = 0; s < 4; ++s)
                {
                    auto* b = buttons.add (new uikit::ShapeButton (prefix + ": " + shapeNames[s], {},
                                                                 "the " + prefix + " " + shapeDescriptions[s]));
                    for (int k = 0; k <= 30; ++k)
                    {
                        const float x = (float) k / 30.0f;
                        const float px = 6.0f + 46.0f * x, py = 22.0f - 18.0f * shapeCurve (s, x);
                        if (k == 0)
                            b->path.startNewSubPath (px, py);
                        else
                            b->path.lineTo (px, py);
                    }
                    b->onClick = [this, s, paramId, &buttons] {
                        frame.setParam (paramId, (float) s);
                        for (int j = 0; j < buttons.size(); ++j)
                        {
                            buttons[j]->selected = j == s;
                            buttons[j]->repaint();
                        }
                    };
                    host.addChildComponent (b);
                }
            }
        }
        if (n == 43)
        {
            scaleStepper = std::make_unique<uikit::Stepper> (processor.parameters(), "chordscale", "scale",
                                                           "the scale your key chords come from: major, minor, the modes and more");
            host.addChildComponent (*scaleStepper);
        }
    }
}

void SmallPages::addPowers (juce::Component& host)
{
    host.addChildComponent (echoPower);
    host.addChildComponent (roomPower);
    setHint (echoPower, "echo", "the echo on or off (its settings stay)");
    setHint (roomPower, "room", "the room on or off (its settings stay)");
}

void SmallPages::addSwitches (juce::Component& host)
{
    const HintedButton table[] = {
        { &echoAuxButton, "aux", "on: the dry stays as it is and MIX adds the echo, like an aux send", 9.0f },
        { &roomAuxButton, "aux", "on: the dry stays as it is and MIX adds the room, like an aux send", 9.0f },
        { &monoButton, "mono", "one note at a time, no overlaps. With GLIDE it slides", 9.0f },
        { &mpeButton, "mpe", "for MPE keyboards: each note bends, swells and brightens on its own", 9.0f },
    };
    for (const auto& e : table)
        addHintedButton (host, e);
    echoAuxButton.onClick = [this] { frame.flipParam ("echoaux"); };
    roomAuxButton.onClick = [this] { frame.flipParam ("verbaux"); };
    monoButton.onClick = [this] { frame.flipParam ("mono"); };
    mpeButton.onClick = [this] { frame.flipParam ("mpe"); };
}

void SmallPages::addFrontStepper (juce::Component& host)
{
    frontStepper = std::make_unique<uikit::Stepper> (processor.parameters(), "front", "front", "the short sound at the start of each note");
    host.addChildComponent (*frontStepper);
}

void SmallPages::hideControls()
{
    for (juce::Component* c : { (juce::Component*) &echoPower, (juce::Component*) &roomPower, (juce::Component*) scaleStepper.get(),
                                (juce::Component*) &echoAuxButton, (juce::Component*) &roomAuxButton, (juce::Component*) &monoButton,
                                (juce::Component*) &mpeButton, (juce::Component*) frontStepper.get() })
        if (c != nullptr)
            c->setVisible (false);
    for (auto* b : scoopShapeButtons)
        b->setVisible (false);
    for (auto* b : glideShapeButtons)
        b->setVisible (false);
}

void SmallPages::placeKnob (const juce::String& id, int cx, int cy, int radius)
{
    if (auto* k = frame.knob (id))
    {
        k->place (cx, cy, radius);
        k->setVisible (true);
    }
}

void SmallPages::placeShapeRow (juce::OwnedArray<uikit::ShapeButton>& buttons, const char* shapeId, const char* amountId,
                                   float threshold, int y)
{
    const int chosen = (int) frame.paramValue (shapeId);
    const float alpha = frame.paramValue (amountId) > threshold ? 1.0f : 0.4f;
    for (int i = 0; i < buttons.size(); ++i)
    {
        auto* b = buttons[i];
        b->setBounds (652 + 35 * i, y, 31, 30);
        b->selected = i == chosen;
        b->setAlpha (alpha);
        b->setVisible (true);
    }
}

void SmallPages::layoutPage (const juce::String& page, juce::Rectangle<float>& pageArea, juce::Rectangle<float>& captionArea)
{
    const auto bottom = [&pageArea] { return (float) juce::roundToInt (pageArea.getBottom()); };
    if (page == "SOUND")
    {
        int i = 0;
        for (const char* id : { "filter", "colour", "width", "bite", "sweep", "drive", "rate", "velsens" })
            placeKnob (id, 306 + 72 * i++);
        setCaptionTop (captionArea, bottom() + 32.0f);
    }
    else if (page == "EQ")
    {
        int i = 0;
        for (const char* id : { "lowcut", "eqlow", "eqmid", "eqmidhz", "eqhigh", "highcut" })
            placeKnob (id, juce::roundToInt (((float) i++ - 2.5f) * 92.0f + 560.0f));
        setCaptionTop (captionArea, bottom() + 32.0f);
    }
    else if (page == "MOD")
    {
        placeKnob ("modtype", 450);
        placeKnob ("modrate", 560);
        placeKnob ("moddepth", 670);
        setCaptionTop (captionArea, bottom() + 14.0f);
    }
    else if (page == "FRONT")
    {
        frontStepper->setBounds (274, 409, 240, 44);
        frontStepper->setVisible (true);
        placeKnob ("frontlvl", 670);
        placeKnob ("frontlen", 780);
        setCaptionTop (captionArea, bottom() + 14.0f);
    }
    else if (page == "ENV")
    {
        int i = 0;
        for (const char* id : { "attack", "decay", "sustain", "release", "vibrato", "scoop", "glide" })
            placeKnob (id, 314 + 82 * i++);
        placeShapeRow (scoopShapeButtons, "scoopshape", "scoop", 0.05f, 503);
        placeShapeRow (glideShapeButtons, "glideshape", "glide", 0.5f, 539);
        const int e = juce::roundToInt (bottom() + 14.0f);
        monoButton.setBounds (652, e, 66, 24);
        mpeButton.setBounds (722, e, 66, 24);
        monoButton.setVisible (true);
        mpeButton.setVisible (true);
        captionArea = { 320.0f, (float) e + 4.0f, 284.0f, 16.0f };
    }
    else if (page == "LAYERS")
    {
        const auto& names = styleNames();
        for (int i = 0; i < styleCount; ++i)
            placeKnob ("l" + names[i].toLowerCase(), juce::roundToInt (((float) i - 3.5f) * 72.0f + 560.0f));
        const auto id = "l" + names[tiles.shownLayer()].toLowerCase();
        placeKnob (id + "oct", 560, 536);
        placeKnob (id + "pan", 652, 536);
        placeKnob (id + "tone", 744, 536);
    }
    else if (page == "CHORDS")
    {
        int i = 0;
        for (const char* id : { "chordmode", "chordtype", "chordkey", "chordsize", "strum", "humanize", "basssplit" })
            placeKnob (id, 314 + 82 * i++);
        pageArea.setHeight (60.0f);
        const int y = juce::roundToInt (bottom() + 14.0f);
        if ((int) frame.paramValue ("chordmode") == 4)
        {
            progression.placeBar ({ 320, y, 362, 30 }, 32);
        }
        else
        {
            scaleStepper->setBounds (442, y, 270, 30);
            scaleStepper->setVisible (true);
            setCaptionTop (captionArea, bottom() + 58.0f);
        }
    }
    else
    {
        // FX: the echo's row over the room's.
        const int echoX[] = { 340, 412, 484, 556, 632, 710, 788 };
        int i = 0;
        for (const char* id : { "echo", "echomix", "echotype", "echotime", "echofb", "echolow", "echohigh" })
            placeKnob (id, echoX[i++]);
        const int roomX[] = { 340, 412, 484, 562, 644, 724 };
        i = 0;
        for (const char* id : { "verbtype", "verbmix", "size", "predelay", "verblow", "verbhigh" })
            placeKnob (id, roomX[i++], 536);
        echoPower.setBounds (270, 416, 30, 30);
        roomPower.setBounds (270, 521, 30, 30);
        echoAuxButton.setBounds (269, 465, 32, 22);
        roomAuxButton.setBounds (269, 570, 32, 22);
        for (juce::Component* c : { (juce::Component*) &echoPower, (juce::Component*) &roomPower,
                                    (juce::Component*) &echoAuxButton, (juce::Component*) &roomAuxButton })
            c->setVisible (true);
    }
}

uikit::Knob* SmallPages::knobAt (const char* id) const
{
    for (const auto& [key, k] : knobCache)
        if (key == id)
            return k;
    auto* k = frame.knob (id);
    knobCache.emplace_back (id, k);
    return k;
}

void SmallPages::tickDimming()
{
    frame.setSwitchLit (echoAuxButton, frame.paramValue ("echoaux") > 0.5f, false, juce::Colour());
    frame.setSwitchLit (roomAuxButton, frame.paramValue ("verbaux") > 0.5f, false, juce::Colour());
    frame.setSwitchLit (monoButton, frame.paramValue ("mono") > 0.5f, false, juce::Colour());
    frame.setSwitchLit (mpeButton, frame.paramValue ("mpe") > 0.5f, false, juce::Colour());
    if (processor.mpeAutoNotice().exchange (false) && frame.paramValue ("mpe") < 0.5f)
        frame.setParam ("mpe", 1.0f);

    const bool fxOff = frame.paramValue ("fxbypass") > 0.5f;
    const bool echoOff = fxOff || frame.paramValue ("echobypass") > 0.5f;
    const bool roomOff = fxOff || frame.paramValue ("verbbypass") > 0.5f;
    const bool echoSilent = frame.paramValue ("echo") <= 0.005f || echoOff;
    const bool roomSilent = frame.paramValue ("space") <= 0.005f || roomOff;
    const bool modOff = frame.paramValue ("modbypass") > 0.5f;
    const auto dim = [] (juce::Component* c, bool off) {
        if (c != nullptr)
        {
            const float a = off ? 0.35f : 1.0f;
            if (c->getAlpha() != a)
                c->setAlpha (a);
        }
    };
    const bool frontOff = frame.paramValue ("frontlvl") <= 0.005f;
    dim (knobAt ("frontlen"), frontOff);
    dim (frontStepper.get(), frontOff);
    dim (&echoAuxButton, echoSilent);
    dim (&roomAuxButton, roomSilent);
    dim (knobAt ("echo"), echoOff);
    for (const char* id : { "echomix", "echotime", "echotype", "echofb", "echolow", "echohigh" })
        dim (knobAt (id), echoSilent);
    for (const char* id : { "verbmix", "size", "verbtype", "predelay", "verblow", "verbhigh" })
        dim (knobAt (id), roomSilent);
    dim (knobAt ("space"), roomOff);
    dim (knobAt ("chorus"), fxOff);
    dim (knobAt ("crackle"), fxOff);
    const bool modSilent = frame.paramValue ("moddepth") <= 0.005f || modOff;
    dim (knobAt ("modtype"), modSilent);
    dim (knobAt ("modrate"), modSilent);
    dim (knobAt ("moddepth"), modOff);
    dim (&echoPower, fxOff);
    dim (&roomPower, fxOff);
}

void SmallPages::tickChordMode()
{
    const int m = intParam ("chordmode");
    const auto full = [] (juce::Component* c, bool on) {
        if (c != nullptr && c->getAlpha() != (on ? 1.0f : 0.35f))
            c->setAlpha (on ? 1.0f : 0.35f);
    };
    full (knobAt ("chordtype"), m == 1);
    full (knobAt ("chordkey"), m >= 2 && m <= 4);
    full (scaleStepper.get(), m == 2 || m == 3);
    full (knobAt ("chordsize"), m == 2);
    full (knobAt ("basssplit"), m != 0);
}
} // namespace qv::styleplayer
