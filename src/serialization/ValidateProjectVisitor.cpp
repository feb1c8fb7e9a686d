/*
 * Checks a loaded project in stages: a visitor walk over folders and concepts, a comparison of the
 * package definitions with the package nodes, a look-up of the language codes and a last test for
 * IDs that are too deep. validate() first stores the framework, the file mode flag and the sorted
 * language codes, which the later checks read, so the visit methods must be reached through it. A
 * broken rule throws from raiseInconsistent and ends the run at once, while milder findings
 * collect in the warnings.
 */
#include "serialization/ValidateProjectVisitor.h"

#include "core/WorkPulse.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/IFrameworkInfo.h"
#include "model/LanguageCatalog.h"
#include "model/NodeNameRules.h"
#include "model/Translation.h"
#include "model/TranslationPackage.h"
#include "model/VerbaError.h"
#include "property/PropertyValues.h"

#include <QSet>

ValidateProjectVisitor::ValidateProjectVisitor() = default;

ValidateProjectVisitor::~ValidateProjectVisitor() = default;

void ValidateProjectVisitor::validate(ProjectPtr project)
{
    IFrameworkInfo* info = project->frameworkInfo();
    m_framework = info;
    m_warnings.clear();
    // Without a framework the flag is false, and visitFolderNode then refuses every file node it
    // meets.
    m_fileModeIsLanguageDir = info && info->fileMode() == 1;
    m_languageCodes = project->languageCodes(1);
    // The checks below compare whole lists, so order matters: checkPackages sorts its own lists to
    // match this one, and visitConceptNode expects the translation slots to be in this order
    // already.
    m_languageCodes.sort();
    project->accept(this);
    checkPackages(project.data());
    checkLanguages(project.data());
    // The readers take a little more than the writers write; such a project
    // opens, and its save names the ID to move.
    if (const TreeNode* tooDeep = NodeNameRules::firstTooDeepNode(project->folderNode())) {
        //: %1 is a translation ID, %2 the largest number of levels an ID may have.
        m_warnings.append(tr("The ID '%1' has more than %2 levels: the project cannot be saved until it is moved "
                             "higher up in the tree.")
                              .arg(tooDeep->translationId(0), QString::number(NodeNameRules::maxTreePathLength)));
    }
}

void ValidateProjectVisitor::visitFolderNode(FolderNode* folder)
{
    // The set belongs to one folder, so the same name may appear again under another parent. Names
    // that differ only in case count as different.
    QSet<QString> names;
    TreeNodeList* children = folder->children();
    for (int i = 0; i < children->count(); ++i) {
        // A folder may hold every ID of a large project.
        WorkPulse::beat();
        TreeNode* child = children->at(i);
        const QString name = child->name();
        // The message names the folder, because the child has no name to find it by.
        if (name.isEmpty())
            raiseInconsistent(QStringLiteral("Node with empty name detected in '%1'"), folder->translationId(0));
        if (names.contains(name))
            raiseInconsistent(QStringLiteral("Duplicate node name detected: %1"), child->translationId(0));
        names.insert(name);
    }

    // Depth 1 is the top level and depth 2 the level of a package's children. A package at depth 2
    // fails the first test, a plain folder at depth 1 the second.
    const int depth = int(folder->treePath().size());
    if (folder->isPackage() && depth != 1)
        raiseInconsistent(QStringLiteral("Package nodes are only allowed on toplevel"));
    if (!folder->isPackage() && depth == 1)
        raiseInconsistent(QStringLiteral("Toplevel nodes must be package nodes"));
    // In this mode being a file and standing at depth 2 must go together, so either one without
    // the other is refused. In the other modes a folder can't be a file at any depth.
    if (m_fileModeIsLanguageDir) {
        if (folder->isFile() && depth != 2)
            raiseInconsistent(QStringLiteral("File nodes are only allowed as children of package nodes"));
        if (!folder->isFile() && depth == 2)
            raiseInconsistent(QStringLiteral("Children of package node must be file nodes"));
    } else if (folder->isFile()) {
        raiseInconsistent(QStringLiteral("File nodes not allowed for this framework"));
    }
    // A file node's name becomes part of a translation file path on save, so
    // a separator or dot name would let a merged file write outside the
    // language folder. Names the save can still write only warn: projects
    // holding them opened before the name rule was tightened.
    if (folder->isFile()) {
        const QString name = folder->name();
        if (!NodeNameRules::isWritableFileName(name))
            raiseInconsistent(QStringLiteral("Invalid file node name '%1'"), name);
        const QString problem = NodeNameRules::fileNameProblem(name, m_framework);
        if (!problem.isEmpty()) {
            //: %1 is the file node's translation ID, %2 what is wrong with its name.
            m_warnings.append(tr("The file node '%1' should be renamed: %2").arg(folder->translationId(0), problem));
        }
    }

    // Comes last, so this folder has passed its own checks before the base class takes over.
    VerbaPropertyVisitor::visitFolderNode(folder);
}

void ValidateProjectVisitor::visitConceptNode(ConceptNode* concept)
{
    WorkPulse::beat();
    QStringList seen;
    PropertyListT<Translation>* translations = concept->translationsProperty();
    for (int i = 0; i < translations->count(); ++i) {
        const Translation* translation = translations->at(i);
        // The first slot of a language must have an empty plural form and each later slot of that
        // language a non-empty one. For "de" the forms "", "few" pass; "few" as the first form
        // fails, and so does a second "".
        const bool first = !seen.contains(translation->language());
        if (first)
            seen << translation->language();
        if (first != translation->pluralForm().isEmpty())
            raiseInconsistent(QStringLiteral("Invalid plural forms for translation id '%1'"), concept->translationId(0));
    }
    // seen holds each language once, in slot order, and is compared unsorted. With the project
    // languages de and en, the slots de, de, en pass, while en, de fail, as does a missing or an
    // extra language.
    if (seen != m_languageCodes)
        raiseInconsistent(QStringLiteral("Languages of id '%1' do not match project languages"),
                          concept->translationId(0));
}

void ValidateProjectVisitor::checkPackages(Project* project)
{
    QStringList nodeNames;
    TreeNodeList* roots = project->folderNode()->children();
    for (int i = 0; i < roots->count(); ++i)
        nodeNames << roots->at(i)->name();
    // Sorted lists instead of sets: the order of the definitions is free, but repeats still count,
    // so two definitions for a single node don't match.
    nodeNames.sort();

    const QString primary = project->primaryLanguageProperty()->value();
    QStringList packageNames;
    PropertyListT<TranslationPackage>* packages = project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        TranslationPackage* package = packages->at(i);
        QStringList urlLanguages;
        for (int j = 0; j < package->translationUrls()->count(); ++j)
            urlLanguages << package->translationUrls()->at(j)->languageProperty()->value();
        urlLanguages.sort();
        QStringList expected = m_languageCodes;
        // Embedded source texts need no URL for the primary language: with de, en, fr and primary
        // en, a package must list exactly de and fr. The primary language is checked only later,
        // in checkLanguages; if it is empty or not in the list, nothing is removed here.
        if (project->embeddedSourceTexts())
            expected.removeOne(primary);
        if (urlLanguages != expected)
            raiseInconsistent(QStringLiteral("Languages of package '%1' do not match project languages"),
                              package->name());
        packageNames << package->name();
    }
    packageNames.sort();
    if (packageNames != nodeNames)
        raiseInconsistent(QStringLiteral("Package definitions do not match package nodes"));
}

void ValidateProjectVisitor::checkLanguages(Project* project)
{
    const QStringList known = LanguageCatalog(project).languageCodes();
    for (const QString& code : qAsConst(m_languageCodes)) {
        if (!known.contains(code))
            raiseInconsistent(QStringLiteral("Unknown language '%1'"), code);
    }
    const QString primary = project->primaryLanguageProperty()->value();
    // An empty primary language is accepted here; it is an error only when the source texts are
    // embedded, which the next test covers.
    if (!primary.isEmpty() && !m_languageCodes.contains(primary))
        raiseInconsistent(QStringLiteral("Unknown source language '%1'"), primary);
    if (project->embeddedSourceTexts() && primary.isEmpty())
        raiseInconsistent(QStringLiteral("Language of embedded source texts not specified"));
}

void ValidateProjectVisitor::raiseInconsistent(QString ruleText, const QString& argument)
{
    // QString::arg logs a runtime warning when the text has no place marker, so rules without an
    // argument skip it.
    if (ruleText.contains(QLatin1String("%1")))
        ruleText = ruleText.arg(argument);
    throw VerbaError(10,
                     QStringLiteral("The .verba project file is inconsistent and can't be opened.\n"
                                    "This might happen if two files have been merged by your version control "
                                    "system.\n\n(")
                         + ruleText + QLatin1Char(')'));
}
