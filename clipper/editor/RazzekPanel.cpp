// The panel's construction, layout and the actions its controls call.

#include "clipper/editor/RazzekPanel.h"

#include "clipper/processor/FactoryPresets.h"
#include "clipper/processor/RazzekParameters.h"
#include "clipper/processor/RazzekProcessor.h"
#include "uikit/menus/Menus.h"

namespace qv::clipper
{
namespace
{
constexpr const char* liveCaptionSpectrum = "THE SOUND'S FREQUENCIES AS THEY MOVE, LIVE";

void placeNarrow (uikit::Knob& k, int cx, int cy)
{
    // place comes first because the width is then changed around the centre it set. 100 px is the
    // distance between the release and density centres, so their bounds touch at x = 131 without
    // overlapping.
    k.place (cx, cy, 24);
    k.setBounds (k.getBounds().withSizeKeepingCentre (100, k.getHeight()));
}

void placeBig (uikit::Knob& k, int cx)
{
    k.makeBig();
    k.setBounds (cx - 80, 142, 160, 172);
}
} // namespace

// The controls, the live view's rings and its sample rate callback all refer to the processor, so
// it must outlive the panel.
RazzekPanel::RazzekPanel (RazzekProcessor& p)
    : uikit::Shell ({ "clip", "Razzek", juce::Colour (accent), {} }, { p.parameters(), ids::bypass, p.history(), p.darkMode() }),
      processor (p),
      drive (p.parameters(), ids::drive, "drive", "push into the ceiling (link on: volume comes down to match)"),
      volume (p.parameters(), ids::volume, "volume", "output level, turn down only, so nothing passes 0 dB"),
      bandLo (p.parameters(), ids::bandlo, "from", "lowest frequency that gets clipped"),
      bandHi (p.parameters(), ids::bandhi, "to", "highest frequency that gets clipped"),
      release (p.parameters(), ids::release, "release", "limit mode: how fast the limiter lets go"),
      density (p.parameters(), ids::density, "density", "lifts the quiet parts and rounds the peaks: loud and full, less edge"),
      link (p.parameters(), ids::link, "link", "on: volume follows drive the other way. Off: volume stays put"),
      scope (p),
      band (p),
      liveView (&p.inputRing(), p.outputRing(), [&p] { return p.getPreparedSampleRate(); })
{
    // The order of the words is the numbering that clipMode and setClipMode use: 0 soft, 1 hard, 2
    // limit.
    modeSwitch.words = { "SOFT", "HARD", "LIMIT" };
    modeSwitch.title = "clip";
    modeSwitch.hint = "soft rounds the peaks off, hard cuts them flat, limit turns them down";
    modeSwitch.getter = [this] { return clipMode(); };
    modeSwitch.setter = [this] (int i) { setClipMode (i); };

    // Added hidden: resized() shows it when the mode is limit.
    addChildComponent (release);
    for (juce::Component* c : { (juce::Component*) &drive, (juce::Component*) &volume, (juce::Component*) &bandLo,
                                (juce::Component*) &bandHi, (juce::Component*) &density, (juce::Component*) &link,
                                (juce::Component*) &modeSwitch, (juce::Component*) &scope, (juce::Component*) &band,
                                (juce::Component*) &bandCaption, (juce::Component*) &outputMeter })
        addAndMakeVisible (c);

    bandCaption.on = true;
    bandCaption.fontHeight = 13.0f;
    presetPill.onLeft = [this] { stepProgram (-1); };
    presetPill.onRight = [this] { stepProgram (1); };
    presetPill.onMiddle = [this] { showProgramMenu(); };

    liveView.band = [this] { return juce::Range<float> (value (ids::bandlo), value (ids::bandhi)); };
    addChildComponent (liveView);
    seeIt.hint = "the sound's frequencies, live. Hover a control to see what it does";
    addAndMakeVisible (seeIt);
    pup.product = mascot::View::clipper;
    addChildComponent (pup);
    pupButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    pupButton.getProperties().set ("hintName", "the pup");
    pupButton.getProperties().set ("hint", "turn the display into the pup: it gets squashed when it clips");
    addAndMakeVisible (pupButton);
    display.onChange = [this] (bool opened) {
        // The rings' enabled flags follow the live view, so they are switched off again when
        // another display is chosen.
        processor.inputRing().enabled.exchange (display.live());
        processor.outputRing().enabled.exchange (display.live());
        // Traces left from an earlier showing are dropped before the view becomes visible.
        if (opened)
            liveView.clearTraces();
        scope.setVisible (display.own());
        liveView.setVisible (display.live());
        pup.setVisible (display.pup());
        repaint();
    };

    liveView.mode = live::View::Waterfall;
    liveView.title = liveCaptionSpectrum;
    liveView.removedWord = "CLIPPED";
    liveView.flowLowHz = 25.0;
    liveView.flowHighHz = 16000.0;
    lastLiveCaption = liveCaptionSpectrum;
    lastLiveMode = live::View::Waterfall;

    // The layout uses fixed coordinates, so it can run before the panel has been given a size. It
    // also settles whether release is shown.
    resized();
    refreshProgramPill();
}

RazzekPanel::~RazzekPanel()
{
    // The timer goes first, so no tick reaches a panel that is being taken apart. The rings belong
    // to the processor and outlive the panel, so their flags have to be cleared here.
    stopTimer();
    processor.inputRing().enabled.exchange (false);
    processor.outputRing().enabled.exchange (false);
}

float RazzekPanel::value (const char* id) const { return processor.plainValue (id); }

void RazzekPanel::resized()
{
    layoutHeader();

    placeBig (drive, 131);
    placeBig (volume, 989);
    scope.setBounds (272, 150, 576, 150);
    // The live view and the pup share one rectangle, which also covers the scope's, since display
    // decides which of them is visible.
    liveView.setBounds (272, 136, 576, 170);
    pup.setBounds (272, 136, 576, 170);
    seeIt.setBounds (800, 45, 98, 30);
    pupButton.setBounds (904, 43, 34, 34);

    modeSwitch.setBounds (31, 418, 200, 44);
    link.setBounds (1030, 288, 66, 28);
    placeNarrow (release, 81, 532);
    placeNarrow (density, 181, 532);
    release.setVisible (clipMode() == 2);

    bandCaption.setBounds (468, 346, 184, 36);
    band.setBounds (278, 400, 564, 110);
    bandLo.place (421, 566, 24);
    bandHi.place (699, 566, 24);
    outputMeter.setBounds (1000, 402, 100, 224);
}

void RazzekPanel::mouseUp (const juce::MouseEvent& e)
{
    // The event's position is relative to the component that was clicked, so it is converted to
    // the panel's coordinates before the test. A click on the readout sets the held value back to
    // 0.
    if (shavedArea().contains (e.getEventRelativeTo (this).getPosition()))
    {
        shavedHeld = 0.0f;
        repaint (shavedArea());
    }
}

//==============================================================================
int RazzekPanel::clipMode() const
{
    // Two switches encode three modes, and limit wins: with both on, the mode is 2 whatever hard
    // says.
    if (value (ids::limit) > 0.5f)
        return 2;
    return value (ids::hard) > 0.5f ? 1 : 0;
}

void RazzekPanel::setClipMode (int mode)
{
    // Both switches are written for every mode, so none is left over from the last one. Hard is
    // written first, so going from hard to limit passes through soft (both off) for a moment,
    // while limit to hard stays in limit until the second write.
    const std::pair<const char*, float> moves[] = { { ids::hard, mode == 1 ? 1.0f : 0.0f },
                                                    { ids::limit, mode == 2 ? 1.0f : 0.0f } };
    for (const auto& [id, v] : moves)
        if (auto* prm = processor.parameters().getParameter (id))
        {
            prm->beginChangeGesture();
            // This call takes the normalised value, which for these two switches is simply 0 or 1.
            prm->setValueNotifyingHost (v);
            prm->endChangeGesture();
        }
    repaint();
}

//==============================================================================
void RazzekPanel::refreshProgramPill()
{
    const auto& programs = clipper::factoryTable().rows();
    // Clamped so that the row lookup stays in range; the table needs at least one row.
    const int cur = juce::jlimit (0, (int) programs.size() - 1, processor.getCurrentProgram());
    const auto& row = programs[(size_t) cur];
    // n counts the rows in the current program's category and k is the current one's place among
    // them: with categories A, B, A and the third row current, the pill reads 2 / 2.
    int n = 0, k = 0;
    for (int i = 0; i < (int) programs.size(); ++i)
        if (juce::String (programs[(size_t) i].category) == row.category)
        {
            ++n;
            if (i == cur)
                k = n;
        }
    // The init category is shown as plain "factory", without a name or count.
    presetPill.title = row.name;
    presetPill.subtitle = juce::String (row.category) == "init"
                               ? juce::String ("factory")
                               : "factory  .  " + juce::String (row.category) + "  .  " + juce::String (k) + " / "
                                     + juce::String (n);
    // Marked as the family marks a preset the sound has moved off.
    shownEdited = processor.isProgramEdited();
    if (shownEdited)
        presetPill.subtitle << "  .  edited";
    presetPill.repaint();
}

void RazzekPanel::stepProgram (int delta)
{
    const int n = processor.getNumPrograms();
    const int cur = processor.getCurrentProgram();
    // C++ remainders keep the sign, so n is added before the second one: with 10 programs,
    // stepping back from 0 gives (10 - 1) % 10 = 9. There must be at least one program, as n is
    // the divisor.
    processor.selectProgram ((n + (cur + delta) % n) % n);
    refreshProgramPill();
}

void RazzekPanel::showProgramMenu()
{
    const auto& programs = clipper::factoryTable().rows();
    // Categories keep the order in which they first appear in the table.
    juce::StringArray categories;
    for (const auto& row : programs)
        categories.addIfNotAlreadyThere (row.category);

    juce::PopupMenu menu;
    for (const auto& category : categories)
    {
        menu.addSectionHeader (category);
        // The whole table is scanned for each category, so its rows need not be adjacent. Ids are
        // the row index plus 1, because a menu reports 0 when it is dismissed.
        for (int i = 0; i < (int) programs.size(); ++i)
            if (category == programs[(size_t) i].category)
                menu.addItem (i + 1, programs[(size_t) i].name, true, i == processor.getCurrentProgram());
    }

    presetPill.lit = true;
    presetPill.repaint();
    // The menu returns at once and answers later, when the panel may already be gone. The safe
    // pointer then reads as null and the callback leaves without touching anything.
    juce::Component::SafePointer<RazzekPanel> self (this);
    uikit::useLookOf (menu, &presetPill);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&presetPill).withMinimumWidth (presetPill.getWidth()),
                        [self] (int result)
                        {
                            if (self == nullptr)
                                return;
                            self->presetPill.lit = false;
                            if (result > 0)
                                self->processor.selectProgram (result - 1);
                            // Runs after a dismissal too, which repaints the pill without its lit
                            // state.
                            self->refreshProgramPill();
                        });
}
} // namespace qv::clipper
