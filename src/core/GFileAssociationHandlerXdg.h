#pragma once

#include "core/GFileAssociationHandler.h"

#include <QString>
#include <QStringList>

#include <memory>

class QObject;

// The file association of the freedesktop.org desktops, for the current user
// only, and the channel through which the running program takes open
// requests.
//
// registerDocumentType writes, under XDG_DATA_HOME, a MIME package naming the
// type ("application/x-" and the type id in lower case, dots as dashes) with
// its description and, unless another type already claims it, the glob of
// the extension; the type's icon (the PNG beside an ".ico"); a hidden desktop
// entry whose Exec starts the program with "--gui %f"; and, when the glob is
// ours, the desktop entry as the type's default in
// XDG_CONFIG_HOME/mimeapps.list, whose other lines are kept. Every file is
// replaced atomically; a failed write logs a warning and ends that step.
// Only Open becomes a command: the desktop has no New or Print verbs. The
// icon index and the DDE switch have no meaning here: the channel below
// serves every start.
//
// The channel is a local socket private to the user, in XDG_RUNTIME_DIR (else
// the temporary folder, with the user id in the name). The first handler of
// the user listens; peers of other users are dropped. A request is one line,
// "[open(\"<absolute path>\")]" (the verb in any case): it goes to
// "bool takeOpenRequest(QString)" of the receiver (the application unless
// given), called directly, and is answered "ok" only when that returned true,
// so the file is held before the second start ends. Anything else is refused
// and logged.
class GFileAssociationHandlerXdg : public GFileAssociationHandler
{
public:
    explicit GFileAssociationHandlerXdg(QObject* openFileReceiver = nullptr);
    ~GFileAssociationHandlerXdg() override;

    void registerDocumentType(const QString& typeId, const QString& description, const QString& extension,
                              const QString& iconFile, int iconIndex, bool ddeEnabled, int verbs) override;
    void registerCommand(const QString& verb, const QString& typeId, const QString& parameters,
                         const QString& ddeCommand) override;
    // Nothing native to handle: requests come through the channel.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Whether this handler holds the channel (false when another instance of
    // the user does, or it could not listen).
    bool isListening() const;

    // The absolute path a request line (without its line feed) asks to
    // open; empty when the line is refused.
    static QString requestedPath(const QByteArray& line);
    // The channel's socket path for this user.
    static QString openRequestServerName();
    // The MIME type and desktop entry of a type id.
    static QString mimeTypeName(const QString& typeId);
    static QString desktopEntryName(const QString& typeId);
    // An Exec value: the program quoted and escaped as desktop entries
    // require, then the parameters, whose field codes stay unquoted.
    static QString desktopEntryExec(const QString& programPath, const QString& parameters);

private:
    class Channel;

    std::unique_ptr<Channel> m_channel;
};

// For a second start from the desktop: with "--gui" among the arguments and a
// running instance of this user listening, sends it an open request for each
// project file of the arguments (those matching "^[^\-].*\.verba$", made
// absolute against startDirectory, the current folder when empty). True only
// when there was at least one and every one was answered "ok"; then this
// process has nothing left to do.
bool handOffToRunningInstance(const QStringList& arguments, const QString& startDirectory = QString());
