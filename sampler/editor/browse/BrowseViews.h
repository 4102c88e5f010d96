#pragma once

// Which of the browse area's three views shows (0 the kit's sounds, 1 home, 2 the pack store)
// and the back history that returns the user to where they were: every change made through
// showHome or showStore remembers the view before it (at most `most` entries, the oldest going
// first); back takes the newest entry (home when there is none) and leaves no new entry.
//
// Plain state; message thread only, like the room that owns it.

#include <cstddef>
#include <vector>

namespace qv::sampler::browse
{
class BrowseViews
{
public:
    enum View
    {
        kitView = 0,
        homeView = 1,
        storeView = 2
    };
    static constexpr size_t most = 20;

    bool homeShown = false, storeShown = false;
    std::vector<int> backHistory;

    int current() const noexcept { return storeShown ? storeView : (homeShown ? homeView : kitView); }

    /** True when home is shown afterwards (the owner refreshes the home list then). */
    bool showHome (bool show);
    void showStore (bool show);
    /** The view back goes to, taken off the history (home for an empty one). Showing it must
        not push: the owner keeps backHistory as it is after this call and puts it back. */
    int takeBack();
    /** Shows v without touching the history. */
    void show (int v);

private:
    void pushCurrent();
};
} // namespace qv::sampler::browse
