// The ducker's profiles file ("Nebbit Profiles.xml" in the documents folder), shared by every
// instance: whatever its bytes, the profiles read from it apply as any profile does, and a save
// and a delete over it keep every other profile it held, in its order.

#include "fuzz/entries/RoundTrip.h"
#include "fuzz/entries/Targets.h"
#include "fuzz/entries/dynamics/Checks.h"
#include "fuzz/entries/dynamics/NebbitChecks.h"
#include "fuzz/entries/readers/Scratch.h"

#include "ducker/processor/Profiles.h"
#include "framework/xml/SafeXml.h"

#include <algorithm>
#include <cmath>

namespace qv::fuzz
{
namespace
{
using ducker::Profile;

// A few tell as much as hundreds, and each costs a state's round trip.
constexpr int profilesApplied = 6;

bool same (const Profile& a, const Profile& b)
{
    const auto equal = [] (float x, float y) { return x == y || (std::isnan (x) && std::isnan (y)); };
    return a.name == b.name && equal (a.gap, b.gap) && equal (a.dip, b.dip) && equal (a.length, b.length)
           && equal (a.kickHz, b.kickHz) && equal (a.bassHz, b.bassHz);
}

bool same (const std::vector<Profile>& a, const std::vector<Profile>& b)
{
    return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin(), [] (const Profile& x, const Profile& y) { return same (x, y); });
}

// The list without the first profile of that name, as a save or a delete leaves the others.
std::vector<Profile> withoutFirst (std::vector<Profile> list, const juce::String& name)
{
    const auto it = std::find_if (list.begin(), list.end(), [&name] (const Profile& p) { return p.name == name; });
    if (it != list.end())
        list.erase (it);
    return list;
}

std::string names (const std::vector<Profile>& list)
{
    std::string text;
    for (const auto& p : list)
        text += (text.empty() ? "\"" : ", \"") + p.name.toStdString() + "\"";
    return text;
}
} // namespace

std::string checkUserProfilesApply (ducker::NebbitProcessor& first, ducker::NebbitProcessor& second)
{
    int applied = 0;
    for (const auto& profile : ducker::loadUserProfiles())
    {
        if (applied++ == profilesApplied)
            break;
        first.applyProfile (profile);
        if (auto fault = checkParameterValues (first); ! fault.empty())
            return "the profile \"" + profile.name.toStdString() + "\" applied: " + fault;
        if (first.getProfileName() != profile.name)
            return "an applied profile did not become the current one";
    }
    return applied > 0 ? checkStableSave (first, second) : std::string();
}

std::string nebbitProfiles (const std::uint8_t* data, std::size_t size)
{
    const auto file = ducker::profilesFile();
    if (! writeBytes (file, data, size))
        return "the profiles file could not be written";

    std::string fault;
    const auto read = ducker::loadUserProfiles();
    for (const auto& p : read)
        if (fault.empty() && p.name.isEmpty())
            fault = "a profile read from the file has an empty name";
        else if (fault.empty() && ! qv::xml::isValidUtf8 (p.name))
            fault = "a profile read from the file has a name that is not UTF-8: " + juce::String::toHexString (p.name.toRawUTF8(), (int) p.name.getNumBytesAsUTF8()).toStdString();

    if (fault.empty())
        fault = checkUserProfilesApply (kept<ducker::NebbitProcessor> (0), kept<ducker::NebbitProcessor> (otherSlot()));

    // A save puts its profile last, in place of the first of its name, and keeps the others.
    const Profile added { "Saved Over", 7.5f, -4.25f, 120.0f, 55.0f, 0.0f };
    auto expected = withoutFirst (read, added.name);
    expected.push_back (added);
    if (fault.empty())
    {
        if (! ducker::saveUserProfile (added))
            fault = "a profile could not be saved over the file";
        else if (const auto after = ducker::loadUserProfiles(); ! same (after, expected))
            fault = "a save over the file lost or changed a profile:\n  read:  " + names (read) + "\n  after: " + names (after);
    }

    // A delete takes the first of its name only.
    if (fault.empty() && ! read.empty())
    {
        expected = withoutFirst (expected, read.front().name);
        if (! ducker::deleteUserProfile (read.front()))
            fault = "a profile read from the file could not be deleted";
        else if (const auto after = ducker::loadUserProfiles(); ! same (after, expected))
            fault = "a delete over the file lost or changed a profile:\n  expected: " + names (expected) + "\n  after:    " + names (after);
    }
    file.deleteFile();
    return fault;
}
} // namespace qv::fuzz
