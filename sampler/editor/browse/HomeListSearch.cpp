// The home list's search and warm-up jobs. Both run on the list's one-thread pool and stop as
// soon as the list's counter moves on; the search walks what the cache does not hold fresh, shows
// partial results every 150 ms while it walks, and posts its rows back to the message thread,
// where only the rows of the list's current generation are taken.

#include "sampler/editor/browse/HomeList.h"
#include "sampler/editor/browse/HomeSearch.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/kits/SettingsFile.h"
#include "sampler/packs/InstalledPacks.h"
#include "sampler/processor/UserFolders.h"

namespace qv::sampler
{
namespace
{
// Limits the sounds alone; matching kits are not counted.
constexpr int maxSounds = 200;
constexpr juce::uint32 partialEveryMs = 150;

using Counter = std::shared_ptr<std::atomic<int>>;

// Hands rows from the pool to the message thread. The safe pointer is tested there, inside the
// message, because the list may be deleted between the posting and the call; the shared pointer
// keeps the rows alive until then.
void post (juce::Component::SafePointer<HomeList> list, int gen, std::shared_ptr<std::vector<HomeList::Row>> rows, bool final)
{
    juce::MessageManager::callAsync ([list, gen, rows, final] {
        if (list != nullptr)
            list->applyResults (gen, *rows, final);
    });
}

// Fills the listing cache ahead of a search, over the same folders and extensions a search would
// use. It owns copies of all it needs and shares nothing with the list but the counter.
class WarmJob
{
public:
    WarmJob (juce::StringArray f, juce::String e, int g, Counter c)
        : folders (std::move (f)), extensions (std::move (e)), gen (g), counter (std::move (c))
    {
    }

    void run()
    {
        const auto stale = [this] { return counter->load() != gen; };
        for (const auto& folder : folders)
        {
            if (stale())
                break;
            if (! juce::File::isAbsolutePath (folder) || ! juce::File (folder).isDirectory() || homesearch::freshListing (folder) != nullptr)
                continue;
            auto entries = std::make_shared<std::vector<homesearch::Entry>>();
            // A listing is stored only when the scan reports success, so one cut off by a stale
            // counter does not pass for the whole folder.
            if (homesearch::scanFolder (folder, extensions, *entries, nullptr, stale))
                homesearch::storeListing (folder, std::move (entries));
        }
    }

private:
    const juce::StringArray folders;
    const juce::String extensions;
    const int gen;
    const Counter counter;
};

// Walks the folders in order and collects matches in two groups. The kits group starts out with
// the user's own kits, which startSearch() has already matched, so they show up in the first
// partial result.
class SearchJob
{
public:
    SearchJob (juce::Component::SafePointer<HomeList> l, int g, Counter c, juce::StringArray t, homesearch::KeyTerms keyTerms,
               juce::StringArray f, juce::String e, std::vector<HomeList::Row> k)
        : list (l), gen (g), counter (std::move (c)), terms (std::move (t)),
          keys (std::move (keyTerms)), folders (std::move (f)), extensions (std::move (e)), kits (std::move (k))
    {
    }

    void run()
    {
        bool cancelled = false;
        // Remembers that it was the counter that ended the walk. A scan also ends early when
        // enough sounds are found, and the two differ afterwards: a cancelled job returns without
        // a word, a full one still publishes its final rows.
        const auto stop = [this, &cancelled] {
            if (counter->load() != gen)
                cancelled = true;
            return cancelled;
        };
        auto lastDelivery = juce::Time::getMillisecondCounter();
        for (const auto& folder : folders)
        {
            if (sounds.size() >= (size_t) maxSounds)
                break;
            if (! juce::File::isAbsolutePath (folder) || ! juce::File (folder).isDirectory())
                continue;
            if (auto cached = homesearch::freshListing (folder))
            {
                // A cached listing is gone through without partial results, as no disk is read for
                // it.
                for (const auto& e : *cached)
                {
                    if (sounds.size() >= (size_t) maxSounds)
                        break;
                    add (e);
                }
                continue;
            }
            auto entries = std::make_shared<std::vector<homesearch::Entry>>();
            const bool finished = homesearch::scanFolder (
                folder, extensions, *entries,
                [&] (const homesearch::Entry& e) {
                    add (e);
                    // Unsigned subtraction stays right when the millisecond counter wraps: from
                    // 4294967246 to 120 it gives 170, which is over 150.
                    if (juce::Time::getMillisecondCounter() - lastDelivery > partialEveryMs)
                    {
                        publish (false);
                        lastDelivery = juce::Time::getMillisecondCounter();
                    }
                    // False asks the scan to end once 200 sounds are held; the check at the top of
                    // the loop then skips the remaining folders.
                    return sounds.size() < (size_t) maxSounds;
                },
                stop);
            if (cancelled)
                return;
            if (finished)
                homesearch::storeListing (folder, std::move (entries));
        }
        // Spares a needless message. applyResults() tests again, since the counter can still move
        // while the message is under way.
        if (counter->load() == gen)
            publish (true);
    }

private:
    void add (const homesearch::Entry& e)
    {
        if (! homesearch::matches (e, terms, keys))
            return;
        HomeList::Row r;
        r.name = e.name;
        r.path = e.path;
        r.kind = e.isKit ? HomeList::kit : HomeList::file;
        (e.isKit ? kits : sounds).push_back (r);
    }

    // Sends everything found so far, not just what is new, because applyResults() replaces the
    // rows as a whole. An empty group gets no header.
    void publish (bool final)
    {
        auto rows = std::make_shared<std::vector<HomeList::Row>>();
        const auto group = [&rows] (const char* title, const std::vector<HomeList::Row>& of) {
            if (of.empty())
                return;
            HomeList::Row head;
            head.kind = HomeList::section;
            head.name = title;
            rows->push_back (head);
            rows->insert (rows->end(), of.begin(), of.end());
        };
        group ("kits", kits);
        group ("sounds", sounds);
        if (final && rows->empty())
            rows->push_back ({ "nothing matches that", {}, HomeList::note });
        if (! final)
            rows->push_back ({ "searching...", {}, HomeList::note });
        post (list, gen, rows, final);
    }

    const juce::Component::SafePointer<HomeList> list;
    const int gen;
    const Counter counter;
    const juce::StringArray terms;
    const homesearch::KeyTerms keys;
    const juce::StringArray folders;
    const juce::String extensions;
    std::vector<HomeList::Row> kits, sounds;
};
} // namespace

// The order matters: the search stops at its cap of sounds, so packs come before favourites and
// favourites before recent folders. Passing the latter two through juce::File gives their paths
// one spelling, which lets the duplicate check work.
juce::StringArray HomeList::searchFolders() const
{
    juce::StringArray folders;
    for (const auto& pack : listInstalledPacks())
        folders.addIfNotAlreadyThere (pack.folder);
    for (const auto& f : kits::getFavourites())
        if (juce::File::isAbsolutePath (f))
            folders.addIfNotAlreadyThere (juce::File (f).getFullPathName());
    for (const auto& f : kits::getSettingLines ("recentFolders"))
        if (juce::File::isAbsolutePath (f))
            folders.addIfNotAlreadyThere (juce::File (f).getFullPathName());
    return folders;
}

// Runs on the message thread and reads settings, kits and folders here, so that the job gets
// finished copies and never touches the list's members from the pool.
void HomeList::startSearch (int gen)
{
    ++searchesStarted;
    const auto terms = homesearch::splitTerms (searchText);
    std::vector<Row> own;
    const auto root = kits::userKitsFolder();
    if (root != juce::File())
        for (const auto& name : kits::listUserKits (root))
        {
            const auto lower = name.toLowerCase();
            // Each term must occur somewhere in the name, in whatever order: "kit 808" finds "808
            // Dusty Kit".
            if (std::all_of (terms.begin(), terms.end(), [&lower] (const juce::String& t) { return lower.contains (t); }))
            {
                Row r;
                r.kind = kit;
                r.name = name;
                r.path = kits::kitFolderOf (root, name).getFullPathName();
                r.userKit = true;
                own.push_back (r);
            }
        }
    // The keys analysis found are the message thread's: the search takes its own copy.
    auto keys = homesearch::keyTermsOf (terms, soundinfo::keyCacheCopy);
    pool.addJob ([job = std::make_shared<SearchJob> (this, gen, generation, terms, std::move (keys), searchFolders(), soundExtensions(),
                                                     std::move (own))] { job->run(); });
}

void HomeList::warmListings()
{
    // Refreshes come often, one for each folder opened. With a job already held, another warm-up
    // would just queue up behind it on the single thread.
    if (pool.getNumJobs() > 0)
        return;
    pool.addJob ([job = std::make_shared<WarmJob> (searchFolders(), soundExtensions(), generation->load(), generation)] { job->run(); });
}

void HomeList::applyResults (int gen, const std::vector<Row>& posted, bool final)
{
    // Checked on the message thread, where refresh() raises the counter, so no newer search can
    // slip in between this test and the change of rows.
    if (generation->load() != gen)
        return;
    rows = posted;
    searching = ! final;
    updateContent();
    repaint();
}
} // namespace qv::sampler
