#pragma once

// A strict reading of the web addresses we open or fetch. Addresses reach us from downloaded
// documents and environment variables, so the parts that decide where a request goes (scheme,
// host, port) are read by our own rules rather than by prefix tests: "https://maker.example.evil.net"
// must not pass for the maker's host, nor "https://maker.example@evil.net".
//
// Refused outright: white space or control characters anywhere, user info ("@") or backslashes
// in the authority, a percent sign or any other unusual character in the host, a port that is
// not 1 to 65535.

#include <juce_core/juce_core.h>

namespace qv::platform
{
struct UrlParts
{
    bool valid = false;
    juce::String scheme; // lower case, without ":"
    juce::String host;   // lower case; IPv6 without its brackets; empty for mailto
    int port = -1;       // -1 when the address names none
    juce::String rest;   // everything after the host and port (path, query, fragment), or after "mailto:"
};

UrlParts parseUrl (const juce::String& url);

/** An https address with a host. */
bool isHttpsUrl (const juce::String& url);

/** An https address whose host is exactly this one (compared without regard to case). */
bool isHttpsUrlOnHost (const juce::String& url, const juce::String& host);

/** A plain http address on this machine's loopback address: 127.0.0.1, localhost or ::1. */
bool isLoopbackHttpUrl (const juce::String& url);

/** What we hand to the system's browser: https addresses, and mailto addresses where the caller
    offers mail links. */
bool isOpenableUrl (const juce::String& url, bool allowMailto = false);
} // namespace qv::platform
