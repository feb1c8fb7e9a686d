#pragma once

#include "model/Project.h"
#include "model/VerbaPropertyVisitor.h"

#include <QList>
#include <QString>

class ConceptNode;
class FolderNode;
class IFrameworkInfo;
class Translation;
class TreeNode;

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
// order, leaving out the empty texts that are not to be written.
//
// An empty text is taken by save-empty-translations (and the primary file's
// rule of keeping its empty texts) only where a file delivered it (it has a
// place in its file) or the user added it in the editor: an ID no file holds
// in any language, or a language whose file is not there yet and that none of
// the package's files hold (a file without keys is not new). An
// empty text of any other ID is absent: the file never held that key, and
// writing it would put a key there that the runtime then reads as an empty
// text instead of falling back to the source. Empties a file holds while the
// setting is off are left to the format, which keeps them. Serves one walk
// and is then discarded.
class SaveTranslationFileVisitor : public VerbaPropertyVisitor
{
public:
    // languageIsNew: no file of the package holds a text of the language.
    SaveTranslationFileVisitor(const ProjectPtr& project, const QString& language, bool languageIsNew = true);
    ~SaveTranslationFileVisitor() override;

    void visitConceptNode(ConceptNode* node) override;

    const QList<TranslationFileEntry>& entries() const { return m_entries; }

private:
    QString m_primaryLanguage;
    QString m_language;
    bool m_saveEmptyTranslations = true;
    bool m_languageIsNew = true;
    bool m_sortByPrimaryLanguage = false;
    IFrameworkInfo* m_framework = nullptr;
    QString m_delimiter;
    QList<TranslationFileEntry> m_entries;
};

// Whether any translation of the language below node came from a file.
bool filesHoldLanguage(TreeNode* node, const QString& language);

// The entries of the language's file of node, in the order the project's
// translation order asks for: the tree's (alphabetical) order, or by sort key
// with ties in tree order.
QList<TranslationFileEntry> collectTranslationFileEntries(FolderNode* node, const ProjectPtr& project,
                                                          const QString& language);
// The same entries of only the given concepts of node, which must stand in
// tree order: as the whole file's entries give them, with the others left
// out.
QList<TranslationFileEntry> collectTranslationFileEntries(FolderNode* node, const ProjectPtr& project,
                                                          const QString& language,
                                                          const QList<ConceptNode*>& concepts);
