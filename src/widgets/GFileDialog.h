#pragma once

#include <QCoreApplication>
#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

class FileTypeFilter;
class QWidget;

// Every file and folder chooser of the program goes through here, never
// through QFileDialog's static functions: it builds the filter text from a
// FileTypeFilter, and before each dialog it decides whether the desktop's own
// dialog may be used. Where it may not, Qt's dialog runs under a ProxyTheme,
// so it never asks the desktop for per-file icons. Every chooser returns the
// empty text (or list) when cancelled and reports no error. GUI thread only.
class GFileDialog
{
    Q_DECLARE_TR_FUNCTIONS(GFileDialog)

public:
    using Options = QFileDialog::Options;

    // "Description (*.ext)" per extension in filter order, after
    // "All known types (...)" when asked and there is more than one
    // extension, before "All files (*.*)" when asked; joined by ";;".
    static QString filterString(const FileTypeFilter& types, bool allFiles, bool allKnownTypes);

    static QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                                        Options options = {});
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const FileTypeFilter& types, bool allFiles, bool allKnownTypes,
                                   Options options = {});
    // Reports nothing to the result hook.
    static QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                        const FileTypeFilter& types, bool allFiles, bool allKnownTypes,
                                        Options options = {});
    // The first extension, without its dot, is the default suffix.
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const FileTypeFilter& types, bool allFiles, bool allKnownTypes,
                                   Options options = {});

    // Read afresh on every call: some shell icon overlay handlers hang the
    // desktop's dialog while it asks them for icons.
    static bool mustAvoidNativeDialog();
    // Whether one of these handler names (surrounding blanks ignored) is of
    // that kind; a case-sensitive substring test.
    static bool overlaysForbidNativeDialog(const QStringList& identifiers);
    // The registered shell icon overlay handlers, as named by the system; a
    // system without them (every one but Windows) has none.
    static QStringList shellIconOverlayIdentifiers();

    // Told after every open or save chooser whether it produced a path. One
    // for the process; an empty function removes it.
    static void setResultCallback(std::function<void(bool)> callback);

    // Replaces where the overlay handler names come from (an empty function
    // returns to the system's list), so the non-native frame can be run where
    // the system has no such handlers.
    static void setOverlayIdentifierSource(std::function<QStringList()> source);
};
