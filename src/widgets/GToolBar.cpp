#include "widgets/GToolBar.h"

#include "app/Theme.h"
#include "widgets/EventFilters.h"

#include <QAction>
#include <QMainWindow>
#include <QRegularExpression>
#include <QToolBar>

namespace {

const QRegularExpression& parenthesisedMnemonic()
{
    static const QRegularExpression expression(QStringLiteral("\\(&[^&)]\\)"));
    return expression;
}

} // namespace

GToolBar::GToolBar(const QString& title, QWidget* parent)
    : m_toolBar(new QToolBar(title, parent))
{
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setMovable(false);
    m_toolBar->setObjectName(QStringLiteral("GToolBar"));
    // Kept in step although the sheet names no colour: its hover shades are
    // black in the light theme and white in the dark one.
    setThemedStyleSheet(m_toolBar, toolBarStyleSheet, true);
    m_toolBar->setIconSize(QSize(24, 24));
}

GToolBar::~GToolBar()
{
    delete m_toolBar;
}

QString GToolBar::iconTextFor(const QString& text)
{
    if (!text.contains(parenthesisedMnemonic()))
        return QString();
    QString iconText = text;
    iconText.remove(parenthesisedMnemonic());
    iconText.remove(QStringLiteral("..."));
    iconText.remove(QLatin1Char('&'));
    return iconText.trimmed();
}

void GToolBar::addAction(QAction* action)
{
    const QString iconText = iconTextFor(action->text());
    if (!iconText.isNull())
        action->setIconText(iconText);
    m_toolBar->addAction(action);
    installToolTipIgnore(m_toolBar->widgetForAction(action));
}

QAction* GToolBar::addSpacer(bool expanding)
{
    auto* spacer = new QWidget(m_toolBar);
    if (expanding)
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    else
        spacer->setFixedWidth(50);
    return m_toolBar->addWidget(spacer);
}

void GToolBar::setIconSize(const QSize& size)
{
    m_toolBar->setIconSize(size);
}

void GToolBar::addToMainWindow(QMainWindow* window)
{
    window->addToolBar(m_toolBar);
}
