#include "platform/Url.h"

#include <gtest/gtest.h>

namespace qv
{
TEST (Url, ParsesSchemeHostAndPortStrictly)
{
    struct Case
    {
        const char* url;
        bool valid;
        const char* scheme;
        const char* host;
        int port;
    };
    const Case cases[] = {
        { "https://quorvel.audio/download?v=1.0.9#top", true, "https", "quorvel.audio", -1 },
        { "HTTPS://Quorvel.Audio", true, "https", "quorvel.audio", -1 },
        { "http://127.0.0.1:8080/updates.json", true, "http", "127.0.0.1", 8080 },
        { "http://[::1]:9/x", true, "http", "::1", 9 },
        { "mailto:hello@quorvel.audio", true, "mailto", "", -1 },
        { "https://quorvel.audio@evil.net/", false, "", "", -1 },
        { "https://evil.net\\@quorvel.audio/", false, "", "", -1 },
        { "https://quorvel.audio:443@evil.net", false, "", "", -1 },
        { "https://quor%76el.audio/", false, "", "", -1 },
        { "https://quorvel.audio:0/", false, "", "", -1 },
        { "https://quorvel.audio:70000/", false, "", "", -1 },
        { "https://quorvel.audio:/", false, "", "", -1 },
        { "https:///path", false, "", "", -1 },
        { "https:quorvel.audio", false, "", "", -1 },
        { "https://quorvel.audio/a b", false, "", "", -1 },
        { "https://quorvel.audio/\n", false, "", "", -1 },
        { "//quorvel.audio/", false, "", "", -1 },
        { "mailto:", false, "", "", -1 },
        { "", false, "", "", -1 },
    };
    for (auto& c : cases)
    {
        const auto p = platform::parseUrl (c.url);
        EXPECT_EQ (p.valid, c.valid) << c.url;
        if (c.valid && p.valid)
        {
            EXPECT_EQ (p.scheme, juce::String (c.scheme)) << c.url;
            EXPECT_EQ (p.host, juce::String (c.host)) << c.url;
            EXPECT_EQ (p.port, c.port) << c.url;
        }
    }
}

TEST (Url, HostMustMatchExactlyNotByPrefix)
{
    const std::pair<const char*, bool> cases[] = {
        { "https://quorvel.audio/download", true },
        { "https://QUORVEL.audio/x", true },
        { "https://quorvel.audio:8443/x", true },
        { "https://quorvel.audio.evil.net/x", false },
        { "https://evil.net/?https://quorvel.audio/", false },
        { "https://www.quorvel.audio/", false },
        { "https://quorvel.audio./", false },
        { "http://quorvel.audio/", false },
        { "javascript:alert(1)//quorvel.audio", false },
        { "", false },
    };
    for (auto& [url, expected] : cases)
        EXPECT_EQ (platform::isHttpsUrlOnHost (url, "quorvel.audio"), expected) << url;
}

TEST (Url, OpenableAndLoopbackAddresses)
{
    EXPECT_TRUE (platform::isOpenableUrl ("https://quorvel.audio"));
    EXPECT_FALSE (platform::isOpenableUrl ("http://quorvel.audio"));
    EXPECT_FALSE (platform::isOpenableUrl ("file:///etc/passwd"));
    EXPECT_FALSE (platform::isOpenableUrl ("javascript:alert(1)"));
    EXPECT_FALSE (platform::isOpenableUrl ("-h"));
    EXPECT_FALSE (platform::isOpenableUrl ("/home/user/x"));
    EXPECT_FALSE (platform::isOpenableUrl ("mailto:hello@quorvel.audio"));
    EXPECT_TRUE (platform::isOpenableUrl ("mailto:hello@quorvel.audio", true));

    EXPECT_TRUE (platform::isLoopbackHttpUrl ("http://127.0.0.1:5000/updates.json"));
    EXPECT_TRUE (platform::isLoopbackHttpUrl ("http://localhost/x"));
    EXPECT_TRUE (platform::isLoopbackHttpUrl ("http://[::1]:8000/"));
    EXPECT_FALSE (platform::isLoopbackHttpUrl ("http://127.0.0.1.evil.net/"));
    EXPECT_FALSE (platform::isLoopbackHttpUrl ("http://192.168.1.2/"));
    EXPECT_FALSE (platform::isLoopbackHttpUrl ("https://127.0.0.1/"));
    EXPECT_FALSE (platform::isLoopbackHttpUrl ("http://localhost@evil.net/"));
}
} // namespace qv
