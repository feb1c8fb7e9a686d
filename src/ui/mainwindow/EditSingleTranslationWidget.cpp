/*
 * Ties a text field, a label and flag buttons to one translation, in both directions. Typing
 * reaches the model through textChanged, and model changes come back through observableChanged;
 * each side compares the texts first, which ends the loop between them. Two separate causes of
 * read-only, the caller's wish and an unreadable file, are merged in applyReadOnly. The spell
 * checker is built again when the language or its custom code changes.
 */
#include "ui/mainwindow/EditSingleTranslationWidget.h"

#include "languages/SonnetLoader.h"
#include "languages/SonnetSpellCheckDecorator.h"
#include "model/EditorConfiguration.h"
#include "model/Language.h"
#include "model/Translation.h"
#include "property/ChangeManager.h"
#include "property/PropertyValues.h"
#include "ui/mainwindow/Highlighter.h"
#include "ui/mainwindow/TextEditTools.h"
#include "ui/mainwindow/TranslationFlagsWidget.h"
#include "widgets/ResizingTextEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QTextDocument>

// The three widgets become children of the parent, while this object itself gets no QObject parent
// and must be deleted by whoever made it.
EditSingleTranslationWidget::EditSingleTranslationWidget(QWidget* parent, const ProjectPtr& project,
                                                         TextEditTools* textEditTools, bool sheetsFromParent)
    : m_project(project)
    , m_languageLabel(new QLabel(parent))
    , m_textEdit(new ResizingTextEdit(parent, false,
                                      sheetsFromParent ? ResizingTextEdit::Sheet::FromAncestor
                                                       : ResizingTextEdit::Sheet::Own))
    , m_flagsWidget(new TranslationFlagsWidget(parent, project, sheetsFromParent))
    , m_textEditTools(textEditTools)
{
    // Codes and plural forms come from files: never markup.
    m_languageLabel->setTextFormat(Qt::PlainText);
    auto* grid = static_cast<QGridLayout*>(parent->layout());
    // The count is one past the last used row, so it names the next free one: a block with rows 0
    // to 2 taken gets its first translation in row 3, the next in row 4.
    const int row = grid->rowCount();
    grid->addWidget(m_languageLabel, row, 0, Qt::AlignTop);
    grid->addWidget(m_textEdit, row, 1, Qt::AlignTop);
    grid->addWidget(m_flagsWidget, row, 2, Qt::AlignTop | Qt::AlignRight);
    m_languageLabel->setMinimumHeight(m_languageLabel->minimumSizeHint().height() + 8);

    // Fires for typed text and for setPlainText alike; textChanged tells them apart by comparing
    // with the model.
    connect(m_textEdit, &QTextEdit::textChanged, this, &EditSingleTranslationWidget::textChanged);
    connect(m_textEdit, &ResizingTextEdit::focusChanged, this, &EditSingleTranslationWidget::forwardWidgetFocusChange);
}

EditSingleTranslationWidget::~EditSingleTranslationWidget()
{
    // The project may end with this row's reference: nothing of it reaches
    // the row any more.
    ChangeManager::instance()->detachObserver(this);
    // The decorator and the highlighter work on the editor: they go first.
    delete m_spellCheckDecorator;
    delete m_highlighter;
    // The label and the flag buttons are left to the parent widget, which owns them.
    delete m_textEdit;
    m_project.reset();
}

// Needs a bound translation: setTranslation calls it before letting go of the old one and after
// taking the new one.
void EditSingleTranslationWidget::observeTranslation(bool observe)
{
    for (Observable* observable : {static_cast<Observable*>(m_translation->textProperty()),
                                   static_cast<Observable*>(m_translation->languageProperty()),
                                   static_cast<Observable*>(m_translation->pluralFormProperty())}) {
        if (observe)
            observable->addObserver(this);
        else
            observable->removeObserver(this);
    }
}

// Null unbinds the row. The field then keeps its text, but textChanged writes nothing without a
// translation. m_language is kept as well, so a row bound again to the same language keeps its
// spell checker instead of building a new one.
void EditSingleTranslationWidget::setTranslation(Translation* translation, bool readOnly)
{
    if (translation == m_translation)
        return;
    if (m_translation)
        observeTranslation(false);
    m_translation = translation;
    m_flagsWidget->setTranslation(translation);
    // Comes before the language is shown, because setSpellCheckLanguage looks at the field's
    // read-only state.
    setReadOnly(readOnly);
    if (!m_translation)
        return;
    observeTranslation(true);
    observableChanged(m_translation->textProperty());
    // Covers the plural form too, since updateLanguage builds the label from both.
    observableChanged(m_translation->languageProperty());
}

void EditSingleTranslationWidget::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyReadOnly();
}

void EditSingleTranslationWidget::setUnreadableReason(const QString& reason)
{
    if (reason == m_unreadableReason)
        return;
    m_unreadableReason = reason;
    applyReadOnly();
}

// An unreadable file outweighs the caller's setting, both for the lock and for the tooltip. It
// also turns the flags off, which a read-only source language does not.
void EditSingleTranslationWidget::applyReadOnly()
{
    const bool unreadable = !m_unreadableReason.isEmpty();
    const bool readOnly = m_readOnly || unreadable;
    // Only on a change: each call restyles the field, even with the same
    // value, and a new selection re-points the rows of forty blocks.
    if (m_textEdit->isReadOnly() != readOnly)
        m_textEdit->setReadOnly(readOnly);
    // A read-only field drops out of the Tab order but still takes a click, so its text can be
    // selected and copied.
    m_textEdit->setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
    m_flagsWidget->setEnabled(!unreadable);
    QString why;
    if (unreadable) {
        //: %1 is the error of the file's read, "file:line: text"
        why = tr("Read-only: the file of this language did not read, so nothing typed here could be saved. "
                 "Repair it and reload the translation files.\n%1")
                  .arg(m_unreadableReason);
    } else if (m_readOnly) {
        why = tr("Source language cannot be edited");
    }
    m_textEdit->setToolTip(why);
    // In the empty field itself, where the user was about to type: the
    // reason first, since a one-line field cuts the rest.
    //: %1 is the error of the file's read, "file:line: text"
    m_textEdit->setPlaceholderText(unreadable ? tr("Read-only, the file did not read: %1").arg(m_unreadableReason)
                                              : QString());
}

// Shows or hides the flags with the rest. For a plural form they must stay hidden, so call this
// before setTranslation, which hides them again through updateLanguage.
void EditSingleTranslationWidget::setVisible(bool visible)
{
    m_languageLabel->setVisible(visible);
    m_textEdit->setVisible(visible);
    m_flagsWidget->setVisible(visible);
}

bool EditSingleTranslationWidget::isVisible() const
{
    // Shown by its block, whether or not the window is on screen yet.
    return !m_languageLabel->isHidden();
}

void EditSingleTranslationWidget::focusEditor()
{
    m_textEdit->setFocus(Qt::OtherFocusReason);
}

void EditSingleTranslationWidget::focusAndSelect(int start, int length)
{
    focusEditor();
    m_textEdit->selectRange(start, length, true);
}

// A text document counts one final paragraph separator as a character. "Hello" has a count of 6,
// so the limit is 5: start 3 with length 2 is selected, start 3 with length 3 is not.
void EditSingleTranslationWidget::showSelected(int start, int length)
{
    // The text can have changed since the search read it (an undo, a reload).
    if (start < 0 || length < 0 || start + length > m_textEdit->document()->characterCount() - 1)
        return;
    m_textEdit->selectRange(start, length, true);
}

void EditSingleTranslationWidget::observableChanged(Observable* observable)
{
    if (m_translation && observable == m_translation->textProperty()) {
        // Typing ends up here as well, through setText. The texts are equal then, and leaving the
        // field alone keeps the cursor where the user types.
        if (rawPlainText(m_textEdit) != m_translation->text()) {
            // The echo of setPlainText finds the texts equal and writes nothing.
            m_textEdit->setPlainText(m_translation->text());
            // setPlainText puts the cursor at the start, which would be awkward in the middle of
            // editing.
            if (m_textEdit->hasFocus())
                m_textEdit->moveCursor(QTextCursor::End);
        }
    } else if (m_translation
               && (observable == m_translation->languageProperty() || observable == m_translation->pluralFormProperty())) {
        updateLanguage();
    } else if (m_customLanguage && observable == m_customLanguage->codeForSpellcheckerProperty()) {
        setSpellCheckLanguage(m_customLanguage->codeForSpellchecker());
    }
}

// The spell-check part runs only when the language differs from the last one shown; the label and
// the flags are refreshed each time.
void EditSingleTranslationWidget::updateLanguage()
{
    if (m_translation->language() != m_language) {
        m_language = m_translation->language();
        // The old custom language must be left before the pointer changes, or its later code
        // changes would still reach this row.
        if (m_customLanguage)
            m_customLanguage->codeForSpellcheckerProperty()->removeObserver(this);
        // Null when the project defines no custom language of that name; the language code itself
        // then picks the dictionary. A custom language "xx" with the code "de" is labelled "xx"
        // but checked as "de".
        m_customLanguage = m_project->editorConfiguration()->customLanguages()->find(m_language);
        if (m_customLanguage) {
            m_customLanguage->codeForSpellcheckerProperty()->addObserver(this);
            setSpellCheckLanguage(m_customLanguage->codeForSpellchecker());
        } else {
            setSpellCheckLanguage(m_language);
        }
    }
    const QString pluralForm = m_translation->pluralForm();
    if (pluralForm.isEmpty()) {
        m_languageLabel->setText(m_language);
        m_flagsWidget->show();
    } else {
        // For example "pl (few)". Flag buttons appear only on the row without a plural form.
        m_languageLabel->setText(QStringLiteral("%1 (%2)").arg(m_language, pluralForm));
        m_flagsWidget->hide();
    }
}

void EditSingleTranslationWidget::setSpellCheckLanguage(const QString& code)
{
    // The decorator first, then the highlighter, each once.
    delete m_spellCheckDecorator;
    // Cleared at once, because no new objects may follow below, and the next call or the
    // destructor would delete the old ones a second time. hasSpellChecking also relies on a null
    // highlighter.
    m_spellCheckDecorator = nullptr;
    delete m_highlighter;
    m_highlighter = nullptr;
    // A field that is read-only at this moment gets no spell checker.
    if (Sonnet::Loader::instance()->isEnabled() && !m_textEdit->isReadOnly()) {
        m_highlighter = new Highlighter(m_textEdit, code);
        m_spellCheckDecorator = new Sonnet::SpellCheckDecorator(m_textEdit, code);
    }
}

// The comparison keeps text that just came from the model from being written back as a new change.
void EditSingleTranslationWidget::textChanged()
{
    const QString text = rawPlainText(m_textEdit);
    if (m_translation && m_translation->text() != text)
        m_translation->setText(text, QString());
}

// A null widget means the focus was lost: the tools, if there are any, then get a null editor, and
// the signal carries a null translation.
void EditSingleTranslationWidget::forwardWidgetFocusChange(QWidget* focusedWidget, int cursorPos, int anchorPos)
{
    if (m_textEditTools)
        m_textEditTools->setTextEdit(qobject_cast<QTextEdit*>(focusedWidget));
    emit widgetFocusChanged(focusedWidget ? m_translation : nullptr, cursorPos, anchorPos);
}
