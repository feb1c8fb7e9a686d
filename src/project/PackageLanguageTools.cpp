/*
 * Carries out edits that touch several parts of a project at once: the language list, the packages
 * with one translation URL per language, and the node tree. A package exists twice, as a
 * TranslationPackage and as a PackageNode under the root folder, and the two are matched by name,
 * so both are added, renamed and removed together. Adding a language gives each package a URL, and
 * adding a package gives it a URL for each language; these start without a path until
 * assignTranslationUrl sets one. Source language changes go through LanguageTools. Operations that
 * call one another open their bulk operation inside the one already open.
 */
#include "project/PackageLanguageTools.h"

#include "model/FolderNode.h"
#include "model/IErrorReporter.h"
#include "model/IFrameworkInfo.h"
#include "model/Language.h"
#include "model/LanguageCatalog.h"
#include "model/PackageNode.h"
#include "model/Project.h"
#include "model/TranslationPackage.h"
#include "model/TreeNodeList.h"
#include "model/TreeVisitors.h"
#include "model/VerbaError.h"
#include "project/TreeManipulator.h"
#include "property/BulkOperation.h"
#include "property/GUndoStack.h"
#include "property/PropertyValues.h"

namespace {

// The URL starts without a path and belongs to no package yet; the caller adds it to a package's
// list.
TranslationUrl* newTranslationUrl(Project* project, const QString& code)
{
    auto* url = new TranslationUrl(project);
    url->languageProperty()->setValue(code);
    return url;
}

} // namespace

PackageLanguageTools::PackageLanguageTools(const ProjectPtr& project, IErrorReporter* errorReporter)
    : m_project(project)
    , m_languageTools(project)
    , m_errorReporter(errorReporter)
{
}

// The message is passed with its %1 still in place and the detail beside it as the argument.
// Without a reporter the message is dropped, but the checks still return false.
void PackageLanguageTools::report(int code, const QString& message, const QString& detail)
{
    if (m_errorReporter)
        m_errorReporter->reportError(VerbaError(code, message, QStringList{detail}));
}

bool PackageLanguageTools::canAddLanguage(const QString& code)
{
    if (!LanguageCatalog(m_project).languageCodes().contains(code)) {
        //: %1 is a language code
        report(7, tr("Unknown language %1"), code);
        return false;
    }
    // languageCodes(0) leaves out an embedded source language, which is why such a code gets past
    // this test and addLanguage can convert it.
    if (m_project->languageCodes(0).contains(code)) {
        //: %1 is a language code
        report(15, tr("Language %1 already exists"), code);
        return false;
    }
    return true;
}

// Does not test the code itself, so canAddLanguage or an equal test has to come first.
Language* PackageLanguageTools::addLanguage(const QString& code)
{
    BulkOperation operation(m_project->undoStack(), QStringLiteral("add language"), true);
    Project* project = m_project.data();

    // Must be read before the clearing below, which resets both the flag and the code. Clearing
    // also takes the embedded language and its translations out of the project, so the language
    // added next is not a second one with the same code.
    const bool wasEmbeddedSource = project->embeddedSourceTexts() && project->isPrimaryLanguage(code);
    if (wasEmbeddedSource)
        m_languageTools.clearSourceLanguage();

    auto* language = new Language(project);
    language->codeProperty()->setValue(code);
    project->languages()->add(static_cast<Property*>(language), QStringLiteral("add language"));

    PropertyListT<TranslationPackage>* packages = project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        TranslationPackage* package = packages->at(i);
        auto* url = new TranslationUrl(project);
        url->languageProperty()->setValue(code, QStringLiteral("initialize translation URL"));
        package->translationUrls()->add(static_cast<Property*>(url),
                                        QStringLiteral("add translation URL to package ") + package->name());
    }

    createEmptyTranslations(project, nullptr);

    // Comes after the language is in the list: without embedding, setSourceLanguage refuses a code
    // the project does not have.
    if (wasEmbeddedSource) {
        bool reloadNeeded = false;
        m_languageTools.setSourceLanguage(code, false, reloadNeeded);
    }
    return language;
}

void PackageLanguageTools::removeLanguage(const QString& code)
{
    Project* project = m_project.data();
    if (project->embeddedSourceTexts() && project->isPrimaryLanguage(code)) {
        // Still one user step, though only the source language is cleared.
        BulkOperation operation(project->undoStack(), QStringLiteral("remove language"), true);
        // Clearing ends in LanguageTools::removeLanguage, which takes the translations and the
        // language away. The package URLs need no work, since addLanguage and addPackage make none
        // for an embedded source language.
        m_languageTools.clearSourceLanguage();
        return;
    }
    // Tested before the bulk operation opens, so a refused code leaves no empty step on the undo
    // stack.
    if (!project->language(code)) {
        //: %1 is a language code
        report(14, tr("Language %1 does not exist"), code);
        return;
    }

    BulkOperation operation(project->undoStack(), QStringLiteral("remove language"), true);
    // The entry goes first so that hasLanguages below tells whether this was the last language.
    removeLanguageEntry(code);

    PropertyListT<TranslationPackage>* packages = project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        TranslationPackage* package = packages->at(i);
        // A package can lack the URL of a language, so a missing one is passed over.
        if (TranslationUrl* url = package->translationUrl(code))
            package->translationUrls()->remove(static_cast<Property*>(url),
                                               QStringLiteral("remove translation URL from package"));
    }

    // With "bs" and "de" in the project, removing "bs" takes only its translations and leaves the
    // IDs. Removing "de" afterwards leaves no language, and the package nodes are emptied instead.
    if (project->hasLanguages()) {
        removeTranslationsForLanguage(project, code);
    } else {
        // IDs without any language have nothing left to show or save.
        for (PackageNode* node : project->packageNodes())
            node->children()->clear(QStringLiteral("remove all translations"));
    }
}

// Clears the source language first where it depends on the one being removed, so the setting does
// not go on naming a language that is gone. Runs inside the bulk operation of removeLanguage.
void PackageLanguageTools::removeLanguageEntry(const QString& code)
{
    Project* project = m_project.data();
    if (project->embeddedSourceTexts()) {
        // An embedded source language cannot stay as the only language. With "bs" beside an
        // embedded "en-US", removing "bs" clears the source, which removes "en-US" too, and
        // hasLanguages is then false in the caller.
        if (project->languageCodes(0) == QStringList{code})
            m_languageTools.clearSourceLanguage();
    } else if (project->isPrimaryLanguage(code)) {
        // Without embedding, clearing resets only the setting; the language itself is removed
        // below.
        m_languageTools.clearSourceLanguage();
    }
    if (Language* language = project->language(code))
        project->languages()->remove(static_cast<Property*>(language), QStringLiteral("remove language"));
}

bool PackageLanguageTools::checkPackageName(const QString& name)
{
    // Trimming serves only this test: "   " is refused, while " ui " goes on with its spaces into
    // the tests below.
    if (name.trimmed().isEmpty()) {
        report(6, tr("Package name must not be empty"), name);
        return false;
    }
    QStringList forbidden;
    if (const IFrameworkInfo* framework = m_project->frameworkInfo())
        forbidden << framework->delimiter() << framework->namespaceDelimiter();
    // Flat IDs are written "package:ID", so a colon is refused whatever the framework's delimiters
    // are, and also when there is no framework.
    forbidden << QStringLiteral(":");
    for (const QString& part : std::as_const(forbidden)) {
        // An empty delimiter is contained in every name.
        if (!part.isEmpty() && name.contains(part)) {
            //: %1 is the character the name must not contain
            report(6, tr("Package name must not contain '%1'").arg(part), name);
            return false;
        }
    }
    if (m_project->translationPackage(name)) {
        //: %1 is the package name
        report(15, tr("Package '%1' already exists"), name);
        return false;
    }
    // The tree is searched as well as the package list, because a node can hold the name without a
    // package of that name.
    if (m_project->folderNode()->childPackage(name)) {
        //: %1 is the package name
        report(15, tr("Package node '%1' already exists"), name);
        return false;
    }
    return true;
}

// Expects a name that checkPackageName has accepted; nothing is tested here.
TranslationPackage* PackageLanguageTools::addPackage(const QString& name)
{
    Project* project = m_project.data();
    BulkOperation operation(project->undoStack(), QStringLiteral("add package"), true);

    auto* package = new TranslationPackage(project);
    package->nameProperty()->setValue(name);
    // An embedded source language gets no URL, as no file belongs to it.
    for (const QString& code : project->languageCodes(0))
        package->translationUrls()->add(static_cast<Property*>(newTranslationUrl(project, code)));
    project->translationPackages()->add(static_cast<Property*>(package), QStringLiteral("add translation package"));

    auto* node = new PackageNode(project);
    node->nameProperty()->setValue(name);
    // The node sits directly under the root folder, so its path is the name alone. It must equal
    // the package's name, by which removePackage and renamePackage find the node.
    node->treePathProperty()->setValue(QStringList{name});
    project->folderNode()->children()->add(static_cast<Property*>(node), QStringLiteral("add package node"));
    return package;
}

void PackageLanguageTools::removePackage(const QString& name)
{
    Project* project = m_project.data();
    TranslationPackage* package = project->translationPackage(name);
    if (!package)
        return;
    // Opened only once the package is known to exist, so an unknown name leaves no empty undo
    // step.
    BulkOperation operation(project->undoStack(), QStringLiteral("remove package"), true);

    if (PackageNode* node = project->folderNode()->childPackage(name))
        TreeManipulator(project).removeNode(node, false);
    project->translationPackages()->remove(static_cast<Property*>(package),
                                           QStringLiteral("remove translation package"));

    // Without packages no language has a place for its files. The source language is cleared
    // first, which also removes an embedded one; the loop then handles ordinary languages only,
    // and its last call finds the list empty.
    if (project->translationPackages()->isEmpty()) {
        m_languageTools.clearSourceLanguage();
        for (const QString& code : project->languageCodes(0))
            removeLanguage(code);
    }
}

bool PackageLanguageTools::renamePackage(const QString& oldName, const QString& newName)
{
    Project* project = m_project.data();
    TranslationPackage* package = project->translationPackage(oldName);
    PackageNode* node = project->folderNode()->childPackage(oldName);
    // The unchanged name has to be caught before checkPackageName, which would report the
    // package's own name as already existing.
    if (!package || !node || newName == oldName)
        return false;
    if (!checkPackageName(newName))
        return false;

    BulkOperation operation(project->undoStack(), QStringLiteral("rename package"), true);
    package->nameProperty()->setValue(newName, QStringLiteral("Rename translation package"));
    // Changing a name in place does not move the entry, so the package list is sorted again here
    // and the root folder's children below.
    project->translationPackages()->sort();
    node->setName(newName, QStringLiteral("Rename package node"));
    project->folderNode()->children()->sort();
    node->updateFullName(project);
    return true;
}

bool PackageLanguageTools::checkTranslationUrl(const QString& packageName, const QString& code,
                                               const QString& path)
{
    QString usingPackage;
    if (const TranslationUrl* url = m_project->findTranslationUrl(path, &usingPackage)) {
        // A path may be assigned again to the place that already has it. If "ui" uses a file for
        // "de", asking for "ui" and "de" passes, while "ui" and "bs" is refused.
        if (url->language() != code || usingPackage != packageName) {
            //: %1 is the path of a translation file
            report(15, tr("Path '%1' already used for other package / language"), path);
            return false;
        }
    }
    // The name is checked only when the package would have to be created; an existing one would be
    // refused as a duplicate.
    if (!m_project->translationPackage(packageName) && !checkPackageName(packageName))
        return false;
    // canAddLanguage would not do here, since it refuses languages the project already has, and
    // those are valid targets for a file.
    if (!LanguageCatalog(m_project).languageCodes().contains(code)) {
        //: %1 is a language code
        report(7, tr("Unknown language %1"), code);
        return false;
    }
    return true;
}

void PackageLanguageTools::assignTranslationUrl(const QString& packageName, const QString& code,
                                                const QString& path)
{
    Project* project = m_project.data();
    // An embedded source language is not among these codes, so giving it a file makes addLanguage
    // turn it into an ordinary one.
    if (!project->languageCodes(0).contains(code))
        addLanguage(code);
    TranslationPackage* package = project->translationPackage(packageName);
    // The language comes before the package: addPackage creates URLs for the languages present at
    // that moment. With "bs" and "ui" both new, "ui" is created with its "bs" URL, and the lookup
    // below finds it.
    if (!package)
        package = addPackage(packageName);
    TranslationUrl* url = package->translationUrl(code);
    if (!url) {
        // A package read from an older file may lack the URL of a language.
        url = newTranslationUrl(project, code);
        package->translationUrls()->add(static_cast<Property*>(url),
                                        QStringLiteral("add translation URL to package ") + package->name());
    }
    url->setPath(path);
}

QList<QPair<QString, QString>> PackageLanguageTools::translationUrlsWithoutPath() const
{
    QList<QPair<QString, QString>> rows;
    PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        PropertyListT<TranslationUrl>* urls = packages->at(i)->translationUrls();
        for (int j = 0; j < urls->count(); ++j) {
            // Uses the same test as hasTranslationUrlWithoutPath; the two must change together, so
            // that the list is empty exactly when that method returns false.
            if (urls->at(j)->path().isEmpty())
                rows.append({packages->at(i)->name(), urls->at(j)->language()});
        }
    }
    return rows;
}

// Twelve rows give ten lines and "and 2 more"; exactly ten rows give ten lines and no closing
// line; no rows give an empty string.
QString PackageLanguageTools::describeTranslationUrlsWithoutPath(const QList<QPair<QString, QString>>& rows)
{
    constexpr qsizetype shown = 10;
    QStringList lines;
    for (qsizetype i = 0; i < rows.size() && i < shown; ++i) {
        //: %1 is a package name, %2 a language code
        lines << tr("%1: %2").arg(rows.at(i).first, rows.at(i).second);
    }
    if (rows.size() > shown) {
        //: %1 is a number of further packages and languages without a file
        lines << tr("and %1 more").arg(rows.size() - shown);
    }
    return lines.join(QLatin1Char('\n'));
}

// Stops at the first URL without a path, so no list is built just to learn whether one exists.
bool PackageLanguageTools::hasTranslationUrlWithoutPath() const
{
    PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        PropertyListT<TranslationUrl>* urls = packages->at(i)->translationUrls();
        for (int j = 0; j < urls->count(); ++j) {
            if (urls->at(j)->path().isEmpty())
                return true;
        }
    }
    return false;
}
