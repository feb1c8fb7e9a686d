/*
 * Feeds pairs of addresses, with the number of redirects already followed, to checkRedirect and
 * compares the verdicts.
 */
#include "core/NetworkReplies.h"

#include <QUrl>

#include <gtest/gtest.h>

// The one rule every redirect of ours is judged by.
TEST(NetworkReplies, RedirectsFollowOnlyWithinTheOrigin)
{
    const struct
    {
        const char* name;
        const char* from;
        const char* to;
        // Counts the redirects before this one: 4 makes the current one the fifth, which is still
        // followed, and 5 makes it the sixth, which is refused.
        int redirectsSoFar;
        RedirectVerdict verdict;
    } cases[] = {
        {"other path", "http://127.0.0.1:8080/a", "http://127.0.0.1:8080/b", 0, RedirectVerdict::Follow},
        {"written default port", "http://example.invalid/a", "http://example.invalid:80/b", 0, RedirectVerdict::Follow},
        {"default port left out", "https://example.invalid:443/a", "https://example.invalid/b", 0,
         RedirectVerdict::Follow},
        {"host in capitals", "https://example.invalid/a", "https://EXAMPLE.invalid/b", 0, RedirectVerdict::Follow},
        {"other port", "http://127.0.0.1:8080/a", "http://127.0.0.1:8081/a", 0, RedirectVerdict::OtherOrigin},
        {"other default port", "http://example.invalid/a", "http://example.invalid:443/a", 0,
         RedirectVerdict::OtherOrigin},
        {"other scheme", "http://example.invalid/a", "https://example.invalid/a", 0, RedirectVerdict::OtherOrigin},
        {"other host", "http://127.0.0.1/a", "http://localhost/a", 0, RedirectVerdict::OtherOrigin},
        {"fifth", "http://127.0.0.1/a", "http://127.0.0.1/b", 4, RedirectVerdict::Follow},
        {"sixth", "http://127.0.0.1/a", "http://127.0.0.1/b", 5, RedirectVerdict::TooMany},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkRedirect(QUrl(QString::fromLatin1(c.from)), QUrl(QString::fromLatin1(c.to)), c.redirectsSoFar),
                  c.verdict);
    }
}
