#pragma once

#include <QSharedPointer>
#include <QWidget>

class ItemSelectionModel;
class Project;
class QLabel;

// The panel of source texts similar to the focused one, with their
// translations. The selection model is not owned. GUI thread only.
class SimilarPhrasesWidget : public QWidget
{
    Q_OBJECT

public:
    SimilarPhrasesWidget(QWidget* parent, ItemSelectionModel* selectionModel);
    ~SimilarPhrasesWidget() override;

    void setProject(const QSharedPointer<Project>& project);

private:
    ItemSelectionModel* const m_selectionModel;
    QSharedPointer<Project> m_project;
    QLabel* m_message;
};
