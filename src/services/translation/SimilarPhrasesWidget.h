#pragma once

#include "services/translation/SimilarPhrases.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class ConceptNode;
class ItemSelectionModel;
class Project;
class QLabel;
class QVBoxLayout;
class Translation;
class TreeNode;

// The panel of IDs whose primary-language text resembles the focused ID's,
// listing what they say in the focused translation's language: up to eight
// buttons, Ctrl+2 to Ctrl+9, each writing its text into the translation
// focused at the time of the click as one undo step. While no translation has
// the keyboard, the single selected ID is searched instead and the similar
// IDs are listed by their primary-language text. A hidden panel does not
// search; showing it searches for the current focus. "searching..." shows
// only for searches slower than half a second. The selection model is not
// owned and must outlive the panel; the panel owns its search service. GUI
// thread only.
class SimilarPhrasesWidget : public QWidget
{
    Q_OBJECT

public:
    SimilarPhrasesWidget(QWidget* parent, ItemSelectionModel* selectionModel);
    ~SimilarPhrasesWidget() override;

    void setProject(const QSharedPointer<Project>& project);

    // The message label or the result buttons, top to bottom.
    const QList<QWidget*>& resultWidgets() const { return m_resultWidgets; }
    const QTimer& displayTimer() const { return m_displayTimer; }

signals:
    // After every result: the listed texts as "candidate (source)", joined by "|".
    void newResultAvailable(const QString& result);

private slots:
    void setFocusedTranslation(ConceptNode* previousConcept, Translation* previousTranslation,
                               ConceptNode* focusedConcept, Translation* focusedTranslation);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    void searchFocused();
    void setSelection(const QList<TreeNode*>& previousSelection, const QList<TreeNode*>& selection);
    // The focused ID while a translation is focused, else the selected one.
    ConceptNode* searchedConcept() const;
    void showText(const QString& text);
    void clearResults();
    void onSimilarPhrasesFound(const QList<ConceptNode*>& similarConcepts);

    ItemSelectionModel* const m_selectionModel;
    QMetaObject::Connection m_focusConnection;
    QMetaObject::Connection m_selectionConnection;
    QLabel* m_title = nullptr;
    QList<QWidget*> m_resultWidgets;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    QTimer m_displayTimer;
    QString m_pendingText;
    QSharedPointer<Project> m_project;
    Translation* m_focusedTranslation = nullptr;
    ConceptNode* m_focusedConcept = nullptr;
    ConceptNode* m_selectedConcept = nullptr;
    SimilarPhrases m_similarPhrases;
};
