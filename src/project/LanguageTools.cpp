/*
 * Keeps a project's language list, the translations in its tree and the source language setting in
 * step. The add, remove and rename operations change the list and the tree together;
 * setSourceLanguage writes the code and the embedding flag, then calls one of them when embedded
 * texts come, go or change language. A pick for newly added files runs from chooseSourceLanguage
 * through proposedSourceLanguage, which only reads, into setSourceLanguage. The shared project
 * pointer is the only state held here, so each call works from the project as it is at that
 * moment.
 */
#include "project/LanguageTools.h"

#include "model/CollectNodesVisitor.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/IFileLoader.h"
#include "model/IFrameworkInfo.h"
#include "model/Language.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/TreeVisitors.h"
#include "project/TranslationFileCandidates.h"
#include "property/PropertyValues.h"

LanguageTools::LanguageTools(const ProjectPtr& project)
    : m_project(project)
{
}

void LanguageTools::addLanguage(const QString& code)
{
    if (code.isEmpty() || m_project->language(code))
        return;
    // The code is set before the list takes the language, because the list is sorted by it.
    auto* language = new Language(m_project.data());
    language->codeProperty()->setValue(code);
    m_project->languages()->add(static_cast<Property*>(language), QStringLiteral("add language"));
    createEmptyTranslationsForLanguage(m_project.data(), code, nullptr);
}

void LanguageTools::removeLanguage(const QString& code)
{
    Language* language = m_project->language(code);
    if (!language)
        return;
    removeTranslationsForLanguage(m_project.data(), code);
    m_project->languages()->remove(static_cast<Property*>(language), QStringLiteral("remove language"));
}

void LanguageTools::renameLanguage(const QString& oldCode, const QString& newCode)
{
    Language* language = m_project->language(oldCode);
    if (!language || m_project->language(newCode))
        return;
    language->codeProperty()->setValue(newCode, QStringLiteral("change language"));
    // Both lists are sorted by the code and bisect on lookup; a changed key
    // left out of place would hide the language from Project::language.
    m_project->languages()->sort();
    for (ConceptNode* concept : CollectNodesVisitor::collectConceptNodes(m_project->folderNode())) {
        // Only concepts with a translation in the old code need their list sorted again, and that
        // waits until the inner loop has changed all of them.
        bool renamed = false;
        for (Translation* translation : concept->translations(oldCode)) {
            translation->languageProperty()->setValue(newCode, QStringLiteral("change translation"));
            renamed = true;
        }
        if (renamed)
            concept->translationsProperty()->sort();
    }
}

bool LanguageTools::changesSourceLanguage(const QString& code, bool embedded) const
{
    // An empty code without embedding passes this test, since that is how the source language is
    // cleared.
    if (!embedded && !code.isEmpty() && !m_project->language(code))
        return false;
    if (embedded && code.isEmpty())
        return false;
    // Either half is enough: "de" to "de" with the flag switched counts as a change, while
    // clearing a project that has neither source language nor embedding does not.
    return code != m_project->primaryLanguageProperty()->value() || embedded != m_project->embeddedSourceTexts();
}

void LanguageTools::setSourceLanguage(const QString& code, bool embedded, bool& reloadNeeded)
{
    reloadNeeded = false;
    if (!changesSourceLanguage(code, embedded))
        return;

    // Both old values are read before the properties are overwritten; the steps below need the
    // former code to find the language to remove or rename.
    const QString oldSource = m_project->primaryLanguageProperty()->value();
    const bool oldEmbedded = m_project->embeddedSourceTexts();

    m_project->primaryLanguageProperty()->setValue(
        code, code.isEmpty() ? QStringLiteral("clear source language") : QStringLiteral("set source language"));
    m_project->setEmbeddedSourceTexts(embedded);
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    reloadNeeded = framework && framework->requiresReloadOnSourceLanguageChange();

    if (oldEmbedded) {
        if (!embedded) {
            // Going from embedded "en-US" to plain "de" removes "en-US" with its translations;
            // "de" is already in the list, or changesSourceLanguage would have refused it.
            removeLanguage(oldSource);
            return;
        }
        if (!oldSource.isEmpty() && code.isEmpty()) {
            removeLanguage(oldSource);
            return;
        }
        if (!oldSource.isEmpty() && !code.isEmpty()) {
            // Embedded "en-US" to embedded "en-GB" keeps the translations and only changes their
            // code. reloadNeeded stays as the framework answered.
            renameLanguage(oldSource, code);
            return;
        }
        if (code.isEmpty())
            return;
    } else if (!embedded || code.isEmpty()) {
        return;
    }
    addLanguage(code);
    // Newly embedded texts call for a reload whatever the framework answered above.
    reloadNeeded = true;
}

void LanguageTools::clearSourceLanguage()
{
    bool reloadNeeded = false;
    setSourceLanguage(QString(), false, reloadNeeded);
}

void LanguageTools::chooseSourceLanguage(const QStringList& paths, const QStringList& languages,
                                         const TranslationFileCandidates& candidates, bool& reloadNeeded)
{
    reloadNeeded = false;
    QString source;
    bool embedded = false;
    if (proposedSourceLanguage(paths, languages, candidates, source, embedded))
        setSourceLanguage(source, embedded, reloadNeeded);
}

bool LanguageTools::proposedSourceLanguage(const QStringList& paths, const QStringList& languages,
                                           const TranslationFileCandidates& candidates, QString& source,
                                           bool& embedded) const
{
    source.clear();
    embedded = false;
    if (m_project->hasPrimaryLanguage() || paths.isEmpty())
        return false;
    // Files that repeat the source texts name their language (XLIFF's
    // "source-language"), whether or not it has a file of its own.
    const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
    if (loader && loader->languageFilesHoldSourceTexts()) {
        source = candidates.mostCommonSourceLanguage();
        return !source.isEmpty();
    }
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    if (!framework || framework->name() != QLatin1String("gettext"))
        return false;

    const QStringList projectCodes = m_project->languageCodes(0);
    const QString reported = candidates.mostCommonSourceLanguage();
    const bool idsArePlainText = candidates.firstCandidateFlag();

    if (!idsArePlainText) {
        // With a single file its own language is the pick. value(0) gives an empty string for an
        // empty list, which ends as "no pick" at the return.
        source = paths.size() == 1 ? languages.value(0) : preferredSourceLanguage(projectCodes);
    } else if (!reported.isEmpty()) {
        source = reported;
        // A reported language that already has a place in the project is used as it is; otherwise
        // it can only become the source as an embedded one.
        embedded = !projectCodes.contains(reported);
    } else if (paths.size() == 1) {
        // An embedded "en-US" would collide with the project's own "en-US", so nothing is
        // proposed.
        if (projectCodes.contains(QStringLiteral("en-US")))
            return false;
        source = QStringLiteral("en-US");
        embedded = true;
    } else {
        source = preferredSourceLanguage(projectCodes);
    }
    return !source.isEmpty();
}
