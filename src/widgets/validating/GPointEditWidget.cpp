/*
 * Shows a point in two spin boxes and reports it as a whole. The valueChanged signals of both
 * boxes lead to coordinateChanged, which reads both values and emits pointChanged.
 */
#include "widgets/validating/GPointEditWidget.h"

#include "widgets/validating/GDoubleSpinBox.h"

#include <QHBoxLayout>
#include <QLabel>

GPointEditWidget::GPointEditWidget(QWidget* parent)
    : QWidget(parent)
    , m_ySpinBox(new GDoubleSpinBox(this))
    , m_xSpinBox(new GDoubleSpinBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* xLabel = new QLabel(QStringLiteral("x:"), this);
    auto* yLabel = new QLabel(QStringLiteral("y:"), this);
    xLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    yLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    layout->addWidget(xLabel);
    layout->addWidget(m_xSpinBox);
    layout->addWidget(yLabel);
    layout->addWidget(m_ySpinBox);
    connect(m_xSpinBox, SIGNAL(valueChanged(double)), this, SLOT(coordinateChanged()));
    connect(m_ySpinBox, SIGNAL(valueChanged(double)), this, SLOT(coordinateChanged()));
}

// Emits nothing itself; the signals of the boxes do. Going from (1, 2) to (3, 4) announces (3, 2),
// then (3, 4).
void GPointEditWidget::setPointF(QPointF p)
{
    m_xSpinBox->setValue(p.x());
    m_ySpinBox->setValue(p.y());
}

void GPointEditWidget::coordinateChanged()
{
    emit pointChanged(QPointF(m_xSpinBox->value(), m_ySpinBox->value()));
}
