#pragma once

#include "model/Project.h"
#include "model/VerbaPropertyVisitor.h"

#include <QList>
#include <QString>

class ConceptNode;
class FolderNode;
class IFrameworkInfo;
class Translation;

// One text to be written to a translation file. Borrows the nodes: valid only
// while the tree is not changed.
struct TranslationFileEntry
{
    ConceptNode* conceptNode = nullptr;
    Translation* translation = nullptr;
    // Where the text stood in the file it was loaded from, or where its
    // primary-language text stood when the file follows the primary order.
    int sortKey = 0;
};

// Collects the texts of one language below a package or file node, in tree
// order, leaving out the empty texts that are not to be written. Serves one
// walk and is then discarded.
class SaveTranslationFileVisitor : public VerbaPropertyVisitor
{
public:
    SaveTranslationFileVisitor(const ProjectPtr& project, const QString& language);
    ~SaveTranslationFileVisitor() override;

    void visitConceptNode(ConceptNode* node) override;

    const QList<TranslationFileEntry>& entries() const { return m_entries; }

private:
    QString m_primaryLanguage;
    QString m_language;
    bool m_saveEmptyTranslations = true;
    bool m_sortByPrimaryLanguage = false;
    IFrameworkInfo* m_framework = nullptr;
    QString m_delimiter;
    QList<TranslationFileEntry> m_entries;
};

// The entries of the language's file of node, in the order the project's
// translation order asks for: the tree's (alphabetical) order, or by sort key
// with ties in tree order.
QList<TranslationFileEntry> collectTranslationFileEntries(FolderNode* node, const ProjectPtr& project,
                                                          const QString& language);
