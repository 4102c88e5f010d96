/*
 * Runs the strip above the steps: it turns a click on a named region into a change of pattern,
 * page, chain, length, swing or transport, and builds the menus and texts that go with it.
 * headerClick picks the action from the region's name; menus open asynchronously and come back
 * through an apply method with the chosen id. State lives in the view and its player, not here.
 * Edits to patterns and the chain follow one order: beginEdit, change the player, refreshRows,
 * endEdit. Paging and PLAY open no undo edit.
 */
#include "sampler/editor/steps/StepsHeader.h"

#include "sampler/dsp/LiveService.h"
#include "sampler/editor/steps/StepsView.h"
#include "uikit/Fonts.h"

namespace qv::sampler
{
namespace
{
// Numbers outside 0 to 7 are clamped rather than refused, so -1 gives "A" and 9 gives "H".
juce::String letterOf (int pattern) { return juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 7, pattern))); }
juce::String lowerLetterOf (int pattern) { return letterOf (pattern).toLowerCase(); }
// For "page2" and a prefix of 4, the text converted is "2".
int numberAfter (const juce::String& region, int prefix) { return steps::atoiField (region.substring (prefix)); }

// The menu returns at once and its answer comes later, when the view may be gone, so the callback
// holds a weak reference and passes the live view to the action. Actions should use that argument
// rather than capture a view themselves. An id of 0 means the menu was dismissed, which is why ids
// start at 1.
void openAt (StepsView& view, juce::PopupMenu menu, const juce::String& region, std::function<void (StepsView&, int)> then)
{
    juce::WeakReference<StepsView> safe (&view);
    menu.showMenuAsync (view.header.menuOptionsFor (region), [safe, then] (int id) {
        if (id > 0 && safe != nullptr)
            then (*safe, id);
    });
}
} // namespace

bool StepsHeader::patternHasSteps (const steps::StepPlayer& player, int pattern)
{
    if (! juce::isPositiveAndBelow (pattern, steps::StepPlayer::numPatterns))
        return false;
    // Stops at the first word that isn't zero. The words are read one by one with relaxed order,
    // as a yes or no needs no ordering between them.
    for (const auto& row : player.steps[pattern])
        for (const auto& word : row)
            if (word.load (std::memory_order_relaxed) != 0)
                return true;
    return false;
}

juce::String StepsHeader::chainLetters (const juce::String& chain)
{
    juce::StringArray letters;
    for (int i = 0; i < chain.length(); ++i)
        letters.add (chain.substring (i, i + 1));
    return letters.joinIntoString (" ");
}

juce::String StepsHeader::tempoText (double bpm)
{
    // 119.97 is within 0.05 of 120 and reads "120"; 120.5 is not and keeps its decimal.
    const double whole = std::round (bpm);
    if (std::abs (bpm - whole) < 0.05)
        return juce::String ((int) whole);
    return juce::String (bpm, 1);
}

//==============================================================================
// Swing and where menus open.

void StepsHeader::setSwingPercent (float percent)
{
    // 66.6 rounds to 67 and is stored as 0.67; 80 is held at 75. No undo edit is opened here, so a
    // caller that wants one has to wrap the call.
    const int p = juce::jlimit (50, 75, (int) std::round (percent));
    auto& player = view.player;
    player.swing.store ((float) p / 100.0f);
    // swingText shows the percentage only while feelOn is off, so a swing set by hand also drops
    // the feel.
    player.clearFeel();
    view.bumpChanges();
    view.layoutRegions();
    view.repaint (0, 0, view.getWidth(), juce::jmin (view.getHeight(), 52));
}

juce::String StepsHeader::swingText() const
{
    const auto& player = view.player;
    if (! player.feelOn.load())
        return juce::String (juce::roundToInt (player.swing.load() * 100.0f)) + " %";
    auto text = player.feelName.toUpperCase();
    const auto font = StepsView::valueFont();
    // Each pass drops three characters and adds two dots, so the text shrinks by at least one and
    // the loop ends. From the second pass on, the three are the old dots and one more letter:
    // "SWINGER" becomes "SWIN..", then "SWI..". Below four characters it stops, even if the text
    // is still too wide.
    while (text.length() >= 4 && uikit::textWidth (font, text) > 78.0f)
        text = text.substring (0, text.length() - 3).trimEnd() + "..";
    return text;
}

juce::PopupMenu::Options StepsHeader::menuOptionsAt (juce::Rectangle<int> area) const
{
    // Walk up the parents so the rectangle lands where the view is drawn, scaled or not.
    return juce::PopupMenu::Options().withTargetScreenArea (view.localAreaToGlobal (area));
}

juce::PopupMenu::Options StepsHeader::menuOptionsFor (const juce::String& region) const
{
    return menuOptionsAt (view.regionBounds (region));
}

//==============================================================================
// Clicks.

void StepsHeader::headerClick (const juce::String& region, juce::ModifierKeys mods)
{
    if (region.startsWith ("pat"))
    {
        if (mods.isShiftDown() || mods.isCtrlDown() || mods.isCommandDown())
            pickSeveral (numberAfter (region, 3));
        else
            showPattern (numberAfter (region, 3));
        return;
    }
    if (region.startsWith ("page"))
        return showPage (numberAfter (region, 4));
    if (region == "chain")
    {
        juce::PopupMenu menu;
        buildChainMenu (menu);
        return openAt (view, std::move (menu), region, [] (StepsView& v, int id) { v.header.applyChainMenu (id); });
    }
    if (region == "len")
    {
        juce::PopupMenu menu;
        buildLengthMenu (menu);
        return openAt (view, std::move (menu), region, [] (StepsView& v, int id) { v.header.applyLengthMenu (id); });
    }
    if (region == "swing")
    {
        juce::PopupMenu menu;
        view.library.showFeelMenu (menu);
        return openAt (view, std::move (menu), region, [] (StepsView& v, int id) { v.library.applyFeelMenu (id); });
    }
    if (region == "groove")
    {
        // The hook is called as well as the menu, not in its place, and gets the region in screen
        // coordinates.
        if (view.onGrooveMenu != nullptr)
            view.onGrooveMenu (view.localAreaToGlobal (view.regionBounds ("groove")));
        juce::PopupMenu menu;
        view.library.showGrooveMenu (menu);
        return openAt (view, std::move (menu), region, [] (StepsView& v, int id) { v.library.applyGrooveMenu (id); });
    }
    if (region == "daw")
        return toggleWithDaw();
    if (region == "play")
        return togglePlay();
    if (region == "save")
    {
        if (view.onSaveMidi != nullptr)
            view.onSaveMidi();
        return;
    }
    if (region == "drag" && view.onStatus != nullptr)
        view.onStatus ("drag it onto a track in your DAW (option: just this pattern)");
}

// Treats the chain as a set of letters and flips one of them. With no chain the shown pattern is
// the starting set: showing A and picking C gives "AC", and picking C again leaves A alone. The
// result is rebuilt in alphabetical order with each letter once, so picking C on a typed "AABA"
// gives "ABC" and the repeats are lost.
void StepsHeader::pickSeveral (int p)
{
    auto& player = view.player;
    auto chain = player.chainText();
    if (chain.isEmpty())
        chain = letterOf (player.showing.load());
    bool in[8] {};
    for (auto c : chain)
        if (c >= 'A' && c <= 'H')
            in[c - 'A'] = true;
    const int flipped = juce::jlimit (0, 7, p);
    in[flipped] = ! in[flipped];
    juce::String letters;
    for (int i = 0; i < 8; ++i)
        if (in[i])
            letters << letterOf (i);

    view.beginEdit();
    if (letters.length() >= 2)
        player.setChainText (letters);
    else
    {
        // Fewer than two letters is no chain. One letter left becomes the shown pattern; with none
        // left, as when the only pattern showing is picked, the shown pattern stays as it was.
        player.setChainText ({});
        if (letters.length() == 1)
        {
            player.showing.store (letters[0] - 'A');
            ++player.changeCount;
        }
    }
    if (view.onStatus != nullptr)
        view.onStatus (letters.length() < 2 ? juce::String ("one pattern again") : "playing " + chainLetters (letters) + " in turn");
    view.refreshRows();
    view.endEdit();
}

void StepsHeader::showPattern (int pattern)
{
    view.beginEdit();
    view.player.showing.store (juce::jlimit (0, 7, pattern));
    ++view.player.changeCount;
    // The new pattern may have fewer pages than the last one, so the view starts again at the
    // first.
    view.shownPage = 0;
    view.refreshRows();
    view.endEdit();
}

void StepsHeader::showPage (int page)
{
    // 64 steps give pages 0 to 3. With 8 steps the division gives 0 and the limit would be -1, so
    // jmax keeps it at 0.
    view.shownPage = juce::jlimit (0, juce::jmax (0, view.shownLength() / 16 - 1), page);
    view.playingCell = -2; // no cell has it: the cursor is drawn afresh
    view.repaint();
    view.updatePlayState();
}

void StepsHeader::toggleWithDaw()
{
    auto& player = view.player;
    view.beginEdit();
    player.withDaw.store (! player.withDaw.load());
    view.bumpChanges();
    view.endEdit();
    if (view.onStatus != nullptr)
        view.onStatus (player.withDaw.load() ? "the steps play along with your DAW again"
                                             : "the steps wait for PLAY. press it and they play in time with your song");
    view.repaint (0, 0, view.getWidth(), 52);
    // Called after the edit is closed, since the listener may lay the whole panel out again.
    if (view.onWithDawChanged != nullptr)
        view.onWithDawChanged();
}

void StepsHeader::togglePlay()
{
    auto& player = view.player;
    const bool starting = ! player.play.load();
    // Stored before play, so a reader that sees play switched on finds the restart request already
    // there. Stopping stores false in both, which also withdraws a restart not yet taken up.
    player.restart.store (starting);
    player.play.store (starting);
    if (starting && view.onStatus != nullptr)
        view.onStatus ("playing at " + tempoText (view.processor.live().hostTempo()) + " bpm, in time with your song when your DAW plays");
    view.repaint (view.regionBounds ("play").expanded (2));
}

//==============================================================================
// The chain, length and pattern menus.

void StepsHeader::buildChainMenu (juce::PopupMenu& menu) const
{
    const auto chain = view.player.chainText();
    // Adding is disabled once the chain has 32 letters.
    menu.addItem (1, "add pattern " + lowerLetterOf (view.player.showing.load()) + " to the end", chain.length() < 32);
    menu.addItem (2, "take the last one off", chain.isNotEmpty());
    menu.addItem (3, "type it...");
    menu.addItem (4, "no chain: just the pattern showing", chain.isNotEmpty());
}

// The one way the chain menu changes the chain, for the fixed items and the typed text alike. An
// empty text means no chain.
void StepsHeader::editChain (const juce::String& text)
{
    view.beginEdit();
    view.player.setChainText (text);
    view.refreshRows();
    view.endEdit();
}

void StepsHeader::applyChainMenu (int id)
{
    // Read again here rather than kept from when the menu was built, because the chain may have
    // changed while the menu was open.
    const auto chain = view.player.chainText();
    if (id == 1)
        editChain (chain + letterOf (view.player.showing.load()));
    else if (id == 2)
        editChain (chain.dropLastCharacters (1));
    else if (id == 4)
        editChain ({});
    else if (id == 3 && view.onPrompt != nullptr)
    {
        // The prompt is answered later, so the view is held weakly. The undo edit opens only in
        // editChain, once there is an answer; cancelling leaves none behind.
        juce::WeakReference<StepsView> safe (&view);
        view.onPrompt ("the chain", "patterns to play in turn, as AABA (empty: just the one showing)", chain, [safe] (const juce::String& typed) {
            if (safe != nullptr)
                safe->header.editChain (typed);
        });
    }
}

// Ids run from 1 in the order of this list, and applyLengthMenu looks them up by position, so both
// lists have to change together: id 3 is 32 here and lengths[2] there.
void StepsHeader::buildLengthMenu (juce::PopupMenu& menu) const
{
    const int len = view.shownLength();
    int id = 1;
    for (const int n : { 8, 16, 32, 64 })
        menu.addItem (id++, juce::String (n) + " steps", true, n == len);
}

void StepsHeader::applyLengthMenu (int id)
{
    if (id < 1 || id > 4)
        return;
    static constexpr int lengths[] = { 8, 16, 32, 64 };
    view.beginEdit();
    // Only the length is stored; the step words beyond a shorter length are not touched here.
    view.player.lengths[(size_t) juce::jlimit (0, 7, view.player.showing.load())].store (lengths[id - 1]);
    ++view.player.changeCount;
    view.refreshRows();
    view.endEdit();
}

// Copy targets have ids 10 to 17, ten plus the pattern number, and the pattern itself is left out:
// for pattern 2 there is no 12. Id 1 is clearing, disabled when there is nothing to clear.
void StepsHeader::buildPatternMenu (juce::PopupMenu& menu, int v) const
{
    juce::PopupMenu copies;
    for (int k = 0; k < 8; ++k)
        if (k != v)
            copies.addItem (10 + k, "pattern " + lowerLetterOf (k));
    menu.addSubMenu ("copy it to", copies);
    menu.addItem (1, "clear pattern " + lowerLetterOf (v), patternHasSteps (view.player, v));
}

void StepsHeader::showPatternMenu (int pattern)
{
    const int v = juce::jlimit (0, 7, pattern);
    juce::PopupMenu menu;
    buildPatternMenu (menu, v);
    // The action keeps the pattern the menu was opened for, so the choice still applies to that
    // one if another is showing by then.
    openAt (view, std::move (menu), "pat" + juce::String (v), [v] (StepsView& sv, int id) { sv.header.applyPatternMenu (v, id); });
}

void StepsHeader::applyPatternMenu (int v, int id)
{
    auto& player = view.player;
    // Ids that mean nothing, and a copy onto itself, are turned away before beginEdit, so they
    // open no undo edit.
    if (id != 1 && (id < 10 || id > 17 || id - 10 == v))
        return;
    view.beginEdit();
    if (id == 1)
    {
        player.clearPattern (v);
        if (view.onStatus != nullptr)
            view.onStatus ("pattern " + lowerLetterOf (v) + " cleared");
    }
    else
    {
        const int d = id - 10;
        // Each word of the target is overwritten, zeros included, so nothing of the old pattern is
        // mixed in. The source is only read. The length is copied too, as the same steps would
        // otherwise loop at the target's old length.
        for (int r = 0; r < steps::StepPlayer::numRows; ++r)
            for (int s = 0; s < steps::StepPlayer::numSteps; ++s)
                player.steps[d][r][s].exchange (player.steps[v][r][s].load());
        player.lengths[(size_t) d].store (player.lengths[(size_t) v].load());
        ++player.changeCount;
        player.refreshAnySteps();
        // Counted again after refreshAnySteps, so a reader that already took up the first change
        // sees another one once the refresh is done.
        ++player.changeCount;
        if (view.onStatus != nullptr)
            view.onStatus ("pattern " + lowerLetterOf (v) + " copied to " + lowerLetterOf (d));
    }
    view.refreshRows();
    view.endEdit();
}
} // namespace qv::sampler
