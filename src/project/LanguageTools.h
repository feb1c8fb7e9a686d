#pragma once

#include <QSharedPointer>
#include <QString>
#include <QStringList>

class Project;
class TranslationFileCandidates;
using ProjectPtr = QSharedPointer<Project>;

// The project's language list and its source language (primary_language,
// with the embedded_source_texts flag) together with the translations that
// hang on them. A value class over a project it shares; copied freely.
//
// Every change is an undoable property change on the project's undo stack;
// none of the operations opens an undo macro, so the caller's macro makes the
// user's one step. GUI thread only.
class LanguageTools
{
public:
    explicit LanguageTools(const ProjectPtr& project);

    ProjectPtr project() const { return m_project; }

    // Appends the language ("add language") and gives every ID an empty
    // translation in it. Nothing for an empty code or one the project has.
    void addLanguage(const QString& code);
    // Removes the language's translations from the tree, then the language
    // ("remove language"). Nothing when the project has no such language.
    void removeLanguage(const QString& code);
    // Only when oldCode exists and newCode does not: the language and every
    // translation in it take the new code.
    void renameLanguage(const QString& oldCode, const QString& newCode);

    // Makes code the source language, embedded or not. With embedded texts
    // the source language is a project language no file belongs to, so it is
    // added, renamed or removed as code and flag change. Refused (nothing
    // changes, reloadNeeded false) without embedding for a code that is no
    // project language, and with embedding for an empty code. reloadNeeded
    // tells whether the translation files must be read again.
    void setSourceLanguage(const QString& code, bool embedded, bool& reloadNeeded);
    // Whether setSourceLanguage would change anything (not refused, not the
    // current setting).
    bool changesSourceLanguage(const QString& code, bool embedded) const;
    // setSourceLanguage with an empty code and embedding off.
    void clearSourceLanguage();
    // Picks a source language for a gettext project without one from the files
    // just added (paths and languages run in parallel) and sets it; where the
    // loader's language files hold the source texts, the candidates' most
    // common source language, which may be no project language yet (then
    // setSourceLanguage refuses it). reloadNeeded starts false.
    void chooseSourceLanguage(const QStringList& paths, const QStringList& languages,
                              const TranslationFileCandidates& candidates, bool& reloadNeeded);
    // The choice chooseSourceLanguage makes, without making it: false when it
    // would pick none, else code and embedded hold the pick.
    bool proposedSourceLanguage(const QStringList& paths, const QStringList& languages,
                                const TranslationFileCandidates& candidates, QString& code, bool& embedded) const;

private:
    ProjectPtr m_project;
};
