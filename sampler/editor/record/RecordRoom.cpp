/*
 * Runs the record page: the source, start and stop lists, the record button and its meter, and the
 * tiles that turn a finished take into sounds. The recorder is polled, not listened to: refresh
 * calls updateRecording, which saves a finished take and repaints what moved. resized decides
 * which controls show, from whether a take exists and whether the side chain guide is open.
 * Actions that change either go through layOutAgain. Positions are written in panel coordinates
 * and converted to the room's own.
 */
#include "sampler/editor/record/RecordRoom.h"

#include "sampler/editor/Palettes.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/drops/PanelRefresh.h"
#include "sampler/processor/PreviewService.h"
#include "uikit/Fonts.h"

#include <cmath>

namespace qv::sampler
{
namespace
{
// One tile's words. A row's position is also the number useTake passes to addTakeAsSound, so
// reordering the rows changes what each tile does.
struct TakeTile
{
    const char* name;
    const char* description;
};
constexpr TakeTile takeTileRows[] = {
    { "beats", "as it was recorded, on the next free key" },
    { "melodic", "across the free keys, in tune: higher keys play it higher" },
    { "voice", "across the free keys, in tune, keeping its length (for singing)" },
    { "classic", "across the free keys, like an old sampler" },
    { "chop", "cut at its hits, one part a key from the next free key" },
};

/** The recorder's line, right of the record button, in panel coordinates. */
const juce::Rectangle<int> statusArea { 674, 529, 202, 72 };
} // namespace

RecordRoom::RecordRoom (TembrixFrame& p)
    : Room ("record", "record and outputs"), recordButton (p.services()), meter (p.services()), guide (p.services()), panel (p)
{
    // The list callbacks keep this reference, so the recorder must outlive the room.
    auto& r = p.services().preview().recorder();
    bindList (fromList, "record from", { "side chain", "resample" }, "the side chain (your mic, a track), or Tembrix's own sound",
              [&r] { return recording::sourceChoice (r); }, [&r] (int i) { recording::setSourceChoice (r, i); });
    bindList (startList, "start", { "when i press", "when sound comes", "on the next bar" },
              "at once, the moment sound comes in, or on the song's next bar line",
              [&r] { return recording::startChoice (r); }, [&r] (int i) { recording::setStartChoice (r, i); });
    bindList (stopList, "stop", { "by hand", "after 1 bar", "after 2 bars", "after 4 bars", "after 8 bars" },
              "stop it yourself, or after this many bars", [&r] { return recording::stopChoice (r); },
              [&r] (int i) { recording::setStopChoice (r, i); });

    recordButton.onClick = [this] { toggleRecording(); };
    throwAway.hint = "this take goes (its file stays in your recordings)";
    throwAway.fontHeight = 9.0f;
    throwAway.onClick = [this] { throwTakeAway(); };
    connectMic.hint = "step by step, for the DAW you use";
    connectMic.fontHeight = 9.0f;
    connectMic.onClick = [this]
    {
        panel.setSideChainGuideShown (true);
        layOutAgain();
    };
    guide.onBack = [this]
    {
        panel.setSideChainGuideShown (false);
        layOutAgain();
    };
    // Arming from the guide can keep an earlier take too, and is reported the same way as the
    // record button's.
    guide.onArmed = [this] (recording::Kept kept) { reportKept (kept); };

    // The bound matches the five rows of takeTileRows. The first four take their icon by index;
    // the last, chop, has its own.
    for (int i = 0; i < 5; ++i)
    {
        auto* tile = takeTiles.add (new ModeTile (takeTileRows[i].name, {}, takeTileRows[i].description));
        tile->path = i < 4 ? kitui::modeIcon (i) : kitui::chopIcon();
        tile->fontHeight = 15.0f;
        tile->onClick = [this, i] { useTake (i); };
        addChildComponent (tile);
    }
    // All are added hidden; resized makes the fitting ones visible.
    for (juce::Component* c : { (juce::Component*) &recordButton, (juce::Component*) &meter, (juce::Component*) &fromList,
                                (juce::Component*) &startList, (juce::Component*) &stopList, (juce::Component*) &throwAway,
                                (juce::Component*) &connectMic, (juce::Component*) &guide })
        addChildComponent (c);
}

RecordRoom::~RecordRoom() = default;

// Connects a list to one recorder setting: get supplies the selected row and set stores a clicked
// one. The list is captured by reference, so it must be a member that lives as long as its own
// callback.
void RecordRoom::bindList (QuietList& list, const juce::String& title, const juce::StringArray& words, const juce::String& hint,
                           std::function<int()> get, std::function<void (int)> set)
{
    list.header = title;
    list.items = words;
    list.getProperties().set ("hintName", title);
    list.getProperties().set ("hint", hint);
    list.selectedRow = std::move (get);
    list.onClick = [this, &list, set = std::move (set)] (int row)
    {
        // Stored before the repaint, because the list reads its selected row back through get.
        set (row);
        list.repaint();
        updateRecording();
    };
}

void RecordRoom::placePill (uikit::Button& b, int x, int y)
{
    // The width follows the upper-cased caption at the button's font height, so fontHeight and
    // caption must be set first. A text 76 wide gives 76 / 0.76 + 4 = 104.
    const float w = uikit::textWidth (uikit::monoFont (b.fontHeight, 0.13f), b.caption.toUpperCase()) / 0.76f + 4.0f;
    placeInPanel (b, { x, y, juce::roundToInt (w), 24 });
}

// Places every control and decides what shows: with the guide open, only the guide; otherwise the
// recorder's controls, plus the tiles when there is a take.
void RecordRoom::resized()
{
    const bool guideOpen = panel.sideChainGuideShown();
    const bool take = panel.services().preview().lastTakeFile().isNotEmpty();
    // Remembers what this layout was made for; updateRecording compares against these and lays out
    // again when either has changed.
    shownTake = take;
    shownGuide = guideOpen;

    guide.setVisible (guideOpen);
    placeInPanel (guide, { 270, 529, 606, 237 });
    for (juce::Component* c : { (juce::Component*) &recordButton, (juce::Component*) &meter, (juce::Component*) &fromList,
                                (juce::Component*) &startList, (juce::Component*) &stopList })
        c->setVisible (! guideOpen);
    placeInPanel (fromList, { 262, 529, 140, fromList.preferredHeight() });
    placeInPanel (startList, { 262, 607, 160, startList.preferredHeight() });
    placeInPanel (stopList, { 426, 529, 120, stopList.preferredHeight() });
    placeInPanel (recordButton, { 586, 529, 72, 72 });
    placeInPanel (meter, { 586, 621, 290, 16 });
    // Both pills stand in the same spot. Their visibility depends on opposite values of take, so
    // they never show together.
    placePill (connectMic, 586, 649);
    placePill (throwAway, 586, 649);
    connectMic.setVisible (! guideOpen && ! take);
    throwAway.setVisible (! guideOpen && take);
    throwAway.colour = kitui::paletteOf (this).text;
    for (int i = 0; i < takeTiles.size(); ++i)
    {
        // Tiles are 116 wide at steps of 124, leaving gaps of 8. The fifth starts at 760 and ends
        // at 876, level with the right edge of the guide and the meter.
        placeInPanel (*takeTiles[i], { 264 + 124 * i, 706, 116, 57 });
        takeTiles[i]->setVisible (! guideOpen && take);
    }
}

// resized is called outright because JUCE calls it only when a component's size changes, and a
// relayout may leave this room's size as it was.
void RecordRoom::layOutAgain()
{
    panel.relayout();
    resized();
    panel.frameComponent().repaint();
}

void RecordRoom::refresh (const PanelTick&)
{
    ++ticks;
    updateRecording();
}

// One polling step, also run right after a click. It saves first and compares afterwards, so a
// take that has just been saved brings up its tiles in the same pass.
void RecordRoom::updateRecording()
{
    const auto p = panel.services();
    // update stands first in the condition so that the meter keeps following the peak while the
    // room is hidden; only the repaint depends on visibility.
    if (meter.update (p.preview().recorder().takeMeterPeak()) && isVisible())
        meter.repaint();

    const int state = p.preview().recorder().state.load();
    if (state == InputRecorder::done)
    {
        // Saved whichever page shows: a take left in the buffers would be lost to the next arm.
        const bool limit = p.preview().recorder().full.load() != 0;
        // The message appears only when saving returned a file; limit was read beforehand, so it
        // describes the take that has just ended.
        if (recording::saveFinished (p).isNotEmpty())
            panel.showStatus (limit ? "two minutes, the longest take: it stopped there" : "the take is in: pick what it becomes", 5000);
    }

    // Read again, since saving may have moved the recorder out of done.
    const int nowState = p.preview().recorder().state.load();
    // Recorded time in tenths of a second: at 48000 Hz a tenth is 4800 samples, so 120000 samples
    // give 25. The lower bound of 1.0 prevents a division by zero without a sample rate. Outside
    // recording the value is -1, which no real time equals.
    const int tenths = nowState == InputRecorder::recording ? (int) (p.preview().recorder().count.load() / std::max (1.0, p.sampleRate() / 10.0)) : -1;
    const bool take = p.preview().lastTakeFile().isNotEmpty();
    if (take != shownTake || panel.sideChainGuideShown() != shownGuide)
        resized();
    // While recording, this repaints at most once per tenth of a second, however fast the ticks
    // come. An armed recorder has nothing that counts, so its button is repainted on every tick
    // instead.
    if (nowState != shownState || tenths != shownTenths)
    {
        shownState = nowState;
        shownTenths = tenths;
        if (isVisible())
        {
            // statusArea is in panel coordinates, while repaint expects the room's own.
            repaint (statusArea - getPosition());
            fromList.repaint();
            startList.repaint();
            recordButton.repaint();
        }
    }
    else if (nowState == InputRecorder::armed && isVisible())
        recordButton.repaint(); // the pulse
}

// Speaks only for Kept::saved; any other result passes silently.
void RecordRoom::reportKept (recording::Kept kept)
{
    if (kept == recording::Kept::saved)
        panel.showStatus ("the last take is kept in your recordings", 4000);
}

void RecordRoom::toggleRecording()
{
    // toggle may itself save an earlier take; updateRecording then picks up the new state at once,
    // and the layout comes last so that it sees the resulting take.
    reportKept (recording::toggle (panel.services()));
    updateRecording();
    layOutAgain();
}

void RecordRoom::useTake (int how)
{
    const auto path = panel.services().preview().lastTakeFile();
    const int index = panel.services().preview().addTakeAsSound (path, how);
    // Only a successful chop (index 0 or more, how 4, the last tile) leaves for the chop page. The
    // other ways stay here, and the controls are refreshed whether or not a sound was added.
    if (index >= 0 && how == 4)
    {
        panel.setAllControls (true);
        panel.showPage (pageids::chop);
    }
    refreshZoneControls (panel);
    layOutAgain();
}

void RecordRoom::throwTakeAway()
{
    // Forgotten before the layout, which asks for the last take file to decide between the tiles
    // and the microphone pill.
    panel.services().preview().forgetLastTake();
    panel.showStatus ("take thrown away", 2500);
    layOutAgain();
}

void RecordRoom::paint (juce::Graphics& g)
{
    // The guide takes the place of the text and lines drawn below.
    if (panel.sideChainGuideShown())
        return;
    const auto& palette = kitui::paletteOf (this);
    const bool live = panel.services().preview().recorder().state.load() == InputRecorder::recording;
    // Moves the origin to the panel's, so that statusArea and the numbers below can be used as
    // they are.
    g.setOrigin (-getPosition());
    // Accent-coloured text reads on paper only in the darker gold.
    g.setColour (live ? kitui::onColour (palette) : palette.text);
    g.setFont (uikit::monoFont (9.0f, 0.08f));
    // Broken into lines, never squeezed: a minimum horizontal scale of 1.
    g.drawFittedText (recording::statusText (panel.services()), statusArea, juce::Justification::centredLeft, 4, 1.0f);
    // The choices stand apart from the button and its line.
    g.setColour (palette.line.withAlpha ((juce::uint8) 0x73));
    g.fillRect (566, 529, 1, 157);
    if (connectMic.isVisible())
    {
        // A link, underlined under its words: three above the pill's bottom the line would sit
        // inside the pill's own frame, drawn in the same colour over it.
        const float w = uikit::textWidth (uikit::monoFont (connectMic.fontHeight, 0.13f), connectMic.caption.toUpperCase());
        // Child bounds are relative to the room, so its position is added back to match the
        // shifted origin. The pill at y 649, 24 high, has its centre at 661; with a font height of
        // 9 the line falls at floor (661 + 6.75) = 667, above the pill's bottom at 673.
        const auto r = (connectMic.getBounds() + getPosition()).toFloat();
        g.setColour (palette.line);
        g.fillRect (r.getCentreX() - w / 2.0f, std::floor (r.getCentreY() + 0.75f * connectMic.fontHeight), w, 1.0f);
    }
}
} // namespace qv::sampler
