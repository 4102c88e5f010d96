#pragma once

// The sampler's own settings file, shared by every instance on the machine: the window's
// switches, the recent sounds and folders, the starred sounds, the favourite places and the home
// list's shut sections, in "Quorvel Audio/Tembrix/settings.xml" under the application-data folder.
//
// Root "SETTINGS"; one "SET_" + key element per setting (attribute "value", every value a text,
// lists joined with line feeds) and one "FAV" element (attribute "path") per favourite, in order.
// Keys are matched without regard to case. Nothing is cached: every read parses the file again,
// every write builds a new document and replaces the file in one rename, so a reader never sees
// half a file. A file that cannot be read gives the defaults (switches on, lists empty); the next
// write keeps it beside the new one as "settings unreadable.xml" (or a numbered name) instead of
// losing it.
//
// Threading: the caller's thread (the message thread in every use); no lock, the last writer wins.

#include <juce_core/juce_core.h>

namespace qv::sampler::kits
{
/** When not empty, the settings file's full path (tests). Set before any instance runs. */
extern juce::String settingsTestRoot;

constexpr int recentSoundsKept = 30, recentFoldersKept = 10;

juce::File settingsFile();

/** The value, empty when the file, the element or the attribute is missing. */
juce::String getSetting (const juce::String& key);

/** A switch: off exactly when the stored text is "0". */
bool isSettingOn (const juce::String& key);

/** The value as lines (a list setting). */
juce::StringArray getSettingLines (const juce::String& key);

/** Replaces the key's element (it moves to the end); every other element stays. */
void setSetting (const juce::String& key, const juce::String& value);

/** The entries that are not blank, joined with line feeds. */
void setSettingLines (const juce::String& key, const juce::StringArray& entries);

/** item first in the list, once, and the list cut to most entries. */
void addRecent (const juce::String& key, const juce::String& item, int most);
/** The same for each of items in turn (the last ends first), with one read and one write of the
    file: a drop of a hundred sounds would otherwise write the file a hundred times. */
void addRecent (const juce::String& key, const juce::StringArray& items, int most);

juce::StringArray getFavourites();
void setFavourites (const juce::StringArray& paths);

/** "play as you pick": read once per process, then changed through the reference by the
    speaker button, which also stores it. */
bool& autoHear();
} // namespace qv::sampler::kits
