/*
 * Keeps a comment property and a lazily made text field in step in both directions. Typing runs
 * through textChanged into the property, and property changes come back through observableChanged;
 * each side compares before it writes, which ends the loop. Visibility follows from the comment's
 * text and the field's focus, so updateVisibility runs on focus changes as well as on new text.
 */
#include "ui/mainwindow/EditCommentWidget.h"

#include "property/PropertyValues.h"
#include "widgets/ResizingTextEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>

EditCommentWidget::EditCommentWidget(QWidget* parent, bool fieldSheetFromAncestor)
    : QWidget(parent)
    , m_fieldSheetFromAncestor(fieldSheetFromAncestor)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    hide();
}

EditCommentWidget::~EditCommentWidget() = default;

ResizingTextEdit* EditCommentWidget::textEdit()
{
    return field();
}

ResizingTextEdit* EditCommentWidget::field()
{
    if (m_textEdit)
        return m_textEdit;
    // Everything set before the field existed has to be applied here, above all the read-only
    // state that setReadOnly only remembered.
    m_textEdit = new ResizingTextEdit(this, true,
                                      m_fieldSheetFromAncestor ? ResizingTextEdit::Sheet::FromAncestor
                                                               : ResizingTextEdit::Sheet::Own);
    layout()->addWidget(m_textEdit);
    // A child made after its parent was shown stays hidden unless told.
    m_textEdit->show();
    // Made late, the field would come last in the window's focus chain:
    // Escape moves on from where the comment sits.
    QWidget::setTabOrder(this, m_textEdit);
    m_textEdit->setReadOnly(m_readOnly);
    m_textEdit->setFocusPolicy(m_readOnly ? Qt::NoFocus : Qt::ClickFocus);
    m_textEdit->setPlaceholderText(QStringLiteral("Add comment"));
    // Read before updateVisibility first sets the margin to 0, as this is the value a focused
    // field gets back.
    m_documentMargin = m_textEdit->document()->documentMargin();
    connect(m_textEdit, &QTextEdit::textChanged, this, &EditCommentWidget::textChanged);
    connect(m_textEdit, &ResizingTextEdit::focusChanged, this, &EditCommentWidget::updateVisibility);
    m_textEdit->installEventFilter(this);
    return m_textEdit;
}

void EditCommentWidget::setCommentProperty(PropertyString* property)
{
    if (property == m_commentProperty)
        return;
    if (m_commentProperty)
        m_commentProperty->removeObserver(this);
    m_commentProperty = property;
    if (m_commentProperty) {
        m_commentProperty->addObserver(this);
        // Registering reports nothing by itself, so the current value is fetched by a direct call.
        observableChanged(m_commentProperty);
    }
}

void EditCommentWidget::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (!m_textEdit)
        return;
    m_textEdit->setReadOnly(readOnly);
    m_textEdit->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::ClickFocus);
}

void EditCommentWidget::observableChanged(Observable*)
{
    if (!m_commentProperty)
        return;
    const QString comment = m_commentProperty->value();
    // Without a field nothing shows, and nothing has to.
    if (!m_textEdit && comment.isEmpty())
        return;
    // After typing, the property already equals the field. Setting the text again would throw the
    // cursor to the start and drop the field's undo history.
    if (rawPlainText(field()) == comment)
        return;
    m_textEdit->setPlainText(comment);
    if (m_textEdit->hasFocus())
        m_textEdit->moveCursor(QTextCursor::End);
    updateVisibility();
}

void EditCommentWidget::observableDestroyed(Observable* observable)
{
    if (observable != m_commentProperty)
        return;
    // Cleared before the field is: clear() emits textChanged, which would otherwise read and write
    // a property that is being destroyed.
    m_commentProperty = nullptr;
    if (m_textEdit)
        m_textEdit->clear();
    hide();
}

void EditCommentWidget::textChanged()
{
    const QString text = rawPlainText(m_textEdit);
    // Text that observableChanged just put into the field equals the property and must not become
    // an undo step of its own.
    if (m_commentProperty && text != m_commentProperty->value())
        m_commentProperty->setValue(text, QStringLiteral("change comment"));
}

void EditCommentWidget::updateVisibility()
{
    if (!m_commentProperty) {
        hide();
        return;
    }
    // An empty comment stays visible only while its field has the focus, so leaving it without
    // typing hides the editor again.
    const bool focused = m_textEdit && m_textEdit->hasFocus();
    const bool visible = !m_commentProperty->value().isEmpty() || focused;
    setVisible(visible);
    // Unfocused, the comment sits flush with the header.
    if (visible)
        field()->document()->setDocumentMargin(focused ? m_documentMargin : 0);
}

void EditCommentWidget::showWidget()
{
    if (m_textEdit && m_textEdit->hasFocus()) {
        // Losing the focus leads to updateVisibility through focusChanged, which hides the editor
        // if the comment is empty.
        m_textEdit->clearFocus();
        return;
    }
    // A hidden field takes no focus: show the editor first.
    ResizingTextEdit* edit = field();
    if (m_commentProperty)
        show();
    edit->setFocus(Qt::OtherFocusReason);
}

bool EditCommentWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends ShortcutOverride before it matches shortcuts; accepting it there keeps a shortcut
    // on Escape from firing in place of leaving the field.
    if (watched == m_textEdit && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        focusNextChild();
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
