#pragma once

#include "model/Project.h"
#include "ui/properties/PropertyTreeViewSpecification.h"

class ConceptNode;

// The item role that carries the context part of a gettext ID, for the badge.
constexpr int ConceptContextRole = Qt::UserRole + 1;

// True when the ID is shown grey and struck out: in a format whose IDs come
// from the source-language file, an ID without text in the primary language.
// Gettext projects without embedded source texts have none.
bool isUnusedConcept(const ConceptNode* concept, const ProjectPtr& project);

// What the translation-ID tree shows of the project's folder tree: folders,
// files and packages with their child lists, IDs as leaves, with the name or
// display text, the node kind's icon, the unused look and the gettext context.
class ConceptTreeViewSpec : public PropertyTreeViewSpecification
{
public:
    explicit ConceptTreeViewSpec(const ProjectPtr& project);
    ~ConceptTreeViewSpec() override;

    QList<Property*> children(Property* property) override;
    QVariant data(Property* property, int role) override;
    // The node's name and, for an ID, its display name.
    void observe(Property* property, Observer* observer) override;
    // Every row or none, as the format allows renaming IDs.
    bool isEditable(Property* property) override;

    const ProjectPtr& project() const { return m_project; }

protected:
    ProjectPtr m_project;
    // Rows of IDs show the whole translation ID (the flat list).
    bool m_showFullIds = false;
    const bool m_showContext;

private:
    QString displayText(Property* property) const;
};
