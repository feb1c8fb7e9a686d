#pragma once

#include <QCoreApplication>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class ConceptNode;
class FolderNode;
class IErrorReporter;
class ItemSelectionModel;
class Project;
class TreeNode;
using ProjectPtr = QSharedPointer<Project>;

// The editing operations on translation IDs that the project controller
// offers: find or add one ID, copy or move the selected IDs, remove the
// selected IDs, delete the IDs without source text and fill empty
// translations. Each changing operation is one bulk undo macro with a fixed
// text, closed when the operation returns, also after an error.
//
// Shares the project; the error reporter is not owned and must outlive the
// object. Failures are reported there and give a null result; nothing here
// throws for a refusal. GUI thread only (copy and move use the clipboard and
// need a QGuiApplication).
class ProjectTools
{
    Q_DECLARE_TR_FUNCTIONS(ProjectTools)

public:
    ProjectTools(const ProjectPtr& project, IErrorReporter* errorReporter);

    ProjectPtr project() const { return m_project; }

    // The concept at treePath (package first), created with its folders when
    // missing. Opens no macro: the caller names the step.
    ConceptNode* findOrAddConcept(const QStringList& treePath);

    // Copies or moves the selection into the folder at targetPath
    // ("copy translation ids", "move translation ids"); a single folder moved
    // or copied to a free path hands over its content, so the folder is in
    // effect renamed or duplicated. The clipboard keeps the transferred nodes.
    // The target is checked before anything changes; when creating it or
    // pasting fails, the whole macro is dropped again. Returns the target
    // folder, or null after a reported error.
    FolderNode* moveSelectedConcepts(ItemSelectionModel* selectionModel, const QStringList& targetPath,
                                     bool copy);
    // "remove translation id" for one concept, "remove translation ids"
    // otherwise. The selection is cleared inside the macro first, so undo
    // selects the nodes again. Packages stay; their content goes.
    void removeSelectedConcepts(ItemSelectionModel* selectionModel);

    // The concepts whose primary-language texts are all empty (or missing),
    // in tree order; empty without a primary language.
    QList<ConceptNode*> unusedConcepts() const;
    // True when every text of the concept in the language is empty, also when
    // it has none there: the last test of an unused concept.
    static bool hasNoText(const ConceptNode* concept, const QString& language);
    // Removes unusedConcepts in "Delete unused translations", emptied folders
    // with them. Asking the user is the caller's part.
    void deleteUnusedTranslations();
    // "Fill empty translations": every existing, empty translation of the
    // target languages takes the concept's text of the same plural form in
    // the source language. Creates no translation and touches no approved
    // flag; nothing at all when an argument is empty.
    void fillEmptyTranslations(const QString& sourceLanguage, const QStringList& targetLanguages,
                               const QList<ConceptNode*>& concepts);

private:
    ProjectPtr m_project;
    IErrorReporter* m_errorReporter;
};
