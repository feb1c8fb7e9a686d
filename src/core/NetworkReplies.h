#pragma once

#include <QByteArray>
#include <QString>

class QNetworkReply;
class QNetworkRequest;
class QUrl;

// What every request of ours to a web service shares: a cap on the reply's
// body, a transfer timeout, redirects that stay at the origin they were sent
// to, and a log line that quotes a reply without printing all of it. The
// functions that take a reply run on its thread (the GUI thread for ours).

// The transfer timeout of our web requests: a transfer that moves no byte
// for this long is aborted. 30,000 ms unless an override is set; tests
// shorten it for the whole process, 0 returns to the default.
int transferTimeoutMs();
void setTransferTimeoutOverride(int milliseconds);
// Aborts the reply once it has sent and received nothing for timeoutMs
// (transferTimeoutMs() when 0), and replyTimedOut() is true for it from then
// on. Qt's own transfer timeout ends a reply as if a caller had aborted it,
// which a box could not tell apart from "Cancel". Call right after sending.
void watchTransfer(QNetworkReply* reply, int timeoutMs = 0);
// Aborts the reply, likewise marked, when it has not finished deadlineMs
// after this call, however steadily it trickles; replyPastDeadline() is true
// for it from then on. A second call moves the deadline to deadlineMs after
// that call (a download that learns its size).
void limitReplyTime(QNetworkReply* reply, int deadlineMs);
// The deadline of a request that ought to end within defaultMs: defaultMs
// unless an override is set. Tests shorten every such deadline for the whole
// process; 0 returns to the defaults.
int fittedDeadlineMs(qint64 defaultMs);
void setDeadlineOverride(int milliseconds);

// Qt keeps a reply's body in memory until it is read, so a server that
// answers without end fills it. Caps the body at maxBytes: a reply that
// announces a longer body, or brings more, is aborted as soon as that shows
// (its headers, each arrival), so it ends through its usual error path, and
// replyTooLarge() is true for it from then on. Call right after sending.
void limitReplySize(QNetworkReply* reply, qint64 maxBytes);
bool replyTooLarge(const QNetworkReply* reply);
// The cap given to limitReplySize, 0 when there is none.
qint64 replySizeLimit(const QNetworkReply* reply);

// Whether the reply was ended by watchTransfer or limitReplyTime.
bool replyTimedOut(const QNetworkReply* reply);
// Whether it was limitReplyTime: the reply moved, but too slowly.
bool replyPastDeadline(const QNetworkReply* reply);

// Our requests carry the user's texts, account or mail address: a redirect
// may take them to another path of the same server, never to another scheme,
// host or port, and at most maxRedirects times in a row. Every redirect of
// ours is judged by checkRedirect alone, whoever follows it.
constexpr int maxRedirects = 5;
enum class RedirectVerdict
{
    Follow,
    OtherOrigin,
    TooMany,
};
// The verdict on a redirect from "from" to "to" (already resolved against
// from), after redirectsSoFar redirects of the same request. Hosts compare
// without regard to case; a URL without a port counts with its scheme's.
RedirectVerdict checkRedirect(const QUrl& from, const QUrl& to, int redirectsSoFar);

// For requests whose redirects are followed by hand (OriginBoundReply): the
// network layer follows none. The follower marks a reply whose redirect
// checkRedirect refused with markRefusedRedirect, and refusedRedirect() tells
// which rule refused it (Follow: none was refused).
void keepRedirectsAtOrigin(QNetworkRequest& request);
void markRefusedRedirect(QNetworkReply* reply, RedirectVerdict verdict);
RedirectVerdict refusedRedirect(const QNetworkReply* reply);
// The absolute target of a reply that ended in a redirect; empty otherwise.
QUrl redirectTarget(const QNetworkReply* reply);
// Whether a 303 (See Other) on the way turned the request into a GET of the
// page it named: the server took what was sent, and the reply's status and
// body are that page's. Set by the follower with markSeeOther.
void markSeeOther(QNetworkReply* reply);
bool followedSeeOther(const QNetworkReply* reply);

// The cap of an answer that is only a status or a short message (feedback,
// statistics).
constexpr qint64 maxShortAnswerBytes = 64 * 1024;
// A feedback report's delivery, every redirect included, ends within this.
// Reports are a few kilobytes (a crash report some hundred) and go up any line
// in seconds.
constexpr int feedbackDeadlineMs = 120000;
// Why the feedback report of a finished reply was not delivered, as the box
// says it ("The server did not answer in time."); null when the server took
// it (it answered nothing or "OK", or it answered 303 and the page it named
// answered 2xx, whatever that page says). Reads the reply's body.
QString feedbackFailure(QNetworkReply* reply);
// Such an answer as a message box shows it: decoded as UTF-8, trimmed, and at
// most its first 4,096 characters, followed by "..." when it is longer.
QString shownAnswer(const QByteArray& body);

// What a log line quotes of a reply body: its size and at most its first
// 300 bytes, as "<n> bytes: <text>..." (a reply may be megabytes long).
QString replyExcerpt(const QByteArray& body);
