#pragma once

#include "model/Project.h"
#include "model/VerbaPropertyVisitor.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class ConceptNode;
class FolderNode;
class IFrameworkInfo;

// Refuses a freshly read project whose structure cannot be right, typically
// after a line-based merge of two versions of the file: duplicate or empty
// node names, packages and file nodes in the wrong place, translation slots
// that do not match the project languages, package definitions that do not
// match the package nodes, unknown languages. Lives for one validate() call
// on the GUI thread; never changes the project. Beats WorkPulse between
// nodes.
class ValidateProjectVisitor : public VerbaPropertyVisitor
{
    Q_DECLARE_TR_FUNCTIONS(ValidateProjectVisitor)

public:
    ValidateProjectVisitor();
    ~ValidateProjectVisitor() override;

    // Returns when the project is consistent; throws VerbaError code 10 naming
    // the first broken rule otherwise. Accessor errors pass unchanged.
    void validate(ProjectPtr project);
    // What the last validate found that the project may keep but should not:
    // file-node names that the save can write but that the name rule
    // refuses for new nodes, and the first ID too deep to be saved.
    // Translated texts, one per finding.
    const QStringList& warnings() const { return m_warnings; }

    void visitFolderNode(FolderNode* folder) override;
    void visitConceptNode(ConceptNode* concept) override;

private:
    void checkPackages(Project* project);
    void checkLanguages(Project* project);
    [[noreturn]] void raiseInconsistent(QString ruleText, const QString& argument = QString());

    bool m_fileModeIsLanguageDir = false;
    QStringList m_languageCodes;
    const IFrameworkInfo* m_framework = nullptr;
    QStringList m_warnings;
};
