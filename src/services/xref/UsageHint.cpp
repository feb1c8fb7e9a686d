/*
 * Centres a large hint text with an optional button below it in a widget, and offers the same kind
 * of hint as a painting function for views that draw it themselves.
 */
#include "services/xref/UsageHint.h"

#include "widgets/ApplicationStyleSheets.h"
#include "widgets/IconTools.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

UsageHint::UsageHint(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_button(new QToolButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->setSpacing(20);
    layout->addStretch(1);
    setThemedStyleSheet(m_label, hintTextStyleSheet);
    QFont font = m_label->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    m_label->setFont(font);
    layout->addWidget(m_label, 0, Qt::AlignHCenter);
    // A hidden widget takes no room in the layout, so the text stands alone in the middle until
    // setButton is called.
    m_button->hide();
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid palette(mid); padding: 2px } QToolButton:pressed { background-color: palette(mid) }"));
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

UsageHint::~UsageHint() = default;

void UsageHint::setText(const QString& text)
{
    m_label->setText(text);
}

void UsageHint::setButton(const QString& iconName, const QString& text, QObject* context, std::function<void()> action)
{
    const QIcon icon = svgIcon(iconName);
    m_button->setIcon(icon);
    m_button->setText(text);
    m_button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    // An icon that lists no sizes leaves the button's icon size as it was.
    if (!sizes.isEmpty())
        m_button->setIconSize(sizes.first());
    m_button->show();
    // Without this, every call would add one more action to the same click. On the first call the
    // connection is still empty and disconnect does nothing.
    disconnect(m_buttonConnection);
    m_buttonConnection = connect(m_button, &QToolButton::clicked, context, std::move(action));
}

void UsageHint::hideButton()
{
    m_button->hide();
}

void paintEmptyViewHint(QPaintDevice* viewport, const QString& text, int alignment)
{
    QPainter painter(viewport);
    painter.setPen(hintTextColor());
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    painter.setFont(font);
    // Unless set otherwise, the painter's viewport is the full rectangle of the device, so the
    // alignment flags refer to the whole view.
    painter.drawText(painter.viewport(), alignment, text);
}
