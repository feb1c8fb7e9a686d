#include "ui/mainwindow/QuickSearchWidget.h"

#include "app/Theme.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/IconTools.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

QuickSearchWidget::QuickSearchWidget(QWidget* parent)
    : QFrame(parent)
    , m_lineEdit(new QLineEdit(this))
    , m_findButton(new QPushButton(QStringLiteral("Find"), this))
{
    hide();
    setThemedStyleSheet(this, quickSearchStyleSheet);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    auto* label = new QLabel(QStringLiteral("Search:"), this);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &QuickSearchWidget::onTextChanged);
    connect(m_lineEdit, &QLineEdit::returnPressed, this, &QuickSearchWidget::onFindRequested);

    // Escape anywhere in the editor page closes the bar.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), parent ? parent : this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::hide);

    m_findButton->setAttribute(Qt::WA_MacSmallSize);
    m_findButton->setEnabled(false);
    connect(m_findButton, &QPushButton::clicked, this, &QuickSearchWidget::onFindRequested);

    auto* closeButton = new QPushButton(this);
    closeButton->setAttribute(Qt::WA_MacSmallSize);
    closeButton->setIcon(svgIcon(QStringLiteral(":fnw_icons/small/clear.svg")));
    setThemedStyleSheet(closeButton, flatButtonStyleSheet);
    closeButton->setFocusPolicy(Qt::NoFocus);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);

    layout->addWidget(label, 0);
    layout->addWidget(m_lineEdit, 0);
    layout->addWidget(m_findButton, 0);
    layout->addWidget(closeButton, 0);
}

QuickSearchWidget::~QuickSearchWidget() = default;

void QuickSearchWidget::showSearch(const QString& text)
{
    if (!text.isEmpty())
        m_lineEdit->setText(text);
    show();
    m_lineEdit->setFocus(Qt::OtherFocusReason);
    m_lineEdit->selectAll();
}

void QuickSearchWidget::onTextChanged(const QString& text)
{
    m_findButton->setEnabled(!text.isEmpty());
    emit searchTextChanged(text);
}

void QuickSearchWidget::onFindRequested()
{
    if (!m_lineEdit->text().isEmpty())
        emit findNext();
}
