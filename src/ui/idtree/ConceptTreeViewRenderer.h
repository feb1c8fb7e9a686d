#pragma once

#include "model/Project.h"
#include "widgets/GStyledItemDelegate.h"

// The ID tree's delegate: the standard row, and in gettext projects a rounded
// badge with the ID's context at the row's right end.
class ConceptTreeViewRenderer : public GStyledItemDelegate
{
public:
    explicit ConceptTreeViewRenderer(QObject* parent);
    ~ConceptTreeViewRenderer() override;

    // Called on every project change, before the view builds its new model.
    void setProject(const ProjectPtr& project);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool m_showBadges = false;
};
