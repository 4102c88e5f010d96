// What the chords page plays, measured in the processor's render on the starter kit's tone: the
// key chips, the caught chips, "hear it" and the playing progression sound exactly their notes,
// and nothing keeps sounding once the page closes, the progression changes or the host stops.

#include "sampler/tests/ChordsTestSupport.h"

namespace qv::sampler
{
namespace
{
using chordstest::render;
using chordstest::toneOf;
using edtest::Rig;

/** Every note of the chord sounds, and no semitone near them that is neither a chord note nor one
    of its overtones (an octave, a twelfth) comes close. */
void expectChord (const std::vector<float>& out, const std::vector<int>& notes, int from, int to)
{
    ASSERT_FALSE (notes.empty());
    double weakest = 1e9;
    for (const int n : notes)
    {
        const double level = toneOf (out, n, from, to);
        EXPECT_GT (level, 0.02) << "note " << n << " sounds";
        weakest = std::min (weakest, level);
    }
    const auto overtone = [&notes] (int m) {
        for (const int n : notes)
            if (m == n || m == n + 12 || m == n + 19)
                return true;
        return false;
    };
    for (int m = notes.front() - 5; m <= notes.back() + 5; ++m)
        if (! overtone (m))
        {
            EXPECT_LT (toneOf (out, m, from, to), 0.2 * weakest) << "note " << m << " is not in the chord";
        }
}

/** The level of a pitch class at the loudest of its octaves between 36 and 96. */
double pitchClassLevel (const std::vector<float>& out, int pc, int from, int to)
{
    double best = 0.0;
    for (int n = 36 + pc; n <= 96; n += 12)
        best = std::max (best, toneOf (out, n, from, to));
    return best;
}

void expectQuietAfter (TembrixProcessor& p, const char* what)
{
    const auto out = render (p, 1.5);
    EXPECT_TRUE (p.progression().soundingNotes().empty()) << what;
    EXPECT_LT (qtest::rms (out, (int) out.size() - 12000), 1e-4) << what;
}
} // namespace

TEST (TembrixChordsSound, KeyAndCaughtChipsSoundTheirChordsWhileHeld)
{
    struct Case
    {
        const char* what;
        int key, scale, degree;
        std::vector<int> notes;
    };
    const Case cases[] = {
        { "C major, the first", 0, 0, 0, { 60, 64, 67 } },
        { "C major, the fifth", 0, 0, 4, { 67, 71, 74 } },
        { "D major, the third", 2, 0, 2, { 66, 69, 73 } },
        { "A minor, the first", 9, 1, 0, { 69, 72, 76 } },
    };
    Rig rig;
    auto& p = *rig.processor;
    chordstest::OwnPage own (p);
    auto& page = own.page;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        page.setParameterIndex ("chordkey", c.key);
        page.setParameterIndex ("chordscale", c.scale);
        page.setParameterIndex ("chordsize", 0);
        EXPECT_EQ (page.keysTab().notesOfDegree (c.degree), c.notes);
        page.keysTab().chipPressed (c.degree, true);
        EXPECT_TRUE (page.keysTab().chips[c.degree]->lit);
        const auto held = render (p, 0.6);
        expectChord (held, c.notes, 4800, 28800);
        page.keysTab().chipPressed (c.degree, false);
        EXPECT_FALSE (page.keysTab().chips[c.degree]->lit);
        expectQuietAfter (p, "released");
    }

    // A caught chord sounds on its chip, and is not caught again while it does.
    p.progression().catchList.caught = { { 62, 65, 69 } };
    ++p.progression().catchChanges;
    p.progression().catching = true;
    page.catchTab().chipPressed (0, true);
    const auto caught = render (p, 0.6);
    expectChord (caught, { 62, 65, 69 }, 4800, 28800);
    page.catchTab().chipPressed (0, false);
    expectQuietAfter (p, "caught chip released");
    page.timerCallback();
    EXPECT_EQ (p.progression().catchList.caught.size(), 1u);

    // A list replaced under the held chip (a state loaded meanwhile) still lets its chord go.
    page.catchTab().chipPressed (0, true);
    render (p, 0.2);
    p.progression().catchList.caught.clear();
    page.catchTab().chipPressed (0, false);
    expectQuietAfter (p, "caught chip released after the list emptied");
}

TEST (TembrixChordsSound, HearItSoundsTheChordForAShortWhileAndChordsOfMoreThanEightSoundTheirFirstEight)
{
    Rig rig;
    auto& p = *rig.processor;
    chordstest::OwnPage own (p);
    auto& page = own.page;
    chords::prog::Progression prog { "Yours", "Test", { { { 0, 4, 7, 11, 14 }, 4.0 }, { { 5, 9, 12 }, 4.0 } }, {}, {}, {} };
    page.progressionTab().pickProgression (prog);
    page.progressionTab().chordMenu.chosen (0, 1);
    const auto heard = render (p, 0.4);
    expectChord (heard, { 60, 64, 67, 71, 74 }, 2400, 19200);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return ! page.auditionSounding(); }, 20000));
    expectQuietAfter (p, "the short chord ended");

    std::vector<int> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back (48 + 3 * i);
    page.audition (ten, true);
    render (p, 0.1);
    const auto sounding = p.progression().soundingNotes();
    EXPECT_EQ (sounding, std::vector<int> (ten.begin(), ten.begin() + 8));
    page.audition ({}, false);
    expectQuietAfter (p, "the long chord ended");
}

TEST (TembrixChordsSound, APlayingProgressionSoundsItsChordsInTheKey)
{
    Rig rig;
    auto& p = *rig.processor;
    chordstest::OwnPage own (p);
    auto& page = own.page;
    page.setParameterIndex ("progfeel", 0); // held chords
    page.setParameterIndex ("progbass", 0); // no bass
    page.setParameterIndex ("chordkey", 2); // D: the offsets sound a tone up
    chords::prog::Progression prog { "Yours", "Two", { { { 0, 4, 7 }, 4.0 }, { { 5, 9, 12 }, 4.0 } }, {}, {}, {} };
    page.progressionTab().pickProgression (prog);
    page.progressionTab().togglePlay();
    ASSERT_TRUE (p.progression().uiPlay.load());
    const auto out = render (p, 3.8); // 120 bpm: a bar is two seconds
    struct Bar
    {
        int from, to;
        std::vector<int> pcs;
    };
    for (const auto& bar : { Bar { 9600, 86400, { 2, 6, 9 } }, Bar { 105600, 172800, { 7, 11, 2 } } })
    {
        double weakest = 1e9;
        for (const int pc : bar.pcs)
            weakest = std::min (weakest, pitchClassLevel (out, pc, bar.from, bar.to));
        EXPECT_GT (weakest, 0.02);
        for (int pc = 0; pc < 12; ++pc)
            if (std::find (bar.pcs.begin(), bar.pcs.end(), pc) == bar.pcs.end())
            {
                EXPECT_LT (pitchClassLevel (out, pc, bar.from, bar.to), 0.25 * weakest) << "pitch class " << pc;
            }
    }
    page.progressionTab().togglePlay();
    expectQuietAfter (p, "stopped");
}

TEST (TembrixChordsSound, NothingKeepsSoundingWhenThePageClosesTheProgressionChangesOrTheHostStops)
{
    for (const auto* what : { "the page is left", "the window closes", "the progression changes as it plays", "the host stops" })
    {
        SCOPED_TRACE (what);
        Rig rig;
        auto& p = *rig.processor;
        auto& panel = rig.panel();
        panel.showPage (PageId ("CHORDS"));
        auto* page = panel.chordsPage();
        ASSERT_NE (page, nullptr);
        ASSERT_TRUE (page->isVisible() && page->getParentComponent()->isVisible());
        const juce::String w (what);
        if (w == "the page is left" || w == "the window closes")
        {
            page->keysTab().chipPressed (0, true);
            render (p, 0.3);
            ASSERT_FALSE (p.progression().soundingNotes().empty());
            if (w == "the page is left")
                panel.showPage (PageId ("MAIN"));
            else
                rig.editor.reset();
            expectQuietAfter (p, what);
            continue;
        }
        gtest::Transport transport;
        const bool host = w == "the host stops";
        transport.playing = host;
        page->setParameterIndex ("progsync", host ? 1 : 0);
        page->progressionTab().togglePlay();
        render (p, 0.5, &transport);
        ASSERT_FALSE (p.progression().soundingNotes().empty());
        if (host)
            transport.playing = false;
        else
            for (int i = 0; i < 3; ++i)
            {
                // Measured while the new progression plays: a note the change left on shows
                // here, where stopping would cut it off and hide it.
                const auto before = p.progression().soundingNotes();
                page->progressionTab().stepProgression (1);
                const auto out = render (p, 0.8, &transport);
                const auto now = p.progression().soundingNotes();
                ASSERT_FALSE (now.empty()) << "the new progression plays";
                // A note the player itself still counts: more than one chord and its bass.
                size_t widest = 0;
                for (const auto& step : page->player.progression.steps)
                    widest = std::max (widest, std::min<size_t> (8, step.notes.size()));
                EXPECT_LE (now.size(), widest + 1) << "only the new chord and its bass";
                const int from = (int) out.size() - 9600, to = (int) out.size();
                // A release tail of the chord before is far under a tenth of the new chord's
                // loudest note by now; a note left on stands as loud as the new ones.
                double loudest = 0.0;
                for (const int n : now)
                    loudest = std::max (loudest, toneOf (out, n, from, to));
                EXPECT_GT (loudest, 0.02) << "the new progression sounds";
                for (const int n : before)
                {
                    const bool sounds = std::any_of (now.begin(), now.end(), [n] (int m) { return n == m || n == m + 12 || n == m + 19; });
                    if (! sounds)
                    {
                        EXPECT_LT (toneOf (out, n, from, to), 0.1 * loudest) << "note " << n << " of the progression before";
                    }
                }
                page->progressionTab().togglePlay();
                page->progressionTab().togglePlay();
            }
        if (! host)
            page->progressionTab().togglePlay();
        const auto out = render (p, 1.5, &transport);
        EXPECT_TRUE (p.progression().soundingNotes().empty());
        EXPECT_LT (qtest::rms (out, (int) out.size() - 12000), 1e-4);
        page->timerCallback();
        EXPECT_EQ (page->progressionTab().playButton.caption, "play");
    }
}
} // namespace qv::sampler
