#pragma once

#include "model/Project.h"
#include "services/consistency/ConsistencyCheckResultList.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QString>

class ConceptNode;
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
// The first blocks are built with the dialog; a long result's others follow
// in slices between the passes of the event loop, below the ones built, so
// the dialog opens at once and stays responsive (a block nobody has seen yet
// holds no edit).
class ReviewTranslationIssuesDialog : public QDialog
{
    Q_OBJECT

public:
    ReviewTranslationIssuesDialog(QWidget* parent, const ProjectPtr& project, const ConsistencyCheckResultList& result);
    ~ReviewTranslationIssuesDialog() override;

    // The translation IDs the dialog lists, in display order, built or not.
    QStringList shownTranslationIds() const { return m_shownIds; }
    // The blocks built so far, in display order.
    const QList<ReviewTranslationIssueWidget*>& issueWidgets() const { return m_issueWidgets; }
    bool hasPendingBlocks() const { return m_nextBlock < m_blocks.size(); }

public slots:
    void applyChanges();
    void copyToClipboard();
    void openFeedbackDialog();

private:
    struct Block
    {
        ConceptNode* concept;
        QList<ConsistencyCheckResult> results;
    };

    bool isValidResult() const;
    void addResults(QGridLayout* grid);
    void addBlock(const Block& block);
    // One slice of the blocks still to build, then the next pass's turn.
    void buildPendingBlocks();

    ProjectPtr m_project;
    QList<ReviewTranslationIssueWidget*> m_issueWidgets;
    ConsistencyCheckResultList m_result;
    QStringList m_shownIds;
    QGridLayout* m_grid = nullptr;
    QString m_referenceLanguage;
    QList<Block> m_blocks;
    qsizetype m_nextBlock = 0;
    // Widgets of blocks built since the grid last ran, shown when it runs next.
    QList<QWidget*> m_unshownWidgets;
    qint64 m_buildMsSinceLayout = 0;
    // The last pass that laid the grid out, from its start to the next slice.
    qint64 m_layoutMs = 0;
    QElapsedTimer m_layoutPass;
    // The empty row below the blocks that takes the spare height; the next
    // block's separator takes its place.
    int m_stretchRow = -1;
};
