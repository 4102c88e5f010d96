// The gallery: every widget of the kit in each of its states, in the dark and the light palette,
// rendered without a window into PNG files under test-output/uikit for people to look at, with
// pixel checks where the colours are fixed.

#include "UiTestSupport.h"

#include "uikit/Button.h"
#include "uikit/Choice.h"
#include "uikit/Dot.h"
#include "uikit/Fonts.h"
#include "uikit/InfoButton.h"
#include "uikit/Knob.h"
#include "uikit/Meter.h"
#include "uikit/ModeSwitch.h"
#include "uikit/Pill.h"
#include "uikit/Power.h"
#include "uikit/PresetPill.h"
#include "uikit/Seg.h"
#include "uikit/ShapeButton.h"
#include "uikit/Stepper.h"
#include "uikit/Tag.h"
#include "uikit/TextHelpers.h"
#include "uikit/UndoButtons.h"

namespace qv
{
using uitest::near;

namespace
{
// Paints with a routine of the look (or any drawing helper) in its own bounds.
struct Swatch : juce::Component
{
    // The routine also receives the swatch, through which it reaches the look and the size at
    // paint time.
    explicit Swatch (std::function<void (juce::Graphics&, Swatch&)> fn) : paintFn (std::move (fn)) {}
    void paint (juce::Graphics& g) override
    {
        // A swatch outside a holder finds no look and paints nothing. look() dereferences the
        // result without a test of its own, so the paint routines rely on this check having
        // passed.
        if (uikit::findLook (*this) != nullptr)
            paintFn (g, *this);
    }
    uikit::Look& look() { return *uikit::findLook (*this); }
    std::function<void (juce::Graphics&, Swatch&)> paintFn;
};

struct Gallery : uitest::Holder
{
    // Builds the whole sheet at fixed positions. The pixel checks in the test below use the same
    // coordinates, so moving a widget means moving its check as well. The tree and the history are
    // borrowed and must outlive the gallery.
    Gallery (bool dark, juce::AudioProcessorValueTreeState& tree, undo::History& history)
        : uitest::Holder (dark)
    {
        setSize (1120, 1000);

        // Row 1: knobs.
        const char* knobIds[] = { "gain", "gain", "gain", "gain", "gain", "gain", "gain", "gain", "gain" };
        // All nine knobs share one parameter and so stand at the same value; what differs between
        // them is the state set below. The label is picked by the same index, so the order of the
        // labels must match those settings.
        for (int i = 0; i < 9; ++i)
        {
            auto* knob = own (new uikit::Knob (tree, knobIds[i], juce::StringArray { "normal", "hover", "macro", "bipolar",
                                                                              "from end", "learn", "mods", "midi wait",
                                                                              "midi cc" }[i], ""));
            // The first knob is centred on (70, 70), the point the knob checks in the test measure
            // from, and the others follow at steps of 110.
            knob->place (70 + i * 110, 70, 19);
            knobs.push_back (knob);
        }
        // There is no real mouse in a picture drawn without a window, so hover is produced by
        // sending the event. No mouseExit follows, and the state lasts until the snapshot.
        knobs[1]->mouseEnter (uitest::mouseAt (knobs[1]->slider, 40, 40, {}));
        // Drawing options travel as component properties. These hold a juce::var, which has no
        // colour type, so colours are stored as their ARGB value in an int.
        knobs[2]->slider.getProperties().set ("macroColour", (int) uikit::macroColour (1).getARGB());
        knobs[3]->slider.getProperties().set ("bipolar", true);
        knobs[4]->slider.getProperties().set ("fromEnd", true);
        knobs[5]->slider.getProperties().set ("learn", (int) 0xFFE8D44D);
        // One inner array per modulation, its colour first and then two fractions. The numbers
        // rise in the first and fall in the second, so the picture shows both.
        knobs[6]->slider.getProperties().set (
            "mods", juce::Array<juce::var> { juce::Array<juce::var> { (int) uikit::macroColour (0).getARGB(), 0.1f, 0.45f },
                                             juce::Array<juce::var> { (int) uikit::macroColour (2).getARGB(), 0.6f, 0.2f } });
        // The MIDI properties go on the knob itself, while the ones above go on its slider; set on
        // the other component they would not be found where these are read.
        knobs[7]->getProperties().set ("midiWait", true);
        knobs[8]->getProperties().set ("midiCC", 7);
        auto* big = own (new uikit::Knob (tree, "gain", "big knob", ""));
        big->makeBig();
        big->setBounds (950, 130, 160, 172);
        big->slider.getProperties().set (
            "mods", juce::Array<juce::var> { juce::Array<juce::var> { (int) uikit::macroColour (1).getARGB(), 0.0f, 0.3f } });
        big->slider.getProperties().set ("learn", (int) 0xFFE8D44D);

        // Row 2: pills and word buttons.
        auto pill = [&] (const char* id, const char* name, int x) {
            // The pill is returned so that a state can be set in the same statement that creates
            // it.
            auto* p = own (new uikit::Pill (tree, id, name, ""));
            p->setBounds (x, 150, 90, 28);
            return p;
        };
        // Lit, because GalleryProcessor sets "on" to 1. The test looks for the accent at (30,
        // 164), inside this pill and left of its word.
        pill ("on", "solo", 20);
        pill ("bypass", "bypass", 120)->setEnabled (false);
        pill ("on", "learned", 220)->getProperties().set ("midiWait", true);
        // Shows the hovered look by calling the drawing routine directly with its highlight flag
        // set. The toggle button exists just for the call and never joins the gallery.
        auto* highlighted = own (new Swatch ([] (juce::Graphics& g, Swatch& s) {
            juce::ToggleButton b ("hover");
            b.setSize (s.getWidth(), s.getHeight());
            s.look().drawToggleButton (g, b, true, false);
        }));
        highlighted->setBounds (320, 150, 90, 28);

        // The captions name the state that each button is given below, so the indices there must
        // follow this order.
        const char* words[] = { "off", "hover", "on", "filled", "disabled", "colour", "no frame", "" };
        for (int i = 0; i < 8; ++i)
        {
            auto* b = own (new uikit::Button (words[i]));
            b->setBounds (20 + i * 110, 195, 100, 28);
            buttons.push_back (b);
        }
        buttons[1]->mouseEnter (uitest::mouseAt (*buttons[1], 5, 5, {}));
        buttons[2]->on = true;
        // This button starts at x 20 + 3 * 110 = 350 and the test checks its fill at (360, 209),
        // close to the left end and clear of the word.
        buttons[3]->on = buttons[3]->filled = true;
        buttons[4]->enabled = false;
        buttons[5]->colour = juce::Colour (0xFF42C87A);
        buttons[6]->framed = false;
        buttons[7]->on = true; // an empty caption: no outline

        // Row 3: shape tiles.
        const char* shapes[] = { "saw", "square", "wide", "narrow", "tri", "shark", "fm", "sine" };
        for (int i = 0; i < 8; ++i)
        {
            // The last tile has an eight letter caption, which must fit into 82 - 10 = 72 pixels
            // and so shows how a long caption is made smaller.
            auto* t = own (new uikit::ShapeButton (i == 7 ? "squashed" : shapes[i], shapes[i], ""));
            t->setBounds (20 + i * 90, 240, 82, 100);
            tiles.push_back (t);
            // The same shapes again on tiles 34 high, too low for a caption, so the icon stands
            // alone.
            auto* s = own (new uikit::ShapeButton ("", shapes[i], ""));
            s->setBounds (20 + i * 90, 350, 82, 34);
            s->selected = i == 2;
        }
        tiles[1]->selected = true;
        tiles[2]->mouseEnter (uitest::mouseAt (*tiles[2], 5, 5, {}));
        // A path set on the tile is drawn instead of its named shape, so the tile called "fm"
        // shows the triangle.
        tiles[6]->path = uikit::shapePath ("tri", { 0, 0, 58, 26 }); // a path of its own

        // Row 4: two-way switches, steppers, dots, choice.
        auto seg = [&] (const char* id, bool leftIsOn, int x) {
            auto* s = own (new uikit::Seg (tree, id, "mode", "", "OFF", "ON", leftIsOn));
            s->setBounds (x, 400, 120, 30);
            return s;
        };
        seg ("on", false, 20);
        seg ("bypass", false, 150);
        // The same parameter as the switch before it but with the sides swapped, so the two light
        // opposite halves.
        seg ("bypass", true, 280)->getProperties().set ("midiCC", 1);
        auto* wave = own (new uikit::Stepper (tree, "wave", "wave", "", true));
        wave->setBounds (410, 400, 180, 36);
        auto* octave = own (new uikit::Stepper (tree, "octave", "octave", ""));
        // In this layout both step areas lie towards the right and the rest of the control shows
        // the value, so it is given more width.
        octave->compact = false;
        octave->setBounds (600, 400, 200, 30);
        for (int i = 0; i < 3; ++i)
        {
            // The first dot follows "bypass", which is off, and shows the ring; the other two
            // follow "on" and are lit, the last in a colour of its own.
            auto* d = own (new uikit::Dot (tree, i == 0 ? "bypass" : "on", "dot"));
            d->setBounds (820 + i * 30, 405, 20, 20);
            if (i == 2)
                d->colour = uikit::macroColour (2);
        }
        auto* choice = own (new uikit::Choice());
        choice->words = { "2", "4", "10" };
        // A getter is enough here, since nothing clicks the control; index 1 lights the word "4".
        choice->getter = [] { return 1; };
        choice->setBounds (920, 400, 180, 30);

        // Row 5: header controls.
        own (new uikit::Power (tree, "bypass"))->setBounds (20, 450, 44, 44);
        // Power treats its parameter as a bypass switch, so "on" at 1 draws the bypassed state,
        // while "bypass" at 0 next to it draws the running one.
        own (new uikit::Power (tree, "on"))->setBounds (70, 450, 44, 44);
        own (new uikit::InfoButton())->setBounds (120, 461, 22, 22);
        auto* infoHover = own (new uikit::InfoButton());
        infoHover->setBounds (150, 461, 22, 22);
        infoHover->mouseEnter (uitest::mouseAt (*infoHover, 5, 5, {}));
        auto* undoButtons = own (new uikit::UndoButtons (history));
        undoButtons->setBounds (190, 452, 80, 40);
        auto* undoHover = own (new uikit::UndoButtons (history));
        undoHover->setBounds (280, 452, 80, 40);
        // One component draws both arrows, so it needs the mouse position to tell which is
        // hovered. That is why a move is sent here where the other widgets get an enter; x 10 is
        // in the left half of the 80.
        undoHover->mouseMove (uitest::mouseAt (*undoHover, 10, 20, {}));
        auto* presetPill = own (new uikit::PresetPill());
        presetPill->title = "Round Thump";
        presetPill->subtitle = "factory  .  edited";
        presetPill->setBounds (380, 446, 320, 50);
        auto* litPill = own (new uikit::PresetPill());
        litPill->title = "Untitled";
        litPill->subtitle = "not saved";
        litPill->lit = true;
        litPill->setBounds (710, 446, 250, 50);
        auto* darkSwitch = own (new uikit::ModeSwitch());
        darkSwitch->setBounds (970, 452, 82, 38);
        auto* lightSwitch = own (new uikit::ModeSwitch());
        // Set by hand and not taken from the palette, so both positions of the switch appear in
        // the dark picture and in the light one.
        lightSwitch->dark = false;
        lightSwitch->setBounds (970, 500, 82, 38);
        own (new uikit::Tag ("update"))->setBounds (20, 510, 74, 22);
        auto* tagHover = own (new uikit::Tag ("update"));
        tagHover->setBounds (100, 510, 74, 22);
        tagHover->mouseEnter (uitest::mouseAt (*tagHover, 5, 5, {}));

        // Row 6: meters.
        auto* meter = own (new uikit::Meter());
        meter->setBounds (20, 550, 100, 224);
        // Levels are gains, not decibels: 1.0 is 0 dB and fills its bar, -12 dB is about 0.25. The
        // test relies on the first bar being full and the second staying low.
        meter->setLevels (1.0f, juce::Decibels::decibelsToGain (-12.0f));
        auto* flat = own (new uikit::Meter());
        flat->horizontal = true;
        flat->setBounds (130, 560, 240, 30);
        flat->setLevels (juce::Decibels::decibelsToGain (-6.0f), juce::Decibels::decibelsToGain (-20.0f));

        // Look routines and text helpers.
        auto swatch = [&] (juce::Rectangle<int> r, std::function<void (juce::Graphics&, Swatch&)> fn) {
            // The rectangle is in the gallery's coordinates, but the routine draws in the swatch's
            // own, starting at (0, 0).
            own (new Swatch (std::move (fn)))->setBounds (r);
        };
        swatch ({ 130, 600, 400, 60 }, [] (juce::Graphics& g, Swatch& s) {
            // These buttons are made anew on each paint and are never shown as components; they
            // only carry the size, text and toggle state that the look reads.
            juce::TextButton normal ("ok"), toggled ("on");
            toggled.setToggleState (true, juce::dontSendNotification);
            int x = 0;
            for (auto [button, hl, down] : { std::tuple { &normal, false, false }, std::tuple { &normal, true, false },
                                             std::tuple { &normal, false, true }, std::tuple { &toggled, false, false } })
            {
                button->setSize (90, 28);
                // setOrigin adds to the current origin, so it has to be undone after each button.
                // With the restore the buttons start at 0, 100, 200 and 300; without it they would
                // drift to 0, 100, 300 and 600.
                juce::Graphics::ScopedSaveState save (g);
                g.setOrigin (x, 0);
                s.look().drawButtonBackground (g, *button, {}, hl, down);
                s.look().drawButtonText (g, *button, hl, down);
                x += 100;
            }
            juce::TextEditor editor;
            editor.setSize (180, 28);
            g.setOrigin (0, 32);
            s.look().fillTextEditorBackground (g, 180, 28, editor);
            s.look().drawTextEditorOutline (g, 180, 28, editor);
        });
        swatch ({ 540, 560, 220, 150 }, [] (juce::Graphics& g, Swatch& s) {
            s.look().drawPopupMenuBackground (g, 220, 150);
            const char* items[] = { "load", "save as", "", "delete", "more" };
            // The flags after the area are separator, active, highlighted, ticked and submenu.
            // Item 2 is the separator and therefore 10 high instead of 26; item 3 is highlighted
            // but inactive, which shows that the two can meet. The last item ends at 4 + 4 * 28 +
            // 26 = 142, within the height of 150.
            for (int i = 0; i < 5; ++i)
                s.look().drawPopupMenuItem (g, { 0, 4 + i * 28, 220, i == 2 ? 10 : 26 }, i == 2, i != 3, i == 0 || i == 3,
                                            i == 1, i == 4, items[i], {}, nullptr, nullptr);
        });
        swatch ({ 770, 560, 330, 60 }, [] (juce::Graphics& g, Swatch& s) {
            s.look().drawTooltip (g, "drag up or down to change it", 330, 26);
            juce::ScrollBar bar (false);
            g.setOrigin (0, 34);
            s.look().drawScrollbar (g, bar, 0, 0, 200, 14, false, 30, 80, false, false);
            // Relative to the origin already moved down by 34, so the second bar stands to the
            // right of the first. It is drawn with the mouse over it.
            g.setOrigin (210, 0);
            s.look().drawScrollbar (g, bar, 0, 0, 100, 14, false, 10, 60, true, false);
        });
        swatch ({ 770, 630, 330, 90 }, [] (juce::Graphics& g, Swatch& s) {
            // The row routine requires a file list as an argument, and a list requires contents
            // and a thread. The thread is never started and no folder is set, so no disk is read.
            juce::TimeSliceThread thread ("files");
            juce::DirectoryContentsList contents (nullptr, thread);
            juce::FileListComponent list (contents);
            s.look().drawFileBrowserRow (g, 280, 28, {}, "Drums", nullptr, {}, {}, true, false, 0, list);
            g.setOrigin (0, 30);
            s.look().drawFileBrowserRow (g, 280, 28, {}, "kick.wav", nullptr, {}, {}, false, true, 1, list);
            g.setOrigin (0, 30);
            s.look().drawFileBrowserRow (g, 280, 28, {}, "snare.wav", nullptr, {}, {}, false, false, 2, list);
            // The origin is 60 down after the two moves above; going back up by 30 puts the corner
            // at (290, 30), to the right of the 280 wide rows.
            g.setOrigin (290, -30);
            s.look().drawCornerResizer (g, 32, 32, false, false);
        });
        swatch ({ 380, 780, 720, 200 }, [] (juce::Graphics& g, Swatch& s) {
            const auto& p = s.look().palette;
            uikit::drawHint (g, p, { 0, 0, 720, 44 }, "gain", "-3.0 dB", "how loud the whole kick is");
            uikit::drawHint (g, p, { 0, 50, 360, 44 }, "release", "120 ms",
                           "how long the squeeze takes to let go after the peak");
            uikit::drawHint (g, p, { 370, 50, 350, 44 }, "tone", "",
                           "a very long explanation that cannot fit on one line even at the smallest size there is");
            uikit::drawTag (g, p, { 0, 100, 240, 52 }, "the kick", {});
            uikit::drawTag (g, p, { 250, 100, 240, 52 }, "macro 1", uikit::macroColour (0));
            uikit::drawCaps (g, p, { 500, 100, 200, 20 }, "a caps caption", 10, {});
            uikit::drawCaps (g, p, { 500, 124, 200, 20 }, "in the accent", 10, p.accent);
        });
        swatch ({ 130, 680, 240, 90 }, [] (juce::Graphics& g, Swatch& s) {
            uikit::drawLogo (g, s.look().palette, { 4, 4 }, "thump");
            g.setColour (s.look().palette.tint);
            // Fills the area left for other content beside the logo, to make it visible. Both
            // calls must get the same corner, or the area would not match the logo drawn.
            g.fillRect (uikit::besideLogo ({ 4, 4 }));
        });
    }

    // Hands the widget to the gallery and returns it with its own type, so the caller can go on
    // setting fields. The pointer must come from new and must not be deleted elsewhere.
    template <typename C>
    C* own (C* c)
    {
        owned.add (c);
        addAndMakeVisible (c);
        return c;
    }

    // Deletes the widgets. As a member of the derived class it is destroyed before the Holder
    // base, so they go while the look and their parent still exist. The vectors below hold
    // borrowed pointers into it.
    juce::OwnedArray<juce::Component> owned;
    std::vector<uikit::Knob*> knobs;
    std::vector<uikit::Button*> buttons;
    std::vector<uikit::ShapeButton*> tiles;
};

struct GalleryProcessor : uitest::TestProcessor
{
    GalleryProcessor()
    {
        // Attached before the values change, so that the gesture below takes place while the
        // history is listening.
        history.attach (this, {});
        set ("gain", 0.62f);
        set ("on", 1.0f);
        auto* g = tree.getParameter ("gain");
        // A complete gesture followed by a commit gives the undo buttons an edit to work with. It
        // also leaves gain at 0.7 of its range, and that is what the knobs show.
        g->beginChangeGesture();
        g->setValueNotifyingHost (0.7f);
        g->endChangeGesture();
        history.commit();
    }
    // Detaches while the processor is still whole; the history member is destroyed after this
    // body, and the base class with the parameters after that.
    ~GalleryProcessor() override { history.attach (nullptr, {}); }
    undo::History history;
};
} // namespace

TEST (Gallery, EveryWidgetInBothPalettes)
{
    GalleryProcessor proc;
    for (bool dark : { true, false })
    {
        // A new gallery for each palette, on the same processor, so the two pictures show the same
        // values.
        Gallery gallery (dark, proc.tree, proc.history);
        const auto& p = gallery.look.palette;
        const auto image = uitest::snapshot (gallery);
        uitest::save (image, dark ? "gallery-dark" : "gallery-light");
        // At double scale the picture is 2240 by 2000. The clip is in those pixels and covers x
        // 550 to 1120 and y 0 to 320 of the gallery, the right part of its upper rows.
        uitest::save (uitest::snapshot (gallery, 2.0f).getClippedImage ({ 1100, 0, 1140, 640 }),
                      dark ? "gallery-dark-x2-top" : "gallery-light-x2-top");

        // The background, the accent fills and the palette's own colours where they stand alone.
        EXPECT_EQ (image.getPixelAt (1110, 990), p.back);
        EXPECT_TRUE (near (image.getPixelAt (30, 164), p.accent));                         // the lit pill
        EXPECT_TRUE (near (image.getPixelAt (360, 209), p.accent));                        // the filled button
        EXPECT_TRUE (near (image.getPixelAt (29, 480), p.accent));                         // running
        EXPECT_TRUE (near (image.getPixelAt (76, 480), p.line));                           // bypassed
        // A knob's face at its centre, 8 pixels above the pointer's circle.
        EXPECT_TRUE (near (image.getPixelAt (70, 78), p.knobFace));
        // The light set gives knobs a rim; the dark set's face runs to its edge.
        EXPECT_TRUE (near (image.getPixelAt (52, 70), dark ? p.knobFace : p.knobRim, 30));
        // The meter's full bar and the empty track of the quieter one.
        EXPECT_TRUE (near (image.getPixelAt (33, 570), p.accent));
        // x 53 lies in the second bar, 50 pixels down from the top of 224; at -12 dB its level
        // ends below that point.
        EXPECT_TRUE (near (image.getPixelAt (53, 600), p.field));
    }
}
} // namespace qv
