#include "ui/mainwindow/QuickSearchWidget.h"

#include "widgets/ApplicationStyleSheets.h"
#include "widgets/IconTools.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace {

// The validating fields show a rejected text on a red background; a miss
// looks the same. A sheet rather than the palette: the bar's sheet styles
// the field, and a styled field ignores its palette's background.
// A miss shows as a red frame around a pale red field: the typed text stays
// dark on light and readable, in either theme.
const char* const s_missedFieldStyleSheet =
    "QLineEdit { background-color: #ffe0e0; color: #000000; border: 2px solid #e00000; border-radius: 3px }";

} // namespace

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
    m_lineEdit->installEventFilter(this);

    QWidget* page = parent ? parent : this;
    // Escape anywhere in the editor page closes the bar.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), page);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QuickSearchWidget::hideSearch);
    // F3 is the window's "Find next"; its reverse has no menu entry.
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), page);
    previous->setContext(Qt::WidgetWithChildrenShortcut);
    connect(previous, &QShortcut::activated, this, &QuickSearchWidget::findPrevious);

    m_findButton->setAttribute(Qt::WA_MacSmallSize);
    m_findButton->setEnabled(false);
    connect(m_findButton, &QPushButton::clicked, this, &QuickSearchWidget::onFindRequested);

    m_notFoundLabel = new QLabel(tr("Not found in the selected IDs"), this);
    m_notFoundLabel->hide();
    m_searchAllLink = new QLabel(this);
    m_searchAllLink->hide();
    m_searchAllLink->setTextFormat(Qt::RichText);
    m_searchAllLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_searchAllLink, &QLabel::linkActivated, this, &QuickSearchWidget::searchAllRequested);

    auto* closeButton = new QPushButton(this);
    closeButton->setAttribute(Qt::WA_MacSmallSize);
    closeButton->setIcon(svgIcon(QStringLiteral(":fnw_icons/small/clear.svg")));
    setThemedStyleSheet(closeButton, flatButtonStyleSheet);
    closeButton->setFocusPolicy(Qt::NoFocus);
    connect(closeButton, &QPushButton::clicked, this, &QuickSearchWidget::hideSearch);

    layout->addWidget(label, 0);
    layout->addWidget(m_lineEdit, 0);
    layout->addWidget(m_findButton, 0);
    layout->addWidget(m_notFoundLabel, 0);
    layout->addWidget(m_searchAllLink, 0);
    layout->addWidget(closeButton, 0);
}

QuickSearchWidget::~QuickSearchWidget() = default;

void QuickSearchWidget::showSearch(const QString& text)
{
    clearNotFound();
    if (!text.isEmpty())
        m_lineEdit->setText(text);
    show();
    m_lineEdit->setFocus(Qt::OtherFocusReason);
    m_lineEdit->selectAll();
}

void QuickSearchWidget::hideSearch()
{
    if (isHidden())
        return;
    const QWidget* focused = QApplication::focusWidget();
    emit closing(focused && isAncestorOf(focused));
    hide();
}

void QuickSearchWidget::showNotFound(bool offerSearchAll)
{
    setFieldMissed(true);
    m_notFoundLabel->show();
    // Built when shown, so the link takes the colour of the theme in force.
    m_searchAllLink->setText(QStringLiteral("<a href=\"search-all\" style=\"color: %1\">%2</a>")
                                 .arg(linkColor(), tr("Search all IDs").toHtmlEscaped()));
    m_searchAllLink->setVisible(offerSearchAll);
}

void QuickSearchWidget::clearNotFound()
{
    setFieldMissed(false);
    m_notFoundLabel->hide();
    m_searchAllLink->hide();
}

bool QuickSearchWidget::showsNotFound() const
{
    return !m_notFoundLabel->isHidden();
}

void QuickSearchWidget::setFieldMissed(bool missed)
{
    m_lineEdit->setStyleSheet(missed ? QString::fromLatin1(s_missedFieldStyleSheet) : QString());
}

bool QuickSearchWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_lineEdit || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The field would report Shift+Return as a plain Return.
        if (!shift)
            return false;
        onFindPreviousRequested();
        return true;
    case Qt::Key_F3:
        // Reaches the field only where no window action takes the key;
        // Shift+F3 is the page's shortcut.
        if (shift)
            return false;
        onFindRequested();
        return true;
    default:
        return false;
    }
}

void QuickSearchWidget::onTextChanged(const QString& text)
{
    clearNotFound();
    m_findButton->setEnabled(!text.isEmpty());
    emit searchTextChanged(text);
}

void QuickSearchWidget::onFindRequested()
{
    if (!m_lineEdit->text().isEmpty())
        emit findNext();
}

void QuickSearchWidget::onFindPreviousRequested()
{
    if (!m_lineEdit->text().isEmpty())
        emit findPrevious();
}
