#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class FileTypeFilter;
class IFrameworkInfo;
class Project;
class QWidget;
class TranslationPackage;

// Asks the user for translation files and folders for one package and
// language, starting where a sibling's file suggests (its language code
// replaced by the new one), filtered by the framework's extensions. The last
// folder used is kept in the setting "lastAddLanguagePath". Holds the project
// and the parent of its dialogs, neither owned; both must outlive it. Every
// question returns the empty result when cancelled. GUI thread only.
class TranslationFileChooser
{
    Q_DECLARE_TR_FUNCTIONS(QObject)

public:
    TranslationFileChooser(Project* project, QWidget* parent);

    // The translation files below a chosen folder (in folder frameworks
    // their language folders); a folder without any is reported to the user.
    QStringList selectTranslationDirectory() const;
    QString addLanguageDirectory(const QString& packageName, const QString& language) const;
    QString selectTranslationFiles(const QString& packageName, const QString& language) const;
    // An existing file may be chosen without being asked about it.
    QString setTranslationFileName(const QString& packageName, const QString& language) const;

    // The path the questions above start from for the language in the
    // package (which may be null): the last non-empty sibling path with its
    // language code replaced, else the package's folder or the last folder.
    QString proposeTranslationPath(const TranslationPackage* package, const QString& language) const;
    // For a file to open: the proposal where it exists, else the file of the
    // language beside it, else the proposal.
    QString existingFileLike(const QString& proposal, const QString& language) const;
    FileTypeFilter translationFileTypes() const;

    // Tells the user that none of the offered files is a translation file,
    // naming the extensions the framework (which may be null) reads.
    static void warnNoTranslationFiles(const IFrameworkInfo* framework);

private:
    QStringList findTranslationFiles(const QStringList& paths) const;
    QString packageFolder(const TranslationPackage* package) const;
    int fileMode() const;

    Project* m_project;
    QWidget* m_parent;
};
