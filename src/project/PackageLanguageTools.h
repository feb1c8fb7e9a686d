#pragma once

#include "project/LanguageTools.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QString>

class IErrorReporter;
class Language;
class Project;
class TranslationPackage;
using ProjectPtr = QSharedPointer<Project>;

// The editing operations on a project's languages, translation packages and
// translation URLs, with the checks that come before them.
//
// The checks (canAddLanguage, checkPackageName, checkTranslationUrl) report
// every refusal as a VerbaError through the error reporter and return false;
// they change nothing. Each changing operation is one undo macro (bulk, so the
// views hear of it once) except assignTranslationUrl, which runs inside the
// caller's macro. Callers run an operation only after its check passed.
//
// Shares the project; the error reporter is not owned and must outlive the
// object. GUI thread only.
class PackageLanguageTools
{
    Q_DECLARE_TR_FUNCTIONS(PackageLanguageTools)

public:
    PackageLanguageTools(const ProjectPtr& project, IErrorReporter* errorReporter);

    ProjectPtr project() const { return m_project; }
    LanguageTools& languageTools() { return m_languageTools; }

    // Code 7 "Unknown language %1" for a code the catalogue does not know,
    // code 15 "Language %1 already exists" for a project language (an
    // embedded source language passes).
    bool canAddLanguage(const QString& code);
    // "add language": the language, one empty URL per package and an empty
    // translation in every language wherever one is missing. Adding the
    // embedded source language turns it into an ordinary source language.
    Language* addLanguage(const QString& code);
    // "remove language", or only the clearing of an embedded source language.
    // Code 14 "Language %1 does not exist" for a code the project lacks. The
    // last language removed empties every package node.
    void removeLanguage(const QString& code);

    // Code 6 for a name that is empty once trimmed or contains the delimiter,
    // the namespace delimiter or ":"; code 15 for a name a package or package
    // node has. The name is stored untrimmed.
    bool checkPackageName(const QString& name);
    // "add package": the package with one empty URL per language, and its
    // package node.
    TranslationPackage* addPackage(const QString& name);
    // "remove package": the package node and the package; removing the last
    // one clears the source language and removes every language. Nothing
    // for an unknown name.
    void removePackage(const QString& name);
    // "rename package". False without a message for an unknown package or an
    // unchanged name, false after the check's message for a refused name.
    bool renamePackage(const QString& oldName, const QString& newName);

    // Code 15 for a path another package or language uses, code 7 for an
    // unknown language; a missing package's name must pass checkPackageName.
    bool checkTranslationUrl(const QString& packageName, const QString& code, const QString& path);
    // Inside the caller's macro: adds the language and the package when
    // missing, then sets the URL's path.
    void assignTranslationUrl(const QString& packageName, const QString& code, const QString& path);
    bool hasTranslationUrlWithoutPath() const;
    // Each package and language that has no file yet, in the order the
    // Languages dialog lists them.
    QList<QPair<QString, QString>> translationUrlsWithoutPath() const;
    // The rows of translationUrlsWithoutPath, one line each ("validators: bs"),
    // at most 10, then "and N more".
    static QString describeTranslationUrlsWithoutPath(const QList<QPair<QString, QString>>& rows);

private:
    void removeLanguageEntry(const QString& code);
    void report(int code, const QString& message, const QString& detail);

    ProjectPtr m_project;
    LanguageTools m_languageTools;
    IErrorReporter* m_errorReporter;
};
