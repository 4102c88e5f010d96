/*
 * Picks the base address for the store's requests: siteUrl reads the environment, and
 * isAcceptedSite decides whether that value or the built-in address is used. The accepted https
 * host is derived from defaultSiteUrl, so changing that address also changes the check and the
 * could-not-reach sentence.
 */
#include "sampler/store/Site.h"

#include "platform/Url.h"

namespace qv::sampler::packs
{
namespace
{
juce::String withoutTrailingSlashes (juce::String s)
{
    while (s.endsWithChar ('/'))
        s = s.dropLastCharacters (1);
    return s;
}
} // namespace

juce::String defaultSiteUrl() { return "https://quorvel.audio"; }

juce::String defaultSiteHost() { return platform::parseUrl (defaultSiteUrl()).host; }

bool isAcceptedSite (const juce::String& value)
{
    const auto parts = platform::parseUrl (value);
    if (! parts.valid)
        return false;
    const bool loopback = platform::isLoopbackHttpUrl (value);
    const bool maker = platform::isHttpsUrlOnHost (value, defaultSiteHost());
    if (! loopback && ! maker)
        return false;
    // Request paths are appended to the site: a query or fragment here would swallow them.
    return parts.rest.isEmpty() || (parts.rest.startsWithChar ('/') && ! parts.rest.containsAnyOf ("?#"));
}

juce::String siteUrl()
{
    const auto value = withoutTrailingSlashes (juce::SystemStats::getEnvironmentVariable ("TEMBRIX_SITE", {}));
    return value.isNotEmpty() && isAcceptedSite (value) ? value : defaultSiteUrl();
}

juce::String couldNotReachSentence() { return "we couldn't reach " + defaultSiteHost() + ". check your internet"; }
} // namespace qv::sampler::packs
