#pragma once

#include <QString>

struct AccountInfo;

// The status-line texts about the online account that the dialogs asking for
// credits share. Both are rich text for a label that opens no link itself and
// hands its links to GLinkDispatcher::contentLinkActivated.

// "<n> characters have been translated" and the limit notice in red. The
// account's buy link gets an anchor only when it is an absolute https URL
// with a host, fully encoded (a quote as %27), then escaped; any other link
// is left out with a warning in the log, since the server's text must not
// steer what a click opens.
QString creditLimitNotice(const AccountInfo& info);

// The service's message in red, escaped: its words, never markup. The
// sentence of a build without a service stands plain, without "Error:".
QString serviceErrorNotice(const QString& message);
