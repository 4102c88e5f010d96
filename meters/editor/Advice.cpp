// The loudness advice: the pup's status card from the readings, the marks and the target; the
// clipping bark; the all-tracks summary of the board.

#include "meters/editor/LumetraPanel.h"
#include "meters/processor/LumetraProcessor.h"

#include <cmath>

namespace qv::meters
{
// Each tick updateAdvice builds one Card: it hands over to boardSummary when the view is a board,
// and otherwise reads the analysers and compares one meter with its mark. Both paths end alike:
// checkClipping may overwrite the card, then the cheer, the last level and the message are taken,
// and pupScreen gets the result. What must outlast a tick lives in `advice`: the smoothed and held
// values, the timers, the last level and the kept texts. The tick length comes in as seconds, and
// the timers count in it.
juce::String cardUnit (int meter)
{
    // Kept as texts: the card takes its unit on every tick, and a text made from a literal allocates.
    static const juce::String units[numMeters] = { "DBFS", "DBTP", "DBFS", "VU", "LUFS", "LUFS", "LUFS", "LU", "" };
    // The clamp gives an index outside the table an end entry: -1 reads as the first unit.
    return units[juce::jlimit (0, numMeters - 1, meter)];
}

// Gives the whole number quoted in headlines and messages: 2.5 becomes 2 and 3.5 becomes 4.
int roundHalfEven (float v)
{
    return (int) std::nearbyint ((double) v); // the default rounding mode: halves to even
}

namespace
{

// -70.0 itself already prints as dashes; -23.04 prints as -23.0.
juce::String loudnessText (float v)
{
    return v <= -70.0f ? juce::String ("--") : juce::String (v, 1);
}

bool isLoudness (int m) { return m == momentaryMeter || m == shortTermMeter || m == integratedMeter; }

// Relaxed order is enough for showing single numbers, but two loads in a row may come from
// different publications of the analyser.
float load (const std::atomic<float>& a) { return a.load (std::memory_order_relaxed); }

struct Mark
{
    bool exists = false;
    float value = -200.0f;
    juce::String name;
};
} // namespace

// Chooses the mark first, then smooths the reading, then picks headline, level, mood and message
// from the gap between the two. Each branch after that sets a.message afresh, so an old message
// does not linger.
void LumetraPanel::updateAdvice (float dt)
{
    auto& p = processor;
    if (p.view().board)
    {
        boardSummary (dt);
        return;
    }

    // Every text of the card is kept, and made again only when what it quotes moved: this runs
    // on every tick, and a settled card says what it said on the last one.
    auto& a = advice;
    auto& kept = a.texts;
    // These two readings serve the card's lines whatever meter is in focus; the advice further
    // down takes the analyser of the focused meter instead.
    const auto& loud = p.analyserFor (shortTermMeter);
    const float st = load (loud.shortTerm), it = load (loud.integrated);
    const int targetIndex = juce::jlimit (0, numTargets - 1, p.view().target);
    // A value of -100 or less stands for having no target, which is what the tests against -100
    // below ask.
    const float T = targetLufs (targetIndex);
    const auto& targetName = kept.targetName.get (textKey ({ targetIndex }), [&] {
        return targetNames()[targetIndex].upToFirstOccurrenceOf (" ", false, false).toUpperCase();
    });

    // Focus needs at least one strip, because the reading comes from the first one. Otherwise m is
    // -1, which also gives the overview title a key of its own.
    const bool focusMode = p.view().focus >= 0 && ! strips.isEmpty();
    const int m = focusMode ? juce::jlimit (0, numMeters - 1, p.view().focus) : -1;

    Card card;
    Mark mark;
    float r = -200.0f;
    if (focusMode)
    {
        // Correlation lies between -1 and +1, and the analyser gives -2 for silence. Mapping that
        // to -200 lets the tests against -70 below treat it as no reading, like any level.
        r = strips.getFirst()->reading();
        if (m == correlationMeter && r < -1.5f)
            r = -200.0f;

        const auto& list = p.view().markers[(size_t) m];
        const auto fromMarker = [&] (int k) { mark = { true, list[(size_t) k].value, list[(size_t) k].name }; };
        // The target counts only for loudness meters; others fall back to their first marker, and
        // with an empty list there is no mark.
        const auto targetRule = [&]
        {
            if (isLoudness (m) && T > -100.0f)
                mark = { true, T, targetName };
            else if (! list.empty())
                fromMarker (0);
        };
        // A valid marker index wins. -2 asks for the target first. Anything else, such as an index
        // past the end of a shortened list, takes the first marker and then the target.
        if (p.view().focusMarker >= 0 && p.view().focusMarker < (int) list.size())
            fromMarker (p.view().focusMarker);
        else if (p.view().focusMarker == -2)
            targetRule();
        else if (! list.empty())
            fromMarker (0);
        else
            targetRule();
        static const juce::String theMark ("THE MARK");
        if (mark.exists && mark.name.isEmpty())
            mark.name = theMark;

        card.unitText = cardUnit (m);
        card.titleText = kept.title.get (textKey ({ m }), [&] { return meterNames()[m].toUpperCase(); });
        // The key must hold everything the text quotes, or a change would leave the old words
        // standing. The leading number separates the forms that share one kept text: 0 for
        // literals, 1 for focus, 2 for the overview.
        card.line1 = kept.line1.get (textKey ({ 1, mark.exists, mark.name.hashCode64(), juce::roundToInt (mark.value * 100.0f) }), [&] {
            return mark.exists ? mark.name + "  " + menuValueText (mark.value) : juce::String ("NO MARKER YET");
        });
        card.line2 = kept.line2.get (textKey ({ 1, isLoudness (m), readingKey (isLoudness (m) ? it : st) }), [&] {
            return isLoudness (m) ? "INTEGRATED  " + loudnessText (it) : "LUFS  " + loudnessText (st);
        });
    }
    else
    {
        card.overview = true;
        r = st;
        card.unitText = cardUnit (shortTermMeter);
        card.titleText = kept.title.get (textKey ({ m }), [] { return juce::String ("SHORT TERM"); });
        card.line1 = kept.line1.get (textKey ({ 2, readingKey (it) }), [&] { return "INTEGRATED  " + loudnessText (it); });
        if (T > -100.0f)
            card.line2 = kept.line2.get (textKey ({ 2, targetIndex }), [&] {
                return "TARGET  " + juce::String ((int) T) + "  " + targetName;
            });
    }
    static const juce::String lu (" LU"), db (" DB");
    const auto& suffix = isLoudness (m) ? lu : db;

    // Smoothing: a new comparison starts at once, without a glide.
    const int key = p.view().target + 10 * (p.view().focusMarker + 100 * m);
    // Only a new choice restarts the hint; a pause in the sound does not bring it back.
    if (key != a.key)
        a.hintTime = 0.0f;
    // Losing or regaining a reading also jumps. A glide from -200 up to -20 would still stand near
    // -86 after 1.5 s.
    if (key != a.key || a.smoothed < -70.0f || r < -70.0f)
    {
        a.smoothed = a.held = r;
        a.holdTimer = 0.5f;
        a.shownDiffTimer = 0.0f;
        a.key = key;
    }
    else
    {
        // A one-pole smoother whose factor follows dt, so its speed does not depend on the tick
        // rate: a step is 63 % done after 1.5 s.
        a.smoothed += (1.0f - std::exp (-dt / 1.5f)) * (r - a.smoothed);
    }
    a.holdTimer -= dt;
    // The printed number follows the smoothed one only every half second, so that its digits can
    // be read. The comparison with the mark uses the smoothed value.
    if (a.holdTimer <= 0.0f)
    {
        a.held = a.smoothed;
        a.holdTimer = 0.5f;
    }
    const bool correlation = focusMode && m == correlationMeter;
    // The scale in the key, 100 or 10, matches the two or one decimals printed.
    card.valueText = kept.value.get (textKey ({ focusMode, correlation, a.held < -70.0f, readingKey (a.held, correlation ? 100.0f : 10.0f) }), [&] {
        if (! focusMode)
            return loudnessText (a.held);
        if (a.held < -70.0f)
            return juce::String ("--");
        // A negative number brings its own sign, so only the plus is added: 0.5 prints as +0.50.
        if (correlation)
            return (a.held >= 0.0f ? "+" : "") + juce::String (a.held, 2);
        return juce::String (a.held, 1);
    });

    // The louder side of input or output decides, so sound coming in counts even when the output
    // is silent.
    card.playing = juce::jmax (load (p.analyserIn().rmsLeft), load (p.analyserIn().rmsRight), load (p.analyserOut().rmsLeft),
                               load (p.analyserOut().rmsRight))
                   > -80.0f;

    // A headline or message of its own literal: the literal's address is its key.
    const auto literal = [] (KeptText& text, const char* words) -> const juce::String& {
        // Pass string literals only: a buffer refilled with other words keeps its address, and the
        // old text would stay.
        return text.get (textKey ({ 0, (std::int64_t) (std::intptr_t) words }), [words] { return juce::String (words); });
    };
    const auto calm = [&] (const char* headline, int level, float mood)
    {
        card.headline = literal (kept.headline, headline);
        card.level = level;
        card.mood = mood;
        // Clearing both times makes the 3 s wait before advice and the 4 s of praise start over
        // after a calm state.
        a.offTime = a.onTime = 0.0f;
    };

    if (! card.playing)
    {
        calm ("WAITING FOR SOUND", 0, 0.0f);
        a.message = {};
    }
    else if (mark.exists && a.smoothed < -70.0f)
    {
        calm (isLoudness (m) ? "WAITING FOR LOUDNESS" : "WAITING FOR SOUND", 0, 0.0f);
        a.message = {};
    }
    else if (mark.exists)
    {
        const float d = a.smoothed - mark.value, diff = std::abs (d);
        a.shownDiffTimer -= dt;
        // The quoted difference is renewed every 2 s, or at once when it has moved by more than 3.
        // A new comparison zeroes the timer and so shows its own number immediately.
        if (a.shownDiffTimer <= 0.0f || std::abs (diff - a.shownDiff) > 3.0f)
        {
            a.shownDiff = diff;
            a.shownDiffTimer = 2.0f;
        }
        const int n = roundHalfEven (a.shownDiff);
        const auto name = mark.name.hashCode64();

        // Being on the mark starts at 2.0 and ends only beyond 2.5, so a level near the limit does
        // not flicker. A gap of 2.3 stays on the mark if the last tick was, but does not get there
        // from 3.
        if (diff <= 2.0f || (a.lastLevel == 1 && diff <= 2.5f))
        {
            card.level = 1;
            card.mood = 1.0f;
            card.headline = kept.headline.get (textKey ({ 1, name }), [&] { return "ON " + mark.name; });
            a.offTime = 0.0f;
            a.onTime += dt;
            a.message = a.onTime < 4.0f ? literal (kept.message, "Spot on. Keep it there.") : juce::String();
        }
        else
        {
            // With a mark of -14 and a smoothed -10.5, d is 3.5: over, level 2, and quoted as 4.
            // Beyond 4.0 it is level 3.
            const bool over = d > 0.0f;
            card.level = diff <= 4.0f ? 2 : 3;
            card.mood = diff <= 4.0f ? 0.2f : -1.0f;
            a.onTime = 0.0f;
            a.offTime += dt;
            card.headline = kept.headline.get (textKey ({ 2, name, n, isLoudness (m), over }), [&] {
                return juce::String (n) + suffix + (over ? " OVER " : " UNDER ") + mark.name;
            });

            // Nothing is said until the level has been off the mark for 3 s, so a short loud or
            // quiet passage draws no advice.
            a.message = {};
            if (a.offTime >= 3.0f)
            {
                const auto& an = p.analyserFor (m);
                const float anSt = load (an.shortTerm);
                // Loudness weighting discounts low frequencies while RMS counts them fully, so an
                // RMS more than 3 above the short-term loudness points to bass. The test against
                // -70 keeps out a loudness that has no reading yet.
                const bool muchLowEnd = anSt > -70.0f && juce::jmax (load (an.rmsLeft), load (an.rmsRight)) > anSt + 3.0f;
                // Decides whether a quiet signal can simply be turned up or needs its peaks shaved
                // first.
                const bool peaksLow = load (an.truePeakMax) <= -1.5f;
                // Each flag the words depend on is in the key; a new condition inside the lambda
                // has to be added there too.
                a.message = kept.message.get (textKey ({ 1, m, n, over, diff <= 4.0f, muchLowEnd, peaksLow }), [&] {
                    const auto N = juce::String (n);
                    const juce::String lowEnd = muchLowEnd
                        ? " There's a lot of low end too: it fills the meter without sounding louder. Try cutting below 30 Hz."
                        : "";
                    if (diff <= 4.0f)
                        return "Nearly. Just " + N + suffix.toLowerCase()
                               + (over ? " over. A touch less trim will do it." : " under. A touch more trim will do it.");
                    if (m == peakMeter || m == truePeakMeter)
                        return over ? "The peaks are " + N + " dB over. Turn the trim down " + N
                                          + " dB, or shave the peaks with a clipper like Razzek."
                                    : "The peaks are " + N + " dB under. Turn the trim up " + N + " dB.";
                    if (isLoudness (m))
                    {
                        if (over)
                            return N + " LU too loud. Ease off the limiter or turn the master down. Too loud also squashes the punch." + lowEnd;
                        if (peaksLow)
                            return N + " LU too quiet. Turn the trim up, or push the limiter a little." + lowEnd;
                        return N + " LU too quiet, and the peaks are already at the top. Shave the drum peaks with a clipper first, then let a limiter bring it up." + lowEnd;
                    }
                    return over ? "It's sitting " + N + " dB too loud on average. Bring the trim or the fader down " + N + " dB." + lowEnd
                                : "It's " + N + " dB too quiet on average. Turn the trim up, or a little compression like Squoval lifts the quiet parts.";
                });
            }
        }
    }
    else if (! focusMode)
    {
        calm ("JUST LISTENING", 0, 1.0f);
        a.message = {};
    }
    else if (m == integratedMeter || m == rangeMeter)
    {
        calm ("JUST LISTENING", 0, 1.0f);
        a.hintTime += dt;
        a.message = {};
        if (m == integratedMeter)
        {
            if (a.hintTime < 12.0f)
                a.message = literal (kept.message, "Pick a loudness target in the cog menu, like spotify, and I'll tell you how close you are.");
            card.line1 = literal (kept.line1, "NO TARGET YET");
        }
    }
    else if (m == correlationMeter)
    {
        a.hintTime += dt;
        // A side with flipped polarity reads -1. From 0 up to 0.3 the signal is called very wide,
        // which is not a warning: the level stays 0.
        if (a.smoothed < 0.0f)
        {
            calm ("CANCELS IN MONO", 3, -1.0f);
            a.message = literal (kept.message, "The two sides are working against each other, so parts of it vanish in mono. Check for a flipped mic or a very wide stereo effect.");
        }
        else
        {
            calm (a.smoothed >= 0.3f ? "SAFE IN MONO" : "VERY WIDE", 0, 1.0f);
            a.message = {};
        }
        card.line1 = literal (kept.line1, "+1 MONO  0 WIDE");
    }
    else
    {
        calm ("NO MARKER YET", 0, 0.3f);
        a.hintTime += dt;
        a.message = a.hintTime < 12.0f
            ? literal (kept.message, "Give me something to aim for: right click the meter and add a marker, like KICK at -12.")
            : juce::String();
    }

    // This must come before the lines below. A bark raises the level to 3, which suppresses the
    // cheer and is remembered as the last level, so returning to the mark afterwards cheers again.
    checkClipping (card, dt);
    card.cheer = card.level == 1 && a.lastLevel != 1;
    a.lastLevel = card.level;
    card.message = a.message;
    a.lastMood = card.mood;
    pupScreen.update (card, dt);
}

// Expects card.playing, headline and level to be set already, since it reads the first and
// overwrites the others.
void LumetraPanel::checkClipping (Card& card, float dt)
{
    auto& p = processor;
    // The exchange takes the highest peak since the last tick and resets it in one step, so no
    // peak falls between a read and a reset. It runs even with the bark switched off, so switching
    // it on does not report an old peak.
    const float inMax = p.analyserIn().samplePeakMax.exchange (-200.0f);
    const float outMax = p.analyserOut().samplePeakMax.exchange (-200.0f);
    // Bit 1 of barkAt listens to the input and bit 2 to the output; 3 listens to both.
    const bool comingIn = (p.view().barkAt & 1) != 0 && inMax >= -0.1f;
    const bool goingOut = (p.view().barkAt & 2) != 0 && outMax >= -0.1f;
    auto& a = advice;
    if (comingIn || goingOut)
    {
        a.barkTimer = 2.5f;
        // The input is blamed only when the output is not clipping by this test as well. The
        // choice stays for the rest of the 2.5 s, and each new clip restarts them.
        a.barkComingIn = comingIn && ! goingOut;
    }
    else
    {
        a.barkTimer = juce::jmax (0.0f, a.barkTimer - dt);
    }
    // The timer runs down without sound too, but the bark shows only while something plays.
    if (a.barkTimer > 0.0f && card.playing)
    {
        card.bark = true;
        card.level = 3;
        // Kept texts: the bark lasts 2.5 s of ticks.
        static const juce::String comingInHeadline ("CLIPPING COMING IN"), clippingHeadline ("CLIPPING"),
            comingInMessage ("Woof! It's clipping on the way in. Turn down whatever comes before me."),
            clippingMessage ("Woof! It's clipping. Turn the trim down, or catch the peaks with Razzek.");
        card.headline = a.barkComingIn ? comingInHeadline : clippingHeadline;
        a.message = a.barkComingIn ? comingInMessage : clippingMessage;
    }
}

void LumetraPanel::boardSummary (float seconds)
{
    auto& p = processor;
    auto& a = advice;
    Card card;
    {
        const auto& loud = p.analyserFor (shortTermMeter);
        card.valueText = loudnessText (load (loud.shortTerm));
    }
    card.unitText = "LUFS";
    card.titleText = "THIS TRACK";
    card.line1 = "ALL TRACKS  " + juce::String (strips.size());

    int marked = 0, onMark = 0;
    float worstGap = 0.0f;
    bool haveWorst = false;
    juce::String worstLabel, worstUnit;
    {
        auto& roster = views::Roster::get();
        // Held for the whole loop, so that the contains check still holds while the source is
        // being read.
        const juce::ScopedLock sl (roster.lock);
        for (auto* strip : strips)
        {
            auto* s = strip->source;
            // The check comes before the pointer is used: a strip may still name a source that has
            // left the roster.
            if (! roster.contains (s))
                continue;
            const float v = strip->reading();
            // Correlation is left out because its values, even the -2 of silence, lie above -70
            // and would always count as sound.
            if (v > -70.0f && strip->meter != correlationMeter)
                card.playing = true;

            const int fm = focusMeter (*s);
            const auto& list = s->view().markers[(size_t) juce::jlimit (0, numMeters - 1, fm)];
            if (list.empty() || v < -70.0f)
            {
                // Forgetting the smoothed value lets a track that comes back start from its
                // current reading instead of gliding from an old one.
                boardSmoothed.erase (s);
                continue;
            }
            const int k = focusMarkerIndex (*s);
            // An index outside the list falls back to the first marker; the list is known not to
            // be empty here.
            const auto& marker = list[(size_t) (k >= 0 && k < (int) list.size() ? k : 0)];
            auto found = boardSmoothed.find (s);
            if (found == boardSmoothed.end())
                found = boardSmoothed.emplace (s, v).first;
            else
                found->second += (1.0f - std::exp (-seconds / 1.5f)) * (v - found->second);
            ++marked;
            const float gap = found->second - marker.value;
            // The widest gap is chosen by size but kept with its sign: of +3, -5 and +5 the -5
            // wins, as an equal one does not replace it.
            if (std::abs (gap) <= 2.0f)
                ++onMark;
            else if (! haveWorst || std::abs (gap) > std::abs (worstGap))
            {
                haveWorst = true;
                worstGap = gap;
                worstLabel = strip->label;
                worstUnit = isLoudness (fm) ? " LU" : " dB";
            }
        }
    }

    card.line2 = marked == 0 ? juce::String ("NO MARKERS YET")
                             : juce::String (onMark) + " OF " + juce::String (marked) + " ON THEIR MARKS";

    // Playing comes from the strips' readings in the loop, so this has to follow it.
    if (card.playing && marked > 0)
    {
        if (onMark == marked)
        {
            card.mood = 1.0f;
            card.level = 1;
            card.headline = marked == 1 ? juce::String ("ON ITS MARK") : "ALL " + juce::String (marked) + " ON THEIR MARKS";
            a.offTime = 0.0f;
            a.onTime += seconds;
            a.message = a.onTime < 4.0f ? juce::String ("Every track is on its mark. Lovely.") : juce::String();
        }
        else
        {
            const float worst = std::abs (worstGap);
            card.mood = worst <= 4.0f ? 0.2f : -1.0f;
            card.level = worst <= 4.0f ? 2 : 3;
            card.headline = juce::String (onMark) + " OF " + juce::String (marked) + " ON THEIR MARKS";
            a.offTime += seconds;
            a.onTime = 0.0f;
            a.shownDiffTimer -= seconds;
            // The same holding as for a single meter, and in the same fields.
            if (a.shownDiffTimer <= 0.0f || std::abs (worst - a.shownDiff) > 3.0f)
            {
                a.shownDiff = worst;
                a.shownDiffTimer = 2.0f;
            }
            const auto G = juce::String (roundHalfEven (a.shownDiff));
            // A gap of -5.5 on a track called BASS, with unit dB, reads "BASS is 6 dB under its
            // mark. Turn it up 6 dB."
            a.message = a.offTime < 3.0f ? juce::String()
                                         : worstLabel + " is " + G + worstUnit + (worstGap > 0.0f ? " over" : " under")
                                               + " its mark. Turn it " + (worstGap > 0.0f ? "down " : "up ") + G + worstUnit + ".";
        }
    }
    else if (card.playing)
    {
        // There is sound, but no track with a reading has a marker, so there is nothing to judge.
        card.overview = true;
        card.mood = 1.0f;
        card.headline = "ALL TRACKS";
        a.message = {};
        a.offTime = a.onTime = 0.0f;
    }
    else
    {
        card.mood = 0.0f;
        card.headline = "WAITING FOR SOUND";
        a.message = {};
        a.offTime = a.onTime = 0.0f;
    }

    // As in updateAdvice, the bark has to be settled before the cheer, the last level and the
    // message are taken.
    checkClipping (card, seconds);
    card.cheer = card.level == 1 && a.lastLevel != 1;
    a.lastLevel = card.level;
    card.message = a.message;
    a.lastMood = card.mood;
    pupScreen.update (card, seconds);
}
} // namespace qv::meters
