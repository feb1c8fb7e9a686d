#pragma once

#include "model/Project.h"
#include "services/consistency/ConsistencyCheckResultList.h"

#include <QDialog>
#include <QList>

class QGridLayout;
class ReviewTranslationIssueWidget;

// The result of one finished consistency check: per translation ID, in
// ascending order, the reference texts, the project's texts of the checked
// language in editable fields and the proposals with the service's
// explanations. "Ok" writes every edited text that differs from the
// project's as one undo step "change translations"; Cancel, Close and Escape
// write nothing. IDs that no longer name a concept are left out. The report
// that "Copy to clipboard" and the feedback form carry is made from the kept
// result, never from the edits. Modal; keeps a copy of the result.
class ReviewTranslationIssuesDialog : public QDialog
{
    Q_OBJECT

public:
    ReviewTranslationIssuesDialog(QWidget* parent, const ProjectPtr& project, const ConsistencyCheckResultList& result);
    ~ReviewTranslationIssuesDialog() override;

    // The translation IDs the dialog lists, in display order.
    QStringList shownTranslationIds() const { return m_shownIds; }
    const QList<ReviewTranslationIssueWidget*>& issueWidgets() const { return m_issueWidgets; }

public slots:
    void applyChanges();
    void copyToClipboard();
    void openFeedbackDialog();

private:
    bool isValidResult() const;
    void addResults(QGridLayout* grid);

    ProjectPtr m_project;
    QList<ReviewTranslationIssueWidget*> m_issueWidgets;
    ConsistencyCheckResultList m_result;
    QStringList m_shownIds;
};
