#pragma once

#include "model/Project.h"
#include "property/Observer.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class ConceptNode;
class EditCommentWidget;
class EditConceptHeader;
class EditSingleTranslationWidget;
class QFrame;
class QGridLayout;
class ResizingTextEdit;
class TextEditTools;
class Translation;

// The editor block of one ID: a separator line, the header, the comment and
// one row per shown translation, primary language first. Rows are made once
// and reused; surplus rows are hidden.
class EditConceptTranslationsWidget : public QWidget, public Observer
{
    Q_OBJECT

public:
    EditConceptTranslationsWidget(QWidget* parent, const ProjectPtr& project, TextEditTools* textEditTools);
    ~EditConceptTranslationsWidget() override;

    // The same ID with the same primary language and visible list does
    // nothing, whatever sourceReadOnly says. An empty visible list shows all.
    void setConcept(ConceptNode* concept, const QString& primaryLanguage, bool sourceReadOnly,
                    const QStringList& visibleLanguages);
    void setVisibleLanguages(const QStringList& languages);
    void setSeparatorVisible(bool visible);
    // Builds the rows again for what the project says now (which languages'
    // files did not read).
    void updateRows();
    void focusTranslation(Translation* translation);
    // Selects the range in the field of a shown translation, with the focus
    // or only shown; returns that field, or null when the translation has no
    // shown row.
    ResizingTextEdit* selectText(Translation* translation, int start, int length, bool takeFocus = true);

    ConceptNode* concept() const { return m_concept; }
    EditConceptHeader* header() const { return m_header; }
    EditCommentWidget* commentWidget() const { return m_commentWidget; }
    QList<EditSingleTranslationWidget*> rows() const { return m_rows; }
    QFrame* separatorLine() const { return m_separatorLine; }
    // The width of the language label column: the same in every block of
    // the pane that shows the same languages.
    int labelColumnWidth() const;

    void observableChanged(Observable* observable) override;

signals:
    void widgetFocusChanged(ConceptNode* conceptNode, Translation* translation, int cursorPos, int anchorPos);

public slots:
    void forwardWidgetFocusChange(Translation* focused, int cursorPos, int anchorPos);

private:
    void rebuildRows();
    QList<Translation*> sortedTranslations(ConceptNode* concept) const;
    void ensureRowCount(int count);
    void updateLabelColumnWidth();
    void observeConcept(bool observe);
    EditSingleTranslationWidget* visibleRowOf(Translation* translation) const;

    ProjectPtr m_project;
    ConceptNode* m_concept = nullptr;
    QString m_primaryLanguage;
    bool m_sourceReadOnly = false;
    QGridLayout* m_layout;
    EditCommentWidget* m_commentWidget;
    QList<EditSingleTranslationWidget*> m_rows;
    QFrame* m_separatorLine;
    QStringList m_visibleLanguages;
    TextEditTools* const m_textEditTools;
    EditConceptHeader* m_header;
};
