#pragma once

#include "model/VerbaError.h"

#include <QCoreApplication>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class ConceptNode;
class Project;

// Writes the translations of a project as a sheet: a header row, then one row
// per translation ID with the package, the ID without its package, the
// optional description, one text column per language (plus one approved
// column each when asked) and the optional comment. The importers read the
// same layout. Used for one export; holds the project shared and changes
// nothing in it. GUI thread only.
class Exporter
{
    Q_DECLARE_TR_FUNCTIONS(Exporter)

public:
    Exporter();
    virtual ~Exporter();

    // Writes the file for the languages in the order given. Every Error raised
    // on the way comes back as the result (a plain Error with code 16); the
    // no-error value on success. Throws nothing of the Error family.
    virtual VerbaError exportFile(const QStringList& languages, const QString& fileName) = 0;

    void setProject(const QSharedPointer<Project>& project) { m_project = project; }
    // Kept sorted by tree path in natural order.
    void setConcepts(const QList<ConceptNode*>& concepts);
    void setWithDescription(bool with) { m_withDescription = with; }
    void setWithComments(bool with) { m_withComments = with; }
    void setWithApprovedFlags(bool with) { m_withApprovedFlags = with; }

    const QList<ConceptNode*>& concepts() const { return m_concepts; }

    // Throws Error "Export failed: ..." when there is no project, no ID or no
    // language.
    void checkInput(const QStringList& languages) const;
    // Not translated: the importers look the cells up by these texts.
    QStringList headerRow(const QStringList& languages) const;
    // The cells of one data row, in header order, as they stand.
    QStringList rowCells(const ConceptNode* concept, const QStringList& languages) const;

protected:
    static Error exportError(const QString& reason);

    QSharedPointer<Project> m_project;
    QList<ConceptNode*> m_concepts;
    bool m_withDescription = false;
    bool m_withComments = false;
    bool m_withApprovedFlags = false;
};
