/*
 * Shows one zoom factor in a percent editor and turns clicks, keys, typed values and wheel deltas
 * into new factors. A step from the user first unticks auto zoom, then stores and shows the new
 * factor, then emits zoomScaleChanged with its origin; setZoom stores and shows without that
 * signal, so a view can report its own factor back without a loop. m_currentZoom holds the exact
 * factor, while the editor holds whole percents within the ladder's range. m_updatingEdit tells
 * the widget's own writes to the editor from the user's.
 */
#include "widgets/validating/ZoomWidget.h"

#include "core/GLogStream.h"
#include "widgets/GIntEdit.h"
#include "widgets/GIntSliderScale.h"
#include "widgets/IconTools.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Both ladders must ascend, and the extended one must continue above the last standard level: the
// step functions stop at the first match, and first() and last() serve as the limits.
const QList<double> s_standardLevels = {0.1, 0.2, 0.25, 0.33, 0.5, 0.75, 1, 1.5, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const QList<double> s_extendedLevels = {15, 20, 25, 30, 40, 50};

} // namespace

ZoomWidget::ZoomWidget(QWidget* parent, bool extendedRange)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);

    auto* label = new QLabel(tr("Zoom:"), this);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(label);

    m_zoomEdit = new GIntEdit(this, true, false);
    m_zoomEdit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(m_zoomEdit);

    const struct
    {
        const char* objectName;
        QString accessibleName;
        const char* icon;
        void (ZoomWidget::*slot)();
    } buttons[] = {
        {"zoomOut", tr("Zoom Out"), ":fnw_icons/small/zoom-minus.svg", &ZoomWidget::zoomOut},
        {"zoomIn", tr("Zoom In"), ":fnw_icons/small/zoom-plus.svg", &ZoomWidget::zoomIn},
        {"zoom100", tr("Zoom 1:1"), ":fnw_icons/small/zoom-1.svg", &ZoomWidget::zoom100},
        {"zoomFit", tr("Zoom Fit"), ":fnw_icons/small/zoom-fit.svg", &ZoomWidget::zoomFit},
    };
    // Filled in the order of the table above, so that index i names the same button in both when
    // the slots are connected.
    QList<QPushButton*> pushButtons;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(this);
        button->setIcon(svgIcon(QString::fromLatin1(b.icon)));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setMaximumWidth(32);
        button->setObjectName(QString::fromLatin1(b.objectName));
        button->setAccessibleName(b.accessibleName);
        layout->addWidget(button);
        pushButtons << button;
    }

    m_autoFitCheckBox = new QCheckBox(tr("Auto Zoom"), this);
    m_autoFitCheckBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(m_autoFitCheckBox);

    m_zoomLevels = s_standardLevels;
    if (extendedRange) {
        m_zoomLevels += s_extendedLevels;
        m_zoomEdit->setScale(GIntSliderScale(10, 5000, 4, 20, 25, 50, 100));
    } else {
        m_zoomEdit->setScale(GIntSliderScale(10, 100, 1000));
    }
    m_zoomEdit->setMaximumWidth(300);
    // Set before valueChanged is connected, so the start value is not taken for a user step. It
    // agrees with the initial m_currentZoom of 1.0.
    m_zoomEdit->setValue(100);

    connect(m_zoomEdit, &GIntEdit::valueChanged, this, &ZoomWidget::sliderValueChanged);
    for (int i = 0; i < pushButtons.size(); ++i)
        connect(pushButtons.at(i), &QPushButton::clicked, this, buttons[i].slot);
    connect(m_autoFitCheckBox, &QCheckBox::toggled, this, &ZoomWidget::autoFitChanged);

    const QString cell = QStringLiteral("</td><td>&nbsp;&nbsp;");
    const QString row = QStringLiteral("</td></tr><tr><td>");
    const QString help = QStringLiteral("<table><tr><td><b>") + tr("Zoom") + QStringLiteral("</b></td><td></td></tr><tr><td>")
                         + QStringLiteral("Ctrl +") + cell + tr("in") + row + QStringLiteral("Ctrl -") + cell + tr("out")
                         + row + QStringLiteral("Ctrl 0") + cell + tr("fit") + row + QStringLiteral("Ctrl 1") + cell
                         + QStringLiteral("1:1") + row + QStringLiteral("Alt+") + tr("Wheel") + cell + tr("continuous")
                         + QStringLiteral("</td></tr><tr><td></td><td></td></tr><tr><td><b>") + tr("Pan")
                         + QStringLiteral("</b></td><td></td></tr><tr><td>") + tr("Space") + QStringLiteral(" + ")
                         + tr("Drag") + cell + tr("pan view") + QStringLiteral("</td></tr></table>");
    setToolTip(help);
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setToolTip(help);

    createActions();
}

ZoomWidget::~ZoomWidget() = default;

void ZoomWidget::createActions()
{
    m_zoomInAction = new QAction(tr("Zoom In"), this);
    // On many keyboard layouts plus is Shift and the equals key, so Ctrl with that key alone zooms
    // in too.
    m_zoomInAction->setShortcuts({QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(m_zoomInAction, &QAction::triggered, this, &ZoomWidget::zoomIn);
    m_zoomOutAction = new QAction(tr("Zoom Out"), this);
    m_zoomOutAction->setShortcut(QKeySequence::ZoomOut);
    connect(m_zoomOutAction, &QAction::triggered, this, &ZoomWidget::zoomOut);
    m_zoom100Action = new QAction(tr("Zoom 1:1"), this);
    m_zoom100Action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    connect(m_zoom100Action, &QAction::triggered, this, &ZoomWidget::zoom100);
    m_zoomFitAction = new QAction(tr("Zoom Fit"), this);
    m_zoomFitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(m_zoomFitAction, &QAction::triggered, this, &ZoomWidget::zoomFit);
}

// The actions stay children of this widget; target only lists them, and they vanish from it when
// this widget is destroyed.
void ZoomWidget::addZoomActions(QWidget* target)
{
    target->addAction(m_zoomInAction);
    target->addAction(m_zoomOutAction);
    target->addAction(m_zoom100Action);
    target->addAction(m_zoomFitAction);
}

// Changes the visibility only: a ticked box stays ticked while hidden.
void ZoomWidget::setAutoFitAvailable(bool available)
{
    m_autoFitCheckBox->setVisible(available);
}

// Unticking emits autoFitChanged(false) through the box's toggled signal, so listeners learn that
// fitting has ended before they get the factor of the step.
void ZoomWidget::switchAutoFitOff()
{
    if (m_autoFitCheckBox->isChecked())
        m_autoFitCheckBox->setChecked(false);
}

void ZoomWidget::showZoom(double zoom)
{
    m_currentZoom = zoom;
    // Bounded to the editor's range before the conversion: a factor past
    // the int range (a view fitted to a tiny rectangle) has no int value.
    const double percent = std::clamp(zoom * 100, m_zoomLevels.first() * 100, m_zoomLevels.last() * 100);
    // The write comes back through valueChanged. Without the flag sliderValueChanged would untick
    // auto zoom, replace the exact factor by the whole percent (0.333 by 0.33) and emit a user
    // step.
    m_updatingEdit = true;
    m_zoomEdit->setValue(int(percent));
    m_updatingEdit = false;
}

void ZoomWidget::setZoom(double zoomValue)
{
    // A factor of 0, a negative one or NaN would leave a view that follows
    // this widget with a singular or invalid transform.
    if (!std::isfinite(zoomValue) || zoomValue <= 0) {
        gWarning() << "refused zoom factor" << zoomValue;
        return;
    }
    if (zoomValue != m_currentZoom)
        showZoom(zoomValue);
}

void ZoomWidget::setAutoFit(bool enabled)
{
    m_autoFitCheckBox->setChecked(enabled);
}

void ZoomWidget::sliderValueChanged(int value)
{
    if (m_updatingEdit)
        return;
    switchAutoFitOff();
    m_currentZoom = value / 100.0;
    emit zoomScaleChanged(value / 100.0, Controls);
}

void ZoomWidget::zoomIn()
{
    // Read before auto zoom goes off, since a listener may change the zoom in answer to that.
    const int percent = m_zoomEdit->value();
    switchAutoFitOff();
    // Takes the first level above the shown percent: 100 and 110 both go to 1.5. At the top level
    // nothing matches, so no zoom signal goes out, though auto zoom is off by then.
    for (const double level : m_zoomLevels) {
        if (percent / 100.0 < level) {
            if (level != m_currentZoom)
                showZoom(level);
            emit zoomScaleChanged(level, Controls);
            return;
        }
    }
}

void ZoomWidget::zoomOut()
{
    const int percent = m_zoomEdit->value();
    // Ends as the last level strictly below the shown percent: 110 gives 1, 100 gives 0.75. At the
    // lowest level the loop breaks at once and the lowest level is sent again.
    double candidate = m_zoomLevels.first();
    switchAutoFitOff();
    for (const double level : m_zoomLevels) {
        if (!(percent / 100.0 > level))
            break;
        candidate = level;
    }
    if (candidate != m_currentZoom)
        showZoom(candidate);
    emit zoomScaleChanged(candidate, Controls);
}

void ZoomWidget::zoom100()
{
    switchAutoFitOff();
    if (m_currentZoom != 1.0)
        showZoom(1.0);
    emit zoomScaleChanged(1.0, Controls);
}

void ZoomWidget::zoomFit()
{
    // Computes no factor and leaves the auto zoom box as it is; the receiver does the fitting.
    emit fitInView();
}

void ZoomWidget::mouseZoom(int delta)
{
    switchAutoFitOff();
    const double z = m_currentZoom;
    const double f = delta / 800.0;
    // Dividing on the way down makes equal turns cancel out: a delta of 120 gives f = 0.15 and
    // takes 2 to 2.3, and -120 divides 2.3 by 1.15, back to 2.
    double n = delta > 0 ? z * (1 + f) : z / (1 - f);
    if (n > m_zoomLevels.last())
        n = m_zoomLevels.last();
    // Negated so that NaN, which fails every comparison, would also end at the lowest level.
    if (!(n > m_zoomLevels.first()))
        n = m_zoomLevels.first();
    // A step that would cross 1:1 stops there: one notch up from 0.95 gives 1.0925 and becomes 1.
    // From exactly 1 neither case holds, so the next notch moves on.
    if ((z < 1 && n > 1) || (z > 1 && n < 1))
        n = 1.0;
    if (n != z)
        showZoom(n);
    // Sent even when a limit kept the factor unchanged.
    emit zoomScaleChanged(m_currentZoom, Mouse);
}
