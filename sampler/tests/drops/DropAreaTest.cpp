// The drop area (what it draws for its size, when its timer runs, what a click does), the
// drag-out button (the file it drags is written before the drag starts; a short move is a click),
// and one real internal drag of a file onto a key with the fake pointer on the private display.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/editor/Palettes.h"
#include "sampler/editor/widgets/DragOutButton.h"
#include "sampler/editor/drops/DropArea.h"
#include "sampler/editor/keys/KeyStrip.h"
#include "sampler/editor/keys/WaveView.h"
#include "testing/OnScreen.h"
#include "uikit/tests/UiTestSupport.h"

namespace qv::sampler
{
namespace
{
juce::Image cover()
{
    // Plain red, so that the test can tell whether the cover was drawn by counting red pixels.
    juce::Image image (juce::Image::RGB, 64, 64, true);
    juce::Graphics (image).fillAll (juce::Colours::red);
    return image;
}

/** The left button held since it went down at from, now at to. */
juce::MouseEvent heldAt (juce::Component& c, juce::Point<float> from, juce::Point<float> to)
{
    // One time serves for both the press and the event, with a click count of 1. The last argument
    // marks the event as dragged as soon as the two points differ.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), to, juce::ModifierKeys::leftButtonModifier,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, from, now, 1, from != to);
}

/** A Holder whose look is the sampler's dark palette. */
struct Frame : uitest::Holder
{
    Frame() : uitest::Holder (true, kitui::accentFor (true)) {}
};
} // namespace

TEST (TembrixDropArea, WhatItDrawsFollowsItsSizeAndPicture)
{
    struct Case
    {
        const char* what;
        int height;
        bool picture, showCover;
        DropArea::Shows shows;
    };
    // Picture and showCover are both on at 80 and 92 high, yet the area stays compact, so height
    // decides first. At 120 high the cover needs both the picture and the switch; with either one
    // off the pup is shown.
    for (const auto& c : { Case { "80 high", 80, true, true, DropArea::Shows::compact },
                           Case { "92 high (89 inside)", 92, true, true, DropArea::Shows::compact },
                           Case { "120 high with a cover", 120, true, true, DropArea::Shows::cover },
                           Case { "120 high, cover off", 120, true, false, DropArea::Shows::pup },
                           Case { "120 high without a picture", 120, false, true, DropArea::Shows::pup } })
    {
        SCOPED_TRACE (c.what);
        Frame frame;
        DropArea area;
        frame.addAndMakeVisible (area);
        area.setBounds (10, 10, 240, c.height);
        if (c.picture)
            area.pictures[0] = { cover(), "the pack" };
        area.showCover = c.showCover;
        EXPECT_EQ (area.shows(), c.shows);
        const auto image = uitest::shot (area);
        const int red = uitest::countNear (image, image.getBounds(), juce::Colours::red, 10);
        // Tested in both directions: the cover must bring more than 100 red pixels, and the
        // compact and pup layouts must stay at or below that even where a picture is set.
        EXPECT_EQ (red > 100, c.shows == DropArea::Shows::cover) << "the cover shows exactly when the tall layout has one";
        qtest::savePicture (frame, "tembrix", "drop-area-" + juce::String (c.height) + (c.picture ? "-picture" : "") + (c.showCover ? "" : "-no-cover"));
    }
    Frame frame;
    DropArea area;
    frame.addAndMakeVisible (area);
    area.setBounds (10, 10, 240, 80);
    const auto accent = kitui::accentFor (true);
    const auto idle = uitest::shot (area);
    // The flag is set directly and the area drawn again, so the two shots differ by the lit state
    // alone.
    area.lit = true;
    const auto lit = uitest::shot (area);
    // A patch of 30 by 8, 240 pixels, inside the box. Idle, all 240 must match the background
    // within 3; lit, none of them may.
    const juce::Rectangle<int> inside (100, 8, 30, 8);
    EXPECT_EQ (uitest::countNear (idle, inside, frame.look.palette.back, 3), inside.getWidth() * inside.getHeight());
    EXPECT_EQ (uitest::countNear (lit, inside, frame.look.palette.back, 3), 0) << "lit, the box is washed in the accent";
    // Counted over the whole area, since the patch above shows that the background went away but
    // not that the accent came in.
    EXPECT_GT (uitest::countNear (lit, lit.getBounds(), accent, 8), uitest::countNear (idle, idle.getBounds(), accent, 8));
    qtest::savePicture (frame, "tembrix", "drop-area-lit-compact", 2.0f);
}

TEST (TembrixDropArea, AClickOpensThePickerOnlyWhenReleasedInside)
{
    DropArea area;
    area.setBounds (0, 0, 200, 100);
    int clicks = 0;
    area.onClick = [&clicks] { ++clicks; };
    // The release alone is sent, as its position decides the click. The area is 200 wide, so x =
    // 50 is inside and x = 250 is 50 px past its right edge.
    area.mouseUp (uitest::leftButtonEvent (area, { 50.0f, 50.0f }));
    EXPECT_EQ (clicks, 1);
    area.mouseUp (uitest::leftButtonEvent (area, { 250.0f, 50.0f }));
    EXPECT_EQ (clicks, 1) << "released beside the area after pressing inside";
    EXPECT_EQ (area.getProperties()["hint"].toString(), "drop a sound file here or onto a key, or click to look for one");
}

TEST (TembrixDropAreaOnScreen, ItsTimerIsFastWhileHoveredAndStopsAfterThreeIdleRounds)
{
    if (! qtest::needDisplay())
        GTEST_SKIP() << "no display";
    qtest::FakeInput input;
    if (! input.ok())
        GTEST_SKIP() << "no pointer";
    Frame frame;
    DropArea area;
    frame.addAndMakeVisible (area);
    area.setBounds (100, 100, 200, 120);
    // The pointer is parked in the screen's corner before the frame appears, so that the timer's
    // first interval is the one without a hover.
    ASSERT_TRUE (input.moveTo ({ 5, 5 }));
    ASSERT_TRUE (qtest::showOnScreen (frame));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return area.isTimerRunning(); }, 10000)) << "showing, it runs";
    EXPECT_EQ (area.getTimerInterval(), DropArea::slowMs);

    ASSERT_TRUE (qtest::restOn (input, area));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return area.getTimerInterval() == DropArea::fastMs; }, 10000)) << "hovered: 12 a second";
    // Still over the frame but off the area, which starts at 100, 100 within it. So the slow rate
    // returns because the area was left, not the window.
    ASSERT_TRUE (input.moveTo (frame.getScreenPosition() + juce::Point<int> (5, 5)));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return area.getTimerInterval() == DropArea::slowMs; }, 10000)) << "left: 4 a second";
    // Three rounds of at least 16 ticks are 48 ticks, about 12 seconds at 4 a second, so the limit
    // of a minute leaves ample room on a slow machine.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return ! area.isTimerRunning(); }, 60000)) << "quiet after three idle rounds";
    EXPECT_EQ (area.idleRounds, 3);
    EXPECT_GE (area.ticks, 3 * 16);

    area.lit = true;
    // Setting lit does not touch the timer here; retime() reads the flag, starts the timer at the
    // fast rate and sets the idle rounds back to 0.
    area.retime();
    EXPECT_EQ (area.getTimerInterval(), DropArea::fastMs) << "lit, it runs again";
    EXPECT_EQ (area.idleRounds, 0);
    // Taken off the desktop while the frame and the area in it are both still alive.
    frame.removeFromDesktop();
}

TEST (TembrixDragOut, TheFileIsWrittenBeforeTheDragAndAShortMoveIsAClick)
{
    testfiles::Folder folder;
    const auto target = folder.file ("slices.mid");
    struct Case
    {
        const char* what;
        float moved;
        bool writes;
        bool dragged, clicked, failed;
    };
    // Moves of 4 and 6 px stand on either side of the 5 px limit. The third case passes the limit
    // but gets no file, which must end as a failure and neither as a drag nor as a click.
    for (const auto& c : { Case { "moved 4 px", 4.0f, true, false, true, false },
                           Case { "moved 6 px", 6.0f, true, true, false, false },
                           Case { "moved 6 px, nothing written", 6.0f, false, false, false, true } })
    {
        SCOPED_TRACE (c.what);
        // A file left by the case before would let the read in startDrag succeed although this
        // case wrote none.
        target.deleteFile();
        DragOutButton button ("drag midi");
        button.setBounds (0, 0, 100, 30);
        int clicks = 0, failures = 0;
        juce::String draggedText;
        button.onClick = [&clicks] { ++clicks; };
        button.onFailed = [&failures] { ++failures; };
        button.makeFile = [&] {
            // An empty File is how makeFile reports that it wrote nothing; the button then calls
            // onFailed and leaves startDrag alone.
            if (! c.writes)
                return juce::File();
            target.replaceWithText ("MThd");
            return target;
        };
        button.startDrag = [&draggedText] (const juce::File& f) {
            // The text can be read here only if makeFile ran first, so "MThd" in draggedText
            // proves the order. A start before the write would leave it empty.
            draggedText = f.loadFileAsString(); // read back when the drag starts
            return true;
        };
        const juce::Point<float> from (50.0f, 15.0f), to (50.0f + c.moved, 15.0f);
        button.mouseDown (heldAt (button, from, from));
        button.mouseDrag (heldAt (button, from, to));
        button.mouseUp (heldAt (button, from, to));
        EXPECT_EQ (draggedText.isNotEmpty(), c.dragged);
        if (c.dragged)
        {
            EXPECT_EQ (draggedText, "MThd");
        }
        EXPECT_EQ (clicks, c.clicked ? 1 : 0) << "a drag never counts as a click";
        EXPECT_EQ (failures, c.failed ? 1 : 0);
        // True for the failed case as well: the 6 px move counts as a started drag although no
        // file came, which fits with the release not being taken as a click.
        EXPECT_EQ (button.dragStarted, c.moved > 5.0f);
    }
}
} // namespace qv::sampler

namespace qv::sampler
{
// A real drag on the private display: the pointer presses on the wave view, a browser's "file:"
// drag starts from there, and the release over a key of the strip puts the file on that key.
TEST (TembrixPanelDropsOnScreen, AFileDraggedOntoAKeyLandsOnIt)
{
    testfiles::Folder folder;
    const auto wav = folder.file ("clap.wav");
    ASSERT_TRUE (testfiles::write (wav, testfiles::sine (900.0, 48000.0, 0.2), 48000.0));
    // The empty kit lets the test wait for a list of exactly one sound and read zone 0 as the
    // dropped one.
    qtest::RigOnScreen<edtest::Rig> screen (edtest::Kit::empty);
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& panel = rig.panel();
    auto* strip = dynamic_cast<KeyStrip*> (panel.room ("key strip").findChildWithID ("keys"));
    auto* wave = dynamic_cast<WaveView*> (panel.room ("wave view").findChildWithID ("wave"));
    ASSERT_NE (strip, nullptr);
    ASSERT_NE (wave, nullptr);
    // Brings key 65 into view first, as its place on the screen is worked out from keyBounds
    // further down.
    strip->scrollToNote (65);

    ASSERT_TRUE (screen.restOn (*wave));
    ASSERT_TRUE (screen.input.press (true));
    // A drag and drop in JUCE hangs on a mouse source that is held down, so the press must have
    // come through the message loop before startDragging.
    ASSERT_TRUE (qtest::pumpUntil ([] { return juce::Desktop::getInstance().getDraggingMouseSource (0) != nullptr; }, 10000));
    panel.startDragging ("file:" + wav.getFullPathName(), wave);
    ASSERT_TRUE (panel.isDragAndDropActive());
    const auto keyAt = strip->localPointToGlobal (strip->keyBounds (65).getCentre()).roundToInt();
    // Comes in 6 px above the key's centre and then moves onto it, so that the drag has moved at
    // the target before the button is let go.
    ASSERT_TRUE (screen.input.dragTo (keyAt.translated (0, -6)));
    ASSERT_TRUE (screen.input.dragTo (keyAt));
    ASSERT_TRUE (screen.input.press (false));
    // The release is handled in the message loop, so the list is polled until the sound arrives;
    // the zone is not read before that.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return rig.processor->editing().list().size() == 1; }, 10000));
    EXPECT_EQ (rig.processor->editing().zones()[0].keyLow, 65);
    EXPECT_EQ (rig.processor->editing().zones()[0].path, wav.getFullPathName());
    EXPECT_TRUE (qtest::pumpUntil ([&panel] { return ! panel.isDragAndDropActive(); }, 10000)) << "the drag ends with the release";
}
} // namespace qv::sampler
