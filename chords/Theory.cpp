/*
 * Relates chords to a key and shares out beats when a step's edge is dragged or placed chords
 * become a row. The key functions compare pitch classes with the scale tables of Vocabulary. The
 * timing functions work in beats and share one tolerance, so rounding in doubles does not part
 * steps that touch. planStepResize only returns a plan, which the caller has to apply;
 * stepsFromPlacements builds a whole row and lets appendRest fill its gaps.
 */
#include "chords/Theory.h"

#include "chords/Naming.h"
#include "chords/Vocabulary.h"

#include <algorithm>

namespace qv::chords
{
bool isSevenNoteScale (int scale) noexcept { return scaleAt (juce::jlimit (0, numScales - 1, scale)).count == 7; }

bool isMinorScale (int scale) noexcept
{
    const auto& s = scaleAt (juce::jlimit (0, numScales - 1, scale));
    // Two places are tested because the shorter minor rows skip the second degree: Blues has its 3
    // at offsets[1], Dorian at offsets[2].
    return s.offsets[1] == 3 || s.offsets[2] == 3;
}

juce::String degreeName (const juce::String& chordName, int keyRoot, int scale)
{
    if (chordName.isEmpty() || chordName.containsChar (' '))
        return {};
    int rootLength = 1;
    if (chordName.length() > 1 && (chordName[1] == 'b' || chordName[1] == '#'))
        rootLength = 2;
    const auto root = chordName.substring (0, rootLength);

    int rootPc = -1;
    for (int pc = 0; pc < 12 && rootPc < 0; ++pc)
        if (root == flatNoteName (pc) || root == sharpNoteName (pc))
            rootPc = pc;
    if (rootPc < 0)
        return {};

    const int interval = pitchClass (rootPc - keyRoot);
    const int* offsets = chordScaleNotes (juce::jlimit (0, numScales - 1, scale));
    for (int k = 0; k < 7; ++k)
        if (offsets[k] == interval)
            return juce::String (k + 1);
    // Runs after the exact search, so a note of the scale is not named as a flattened one. In C
    // major, Bb is interval 10, which is missing, but 11 is the seventh: "b7". In C harmonic
    // minor, A finds neither 9 nor 10 and gets no degree.
    for (int k = 0; k < 7; ++k)
        if (offsets[k] == (interval + 1) % 12)
            return "b" + juce::String (k + 1);
    return {};
}

std::vector<int> placeChord (const std::vector<int>& intervals, int keyRoot, int baseNote)
{
    // baseNote supplies the octave and keyRoot the pitch class: 60 with root 9 gives 69.
    const int base = pitchClass (keyRoot) + 12 * (baseNote / 12);
    std::vector<int> notes;
    for (const int v : intervals)
        if (v + base >= 0 && v + base <= 127)
            notes.push_back (v + base);
    return notes;
}
} // namespace qv::chords

namespace qv::chords::prog
{
namespace
{
constexpr double touching = 1.0e-6;
constexpr double shortestPiece = 0.0625;
} // namespace

ResizePlan planStepResize (const std::vector<StepSpan>& spans, int spanIndex, bool rightEdge, double wanted,
                           double end, double minLength)
{
    ResizePlan plan;
    if (spanIndex < 0 || spanIndex >= (int) spans.size())
        return plan;
    const auto& s = spans[(size_t) spanIndex];
    plan.start = s.start;
    plan.length = s.length;
    // A step already shorter than minLength keeps its own length as the minimum, so a drag does
    // not force it to grow.
    const double m = std::min (s.length, minLength);

    if (rightEdge)
    {
        double limit = end;
        const StepSpan* next = spanIndex + 1 < (int) spans.size() ? &spans[(size_t) spanIndex + 1] : nullptr;
        const bool adjacent = next != nullptr && std::abs (next->start - (s.start + s.length)) <= touching;
        // A touching neighbour gives way down to its own minimum. With steps at 0..4 and 4..8,
        // minLength 1 and wanted 7.5, the edge stops at 7 and the neighbour keeps 1 beat.
        if (next != nullptr)
            limit = adjacent ? next->start + next->length - std::min (next->length, minLength) : next->start;
        const double newEnd = juce::jlimit (s.start + m, std::max (limit, s.start + m), wanted);
        plan.length = newEnd - s.start;
        if (adjacent)
        {
            // The index stored in the span, not its place in spans: rests have no span, so the two
            // can differ.
            plan.neighbour = next->index;
            plan.neighbourStart = newEnd;
            plan.neighbourLength = next->start + next->length - newEnd;
        }
        return plan;
    }

    double floor = 0.0;
    const StepSpan* previous = spanIndex > 0 ? &spans[(size_t) spanIndex - 1] : nullptr;
    const bool adjacent = previous != nullptr && std::abs (previous->start + previous->length - s.start) <= touching;
    if (previous != nullptr)
        floor = adjacent ? previous->start + std::min (previous->length, minLength) : previous->start + previous->length;
    const double latest = s.start + s.length - m;
    // The step's end stays fixed. The inner min keeps the lower bound from passing the upper one,
    // as jlimit needs.
    const double newStart = juce::jlimit (std::min (latest, floor), latest, wanted);
    plan.start = newStart;
    plan.length = s.start + s.length - newStart;
    if (adjacent)
    {
        plan.neighbour = previous->index;
        plan.neighbourStart = previous->start;
        plan.neighbourLength = newStart - previous->start;
    }
    return plan;
}

void appendRest (std::vector<Step>& steps, double length)
{
    if (length < touching)
        return;
    if (! steps.empty() && steps.back().isRest())
        steps.back().length += length;
    else
        steps.push_back ({ {}, length });
}

std::vector<Step> stepsFromPlacements (std::vector<Placement> placements, double total)
{
    // Of placements with equal starts the last one given survives: the next start cuts the earlier
    // ones to zero length.
    std::stable_sort (placements.begin(), placements.end(),
                      [] (const Placement& a, const Placement& b) { return a.start < b.start; });
    std::vector<Step> steps;
    double cursor = 0.0;
    for (size_t i = 0; i < placements.size(); ++i)
    {
        const auto& p = placements[i];
        const double c = std::max ({ p.start, 0.0, cursor });
        if (c >= total - touching)
            break;
        double length = std::min (p.length, total - c);
        if (i + 1 < placements.size())
            length = std::min (length, std::max (placements[i + 1].start, 0.0) - c);
        // The cursor stays put, so the dropped piece's time goes into the next rest.
        if (length < shortestPiece)
            continue;
        appendRest (steps, c - cursor);
        steps.push_back ({ p.notes, length });
        cursor = c + length;
    }
    appendRest (steps, total - cursor);
    // Cut after the closing rest is added, so a row over the limit loses its tail and covers fewer
    // beats than total.
    if (steps.size() > (size_t) maxSteps)
        steps.resize ((size_t) maxSteps);
    return steps;
}
} // namespace qv::chords::prog
