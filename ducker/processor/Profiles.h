#pragma once

// The user's kick-over-bass profiles: one XML file in the documents folder ("Nebbit Profiles.xml",
// root "NEBBIT_PROFILES"; a user who has only the older "Pelgrast Profiles.xml" keeps reading and
// writing that one), shared by every instance and every project. Read whole for every listing and
// written whole for every change; nothing is cached here.
//
// Writes go through a temporary file in the same folder that replaces the target only once it
// is complete. Every change re-reads the file and writes it back while holding a lock on the
// documents folder, so two instances saving at the same moment both keep their profile.
//
// Threading: message thread (file work).

#include "ducker/dsp/Profile.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::ducker
{
/** Resolved afresh on every call; an invalid file when the documents folder is unknown. */
juce::File profilesFile();

/** A profile from an element's attributes ("name", "gap", "dip", "length", "kickHz", "bassHz"):
    numbers that are missing, not finite or beyond a float read as 8 / -6 / 150 / 0 / 0. */
Profile profileFromElement (const juce::XmlElement& element);

/** In file order; names that are empty are skipped; numbers read as profileFromElement reads them. */
std::vector<Profile> loadUserProfiles();

/** Stores the profile under its trimmed name (replacing one of that name and putting it last).
    False, touching nothing, for a blank name, and when the file cannot be written. */
bool saveUserProfile (const Profile& profile);

/** Removes the first profile of exactly that name. False (file untouched) when there is none, or
    when the file does not parse or cannot be written. */
bool deleteUserProfile (const Profile& profile);
} // namespace qv::ducker
