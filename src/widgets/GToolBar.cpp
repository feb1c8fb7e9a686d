#include "widgets/GToolBar.h"

#include "widgets/Theme.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QRegularExpression>
#include <QPointer>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace {

const QRegularExpression& parenthesisedMnemonic()
{
    static const QRegularExpression expression(QStringLiteral("\\(&[^&)]\\)"));
    return expression;
}

// Keeps every action of the bar on it, without the extension button: where
// the buttons with their texts do not fit, the fixed gaps narrow first, then
// the buttons show their icons only and give their tool tips back, since the
// icon alone says less than its text. A child of the bar.
class ToolBarFitter : public QObject
{
public:
    explicit ToolBarFitter(QToolBar* bar)
        : QObject(bar)
        , m_bar(bar)
    {
        bar->installEventFilter(this);
    }

    void addGap(QWidget* gap) { m_gaps.append(gap); }
    void watchButton(QWidget* button)
    {
        if (button)
            button->installEventFilter(this);
    }
    void refit()
    {
        if (m_fitting)
            return;
        m_fitting = true;
        const int available = m_bar->contentsRect().width();
        // The width with texts is known only while texts are shown; while
        // icons alone are shown, the last such width stands for it.
        if (m_bar->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            m_textWidth = neededWidth();
        const int gapSaving = int(m_gaps.size()) * (wideGap - narrowGap);
        const int wideWidth = m_textWidth + (m_gapsWide ? 0 : gapSaving);
        const bool wideFits = wideWidth <= available;
        const bool narrowFits = wideWidth - gapSaving <= available;
        m_gapsWide = wideFits;
        setGaps(wideFits ? wideGap : narrowGap);
        m_bar->setToolButtonStyle(narrowFits ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        m_fitting = false;
    }

    static constexpr int wideGap = 50;
    static constexpr int narrowGap = 8;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_bar) {
            if (event->type() == QEvent::Resize || event->type() == QEvent::Show
                || event->type() == QEvent::LanguageChange)
                refit();
            return false;
        }
        // A button with its text needs no tip; one with its icon alone does.
        return event->type() == QEvent::ToolTip && m_bar->toolButtonStyle() != Qt::ToolButtonIconOnly;
    }

private:
    void setGaps(int width)
    {
        for (QWidget* gap : std::as_const(m_gaps)) {
            if (gap)
                gap->setFixedWidth(width);
        }
    }
    int neededWidth() const
    {
        // The bar's hint counts every item, also those it moved behind the
        // extension button.
        const int spacing = m_bar->style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, m_bar);
        int width = 0;
        int items = 0;
        const QList<QAction*> actions = m_bar->actions();
        for (QAction* action : actions) {
            QWidget* widget = m_bar->widgetForAction(action);
            if (!widget || !action->isVisible())
                continue;
            // A gap has no hint of its own, only its fixed (or no) width.
            width += std::max(widget->sizeHint().width(), widget->minimumWidth());
            ++items;
        }
        const QMargins margins = m_bar->contentsMargins();
        const int handle = m_bar->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, m_bar);
        const int frame = m_bar->style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, m_bar);
        const int itemMargin = m_bar->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, m_bar);
        return width + spacing * std::max(0, items - 1) + 2 * (frame + itemMargin) + margins.left() + margins.right()
               + (m_bar->isMovable() ? handle : 0);
    }

    QToolBar* m_bar;
    QList<QPointer<QWidget>> m_gaps;
    int m_textWidth = 0;
    bool m_gapsWide = true;
    bool m_fitting = false;
};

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
    m_fitter = new ToolBarFitter(m_toolBar);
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
    static_cast<ToolBarFitter*>(m_fitter.data())->watchButton(m_toolBar->widgetForAction(action));
}

QAction* GToolBar::addSpacer(bool expanding)
{
    auto* spacer = new QWidget(m_toolBar);
    if (expanding)
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    else
        spacer->setFixedWidth(ToolBarFitter::wideGap);
    QAction* action = m_toolBar->addWidget(spacer);
    if (!expanding)
        static_cast<ToolBarFitter*>(m_fitter.data())->addGap(spacer);
    return action;
}

void GToolBar::setIconSize(const QSize& size)
{
    m_toolBar->setIconSize(size);
}

void GToolBar::addToMainWindow(QMainWindow* window)
{
    window->addToolBar(m_toolBar);
}
