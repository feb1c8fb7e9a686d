#pragma once

#include "model/Project.h"
#include "services/consistency/ConsistencyCheckResultList.h"

#include <QDialog>

class QGridLayout;

// The result of one finished consistency check: per translation ID, in
// ascending order, the proposed texts of the checked language with the
// service's explanations, and the credits the run used. An empty result says
// "no issues found!" and offers only "Close". Modal; keeps a copy of the
// result. This form shows the proposals; it does not write them into the
// project.
class ReviewTranslationIssuesDialog : public QDialog
{
    Q_OBJECT

public:
    ReviewTranslationIssuesDialog(QWidget* parent, const ProjectPtr& project, const ConsistencyCheckResultList& result);
    ~ReviewTranslationIssuesDialog() override;

    // The translation IDs the dialog lists, in display order.
    QStringList shownTranslationIds() const { return m_shownIds; }

private:
    void addResults(QGridLayout* grid);

    ProjectPtr m_project;
    ConsistencyCheckResultList m_result;
    QStringList m_shownIds;
};
