#pragma once

// The panel's pages: a section (one of the seven buttons of the section row) and, inside it, a
// tab (one of that section's tab buttons), two upper-case ids compared by exact equality. The
// model turns any id a control asks for (a section, a tab, or a looser word such as "mix & fx",
// "lfo" or "sub") into a page through its alias table, and remembers the tab last shown in each
// section for the life of the panel (never saved: a new window starts on KEYS / RANGE).
//
// The tables of the section and tab buttons (ids, captions, hints, in the order the panel builds
// them) live here too, so the buttons and the model cannot disagree.
//
// Threading: message thread only. The alias table is a function-local static, built on first use
// under the compiler's thread-safe initialisation and never changed.

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace qv::sampler
{
struct Page
{
    juce::String section, tab;
    bool operator== (const Page& o) const { return section == o.section && tab == o.tab; }
    bool operator!= (const Page& o) const { return ! operator== (o); }
};

/** What a control asks the panel to show: a section, a tab or one of the model's looser words.
    A type of its own, so that no other text (a caption, a room's name, a setting) is taken for a
    page; the code names its pages by the constants below, the tables' ids become pages here. */
class PageId
{
public:
    explicit PageId (juce::String text) : id (std::move (text)) {}
    const juce::String& text() const noexcept { return id; }

private:
    juce::String id;
};

/** The pages the window's code asks for by name. */
namespace pageids
{
inline const PageId range { "RANGE" }, chop { "CHOP" }, eq { "EQ" }, bands { "BANDS" };
/** LFO 1 to 3's tab of MOVE. */
inline PageId lfo (int number) { return PageId ("LFO" + juce::String (number)); }
} // namespace pageids

struct PageButton
{
    const char* id;
    const char* caption;
    const char* hint;
};

class PageModel
{
public:
    /** The seven sections, in the order of their buttons. */
    static const std::vector<PageButton>& sectionButtons();
    /** The 24 tab buttons, section by section (SOUND, SHAPE, MOVE, KEYS, MIXFX), in build order;
        MOVE builds EXPR last although tabsOf lists it fourth. */
    static const std::vector<PageButton>& tabButtons();
    /** The hint every tab button carries. */
    static constexpr const char* tabHint = "this part of the tab";

    /** The tab ids of a section, its default first; none for MAIN, CHORDS and any other text. */
    static juce::StringArray tabsOf (const juce::String& section);
    /** Upper case, then every " & " removed, then every remaining "&". */
    static juce::String clean (const juce::String& id);
    /** The 35 looser ids and the page each names; an empty tab stands for the remembered one. */
    static const std::map<juce::String, Page>& aliases();

    /** The tab last shown in the section, else its first tab, else empty. */
    juce::String rememberedTab (const juce::String& section) const;
    /** Goes to the page the id names and returns it. No id is refused: an unknown one becomes a
        section of its own with no tab, an empty one KEYS. */
    const Page& go (const juce::String& id);

    const Page& page() const noexcept { return current; }

private:
    Page current { "KEYS", "RANGE" };
    std::map<juce::String, juce::String> lastTab;
};
} // namespace qv::sampler
