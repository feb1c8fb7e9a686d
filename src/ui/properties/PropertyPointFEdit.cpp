/*
 * Edits the x and y of points in two spin boxes that work independently of each other. It replaces
 * the base class's choice between three displays with its own updateEditor, which shows a common
 * value or a blank per coordinate. A change in one box is written to that coordinate of all the
 * points, and the other coordinate of each point is kept.
 */
#include "ui/properties/PropertyPointFEdit.h"

#include "property/BulkOperation.h"
#include "property/GProject.h"
#include "property/GUndoStack.h"
#include "property/PropertyDescriptions.h"
#include "property/PropertyValues.h"
#include "widgets/EventFilters.h"
#include "widgets/UiHelpers.h"

#include <QDoubleSpinBox>
#include <QLabel>

namespace {

QDoubleSpinBox* createSpinBox(double minimum, double maximum, int decimals)
{
    auto* spinBox = new QDoubleSpinBox;
    installShortcutOverrideEater(spinBox);
    installEventEater(spinBox);
    // Decimals first: they round the range.
    spinBox->setDecimals(decimals);
    spinBox->setRange(minimum, maximum);
    // Replaces the default step of 1 for fields with more than three decimals.
    if (decimals > 3)
        spinBox->setSingleStep(0.1);
    spinBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    return spinBox;
}

double coordinateOf(const QPointF& point, bool isX)
{
    return isX ? point.x() : point.y();
}

} // namespace

PropertyPointFEdit::PropertyPointFEdit(QWidget* parent, PropertyDescriptionPointF* description, GProject* project)
    : PropertyEdit(description, project)
{
    const QPointF minimum = description->minimum();
    const QPointF maximum = description->maximum();
    m_xSpinBox = createSpinBox(minimum.x(), maximum.x(), description->decimals());
    m_ySpinBox = createSpinBox(minimum.y(), maximum.y(), description->decimals());
    // The ranges are already set here, so a value adjusted to its range does not reach the
    // handlers.
    connect(m_xSpinBox, &QDoubleSpinBox::valueChanged, this, &PropertyPointFEdit::xChanged);
    connect(m_ySpinBox, &QDoubleSpinBox::valueChanged, this, &PropertyPointFEdit::yChanged);
    QWidget* xRow = wrapInHBox(parent, new QLabel(tr("x:")), m_xSpinBox, nullptr, 0, 0);
    QWidget* yRow = wrapInHBox(parent, new QLabel(tr("y:")), m_ySpinBox, nullptr, 0, 0);
    m_frame = wrapInHBox(parent, xRow, yRow, nullptr, 10, 0);
    m_frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    updateToolTip();
    showNoValue();
}

PropertyPointFEdit::~PropertyPointFEdit()
{
    delete m_frame.data();
}

QWidget* PropertyPointFEdit::editorWidget() const
{
    return m_frame;
}

// One answer for the whole point would not do, since x may agree while y differs. updateEditor
// compares by coordinate and does not ask this method.
bool PropertyPointFEdit::valuesEqual() const
{
    return false;
}

void PropertyPointFEdit::showNoValue()
{
    for (QDoubleSpinBox* spinBox : {m_xSpinBox.data(), m_ySpinBox.data()}) {
        if (!spinBox)
            continue;
        spinBox->clear();
        spinBox->setEnabled(false);
    }
}

// Required by the base class; updateEditor fills the boxes through showCoordinate instead, here
// and for showValue.
void PropertyPointFEdit::showMultipleValues()
{
}

void PropertyPointFEdit::showValue()
{
}

void PropertyPointFEdit::updateEditor()
{
    bool anyPoint = false;
    for (Property* property : std::as_const(m_properties))
        anyPoint = anyPoint || dynamic_cast<PropertyPointF*>(property);
    // Properties of other types are passed over, not rejected, so a list holding none of the right
    // type is treated like an empty one.
    if (!anyPoint) {
        showNoValue();
    } else {
        showCoordinate(m_xSpinBox, true);
        showCoordinate(m_ySpinBox, false);
    }
    // This override does not call the base version, so it must clear the flag itself; otherwise
    // observableChanged would queue no further refresh.
    m_updatePending = false;
}

// For the points (1, 5) and (1, 7) the x box shows 1 and the y box is blank. Both remain enabled.
void PropertyPointFEdit::showCoordinate(QDoubleSpinBox* spinBox, bool isX)
{
    if (!spinBox)
        return;
    bool haveFirst = false;
    double common = 0.0;
    bool differs = false;
    for (Property* property : std::as_const(m_properties)) {
        auto* point = dynamic_cast<PropertyPointF*>(property);
        if (!point)
            continue;
        const double coordinate = coordinateOf(point->value(), isX);
        if (!haveFirst) {
            common = coordinate;
            haveFirst = true;
        } else if (!(coordinate == common)) {
            differs = true;
        }
    }
    // A NaN differs from everything, itself included.
    if (differs || common != common) {
        spinBox->clear();
    } else if (spinBox->value() != common || spinBox->text().isEmpty()) {
        // setValue signals valueChanged, and the box rounds to its decimals. With two decimals
        // 0.126 becomes 0.13, which xChanged or yChanged would write into the properties without
        // this flag.
        m_updating = true;
        spinBox->setValue(common);
        m_updating = false;
    }
    spinBox->setEnabled(true);
}

void PropertyPointFEdit::xChanged(double x)
{
    if (!m_updating)
        writeCoordinate(true, x);
}

void PropertyPointFEdit::yChanged(double y)
{
    if (!m_updating)
        writeCoordinate(false, y);
}

// Entering x = 3 for (1, 5) and (1, 7) gives (3, 5) and (3, 7).
void PropertyPointFEdit::writeCoordinate(bool isX, double coordinate)
{
    QList<PropertyPointF*> changed;
    for (Property* property : std::as_const(m_properties)) {
        auto* point = dynamic_cast<PropertyPointF*>(property);
        if (point && !(coordinateOf(point->value(), isX) == coordinate))
            changed.append(point);
    }
    // Leaves before the macro is opened, so that no undo step is made when nothing differs.
    if (changed.isEmpty())
        return;
    const QString text = undoText();
    const QString macroText = changed.size() > 1 ? text + QStringLiteral(" (%1x)").arg(changed.size()) : text;
    // A macro also for one point, so every spin-box change is one bulk step.
    BulkOperation bulk(m_project->undoStack(), macroText, true);
    for (PropertyPointF* point : std::as_const(changed)) {
        // Starts from the point's own current value to preserve the coordinate that was not
        // edited.
        QPointF value = point->value();
        if (isX)
            value.setX(coordinate);
        else
            value.setY(coordinate);
        point->setValue(value, text);
    }
}

QDoubleSpinBox* PropertyPointFEdit::xSpinBox() const
{
    return m_xSpinBox;
}

QDoubleSpinBox* PropertyPointFEdit::ySpinBox() const
{
    return m_ySpinBox;
}
