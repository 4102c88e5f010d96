/*
 * Switches between the views and records the one being left. pushCurrent() reads the flags, so it
 * has to run before they change.
 */
#include "sampler/editor/browse/BrowseViews.h"

namespace qv::sampler::browse
{
void BrowseViews::pushCurrent()
{
    backHistory.push_back (current());
    if (backHistory.size() > most)
        backHistory.erase (backHistory.begin());
}

bool BrowseViews::showHome (bool show)
{
    if (show != homeShown || (show && storeShown))
        pushCurrent();
    homeShown = show;
    // Hiding home leaves storeShown alone: with the store open, showHome (false) changes nothing
    // and adds no entry.
    if (show)
        storeShown = false;
    return show;
}

void BrowseViews::showStore (bool show)
{
    if (show != storeShown)
        pushCurrent();
    storeShown = show;
    if (show)
        homeShown = false;
}

int BrowseViews::takeBack()
{
    if (backHistory.empty())
        return homeView;
    const int v = backHistory.back();
    backHistory.pop_back();
    return v;
}

void BrowseViews::show (int v)
{
    homeShown = v == homeView;
    storeShown = v == storeView;
}
} // namespace qv::sampler::browse
