/*
 * Holds the pattern grid and its settings, edits them, and maps a position on the timeline to a
 * pattern and step. Edits check or limit their indices, write whole atomics, and raise changeCount
 * so that stateXml knows its cached text is old; setRowKey and clearFeel leave that count to their
 * callers. anySteps summarises the grid and has to be refreshed whenever words are emptied or
 * copied. A chain length of 0 makes locate loop the shown pattern instead of walking the chain.
 */
#include "steps/StepPlayer.h"

namespace qv::steps
{
StepPlayer::StepPlayer()
{
    // These plain stores give each atomic a definite value before clear() runs, since exchange
    // also reads the old one. noteEnd and lastOnSample are set only here; clear() does not touch
    // the playback scratch.
    for (auto& pattern : steps)
        for (auto& row : pattern)
            for (auto& word : row)
                word.store (0, std::memory_order_relaxed);
    for (int r = 0; r < numRows; ++r)
    {
        rowKey[(size_t) r].store (-1);
        mute[(size_t) r].store (false);
        solo[(size_t) r].store (false);
        rowSwing[(size_t) r].store (0.0f);
    }
    for (auto& l : lengths)
        l.store (16);
    for (auto& c : chain)
        c.store (0);
    for (int i = 0; i < 16; ++i)
    {
        feelShift[(size_t) i].store (0.0f);
        feelVel[(size_t) i].store (1.0f);
    }
    noteEnd.fill (-1.0);
    lastOnSample.fill (-1);
    clear();
}

// Resets the model but leaves play, restart and the playing position as they are. fromValueTree
// relies on this to supply the default for whatever a tree lacks.
void StepPlayer::clear()
{
    for (auto& pattern : steps)
        for (auto& row : pattern)
            for (auto& word : row)
                word.exchange (0);
    for (auto& l : lengths)
        l.exchange (16);
    for (auto& c : chain)
        c.exchange (0);
    for (int r = 0; r < numRows; ++r)
    {
        mute[(size_t) r].exchange (false);
        solo[(size_t) r].exchange (false);
        rowSwing[(size_t) r].exchange (0.0f);
        rowKey[(size_t) r].exchange (-1);
        rowSound[(size_t) r] = 0;
        rowKeyCopy[(size_t) r] = -1;
    }
    swing.exchange (0.5f);
    showing.exchange (0);
    chainLength.exchange (0);
    seed.exchange (defaultSeed);
    anySteps.exchange (false);
    clearFeel();
    grooveName.clear();
    withDaw.exchange (true);
    ++changeCount;
}

Step StepPlayer::getStep (int pattern, int row, int step) const noexcept
{
    if (! juce::isPositiveAndBelow (pattern, numPatterns) || ! juce::isPositiveAndBelow (row, numRows)
        || ! juce::isPositiveAndBelow (step, numSteps))
        return {};
    return decodeStep (steps[pattern][row][step].load());
}

void StepPlayer::setStep (int pattern, int row, int step, const Step& value)
{
    if (! juce::isPositiveAndBelow (pattern, numPatterns) || ! juce::isPositiveAndBelow (row, numRows)
        || ! juce::isPositiveAndBelow (step, numSteps))
        return;
    steps[pattern][row][step].store (encodeStep (value));
    // A filled step settles the flag at once. An emptied one may have been the last, which only a
    // scan of the grid can tell.
    if (value.velocity > 0)
        anySteps.exchange (true);
    else
        refreshAnySteps();
    ++changeCount;
}

void StepPlayer::clearPattern (int pattern)
{
    if (! juce::isPositiveAndBelow (pattern, numPatterns))
        return;
    for (auto& row : steps[pattern])
        for (auto& word : row)
            word.exchange (0);
    refreshAnySteps();
    ++changeCount;
}

void StepPlayer::copyPattern (int from, int to)
{
    // Copying a pattern onto itself returns early, so changeCount does not move and the cached
    // state text stays valid.
    if (! juce::isPositiveAndBelow (from, numPatterns) || ! juce::isPositiveAndBelow (to, numPatterns) || from == to)
        return;
    for (int r = 0; r < numRows; ++r)
        for (int s = 0; s < numSteps; ++s)
            steps[to][r][s].exchange (steps[from][r][s].load());
    lengths[(size_t) to].exchange (lengths[(size_t) from].load());
    ++changeCount;
    refreshAnySteps();
}

void StepPlayer::refreshAnySteps() noexcept
{
    for (auto& pattern : steps)
        for (auto& row : pattern)
            for (auto& word : row)
                if (word.load (std::memory_order_relaxed) != 0)
                {
                    anySteps.exchange (true);
                    return;
                }
    anySteps.exchange (false);
}

bool StepPlayer::rowHasSteps (int row) const noexcept
{
    // The row is not checked here, so the caller must pass 0..127.
    for (auto& pattern : steps)
        for (auto& word : pattern[row])
            if (word.load (std::memory_order_relaxed) != 0)
                return true;
    return false;
}

void StepPlayer::setRowKey (int row, int key) noexcept
{
    if (! juce::isPositiveAndBelow (row, numRows))
        return;
    key = juce::jlimit (-1, 127, key);
    // The audio thread's atomic and the message thread's copy must change together, or the saved
    // key would differ from the played one. A key of -1 means unbound.
    rowKeyCopy[(size_t) row] = key;
    rowKey[(size_t) row].exchange (key);
}

// Returns the row already bound to the sound, ignoring the key argument, or claims one. Claiming
// prefers a row with no sound, then a keyless row without steps, then a keyless row whose steps
// are given up. Rows that have both a sound and a key are never taken, so the result is -1 when
// all 128 are like that.
int StepPlayer::rowForSound (int soundId, int key)
{
    // 0 marks a free row in rowSound, so it cannot serve as an id.
    if (soundId <= 0)
        return -1;
    for (int r = 0; r < numRows; ++r)
        if (rowSound[(size_t) r] == soundId)
            return r;

    int chosen = -1;
    for (int r = 0; r < numRows && chosen < 0; ++r)
        if (rowSound[(size_t) r] == 0)
            chosen = r;
    for (int r = 0; r < numRows && chosen < 0; ++r)
        if (rowKey[(size_t) r].load() < 0 && ! rowHasSteps (r))
            chosen = r;
    for (int r = 0; r < numRows && chosen < 0; ++r)
        if (rowKey[(size_t) r].load() < 0)
            chosen = r;
    if (chosen < 0)
        return -1;

    // Even a row with no sound can hold steps. They are emptied in all patterns before the new key
    // is bound, so old hits do not move to the new sound.
    for (auto& pattern : steps)
        for (auto& word : pattern[chosen])
            word.exchange (0);
    rowSound[(size_t) chosen] = soundId;
    setRowKey (chosen, key);
    mute[(size_t) chosen].exchange (false);
    solo[(size_t) chosen].exchange (false);
    rowSwing[(size_t) chosen].exchange (0.0f);
    refreshAnySteps();
    ++changeCount;
    return chosen;
}

juce::String StepPlayer::chainText() const
{
    juce::String text;
    const auto n = juce::jlimit (0, (int) chain.size(), chainLength.load());
    for (int i = 0; i < n; ++i)
        text << juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 7, chain[(size_t) i].load())));
    return text;
}

void StepPlayer::setChainText (const juce::String& text)
{
    int stored = 0;
    const auto upper = text.toUpperCase();
    // Letters outside A..H are skipped and entries past the 32nd are dropped: "a-b z C" is stored
    // as 0, 1, 2.
    for (auto p = upper.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c >= 'A' && c <= 'H' && stored < (int) chain.size())
            chain[(size_t) stored++].exchange ((int) (c - 'A'));
    }
    // The length goes in last, after the entries it covers. Entries beyond it keep old values that
    // are not read.
    chainLength.exchange (stored);
    ++changeCount;
}

void StepPlayer::setFeel (const Feel& feel)
{
    if (feel.name.isEmpty())
        clearFeel();
    else
    {
        // Works on a copy, so the caller's feel keeps its unclamped values.
        auto f = feel;
        f.clampValues();
        for (size_t i = 0; i < 16; ++i)
        {
            feelShift[i].exchange (f.shift[i]);
            feelVel[i].exchange (f.vel[i]);
        }
        swing.exchange (0.5f);
        feelName = f.name;
        // Set after the 32 values, so a reader that sees the flag on finds the new feel already in
        // place.
        feelOn.exchange (true);
    }
    ++changeCount;
}

Feel StepPlayer::getFeel() const
{
    Feel f;
    // With no feel on, the result has an empty name, which setFeel takes as a request to clear.
    if (! feelOn.load())
        return f;
    f.name = feelName;
    for (size_t i = 0; i < 16; ++i)
    {
        f.shift[i] = feelShift[i].load();
        f.vel[i] = feelVel[i].load();
    }
    return f;
}

void StepPlayer::clearFeel() noexcept
{
    feelOn.exchange (false);
    for (size_t i = 0; i < 16; ++i)
    {
        feelShift[i].exchange (0.0f);
        feelVel[i].exchange (1.0f);
    }
    feelName.clear();
}

bool StepPlayer::anySolo() const noexcept
{
    for (auto& s : solo)
        if (s.load (std::memory_order_relaxed))
            return true;
    return false;
}

bool StepPlayer::locate (std::int64_t sixteenth, int& pattern, int& step) const noexcept
{
    const auto n = juce::jlimit (0, (int) chain.size(), chainLength.load());
    if (n > 0)
    {
        std::int64_t total = 0;
        for (int i = 0; i < n; ++i)
            total += lengths[(size_t) juce::jlimit (0, 7, chain[(size_t) i].load())].load();
        if (total < 1)
            return false;
        // The remainder takes the sign of the dividend, so total is added to bring negative
        // positions into range. With lengths 16 and 32 the total is 48: sixteenth 20 lands on step
        // 4 of the second entry, and -1 becomes 47, its step 31.
        auto b = ((sixteenth % total) + total) % total;
        for (int i = 0; i < n; ++i)
        {
            const auto p = juce::jlimit (0, 7, chain[(size_t) i].load());
            const auto len = (std::int64_t) lengths[(size_t) p].load();
            if (b < len)
            {
                pattern = p;
                step = (int) b;
                return true;
            }
            b -= len;
        }
        return false; // a length changed between the two walks
    }
    pattern = juce::jlimit (0, 7, showing.load());
    // At least 1, so the remainder below never divides by zero.
    const auto len = (std::int64_t) juce::jmax (1, lengths[(size_t) pattern].load());
    step = (int) (((sixteenth % len) + len) % len);
    return true;
}
} // namespace qv::steps
