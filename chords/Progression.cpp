/*
 * Builds chord steps from a root and a suffix, converts step lists to and from a compact text, and
 * adds passing chords that lead into a chosen step. A step is a list of notes with a length in
 * beats, and one without notes is a rest; start times are never stored but summed from the lengths
 * when spans are asked for. Text such as "4:0,4,7;2:r" means a chord for four beats and a rest for
 * two, and reading it limits lengths, notes and counts. The first note of a step matters
 * throughout, as the passing-chord code takes it for the root.
 */
#include "chords/Progression.h"

#include "chords/Vocabulary.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv::chords::prog
{
namespace
{
struct SuffixRow
{
    const char* suffix;
    std::vector<int> intervals;
};

// Built on first use and then only read. Each row starts at 0 and rises, so a step made from it
// has its root first and lowest, which makeSlashStep and insertPassingChord build on. Some larger
// chords leave out the fifth, as "13" and "7#9" do.
const std::vector<SuffixRow>& suffixTable()
{
    static const std::vector<SuffixRow> table {
        { "M", { 0, 4, 7 } },
        { "m", { 0, 3, 7 } },
        { "M7", { 0, 4, 7, 11 } },
        { "m7", { 0, 3, 7, 10 } },
        { "7", { 0, 4, 7, 10 } },
        { "M9", { 0, 4, 7, 11, 14 } },
        { "m9", { 0, 3, 7, 10, 14 } },
        { "9", { 0, 4, 7, 10, 14 } },
        { "m11", { 0, 3, 7, 10, 14, 17 } },
        { "9sus4", { 0, 7, 10, 14, 17 } },
        { "13", { 0, 4, 10, 14, 21 } },
        { "69", { 0, 4, 7, 9, 14 } },
        { "sus2", { 0, 2, 7 } },
        { "sus4", { 0, 5, 7 } },
        { "m7b5", { 0, 3, 6, 10 } },
        { "add9", { 0, 4, 7, 14 } },
        { "7#9", { 0, 4, 10, 15 } },
        { "M13", { 0, 4, 11, 14, 21 } },
        { "6", { 0, 4, 7, 9 } },
        { "dim7", { 0, 3, 6, 9 } },
    };
    return table;
}

bool hasNote (const Step& s, int note) { return std::find (s.notes.begin(), s.notes.end(), note) != s.notes.end(); }

juce::String lengthText (double length)
{
    // Reading keeps lengths within 0.125..32, so a clamp here loses nothing; it keeps llround defined.
    if (std::abs (length - std::round (length)) < 1e-6)
        return juce::String ((juce::int64) std::llround (std::clamp (length, -1e9, 1e9)));
    // Three decimals hold every eighth of a beat exactly, and dropping the zeros turns "2.500"
    // into "2.5".
    auto text = juce::String (length, 3);
    while (text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);
    // "1.0004" would otherwise be written "1.": a bare point reads back but is no tidy number.
    if (text.endsWithChar ('.'))
        text = text.dropLastCharacters (1);
    return text;
}

bool isBlank (juce::juce_wchar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A C-style decimal prefix: blanks, a sign, digits, a fraction and an exponent; 0 when none.
double readLength (juce::String::CharPointerType p, juce::String::CharPointerType end)
{
    std::string number;
    while (p != end && isBlank (*p))
        ++p;
    if (p != end && (*p == '+' || *p == '-'))
        number += (char) *p++;
    bool digits = false;
    while (p != end && number.size() < 64 && *p >= '0' && *p <= '9')
    {
        number += (char) *p++;
        digits = true;
    }
    if (p != end && *p == '.')
    {
        number += (char) *p++;
        while (p != end && number.size() < 64 && *p >= '0' && *p <= '9')
        {
            number += (char) *p++;
            digits = true;
        }
    }
    if (! digits)
        return 0.0;
    if (p != end && (*p == 'e' || *p == 'E'))
    {
        auto q = p;
        std::string exponent (1, 'e');
        ++q;
        if (q != end && (*q == '+' || *q == '-'))
            exponent += (char) *q++;
        bool expDigits = false;
        while (q != end && exponent.size() < 8 && *q >= '0' && *q <= '9')
        {
            exponent += (char) *q++;
            expDigits = true;
        }
        // An "e" without digits after it is left out, so "2e" reads as 2.
        if (expDigits)
            number += exponent;
    }
    const double v = std::strtod (number.c_str(), nullptr);
    // An exponent can push the value to infinity; a large finite number with the same sign lets
    // the caller round and clamp as usual.
    return std::isfinite (v) ? v : (v > 0 ? 1e9 : -1e9);
}

// A C-style integer prefix: blanks, a sign, digits; 0 without digits. A number past a million
// reads as the first number past a million of its pitch class: the octave move that brings it into
// the stored range keeps what it says of the chord, and the digits stay cheap to read.
int readNote (juce::String::CharPointerType p, juce::String::CharPointerType end)
{
    constexpr int farNote = 1000000;
    while (p != end && isBlank (*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    int value = 0, residue = 0;
    while (p != end && *p >= '0' && *p <= '9')
    {
        const int digit = (int) (*p - '0');
        // The remainder is carried along digit by digit because the value itself stops growing
        // once it passes the limit. For 12345678 the remainder is 6, and the result is 1000002,
        // which has the same pitch class.
        residue = (residue * 10 + digit) % 12;
        if (value <= farNote)
            value = value * 10 + digit;
        ++p;
    }
    if (value > farNote)
        value = farNote + pitchClass (residue - farNote);
    return negative ? -value : value;
}

bool isRestText (juce::String::CharPointerType p, juce::String::CharPointerType end)
{
    while (p != end && isBlank (*p))
        ++p;
    if (p == end || *p != 'r')
        return false;
    ++p;
    while (p != end && isBlank (*p))
        ++p;
    return p == end;
}
} // namespace

Step makeStep (int root, const char* suffix, double length)
{
    Step step;
    step.length = length;
    const int r = pitchClass (root);
    // Roots above 6 go down an octave, so 7 becomes -5 and 6 stays 6.
    const int offset = r <= 6 ? r : r - 12;
    if (suffix != nullptr)
        for (const auto& row : suffixTable())
            if (std::strcmp (row.suffix, suffix) == 0)
            {
                for (const int i : row.intervals)
                    step.notes.push_back (i + offset);
                break;
            }
    return step;
}

Step makeSlashStep (int root, const char* suffix, int bassPc, double length)
{
    auto step = makeStep (root, suffix, length);
    if (step.isRest())
        return step;
    const int b = pitchClass (bassPc);
    // Takes the bass's class out of the upper notes so that it sounds only at the bottom.
    step.notes.erase (std::remove_if (step.notes.begin(), step.notes.end(), [b] (int n) { return pitchClass (n) == b; }),
                      step.notes.end());
    int bass = b;
    if (! step.notes.empty())
    {
        if (bass >= step.notes.front())
            bass -= 12;
        // One octave down may not be enough: for root 7 "M" over 11 the upper notes are -5 and 2,
        // and the bass goes from 11 to -1 and then to -13.
        while (bass >= step.notes.front())
            bass -= 12;
    }
    step.notes.insert (step.notes.begin(), bass);
    return step;
}

// Moves a note by whole octaves into the nearest octave inside the range, so its pitch class
// stays: one above the top lands eleven below the top.
int storedNote (int note) noexcept
{
    // Written so that no intermediate value can overflow, whatever int comes in.
    if (note > highestStoredNote)
        return highestStoredNote - pitchClass (highestStoredNote - note);
    if (note < lowestStoredNote)
        return lowestStoredNote + pitchClass (note - lowestStoredNote);
    return note;
}

void keepInStoredRange (std::vector<int>& notes)
{
    const auto inside = [] (int n) { return n >= lowestStoredNote && n <= highestStoredNote; };
    if (std::all_of (notes.begin(), notes.end(), inside))
        return;
    // The order of the notes is kept, even if a moved note is no longer higher than the one before
    // it. Repeats that were already inside the range stay as well.
    std::vector<int> kept;
    kept.reserve (notes.size());
    for (const int n : notes)
    {
        if (inside (n))
        {
            kept.push_back (n);
            continue;
        }
        // A moved note lies inside, so it can only double a note that was inside already (met
        // before or after it) or one moved in before it.
        const int moved = storedNote (n);
        if (std::find (notes.begin(), notes.end(), moved) == notes.end() && std::find (kept.begin(), kept.end(), moved) == kept.end())
            kept.push_back (moved);
    }
    notes = std::move (kept);
}

juce::String stepsToText (const std::vector<Step>& steps)
{
    juce::String text;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        if (i > 0)
            text << ";";
        text << lengthText (steps[i].length) << ":";
        if (steps[i].isRest())
        {
            text << "r";
            continue;
        }
        for (size_t n = 0; n < steps[i].notes.size(); ++n)
        {
            if (n > 0)
                text << ",";
            text << steps[i].notes[n];
        }
    }
    return text;
}

std::vector<Step> stepsFromText (const juce::String& text)
{
    juce::String ignored;
    return stepsFromText (text, ignored);
}

std::vector<Step> stepsFromText (const juce::String& text, juce::String& problem)
{
    problem.clear();
    std::vector<Step> steps;
    bool leftOut = false, cut = false;

    // Walked in place rather than split: a long text costs no more than the steps it yields.
    auto p = text.getCharPointer();
    const auto end = p.findTerminatingNull();
    while (true)
    {
        auto partEnd = p;
        while (partEnd != end && *partEnd != ';')
            ++partEnd;

        auto colon = p;
        while (colon != partEnd && *colon != ':')
            ++colon;

        auto firstInk = p;
        while (firstInk != partEnd && isBlank (*firstInk))
            ++firstInk;

        Step step;
        bool rest = false;
        const bool hasLength = colon != partEnd;
        if (hasLength)
        {
            // Rounds to eighths of a beat before the limits apply, so 0.3 becomes 0.25. An
            // unreadable length counts as 0 and ends up as the shortest step.
            const double length = std::round (readLength (p, colon) * 8.0) / 8.0;
            step.length = std::clamp (length, shortestStep, longestStep);
        }
        else
        {
            // A bare note list is a bar's chord: dropping it would lose the whole line it sits
            // on, since a progression without a readable step is no progression.
            step.length = 4.0;
        }

        if (hasLength || firstInk != partEnd)
        {
            auto notes = hasLength ? colon + 1 : p;
            rest = isRestText (notes, partEnd);
            while (! rest && notes != partEnd)
            {
                auto itemEnd = notes;
                while (itemEnd != partEnd && *itemEnd != ',')
                    ++itemEnd;
                // Skips empty items, so "0,,7" gives two notes.
                if (itemEnd != notes)
                {
                    if ((int) step.notes.size() < maxNotesPerStep)
                        step.notes.push_back (readNote (notes, itemEnd));
                    else
                        cut = true;
                }
                notes = itemEnd == partEnd ? itemEnd : itemEnd + 1;
            }
            keepInStoredRange (step.notes);
        }

        if (rest || ! step.notes.empty())
        {
            if ((int) steps.size() < maxSteps)
                steps.push_back (std::move (step));
            else
            {
                cut = true;
                break;
            }
        }
        else
        {
            // An empty or blank part, such as the one after a closing ";", is passed over
            // silently; a part with text but no notes, like "4:", is reported.
            leftOut = leftOut || firstInk != partEnd;
        }

        if (partEnd == end)
            break;
        p = partEnd + 1;
    }

    // Only one message is given, and steps left out take precedence over a cut. Empty text yields
    // no steps and no message.
    if (steps.empty() && leftOut)
        problem = "no chord steps could be read from that text.";
    else if (leftOut)
        problem = "some steps could not be read and were left out.";
    else if (cut)
        problem = "the progression was too long: only its first 64 steps and 32 notes a step were kept.";
    return steps;
}

// The passing chord takes its beats from the step before the target, so the total length stays the
// same. With Dance Band and index 1, the target 9 "m" gets 4 "7" for 2 of the first chord's 4
// beats. False means that the steps were left as they were.
bool insertPassingChord (std::vector<Step>& steps, int index, bool ninths, bool nested)
{
    const int n = (int) steps.size();
    if (n == 0 || n > 6 || index < 0 || index >= n)
        return false;

    // The first step is approached from the last one, since the progression loops.
    const int prev = (index - 1 + n) % n;
    const Step& target = steps[(size_t) index];
    if (target.isRest())
        return false;

    const int tFirst = target.notes.front();
    const int tRoot = pitchClass (tFirst);
    const bool minor = hasNote (target, tFirst + 3) && ! hasNote (target, tFirst + 4);
    int root = (tRoot + 7) % 12;
    const char* suffix = ninths && ! minor ? "9" : "7";

    // This reference and the target's point into the vector, and inserting may move its contents.
    // Lengths are therefore changed before the insertion, and neither reference is used after it.
    Step& before = steps[(size_t) prev];
    if (before.isRest() && index > 0 && before.length >= 0.5)
    {
        double d = before.length >= 4.0 ? 2.0 : (before.length >= 1.0 ? 1.0 : 0.5);
        d = std::min (d, before.length);
        auto passing = makeStep (root, suffix, d);
        before.length -= d;
        // A rest that is used up is replaced, so no step of zero length remains.
        if (before.length < 1e-6)
            before = std::move (passing);
        else
            steps.insert (steps.begin() + index, std::move (passing));
        return true;
    }

    // Takes half of the whole beats, or 2 beats from 8 upwards: 4 gives 2, 3 gives 1.5, and
    // anything under 1 gives nothing and is refused.
    const double c = before.length >= 8.0 ? 2.0 : std::floor (before.length) * 0.5;
    if (c < 0.5 || before.isRest())
        return false;

    // A step already a major-third chord on the dominant needs no second dominant.
    const int bFirst = before.notes.front();
    if (pitchClass (bFirst) == root && hasNote (before, bFirst + 4))
    {
        // Plain sevenths move the passing chord one step earlier, to lead into the dominant
        // itself. The nested flag stops this after one move, so a chain of dominants cannot
        // recurse round the loop.
        if (! ninths)
            return nested ? false : insertPassingChord (steps, prev, false, true);
        // With ninths, the chord a semitone above the target is used: 7 "13" going to 0 is
        // followed by 1 "9", as in Golden Turnaround 2.
        root = (tRoot + 1) % 12;
        suffix = "9";
    }

    auto passing = makeStep (root, suffix, c);
    before.length -= c;
    if (index == 0)
        steps.push_back (std::move (passing));
    else
        steps.insert (steps.begin() + index, std::move (passing));
    return true;
}

// Rests give no span but still advance the start, and each span keeps its index in the full list.
// A chord of 4, a rest of 2 and a chord of 2 give starts 0 and 6 with indices 0 and 2.
std::vector<StepSpan> stepSpans (const std::vector<Step>& steps)
{
    std::vector<StepSpan> spans;
    double start = 0.0;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        if (! steps[i].isRest())
            spans.push_back ({ start, steps[i].length, (int) i });
        start += steps[i].length;
    }
    return spans;
}
} // namespace qv::chords::prog
