#pragma once

// Where the pack store lives. The maker's https site, unless TEMBRIX_SITE names another one that
// we accept: a plain-http address on this machine (the tests' own server) or https on the maker's
// host. The value is read as a whole address, never by its leading characters, so neither
// "http://localhost.evil.example" nor "http://127.0.0.1@evil.example" passes.
//
// Threading: pure reads of the environment; called on the message thread and on the store's
// workers at once.

#include <juce_core/juce_core.h>

namespace qv::sampler::packs
{
/** The maker's own store site, without a trailing "/". */
juce::String defaultSiteUrl();

/** The host of defaultSiteUrl(), which the could-not-reach sentence names wherever the store
    points. */
juce::String defaultSiteHost();

/** Whether value (trailing "/" already removed or not) may serve as the store site: http on the
    loopback host (127.0.0.1, localhost, ::1) or https on exactly the maker's host, with at most a
    path after the host: no query, fragment, user info or odd characters. */
bool isAcceptedSite (const juce::String& value);

/** TEMBRIX_SITE without its trailing "/" when it is set and accepted, else defaultSiteUrl(). Read
    afresh on every call. */
juce::String siteUrl();

/** "we couldn't reach <maker's host>. check your internet" */
juce::String couldNotReachSentence();
} // namespace qv::sampler::packs
