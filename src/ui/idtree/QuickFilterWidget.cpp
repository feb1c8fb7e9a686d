/*
 * Turns typing in the field into filters that carry the ID text alone; an emptied field sends an
 * empty filter, which lifts the restriction. Escape takes two presses when text is present: the
 * first clears it, the next hides the bar.
 */
#include "ui/idtree/QuickFilterWidget.h"

#include "widgets/ApplicationStyleSheets.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>

QuickFilterWidget::QuickFilterWidget(QWidget* parent)
    : QFrame(parent)
    , m_lineEdit(this)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(new QLabel(QStringLiteral("Filter:"), this));
    layout->addWidget(&m_lineEdit);
    setThemedStyleSheet(this, quickSearchStyleSheet);
    connect(&m_lineEdit, &QLineEdit::textChanged, this, &QuickFilterWidget::onTextChanged);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &m_lineEdit);
    // Limits Escape to the moment the field itself has the focus.
    escape->setContext(Qt::WidgetShortcut);
    connect(escape, &QShortcut::activated, this, &QuickFilterWidget::onEscape);
    hide();
}

QuickFilterWidget::~QuickFilterWidget() = default;

void QuickFilterWidget::activate()
{
    show();
    m_lineEdit.setFocus(Qt::OtherFocusReason);
    m_lineEdit.selectAll();
    m_active = true;
}

void QuickFilterWidget::deactivate()
{
    hide();
    // Emits filterChanged if text was present, while isActive() still returns true for a directly
    // connected listener.
    m_lineEdit.clear();
    m_active = false;
}

void QuickFilterWidget::onTextChanged(const QString& text)
{
    FilterOptions filter;
    filter.idText = text;
    emit filterChanged(filter);
}

void QuickFilterWidget::onEscape()
{
    if (m_lineEdit.text().isEmpty())
        hide();
    else
        m_lineEdit.clear();
}
