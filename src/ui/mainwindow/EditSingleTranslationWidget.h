#pragma once

#include "model/Project.h"
#include "property/Observer.h"

#include <QObject>
#include <QString>

class CustomLanguage;
class Highlighter;
class QLabel;
class QWidget;
class ResizingTextEdit;
class TextEditTools;
class Translation;
class TranslationFlagsWidget;

namespace Sonnet {
class SpellCheckDecorator;
}

// One row of an ID's block: the language label, the text field and the flag
// buttons, bound to one translation. Every edit is an undoable change of the
// translation; every other change of it is shown. Spell checking follows the
// row's language or its custom language's spell-checker code.
class EditSingleTranslationWidget : public QObject, public Observer
{
    Q_OBJECT

public:
    // The parent is the ID's block, laid out by a QGridLayout: the row takes
    // its next grid row. With sheetsFromParent the field and the flag
    // buttons take their looks from the parent's sheet
    // (ResizingTextEdit::fieldStyleSheet, TranslationFlagsWidget::flagButtonStyleSheet).
    EditSingleTranslationWidget(QWidget* parent, const ProjectPtr& project, TextEditTools* textEditTools,
                                bool sheetsFromParent = false);
    ~EditSingleTranslationWidget() override;

    // The same translation again changes nothing, not even the read-only state.
    void setTranslation(Translation* translation, bool readOnly);
    void setReadOnly(bool readOnly);
    // The reason the file of this row's language did not read: the field is
    // then read-only and says why, and the flags are off, since nothing
    // given here could be saved. Empty gives the row its own state back.
    void setUnreadableReason(const QString& reason);
    QString unreadableReason() const { return m_unreadableReason; }
    void setVisible(bool visible);
    bool isVisible() const;
    Translation* translation() const { return m_translation; }
    void focusEditor();
    void focusAndSelect(int start, int length);
    // Selects the range without taking the focus; it stays selected until
    // the field had the focus and lost it. A range beyond the text selects
    // nothing.
    void showSelected(int start, int length);

    QLabel* languageLabel() const { return m_languageLabel; }
    ResizingTextEdit* textEdit() const { return m_textEdit; }
    TranslationFlagsWidget* flagsWidget() const { return m_flagsWidget; }
    bool hasSpellChecking() const { return m_highlighter != nullptr; }

    void observableChanged(Observable* observable) override;

signals:
    void widgetFocusChanged(Translation* focusedTranslation, int cursorPos, int anchorPos);

public slots:
    void textChanged();
    void forwardWidgetFocusChange(QWidget* focusedWidget, int cursorPos, int anchorPos);

private:
    void updateLanguage();
    void setSpellCheckLanguage(const QString& code);
    void observeTranslation(bool observe);
    void applyReadOnly();

    ProjectPtr m_project;
    Translation* m_translation = nullptr;
    CustomLanguage* m_customLanguage = nullptr;
    QLabel* m_languageLabel;
    ResizingTextEdit* m_textEdit;
    TranslationFlagsWidget* m_flagsWidget;
    QString m_language;
    bool m_readOnly = false;
    QString m_unreadableReason;
    Highlighter* m_highlighter = nullptr;
    Sonnet::SpellCheckDecorator* m_spellCheckDecorator = nullptr;
    TextEditTools* const m_textEditTools;
};
