// Voicing near a moving centre and step rendering in the Hold and Chops feels.

#include "chords/Library.h"
#include "chords/Voicing.h"

#include <gtest/gtest.h>

using namespace qv::chords::prog;

namespace
{
using Notes = std::vector<int>;

Notes toVector (const Voicing& v) { return { v.notes, v.notes + v.count }; }

Voicing voicingOf (Notes notes)
{
    Voicing v;
    for (const int n : notes)
        v.add (n);
    return v;
}

struct Rendered
{
    std::vector<StepEvent> events;
    int centre;
};

Rendered render (const Step& s, int key, int bassBase, int feel, int centre, int rhythm = 1, int transpose = 0,
                 bool asPlayed = false, int maxEvents = 256)
{
    std::vector<StepEvent> events ((size_t) maxEvents + 1);
    events[(size_t) maxEvents].note = -777; // a sentinel past the limit
    const int n = renderStep (s.notes.data(), (int) s.notes.size(), s.length, key, bassBase, feel, centre, events.data(),
                              maxEvents, rhythm, transpose, asPlayed);
    EXPECT_EQ (events[(size_t) maxEvents].note, -777);
    events.resize ((size_t) n);
    return { events, centre };
}

Notes notesOf (const std::vector<StepEvent>& events)
{
    Notes v;
    for (const auto& e : events)
        v.push_back (e.note);
    return v;
}
} // namespace

TEST (Voicing, SpreadLowNotes)
{
    const struct
    {
        Notes in, out;
    } cases[] = {
        { { 60, 48, 45 }, { 45, 60 } },         // 48 lifts onto an existing 60 and goes
        { { 40, 43, 55 }, { 40, 55 } },         // 43 to 55, already there
        { { 40, 42 }, { 40, 54 } },             // 42 lifted an octave
        { { 36, 38, 40 }, { 36, 50, 52 } },     // 38 to 50, then 40 to 52
        { { 52, 53, 54 }, { 52, 53, 54 } },     // from 52 up nothing moves
        { { 48, 55, 60 }, { 48, 55, 60 } },     // a fifth is wide enough
        { {}, {} },
    };
    for (const auto& c : cases)
    {
        auto v = voicingOf (c.in);
        spreadLowNotes (v);
        EXPECT_EQ (toVector (v), c.out);
    }
}

TEST (Voicing, VoiceChordAroundTheCentre)
{
    Voicing out;
    const Notes cMajor { 0, 4, 7 };
    int centre = 72;
    voiceChord (cMajor.data(), 3, 0, centre, out);
    EXPECT_EQ (toVector (out), (Notes { 48, 67, 76 })); // root left to the bass; mean 71.5
    EXPECT_EQ (centre, 72);                              // 71.5 rounds to the even neighbour

    // The centre carries the register into the next chord: F after C stays close.
    const Notes fMajor { 5, 9, 12 };
    voiceChord (fMajor.data(), 3, 0, centre, out);
    EXPECT_EQ (toVector (out), (Notes { 53, 69, 72 }));
    EXPECT_EQ (centre, 70); // mean 70.5: even neighbour

    // Key shift: C major raised to D.
    centre = 72;
    voiceChord (cMajor.data(), 3, 2, centre, out);
    EXPECT_EQ (toVector (out), (Notes { 50, 66, 69 }));
    EXPECT_EQ (centre, 68);

    // Nothing to voice: list empty, centre untouched.
    centre = 40;
    voiceChord (cMajor.data(), 0, 0, centre, out);
    EXPECT_EQ (out.count, 0);
    EXPECT_EQ (centre, 40);

    // Octaves of the root alone: the bass, uncleaned.
    const Notes octaves { 0, 12, 24 };
    centre = 90;
    voiceChord (octaves.data(), 3, 3, centre, out);
    EXPECT_EQ (toVector (out), (Notes { 43 + 8 }));
    EXPECT_EQ (centre, 70); // clamped first

    centre = 40;
    voiceChord (octaves.data(), 3, 0, centre, out);
    EXPECT_EQ (centre, 58);

    // A single note keeps its root as a chord tone.
    const Notes single { 4 };
    centre = 64;
    voiceChord (single.data(), 1, 0, centre, out);
    ASSERT_EQ (out.count, 2);
    EXPECT_EQ (out.notes[0], 52);     // bass of E: 43 + 9
    EXPECT_EQ (out.notes[1] % 12, 4);
    EXPECT_GE (out.notes[1], 55);     // at least a minor third above the bass
}

TEST (Voicing, VoicedChordsStayInTheirRanges)
{
    // Every library chord in every key: bass 43..54 on the chord's root, chord notes at most
    // 84, no more than five chord tones, sorted.
    int centre = 72;
    Voicing out;
    for (const auto& p : factoryLibrary())
        for (int key = 0; key < 12; ++key)
            for (const auto& s : p.steps)
            {
                voiceChord (s.notes.data(), (int) s.notes.size(), key, centre, out);
                ASSERT_GE (out.count, 2) << p.name;
                ASSERT_LE (out.count, 6) << p.name;
                EXPECT_GE (out.notes[0], 43);
                EXPECT_LE (out.notes[0], 54);
                EXPECT_EQ (out.notes[0] % 12, (((s.notes[0] % 12) + 12) % 12 + key) % 12) << p.name; // the bass is the root
                for (int i = 1; i < out.count; ++i)
                {
                    EXPECT_LT (out.notes[i - 1], out.notes[i]) << p.name;
                    EXPECT_LE (out.notes[i], 84) << p.name;
                }
                // The centre follows the chord's mean; it is clamped only when the next chord starts.
                EXPECT_GE (centre, 52);
                EXPECT_LE (centre, 84);
            }
}

TEST (StepRendering, HoldSustainsBassAndChord)
{
    const auto c = makeStep (0, "M", 4.0);
    const auto r = render (c, 0, 36, feelHold, 72);
    ASSERT_EQ (r.events.size(), 4u);
    EXPECT_EQ (notesOf (r.events), (Notes { 36, 48, 67, 76 }));
    for (const auto& e : r.events)
    {
        EXPECT_EQ (e.start, 0.0f);
        EXPECT_EQ (e.length, 4.0f);
        EXPECT_EQ (e.velocity, 0.8f);
    }
    EXPECT_EQ (r.centre, 72);

    // No bass asked for: only the voicing (which holds its own bass).
    EXPECT_EQ (notesOf (render (c, 0, 0, feelHold, 72).events), (Notes { 48, 67, 76 }));
    // Low root: two octaves under the voicing's bass.
    EXPECT_EQ (notesOf (render (c, 0, 24, feelHold, 72).events), (Notes { 24, 48, 67, 76 }));

    // A zero-length step writes nothing, not even the bass.
    auto empty = c;
    empty.length = 0.0;
    EXPECT_TRUE (render (empty, 0, 36, feelHold, 72).events.empty());
    EXPECT_TRUE (render (Step {}, 0, 36, feelHold, 72).events.empty());
}

TEST (StepRendering, HoldAsPlayedKeepsTheStoredNotes)
{
    const Step mine { { -5, 0, 4 }, 2.0 };
    const auto r = render (mine, 2, 0, feelHold, 72, 0, 0, true);
    EXPECT_EQ (notesOf (r.events), (Notes { 57, 62, 66 }));
    EXPECT_EQ (r.centre, 72); // no voicing, no centre move

    // Notes past 127 are skipped without taking a slot.
    const Step high { { 0, 7, 16 }, 1.0 };
    const auto h = render (high, 60, 0, feelHold, 72, 0, 0, true, 3);
    EXPECT_EQ (notesOf (h.events), (Notes { 120, 127 }));
}

TEST (StepRendering, ChopsStrikesTheGenreRhythmWithAWalkingBass)
{
    // B half-diminished in C: the seventh degree, whose bass fifth is the flat fifth.
    const auto bm7b5 = makeStep (11, "m7b5", 4.0);
    const auto r = render (bm7b5, 0, 36, feelChops, 72, 1); // Pop: hits 0 1 2 2.5 3.5
    ASSERT_GE (r.events.size(), 5u);
    const float hits[] = { 0.0f, 1.0f, 2.0f, 2.5f, 3.5f };
    const int bass[] = { 47, 53, 55, 53, 47 }; // root, flat fifth, minor sixth, flat fifth, root
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (r.events[(size_t) i].start, hits[i]);
        EXPECT_EQ (r.events[(size_t) i].note, bass[i]);
        EXPECT_FLOAT_EQ (r.events[(size_t) i].length, std::min (4.0f - hits[i], 0.35f + 0.1f));
        EXPECT_EQ (r.events[(size_t) i].velocity, i == 0 ? 0.85f : 0.75f);
    }
    // Then the chord, four notes a hit.
    ASSERT_EQ (r.events.size(), 5u + 5u * 4u);
    for (size_t i = 5; i < r.events.size(); ++i)
    {
        EXPECT_EQ (r.events[i].velocity, 0.7f);
        EXPECT_EQ (r.events[i].start, hits[(i - 5) / 4]);
        EXPECT_FLOAT_EQ (r.events[i].length, std::min (4.0f - r.events[i].start, 0.35f));
    }

    // C major around 72: E G C wins over root position.
    const auto c = render (makeStep (0, "M", 8.0), 0, 0, feelChops, 72, 1);
    ASSERT_EQ (c.events.size(), 2u * 5u * 3u);
    EXPECT_EQ (notesOf ({ c.events.begin(), c.events.begin() + 3 }), (Notes { 64, 67, 72 }));
    EXPECT_EQ (c.events[15].start, 4.0f); // the second bar
    EXPECT_EQ (c.centre, 72);             // the top note, not the mean
}

TEST (StepRendering, ChopsPrefersAnInversionAtEqualDistance)
{
    // C7 around 71: root position tops at 70, the first inversion at 72, equally far; the
    // root-position penalty decides.
    const auto r = render (makeStep (0, "7", 4.0), 0, 0, feelChops, 71, 1);
    EXPECT_EQ (notesOf ({ r.events.begin(), r.events.begin() + 4 }), (Notes { 64, 67, 70, 72 }));
    EXPECT_EQ (r.centre, 72);
}

TEST (StepRendering, ChopsWithNoLengthStillMovesTheCentre)
{
    auto s = makeStep (0, "M", 0.0);
    const auto r = render (s, 0, 36, feelChops, 60, 1);
    EXPECT_TRUE (r.events.empty());
    EXPECT_EQ (r.centre, 64); // C E G with the top nearest 60 inside 64..79
}

TEST (StepRendering, EventLimitIsRespected)
{
    const auto s = makeStep (0, "M7", 32.0);
    const auto full = render (s, 0, 36, feelChops, 72, 5, 0, false, 512); // 80s: eight hits a bar
    EXPECT_EQ (full.events.size(), 8u * 8u + 8u * 8u * 4u);
    for (const int limit : { 0, 1, 10, 64, 65, 200 })
        EXPECT_EQ (render (s, 0, 36, feelChops, 72, 5, 0, false, limit).events.size(), (size_t) limit) << limit;
    EXPECT_EQ (render (s, 0, 36, feelHold, 72, 5, 0, false, 2).events.size(), 2u);

    // An absurdly long step with a bass out of reach ends at the limit instead of walking on.
    Step endless = s;
    endless.length = 1e12;
    const auto capped = render (endless, 0, 300, feelChops, 72, 5, 0, false, 64);
    ASSERT_EQ (capped.events.size(), 64u);
    for (const auto& e : capped.events)
        EXPECT_EQ (e.velocity, 0.7f);
    EXPECT_EQ (capped.events.back().start, 7.5f);
}

TEST (StepRendering, TransposeIsTakenOffAndSoundsLikeTheKey)
{
    // The player renders with a transpose and adds it when playing; the MIDI writer folds it into
    // the key. Both must sound the same notes at the same times.
    for (const auto* name : { "Four Chord Lift 2", "Night Market", "Rising Bass 2", "Log Drum Soul 2" })
    {
        const Progression* p = nullptr;
        for (const auto& q : factoryLibrary())
            if (q.name == name)
                p = &q;
        ASSERT_NE (p, nullptr);
        for (const int feel : { (int) feelHold, (int) feelChops })
            for (const int bassBase : { 0, 24, 36 })
                for (const int key : { 0, 5, 11 })
                    for (const int transpose : { -12, -5, 0, 7, 12 })
                    {
                        int playerCentre = 72, writerCentre = 72;
                        for (const auto& s : p->steps)
                        {
                            StepEvent a[512], b[512];
                            const int na = renderStep (s.notes.data(), (int) s.notes.size(), s.length, key, bassBase, feel,
                                                       playerCentre, a, 512, p->rhythmIndex(), transpose, false);
                            const int nb = renderStepForMidi (s.notes.data(), (int) s.notes.size(), s.length, key + transpose,
                                                              bassBase, feel, writerCentre, b, 512, p->rhythmIndex(), false);
                            ASSERT_EQ (na, nb);
                            ASSERT_GT (na, 0);
                            for (int i = 0; i < na; ++i)
                            {
                                EXPECT_EQ (a[i].note + transpose, b[i].note);
                                EXPECT_EQ (a[i].start, b[i].start);
                                EXPECT_EQ (a[i].length, b[i].length);
                            }
                        }
                    }
    }
}
