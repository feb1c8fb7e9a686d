#pragma once

#include "services/consistency/ConsistencyCheckResult.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class ConceptNode;
class QGridLayout;
class QTextEdit;
class QWidget;
class Translation;

// The block of one translation ID in the review dialog's grid: the ID, the
// reference texts, the project's texts of the checked language in editable
// fields and, for each plural form with a proposal, an arrow that takes it
// over, the proposed text and the explanation. It draws nothing itself:
// every widget it makes is a child of the grid's parent and sits in the
// grid (columns: language, project text, arrow, proposal). Their looks come
// from gridStyleSheet, which the grid's parent carries. Nothing reaches
// the project before applyChanges. Owned by the dialog; the concept and the
// grid must outlive it. GUI thread only.
class ReviewTranslationIssueWidget : public QObject
{
    Q_OBJECT

public:
    explicit ReviewTranslationIssueWidget(QGridLayout* grid);
    ~ReviewTranslationIssueWidget() override;

    // Builds the rows below the grid's last one. A later result of the same
    // plural form replaces an earlier one.
    void setIssues(ConceptNode* concept, const QString& referenceLanguage, const QList<ConsistencyCheckResult>& results);
    // Writes every edited text that differs from the project's, each as a
    // "change translation" step; the caller opens the enclosing macro.
    void applyChanges();

    // The editable fields, one per translation of the checked language.
    QList<QTextEdit*> editors() const { return m_editors; }

    // The looks of every widget a block makes, for the grid's parent: one
    // sheet there is parsed once, not once for each of thousands of widgets.
    // Reads the theme when it runs; pass it to setThemedStyleSheet.
    static QString gridStyleSheet();

public slots:
    void resetToOriginal();

private:
    void addRows(const QList<Translation*>& reference, const QList<Translation*>& checked);
    int addReferenceRows(const QList<Translation*>& translations);
    int addIssueRows(const QList<Translation*>& translations);
    void takeProposal(const Translation* translation, QTextEdit* editor);

    QList<Translation*> m_translations;
    ConceptNode* m_concept = nullptr;
    QString m_language;
    QHash<QString, ConsistencyCheckResult> m_proposals;
    QWidget* m_parent;
    QGridLayout* m_grid;
    QList<QTextEdit*> m_editors;
};
