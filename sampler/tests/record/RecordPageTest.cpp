// The record page driving the processor in-process, with a tone on the side chain: armed from
// the page, two bars become a take file (read back: its length and level), and a tile puts it
// on the keys where it plays the tone; arming again while a finished take waits keeps that take;
// the three choices, the recorder's line, "throw it away" and the chop tile.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/editor/record/RecordRoom.h"
#include "sampler/processor/UserFolders.h"
#include "testing/Measure.h"

#include <cmath>

namespace qv::sampler
{
namespace
{
// Plays both host and user for the record page. The fixture owns a processor and its editor,
// pushes a sine through processBlock as side-chain input and calls the page's click handlers
// directly. A take moves the recorder from idle through armed and recording to done; the panel's
// tick or a press of the record button then saves it. Whether feed ticks the panel therefore
// decides which state a test gets to see. Files go to the fixture's own folder through
// recordingsTestRoot, which tests can point elsewhere.
constexpr double toneHz = 440.0;
// The sine's peak. Its RMS is 0.5 / sqrt(2), about 0.354, which is what the saved take is measured
// against.
constexpr float toneLevel = 0.5f;

struct RecordPage : ::testing::Test
{
    testfiles::Folder folder;
    std::unique_ptr<TembrixProcessor> p;
    std::unique_ptr<TembrixEditor> editor;
    // Carried from one feed to the next, so that a take spanning two calls holds one unbroken
    // sine. A jump at the seam would disturb the measured frequency.
    double phase = 0.0;

    void SetUp() override
    {
        // Set before the processor exists, so that nothing it does can reach another recordings
        // folder.
        recordingsTestRoot = recordings().getFullPathName();
        p = std::make_unique<TembrixProcessor>();
        // The side chain is the first input bus. It is switched on before prepareToPlay, so the
        // processor is prepared with that input in place.
        p->getBus (true, 0)->enable (true);
        p->setRateAndBufferSizeDetails (gtest::rate, 400);
        p->prepareToPlay (gtest::rate, 400);
        // Leaves a kit without zones. The tests rely on this when they expect exactly one zone
        // after a tile is clicked.
        p->kitState().startFresh (false);
        editor = std::make_unique<TembrixEditor> (*p);
        editor->setVisible (true);
    }
    void TearDown() override
    {
        // The editor was built on a reference to the processor, so it has to go first.
        editor.reset();
        p.reset();
        recordingsTestRoot = {};
    }

    juce::File recordings() const { return folder.dir.getChildFile ("Recordings"); }
    TembrixPanel& panel() { return editor->panel; }
    // The dynamic_cast to a reference throws std::bad_cast if the room is of another type, instead
    // of handing back null.
    RecordRoom& page() { return dynamic_cast<RecordRoom&> (panel().room ("record")); }

    /** Plays seconds of the tone into the side chain, in blocks of 400, with the panel's tick
        after every four blocks when ticking. */
    void feed (double seconds, bool ticking = true)
    {
        juce::AudioBuffer<float> buffer (2, 400);
        // Rounds up to whole blocks: at 48000 frames a second, 0.3 s is 14400 frames or 36 blocks,
        // and one second is 120.
        const int blocks = (int) std::ceil (seconds * gtest::rate / 400.0);
        for (int b = 0; b < blocks; ++b)
        {
            // processBlock writes its output into the buffer it reads from, so both channels are
            // filled anew for each block.
            for (int i = 0; i < 400; ++i)
            {
                const float x = toneLevel * (float) std::sin (phase);
                phase += 2.0 * juce::MathConstants<double>::pi * toneHz / gtest::rate;
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            juce::MidiBuffer midi;
            p->processBlock (buffer, midi);
            // Ticks after blocks 4, 8, 12 and so on, which is 30 ticks per second of audio. A call
            // of fewer than four blocks would not tick at all; one second is 120 blocks, so its
            // last block is followed by a tick.
            if (ticking && b % 4 == 3)
                panel().tick();
        }
    }

    // Looks at the top level of the folder. A folder that does not exist yet gives an empty list,
    // as before the first take.
    juce::Array<juce::File> takeFiles() const { return recordings().findChildFiles (juce::File::findFiles, false, "*.wav"); }

    // Reads the whole file into memory. If it can't be opened, channels is 0 and the buffer empty,
    // so the caller's checks on length fail without a null reader being used.
    static juce::AudioBuffer<float> readBack (const juce::File& file, int& channels)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        // createReaderFor hands over ownership of the reader, so the unique_ptr deletes it and
        // closes the file on every way out.
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        juce::AudioBuffer<float> audio;
        channels = 0;
        if (reader == nullptr)
            return audio;
        channels = (int) reader->numChannels;
        audio.setSize (channels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
        return audio;
    }

    /** A take the audio thread ends by itself (after one bar) with no tick of the panel since:
        finished, not yet saved. */
    void finishBetweenTicks()
    {
        page().stopList.onClick (1);
        page().recordButton.onClick();
        ASSERT_EQ (p->preview().recorder().state.load(), InputRecorder::armed);
        // One bar is 96000 frames or 240 blocks, and 2.5 s is 300, so the take ends well inside
        // this call. Without ticks nothing saves it, which is why the state below is done and no
        // file exists.
        feed (2.5, false);
        ASSERT_EQ (p->preview().recorder().state.load(), InputRecorder::done);
        ASSERT_TRUE (takeFiles().isEmpty());
    }

    // A new zone may be listed before its sample is there, so playing at once could give silence.
    // An empty kit counts as not loaded; otherwise the wait would succeed before any zone had been
    // added.
    bool waitUntilLoaded()
    {
        return qtest::pumpUntil ([this]
        {
            for (const auto& z : p->editing().zones())
                if (z.loading || z.sample == nullptr)
                    return false;
            return ! p->editing().zones().empty();
        }, 60000);
    }
};
} // namespace

TEST_F (RecordPage, TwoBarsOfTheSideChainBecomeATakeFileAndATileMakesASoundThatPlaysIt)
{
    panel().showRecordView (true);
    auto& room = page();
    ASSERT_TRUE (room.isVisible());
    room.stopList.onClick (2);
    ASSERT_EQ (p->preview().recorder().lengthBars.load(), 2);
    room.recordButton.onClick();
    ASSERT_EQ (p->preview().recorder().state.load(), InputRecorder::armed);
    EXPECT_EQ (recording::statusText (*p), "STARTING");

    feed (1.0);
    ASSERT_EQ (p->preview().recorder().state.load(), InputRecorder::recording);
    EXPECT_TRUE (recording::statusText (*p).startsWith ("RECORDING  0:0")) << recording::statusText (*p);
    EXPECT_GT (room.meter.level, 0.4f) << "the input bar follows the tone";

    // Two bars at the host's 120 bpm are four seconds; the tick saves the take once it ends.
    feed (3.5);
    ASSERT_EQ (p->preview().recorder().state.load(), InputRecorder::idle);
    ASSERT_TRUE (p->preview().lastTakeFile().isNotEmpty());
    EXPECT_EQ (panel().statusLine().text(), "the take is in: pick what it becomes");
    EXPECT_EQ (recording::statusText (*p), "THE TAKE: 4.0 S. WHAT SHOULD IT BE?");

    const juce::File file (p->preview().lastTakeFile());
    ASSERT_TRUE (file.isAChildOf (recordings()));
    int channels = 0;
    const auto audio = readBack (file, channels);
    EXPECT_EQ (channels, 1) << "the same on both sides: mono";
    EXPECT_EQ (audio.getNumSamples(), 192000) << "two bars of 96000 frames";
    const auto x = qtest::channel (audio, 0);
    // Measures from 0.5 s to 3.5 s, leaving out half a second at either end so that the edges of
    // the take can't sway the result.
    EXPECT_NEAR (qtest::rms (x, 24000, 168000), toneLevel / std::sqrt (2.0), 0.01);
    EXPECT_NEAR (qtest::zeroCrossingHz (x, gtest::rate, 24000, 168000), toneHz, 1.0);

    // What the take becomes is offered now, in place of the way to the mic guide.
    for (auto* tile : room.takeTiles)
        EXPECT_TRUE (tile->isVisible()) << tile->caption;
    EXPECT_TRUE (room.throwAway.isVisible());
    EXPECT_FALSE (room.connectMic.isVisible());

    room.takeTiles[0]->onClick(); // beats: as it was recorded, on the next free key
    ASSERT_EQ (p->editing().zones().size(), 1u);
    // A copy, so that it stays valid while the zone's sample is loading and the kit may change.
    const auto zone = p->editing().zones()[0];
    EXPECT_EQ (zone.path, file.getFullPathName());
    EXPECT_EQ (zone.keyLow, zone.keyHigh);
    EXPECT_TRUE (p->preview().lastTakeFile().isEmpty()) << "the take is a sound now";
    EXPECT_FALSE (room.takeTiles[0]->isVisible());
    ASSERT_TRUE (waitUntilLoaded());

    // Plays the zone's own root key, where the pitch should be that of the recording. The
    // measurements use 0.25 s to 0.75 s, away from the start and end of the note.
    const auto out = gtest::play (*p, 1.0, { gtest::on (0.0, zone.root) });
    EXPECT_GT (qtest::rms (out.left, 12000, 36000), 0.1);
    EXPECT_NEAR (qtest::zeroCrossingHz (out.left, gtest::rate, 12000, 36000), toneHz, 2.0) << "the key plays the tone as recorded";
}

TEST_F (RecordPage, ATakeThatFillsTwoMinutesStopsThereAndSaysSo)
{
    panel().showRecordView (true);
    page().recordButton.onClick(); // by hand: only the full buffers stop it
    ASSERT_EQ (p->preview().recorder().state.load(), InputRecorder::armed);
    // One second more than the recorder holds. The take must end at 120 s, which is 5760000
    // frames, and the ticks that follow save it.
    feed (121.0);
    EXPECT_EQ (p->preview().recorder().state.load(), InputRecorder::idle);
    EXPECT_EQ (panel().statusLine().text(), "two minutes, the longest take: it stopped there");
    EXPECT_NEAR (p->preview().lastTakeSeconds(), 120.0, 0.01);
    int channels = 0;
    EXPECT_EQ (readBack (juce::File (p->preview().lastTakeFile()), channels).getNumSamples(), 120 * 48000);
}

TEST_F (RecordPage, ArmingAgainWhileAFinishedTakeWaitsSavesItFirst)
{
    struct Case
    {
        const char* what;
        std::function<void (RecordRoom&)> arm;
    };
    const Case cases[] = {
        { "the record button", [] (RecordRoom& r) { r.recordButton.onClick(); } },
        { "the side-chain guide's record now", [] (RecordRoom& r) { r.guide.recordNow(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clears the file of the previous case, so that the count of one below belongs to this
        // case alone.
        recordings().deleteRecursively();
        auto& room = page();
        finishBetweenTicks();
        // Read before arming, because the new take uses the same recorder and its counter.
        const int frames = p->preview().recorder().count.load();

        c.arm (room);
        EXPECT_EQ (p->preview().recorder().state.load(), InputRecorder::armed);
        EXPECT_EQ (panel().statusLine().text(), "the last take is kept in your recordings");
        const auto files = takeFiles();
        ASSERT_EQ (files.size(), 1);
        int channels = 0;
        EXPECT_EQ (readBack (files[0], channels).getNumSamples(), frames) << "the whole take, not the new one";
        // The next case begins by pressing record and expects armed. That holds if this one leaves
        // the recorder idle, since a press while armed disarms.
        room.recordButton.onClick(); // disarm
        ASSERT_EQ (p->preview().recorder().state.load(), InputRecorder::idle);
    }
}

TEST_F (RecordPage, ATakeThatCannotBeSavedStaysAndNothingIsArmedOverIt)
{
    auto& room = page();
    finishBetweenTicks();

    // The recordings folder cannot be made where a file stands.
    const auto blocker = folder.file ("Blocked");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    recordingsTestRoot = blocker.getChildFile ("Recordings").getFullPathName();
    // The press tries to save the waiting take before it arms. As the save fails, the state stays
    // done and the audio is not overwritten.
    room.recordButton.onClick();
    EXPECT_EQ (p->preview().recorder().state.load(), InputRecorder::done) << "the take is still in the buffers";
    EXPECT_TRUE (p->statusText().startsWith ("couldn't save the take")) << p->statusText();

    recordingsTestRoot = recordings().getFullPathName();
    // With the folder usable again the same press succeeds: it writes the kept take, then arms for
    // the next one.
    room.recordButton.onClick();
    EXPECT_EQ (p->preview().recorder().state.load(), InputRecorder::armed);
    EXPECT_EQ (takeFiles().size(), 1);
}

TEST_F (RecordPage, TheButtonDisarmsAWaitingTakeAndStopsARunningOne)
{
    auto& room = page();
    room.startList.onClick (1); // when sound comes: the tone is not on yet
    room.recordButton.onClick();
    ASSERT_EQ (p->preview().recorder().state.load(), InputRecorder::armed);
    EXPECT_EQ (recording::statusText (*p), "WAITING FOR SOUND");
    room.recordButton.onClick();
    EXPECT_EQ (p->preview().recorder().state.load(), InputRecorder::idle) << "disarmed, nothing recorded";
    EXPECT_TRUE (takeFiles().isEmpty());

    room.startList.onClick (0);
    room.recordButton.onClick();
    // No tick runs here, so the save checked below has to come from the button's own click.
    feed (0.3, false);
    ASSERT_EQ (p->preview().recorder().state.load(), InputRecorder::recording);
    room.recordButton.onClick();
    EXPECT_EQ (p->preview().recorder().state.load(), InputRecorder::idle) << "stopped and saved at once";
    EXPECT_EQ (takeFiles().size(), 1);
    EXPECT_EQ (panel().statusLine().text(), "the take is in: pick what it becomes");
}

TEST_F (RecordPage, TheChoicesReadAndStoreTheRecordersSettings)
{
    auto& r = p->preview().recorder();
    struct Stop
    {
        int stored, shown;
    };
    // Rows 0 to 4 stand for 0, 1, 2, 4 and 8 bars. A stored value without a row of its own, such
    // as 3 or 16, is shown as the last row.
    for (const auto& s : { Stop { 0, 0 }, Stop { 1, 1 }, Stop { 2, 2 }, Stop { 4, 3 }, Stop { 8, 4 }, Stop { 3, 4 }, Stop { 16, 4 } })
    {
        r.lengthBars = s.stored;
        EXPECT_EQ (page().stopList.selectedRow(), s.shown) << s.stored << " bars";
    }
    struct Click
    {
        int row, bars;
    };
    // Rows beyond the list end up at its limits: 9 gives 8 bars as row 4 does, and -1 gives 0 as
    // row 0 does.
    for (const auto& c : { Click { 4, 8 }, Click { 9, 8 }, Click { -1, 0 }, Click { 3, 4 }, Click { 0, 0 } })
    {
        page().stopList.onClick (c.row);
        EXPECT_EQ (r.lengthBars.load(), c.bars) << "row " << c.row;
    }

    page().startList.onClick (2);
    EXPECT_TRUE (r.startOnBar.load());
    EXPECT_FALSE (r.waitForSound.load());
    r.waitForSound = true; // both set: the list shows sound, the recorder waits for the bar
    EXPECT_EQ (page().startList.selectedRow(), 1);
    // The state is written directly, without a press or any audio, because the text depends on the
    // state and the two start flags.
    r.state = InputRecorder::armed;
    EXPECT_EQ (recording::statusText (*p), "WAITING FOR THE NEXT BAR (PLAY THE SONG)");
    r.state = InputRecorder::idle;

    page().fromList.onClick (1);
    EXPECT_EQ (r.recordFrom.load(), 1);
    EXPECT_EQ (page().fromList.selectedRow(), 1);
    page().fromList.onClick (0);
    EXPECT_EQ (r.recordFrom.load(), 0);
}

TEST_F (RecordPage, TheRecordersLineCountsMinutesAndTenthsAndNamesTheNextKey)
{
    auto& r = p->preview().recorder();
    struct Case
    {
        double seconds;
        const char* text;
    };
    // The time is rounded to tenths before it is split into minutes and seconds. 119.96 s becomes
    // 120.0 and reads 2:00.0; splitting first would give 1:60.0.
    for (const auto& c : { Case { 65.3, "RECORDING  1:05.3" }, Case { 12.0, "RECORDING  0:12.0" }, Case { 0.0, "RECORDING  0:00.0" },
                           Case { 119.96, "RECORDING  2:00.0" } })
    {
        r.state = InputRecorder::recording;
        // Rounds to the nearest frame; a plain cast would drop a whole frame if the product came
        // out a hair too small.
        r.count = (int) std::lround (c.seconds * gtest::rate);
        EXPECT_EQ (recording::statusText (*p), c.text) << c.seconds;
    }
    r.state = InputRecorder::idle;
    p->kitState().window().setNextSoundKey (60);
    EXPECT_EQ (recording::statusText (*p), "PRESS RECORD. IT GOES ON THE NEXT FREE KEY (C3)");
    // Keys end at 127, so 200 is named as 127. With 60 as C3, 127 is 67 semitones higher: five
    // octaves and a fifth, G8.
    p->kitState().window().setNextSoundKey (200);
    EXPECT_EQ (recording::statusText (*p), "PRESS RECORD. IT GOES ON THE NEXT FREE KEY (G8)");
}

TEST_F (RecordPage, ThrowingATakeAwayKeepsItsFileAndChopJumpsToTheChopPage)
{
    panel().showRecordView (true);
    auto& room = page();
    // Half a second is fed without ticks, so the second press does the saving. The path is
    // returned for the caller to assert on, since GoogleTest's ASSERT macros can't be used in a
    // function that returns a value.
    const auto recordTake = [&]
    {
        room.recordButton.onClick();
        feed (0.5, false);
        room.recordButton.onClick(); // stopped and saved
        return p->preview().lastTakeFile();
    };

    const auto first = recordTake();
    ASSERT_TRUE (first.isNotEmpty());
    room.throwAway.onClick();
    EXPECT_TRUE (p->preview().lastTakeFile().isEmpty());
    EXPECT_TRUE (juce::File (first).existsAsFile()) << "its file stays in the recordings";
    EXPECT_EQ (panel().statusLine().text(), "take thrown away");
    EXPECT_FALSE (room.throwAway.isVisible());
    EXPECT_TRUE (room.connectMic.isVisible());

    // The handler is called directly and so runs although the tile is hidden. It has to cope with
    // there being no take.
    room.takeTiles[4]->onClick(); // no take: nothing added, the page stays
    EXPECT_TRUE (p->editing().zones().empty());
    EXPECT_TRUE (panel().recordShown());

    ASSERT_TRUE (recordTake().isNotEmpty());
    // Switched off first, so that finding it on afterwards shows that the chop tile did it.
    p->kitState().window().setAllControls (false);
    room.takeTiles[4]->onClick();
    ASSERT_EQ (p->editing().zones().size(), 1u);
    EXPECT_EQ (panel().tab(), "CHOP");
    EXPECT_TRUE (p->kitState().window().allControls());
    EXPECT_FALSE (panel().recordShown());
}

TEST_F (RecordPage, TheRecordButtonTakesOnlyAReleaseInsideIt)
{
    panel().showRecordView (true);
    auto& button = page().recordButton;
    ASSERT_EQ (button.getWidth(), 72);
    struct Case
    {
        float x, y;
        bool inside;
    };
    // The hit area is the full square, corners included, and its far edges are outside: with a
    // width of 72, x = 71 counts and x = 72 does not.
    for (const auto& c : { Case { 36.0f, 36.0f, true }, Case { 0.0f, 0.0f, true }, Case { 71.0f, 71.0f, true }, Case { 72.0f, 36.0f, false },
                           Case { 36.0f, -1.0f, false }, Case { -5.0f, 80.0f, false } })
    {
        // An accepted release toggles between idle and armed, so the check compares with the state
        // just before instead of with a fixed one.
        const int before = p->preview().recorder().state.load();
        // The event says the mouse went down at the centre (36, 36). The cases outside thus stand
        // for a press that began on the button and was dragged off it.
        const juce::MouseEvent release (juce::Desktop::getInstance().getMainMouseSource(), { c.x, c.y }, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                        0.0f, &button, &button, juce::Time(), { 36.0f, 36.0f }, juce::Time(), 1, ! c.inside);
        button.mouseUp (release);
        EXPECT_EQ (p->preview().recorder().state.load() != before, c.inside) << c.x << ", " << c.y;
    }
}
} // namespace qv::sampler

namespace qv::sampler
{
// A take of the sampler's own output (silent: the kit is empty) while the side chain carries the
// tone: whatever picks the side chain in the middle of it, the running take stays on its own
// source to the end, and the page goes on showing that source.
TEST_F (RecordPage, ARunningTakeKeepsItsSourceToTheEnd)
{
    struct Case
    {
        const char* what;
        std::function<void (RecordRoom&)> pickSideChain;
    };
    const Case cases[] = {
        { "the side-chain guide's record now", [] (RecordRoom& r) { r.guide.recordNow(); } },
        { "the record from list", [] (RecordRoom& r) { r.fromList.onClick (0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& room = page();
        // Chosen again for each case, because the case before may have left the side chain
        // selected.
        room.fromList.onClick (1);
        // In the second round the first take is still waiting in the buffers. This press saves it
        // and arms again, as when arming over any finished take.
        room.recordButton.onClick();
        feed (0.5, false);
        ASSERT_EQ (p->preview().recorder().state.load(), InputRecorder::recording);

        c.pickSideChain (room);
        feed (0.5, false);
        // Goes straight to the recorder, because the page's button would also save the take and
        // leave the state idle.
        p->preview().recorder().pressRecord(); // stop, keeping it in the buffers to look at
        ASSERT_EQ (p->preview().recorder().state.load(), InputRecorder::done);

        const int frames = p->preview().recorder().count.load();
        // Two feeds of 0.5 s are 48000 frames. Asking for more than 40000 makes sure the take
        // reaches well past the switch at its middle.
        ASSERT_GT (frames, 40000);
        const float* left = p->preview().recorder().takeLeft();
        float loudest = 0.0f;
        for (int i = 0; i < frames; ++i)
            loudest = std::max (loudest, std::abs (left[i]));
        // The tone peaks at 0.5, so even a single block of it in the take would be far above this
        // limit.
        EXPECT_LT (loudest, 0.001f) << "the side chain's tone came into a take of the sampler's own output";
        if (std::string (c.what) != "the record from list")
            EXPECT_EQ (recording::sourceChoice (p->preview().recorder()), 1) << "the page shows the running take's source";

    }
}
} // namespace qv::sampler
