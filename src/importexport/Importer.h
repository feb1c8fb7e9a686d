#pragma once

#include "model/ErrorOr.h"
#include "model/VerbaError.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class ConceptNode;
class Project;

// Reads a sheet in the exporters' layout back into a project, in two steps:
// readFile reads and checks the file and sorts its rows into IDs the project
// has and IDs it lacks; importFile then applies the rows as one undo step.
// A row is keyed by "package:ID" (the package cell, or the only package when
// the sheet has no package column). The project must not change between the
// two calls. GUI thread only.
class Importer
{
    Q_DECLARE_TR_FUNCTIONS(Importer)

public:
    // What the import does to the approved flag of each imported language.
    enum ApprovedFlag { Unchanged = 0, MarkApproved = 1, ClearApproved = 2, ImportApproved = 3 };

    Importer();
    virtual ~Importer();

    // Every Error raised while reading comes back as the result; after a
    // failure the rows and the ID lists are empty.
    virtual VerbaError readFile(const QSharedPointer<Project>& project, const QString& fileName) = 0;
    // Languages must come from fileLanguages(). The IDs found or created, in
    // sheet order. An unknown ID that may not be created fails the whole
    // import, which is then undone and dropped from the history.
    virtual ErrorOr<QList<ConceptNode*>> importFile(const QStringList& languages, bool importUnknownIds,
                                                    bool importComments, ApprovedFlag approvedFlag);

    QStringList fileLanguages() const { return m_fileLanguages; }
    QStringList existingIds() const { return m_existingIds; }
    QStringList unknownIds() const { return m_unknownIds; }
    bool hasApprovedColumns() const { return !m_approvedColumns.isEmpty(); }
    bool hasCommentColumn() const { return m_commentColumn != -1; }
    const QList<QStringList>& rows() const { return m_rows; }

    // True for "true", "yes", "approved" (any case, trimmed) and integers
    // above 0.
    static bool parseBool(const QString& cell);

protected:
    void indexProjectIds();
    // Both throw Error and leave the rows and lists empty on failure.
    void mapColumns();
    void checkRows();
    // Empty when the row's package or ID holds only blanks.
    QString rowKey(int row, QString* package) const;
    void clearResults();

    QSharedPointer<Project> m_project;
    QList<QStringList> m_rows;
    QStringList m_fileLanguages;
    QStringList m_existingIds;
    QStringList m_unknownIds;
    QHash<QString, ConceptNode*> m_projectIds;
    int m_packageColumn = -1;
    int m_idColumn = -1;
    int m_commentColumn = -1;
    QHash<QString, int> m_languageColumns;
    QHash<QString, int> m_approvedColumns;

private:
    [[noreturn]] void fail(const QString& message);
};

Q_DECLARE_METATYPE(Importer::ApprovedFlag)

// The separator of a CSV sheet from its first line: the one after the
// "Translation ID" header cell, else the most frequent of tab, "," and ";"
// (";" on a tie or when there is none).
QChar detectCsvSeparator(const QString& firstLine);

// Takes off the apostrophe that the single-quote fix put in front of cells
// beginning with "'" or "=".
QList<QStringList> undoSingleQuoteFix(const QList<QStringList>& rows);

// The longest common leading part of the paths that ends with "/".
QString commonRootPath(const QStringList& paths);
