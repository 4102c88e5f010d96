#pragma once

// The ducker's profiles as its rows check them (NebbitProfiles.cpp).

#include "ducker/processor/NebbitProcessor.h"

#include <string>

namespace qv::fuzz
{
/** Applies the first profiles of the user's file to first as the profile menu does: each must
    leave every parameter a value in its range and become the current profile, and the state they
    leave must restore as itself (into second or first, see checkStableSave). Empty when all held
    or the file holds none. */
std::string checkUserProfilesApply (ducker::NebbitProcessor& first, ducker::NebbitProcessor& second);
} // namespace qv::fuzz
