/*
 * Splits an address into scheme, host, port and rest, and decides from those parts whether it may
 * be opened or fetched. The character tests feed parseUrl, which returns at the first thing it
 * refuses; the predicates after it parse the address afresh and judge its parts. parseUrl fills
 * the parts as it goes, so a refused address may still carry a scheme or rest: valid has to be
 * checked first.
 */
#include "platform/Url.h"

namespace qv::platform
{
namespace
{
bool hasControlOrSpace (const juce::String& s)
{
    for (auto p = s.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c <= 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

bool isSchemeChar (juce::juce_wchar c, bool first)
{
    // isLetter also accepts letters outside ASCII; the bound at 0x80 keeps them out.
    if (juce::CharacterFunctions::isLetter (c) && c < 0x80)
        return true;
    return ! first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
}

bool isHostNameChar (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isIpv6Char (juce::juce_wchar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

bool parsePort (const juce::String& text, int& port)
{
    // At most five digits, so the number fits an int: 99999 gets as far as the range check and is
    // refused there. port is written before that check, so it counts only when this returns true.
    if (text.isEmpty() || text.length() > 5 || ! text.containsOnly ("0123456789"))
        return false;
    port = text.getIntValue();
    return port >= 1 && port <= 65535;
}
} // namespace

UrlParts parseUrl (const juce::String& url)
{
    UrlParts parts;
    if (url.isEmpty() || hasControlOrSpace (url))
        return parts;

    const int colon = url.indexOfChar (':');
    if (colon <= 0)
        return parts;
    for (int i = 0; i < colon; ++i)
        if (! isSchemeChar (url[i], i == 0))
            return parts;

    parts.scheme = url.substring (0, colon).toLowerCase();
    const auto afterScheme = url.substring (colon + 1);

    if (parts.scheme == "mailto")
    {
        parts.rest = afterScheme;
        parts.valid = afterScheme.isNotEmpty();
        return parts;
    }

    if (! afterScheme.startsWith ("//"))
        return parts;

    const auto tail = afterScheme.substring (2);
    // For a tail of a.example:8443/x?y, end is 14: the authority is a.example:8443 and rest is
    // /x?y.
    int end = tail.indexOfAnyOf ("/?#");
    if (end < 0)
        end = tail.length();
    const auto authority = tail.substring (0, end);
    parts.rest = tail.substring (end);

    // Only the authority is searched, so an @ or a percent sign in the path or query is accepted.
    if (authority.isEmpty() || authority.containsAnyOf ("@\\%"))
        return parts;

    juce::String host, portText;
    // Tells a colon with nothing after it, which is refused, from no port at all. For a:80:90 the
    // port text is 80:90, which parsePort refuses.
    bool hasPort = false;
    if (authority.startsWithChar ('['))
    {
        // [::1] closes at 4 and gives ::1. Below 2 there is no closing bracket (-1) or nothing
        // inside (1).
        const int close = authority.indexOfChar (']');
        if (close < 2)
            return parts;
        host = authority.substring (1, close);
        for (auto p = host.getCharPointer(); ! p.isEmpty(); ++p)
            if (! isIpv6Char (*p))
                return parts;
        const auto after = authority.substring (close + 1);
        if (after.isNotEmpty())
        {
            if (! after.startsWithChar (':'))
                return parts;
            hasPort = true;
            portText = after.substring (1);
        }
    }
    else
    {
        const int portColon = authority.indexOfChar (':');
        host = portColon < 0 ? authority : authority.substring (0, portColon);
        if (portColon >= 0)
        {
            hasPort = true;
            portText = authority.substring (portColon + 1);
        }
        if (host.isEmpty())
            return parts;
        for (auto p = host.getCharPointer(); ! p.isEmpty(); ++p)
            if (! isHostNameChar (*p))
                return parts;
    }

    if (hasPort && ! parsePort (portText, parts.port))
        return parts;

    parts.host = host.toLowerCase();
    parts.valid = true;
    return parts;
}

bool isHttpsUrl (const juce::String& url)
{
    const auto p = parseUrl (url);
    return p.valid && p.scheme == "https" && p.host.isNotEmpty();
}

bool isHttpsUrlOnHost (const juce::String& url, const juce::String& host)
{
    const auto p = parseUrl (url);
    // An empty host matches nothing, and the port is not compared: a.example:8443 is on a.example.
    return p.valid && p.scheme == "https" && host.isNotEmpty() && p.host == host.toLowerCase();
}

bool isLoopbackHttpUrl (const juce::String& url)
{
    const auto p = parseUrl (url);
    return p.valid && p.scheme == "http"
           && (p.host == "127.0.0.1" || p.host == "localhost" || p.host == "::1");
}

bool isOpenableUrl (const juce::String& url, bool allowMailto)
{
    const auto p = parseUrl (url);
    if (! p.valid)
        return false;
    if (p.scheme == "https")
        return p.host.isNotEmpty();
    return allowMailto && p.scheme == "mailto";
}
} // namespace qv::platform
