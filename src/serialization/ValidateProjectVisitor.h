#pragma once

#include "model/Project.h"
#include "model/VerbaPropertyVisitor.h"

#include <QString>
#include <QStringList>

class ConceptNode;
class FolderNode;

// Refuses a freshly read project whose structure cannot be right, typically
// after a line-based merge of two versions of the file: duplicate or empty
// node names, packages and file nodes in the wrong place, translation slots
// that do not match the project languages, package definitions that do not
// match the package nodes, unknown languages. Lives for one validate() call
// on the GUI thread; never changes the project.
class ValidateProjectVisitor : public VerbaPropertyVisitor
{
public:
    ValidateProjectVisitor();
    ~ValidateProjectVisitor() override;

    // Returns when the project is consistent; throws VerbaError code 10 naming
    // the first broken rule otherwise. Accessor errors pass unchanged.
    void validate(ProjectPtr project);

    void visitFolderNode(FolderNode* folder) override;
    void visitConceptNode(ConceptNode* concept) override;

private:
    void checkPackages(Project* project);
    void checkLanguages(Project* project);
    [[noreturn]] void raiseInconsistent(QString ruleText, const QString& argument = QString());

    bool m_fileModeIsLanguageDir = false;
    QStringList m_languageCodes;
};
