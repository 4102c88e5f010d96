/*
 * Two independent estimators share the pitch-class helpers. For chords, each of the 24 major and
 * minor keys collects points for notes and chord roots that fit its scale, and the highest total
 * wins. For a melody, note durations are summed into twelve pitch-class weights, which are
 * correlated with a major and a minor profile at each tonic, then sorted. Neither keeps state
 * between calls.
 */
#include "chords/KeyFinding.h"

#include "chords/Naming.h"

#include <algorithm>
#include <cmath>

namespace qv::chords
{
namespace
{
// The Aarden-Essen key profiles: B. Aarden, "Dynamic Melodic Expectancy", PhD dissertation, Ohio
// State University, 2003, derived from the Essen folksong collection (major and minor tunes).
constexpr double aardenMajor[12] = { 17.7661, 0.145624, 14.9265, 0.160186, 19.8049, 11.3587,
                                     0.291248, 22.062, 0.145624, 8.15494, 0.232998, 4.95122 };
constexpr double aardenMinor[12] = { 18.2648, 0.737619, 14.0499, 16.8599, 0.702494, 14.4362,
                                     0.702494, 18.6161, 4.56621, 1.93186, 7.37619, 1.75623 };

bool inScale (const Scale& s, int pc)
{
    for (int i = 0; i < s.count; ++i)
        if (s.offsets[i] == pc)
            return true;
    return false;
}
} // namespace

const double* majorKeyProfile() noexcept { return aardenMajor; }
const double* minorKeyProfile() noexcept { return aardenMinor; }

// Rotating the weights by root lines the candidate tonic up with profile[0], so one profile serves
// twelve keys: with root 7, weights[7] is compared with profile[0].
double keyProfileCorrelation (const double weights[12], const double profile[12], int root) noexcept
{
    double meanW = 0.0, meanP = 0.0;
    for (int i = 0; i < 12; ++i)
    {
        meanW += weights[pitchClass (root + i)];
        meanP += profile[i];
    }
    meanW /= 12.0;
    meanP /= 12.0;

    double products = 0.0, squaresW = 0.0, squaresP = 0.0;
    for (int i = 0; i < 12; ++i)
    {
        const double dw = weights[pitchClass (root + i)] - meanW;
        const double dp = profile[i] - meanP;
        products += dw * dp;
        squaresW += dw * dw;
        squaresP += dp * dp;
    }
    // Flat weights, such as all zeros, would make the division 0/0; the negated test also catches
    // NaN.
    if (! (squaresW > 0.0) || ! (squaresP > 0.0))
        return 0.0;
    return products / std::sqrt (squaresW * squaresP);
}

bool keyOfChords (const std::vector<std::vector<int>>& chords, int& root, int& scale)
{
    // root and scale are left untouched here, so the caller must check the result before reading
    // them.
    if (chords.empty())
        return false;

    std::vector<int> roots;
    roots.reserve (chords.size());
    // Named once up front, because the roots do not depend on the key being tried.
    for (const auto& chord : chords)
        roots.push_back (pitchClassOfName (nameNotes (chord)));

    double best = -1e9;
    const int last = (int) chords.size() - 1;
    for (int t = 0; t < 2; ++t)
    {
        const auto& s = scaleAt (t);
        for (int j = 0; j < 12; ++j)
        {
            double score = 0.0;
            for (int k = 0; k <= last; ++k)
            {
                // A note outside the scale costs more than one inside earns, so two fitting notes
                // and two foreign ones total -1.
                for (const int note : chords[(size_t) k])
                    score += inScale (s, pitchClass (note - j)) ? 1.0 : -1.5;
                const int r = roots[(size_t) k];
                // A negative root means the chord gives no root, and then only its notes score.
                if (r >= 0)
                {
                    if (inScale (s, pitchClass (r - j)))
                        score += 1.0;
                    // Opening on the tonic weighs more than closing on it. A single C E G chord
                    // with root C gives C major 3 + 1 + 3 = 7, but G major only 3 + 1 = 4. With
                    // one chord, k is both first and last and the opening bonus applies.
                    if (r == j)
                        score += k == 0 ? 3.0 : (k == last ? 2.0 : 1.0);
                }
            }
            // The small margin keeps rounding noise from overturning a tie, so the earlier key
            // stays.
            if (score > best + 1e-9)
            {
                best = score;
                root = j;
                scale = t;
            }
        }
    }
    return true;
}

std::vector<KeyGuess> rankKeys (const std::vector<NoteEvent>& notes, double nowMs)
{
    if (notes.size() <= 4)
        return {};

    double weight[12] {};
    const size_t last = notes.size() - 1;
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& n = notes[i];
        const double end = n.offMs >= 0.0 ? n.offMs : nowMs;
        double held = end - n.onMs;
        // A grace note still counts a little; a drone cannot outweigh the tune.
        held = held < 80.0 ? 80.0 : std::min (held, 2000.0);
        // The first and last notes count half as much again: a final note held for 500 ms adds
        // 750.
        const double factor = (i == 0 || i == last) ? 1.5 : 1.0;
        weight[pitchClass (n.note)] += held * factor;
    }

    int distinct = 0;
    bool seen[12] {};
    for (const auto& n : notes)
        if (! seen[pitchClass (n.note)])
        {
            seen[pitchClass (n.note)] = true;
            ++distinct;
        }
    // Repeats of one or two pitch classes say too little about a key, however many notes there
    // are.
    if (distinct < 3)
        return {};

    std::vector<KeyGuess> guesses;
    guesses.reserve (24);
    for (int t = 0; t < 2; ++t)
        for (int r = 0; r < 12; ++r)
            guesses.push_back ({ r, t, keyProfileCorrelation (weight, t == 0 ? aardenMajor : aardenMinor, r), false });
    // Stable, so equal scores stay in the order built above: major before minor, then the lower
    // root.
    std::stable_sort (guesses.begin(), guesses.end(), [] (const KeyGuess& a, const KeyGuess& b) { return a.score > b.score; });

    const auto& top = guesses.front();
    std::vector<KeyGuess> result { top };
    // The relative minor lies nine semitones above a major tonic and the relative major three
    // above a minor one: C major (0) gives A minor (9), and 9 + 3 wraps back to 0.
    const int relRoot = top.scale == 0 ? (top.root + 9) % 12 : (top.root + 3) % 12;
    const int relScale = 1 - top.scale;
    size_t relIndex = guesses.size();
    for (size_t i = 0; i < guesses.size(); ++i)
        if (guesses[i].root == relRoot && guesses[i].scale == relScale)
        {
            relIndex = i;
            auto rel = guesses[i];
            rel.relative = true;
            result.push_back (rel);
            break;
        }

    // The relative key is already in the result whatever its score, so it is skipped. Scores
    // descend, so the first one beyond the margin ends the search: with a best of 0.80, a
    // runner-up needs about 0.65.
    for (size_t i = 1; i < guesses.size() && result.size() < 3; ++i)
    {
        if (i == relIndex)
            continue;
        if (guesses[i].score < top.score - 0.15)
            break;
        result.push_back (guesses[i]);
    }
    return result;
}
} // namespace qv::chords
