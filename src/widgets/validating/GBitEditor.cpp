/*
 * Keeps the check boxes and the hexadecimal edit of each column in step, with the boxes holding
 * the value. The column controls reach their slots through signal mappers, which turn the sender
 * into a column number. A slot takes the value from the boxes or the typed text, updates the other
 * side and then emits valueChanged. The wiring listens to clicked and textEdited, which changes
 * made by code do not raise, so the two sides cannot set each other off. The value slots index the
 * column lists directly, so the column must exist.
 */
#include "widgets/validating/GBitEditor.h"

#include "core/GLogStream.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QSignalMapper>
#include <QToolButton>

namespace {

// Values live in an unsigned int, and the shifts by a bit number rely on staying below this width.
constexpr int s_maxBits = 32;

// Keeps the widgets of a row in the order of their columns.
void stackAboveLeftNeighbour(QGridLayout* layout, QWidget* widget, int row, int column)
{
    if (column <= 0)
        return;
    if (QLayoutItem* item = layout->itemAtPosition(row, column - 1)) {
        if (QWidget* left = item->widget())
            left->stackUnder(widget);
    }
}

} // namespace

GBitEditor::GBitEditor(QWidget* parent, int columns, int bits)
    : QWidget(parent)
    , m_layout(new QGridLayout(this))
    , m_bitCount(qBound(1, bits, s_maxBits))
    , m_allMapper(new QSignalMapper(this))
    , m_noneMapper(new QSignalMapper(this))
    , m_invertMapper(new QSignalMapper(this))
    , m_bitMapper(new QSignalMapper(this))
    , m_valueMapper(new QSignalMapper(this))
{
    if (m_bitCount != bits) {
        gWarning() << "bit count" << bits << "limited to" << m_bitCount;
    }
    m_layout->setSpacing(1);
    m_layout->setColumnStretch(0, 10);
    connect(m_allMapper, &QSignalMapper::mappedInt, this, &GBitEditor::allButtonPressed);
    connect(m_noneMapper, &QSignalMapper::mappedInt, this, &GBitEditor::noneButtonPressed);
    connect(m_invertMapper, &QSignalMapper::mappedInt, this, &GBitEditor::inverseButtonPressed);
    connect(m_bitMapper, &QSignalMapper::mappedInt, this, &GBitEditor::bitChanged);
    connect(m_valueMapper, &QSignalMapper::mappedInt, this, &GBitEditor::lineEditChanged);

    auto* caption = new QLabel(tr("Bit's name"), this);
    m_layout->addWidget(caption, 0, 0);
    m_labelWidgets.append(caption);
    for (int bit = 0; bit < m_bitCount; ++bit) {
        auto* edit = new QLineEdit(this);
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(edit, &QLineEdit::textEdited, this, &GBitEditor::labelEdited);
        m_layout->addWidget(edit, 1 + bit, 0);
        m_nameEdits.append(edit);
    }
    // Needs the mappers connected and the bit count settled; zero or fewer columns leaves just the
    // names.
    for (int column = 0; column < columns; ++column)
        addColumn();
    setLabels(QStringList());
}

GBitEditor::~GBitEditor() = default;

unsigned int GBitEditor::fullMask() const
{
    // Shifting a 32-bit one by 32 is undefined, so the full width has its own branch. For 8 bits
    // the other gives 0x100 - 1 = 0xFF.
    return m_bitCount == s_maxBits ? 0xFFFFFFFFu : (1u << m_bitCount) - 1u;
}

QString GBitEditor::valueText(unsigned int value) const
{
    // Rounds the digit count up: 10 bits need (10 + 3) / 4 = 3 digits, so the value 10 reads
    // "00a".
    return QStringLiteral("%1").arg(value, (m_bitCount + 3) / 4, 16, QLatin1Char('0'));
}

void GBitEditor::addColumn()
{
    const int column = m_columnCount;
    // Grid column 0 holds the bit names, so value column 0 sits in grid column 1.
    const int gridColumn = column + 1;
    const int bits = m_bitCount;

    auto* header = new QLabel(this);
    header->setAlignment(Qt::AlignCenter);
    header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_layout->addWidget(header, 0, gridColumn);
    m_layout->setColumnStretch(gridColumn, 5);
    m_labelWidgets.append(header);

    QList<QCheckBox*> boxes;
    for (int bit = 0; bit < bits; ++bit) {
        auto* box = new QCheckBox(this);
        m_layout->addWidget(box, 1 + bit, gridColumn, Qt::AlignCenter);
        stackAboveLeftNeighbour(m_layout, box, 1 + bit, gridColumn);
        // With toggled instead, filling the boxes from a typed value would call bitChanged for
        // every box that flips, rewriting the text during typing.
        connect(box, &QCheckBox::clicked, m_bitMapper, qOverload<>(&QSignalMapper::map));
        m_bitMapper->setMapping(box, column);
        boxes.append(box);
    }

    // The row caption is shared, so just the first column creates it.
    if (!m_layout->itemAtPosition(bits + 2, 0))
        m_layout->addWidget(new QLabel(QStringLiteral("value (hex)"), this), bits + 2, 0);
    auto* valueEdit = new QLineEdit(this);
    valueEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A digit per four bits: an 8-bit value is two digits, not B / 4 rounded down.
    valueEdit->setMaxLength((bits + 3) / 4);
    const QFontMetrics metrics(valueEdit->font());
    // The width scales with the bits: 16 give room for four digits, 8 for half of that, plus a
    // margin of 6.
    valueEdit->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("ffff")) * bits / 16 + 6);
    valueEdit->setMaximumWidth(metrics.horizontalAdvance(QStringLiteral("DDDD")) * bits / 16 + 6);
    m_layout->addWidget(valueEdit, bits + 2, gridColumn);
    stackAboveLeftNeighbour(m_layout, valueEdit, bits + 2, gridColumn);
    connect(valueEdit, &QLineEdit::textEdited, m_valueMapper, qOverload<>(&QSignalMapper::map));
    m_valueMapper->setMapping(valueEdit, column);

    // With 8 bits the value edit is in row 10 and the buttons are in rows 12 to 14.
    const struct {
        QString text;
        QSignalMapper* mapper;
        int row;
    } buttons[] = {
        {tr("All"), m_allMapper, bits + 4},
        {tr("None"), m_noneMapper, bits + 5},
        {tr("Inv."), m_invertMapper, bits + 6},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(this);
        button->setText(b.text);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_layout->addWidget(button, b.row, gridColumn);
        stackAboveLeftNeighbour(m_layout, button, b.row, gridColumn);
        connect(button, &QToolButton::clicked, b.mapper, qOverload<>(&QSignalMapper::map));
        b.mapper->setMapping(button, column);
    }

    // Appended in step with the counter, so the number given to the mappers is also the index into
    // both lists.
    m_bitBoxes.append(boxes);
    m_valueEdits.append(valueEdit);
    ++m_columnCount;
}

void GBitEditor::setColumnTitle(int column, const QString& text)
{
    // Entry 0 is the caption above the names, hence the offset. A column past the end yields null
    // and is ignored.
    if (auto* label = qobject_cast<QLabel*>(m_labelWidgets.value(1 + column)))
        label->setText(text);
}

void GBitEditor::setLabels(const QStringList& labels)
{
    // Runs over the edits, so surplus labels are dropped. Setting text here does not raise
    // textEdited, so labelsChanged stays silent.
    for (int bit = 0; bit < m_nameEdits.size(); ++bit)
        m_nameEdits[bit]->setText(bit < labels.size() ? labels[bit] : QStringLiteral("bit_%1").arg(bit));
}

void GBitEditor::allButtonPressed(int column)
{
    setColumnValue(column, fullMask());
}

void GBitEditor::noneButtonPressed(int column)
{
    setColumnValue(column, 0);
}

void GBitEditor::inverseButtonPressed(int column)
{
    // The complement also sets the bits above the value, which the mask removes: for 8 bits, 0x0F
    // becomes 0xFFFFFFF0 and then 0xF0.
    setColumnValue(column, ~getValueFromBoxes(column) & fullMask());
}

void GBitEditor::bitChanged(int column)
{
    const unsigned int value = getValueFromBoxes(column);
    m_valueEdits[column]->setText(valueText(value));
    emit valueChanged(column, value);
}

void GBitEditor::labelEdited()
{
    QStringList labels;
    for (QLineEdit* edit : std::as_const(m_nameEdits))
        labels.append(edit->text());
    emit labelsChanged(labels);
}

void GBitEditor::lineEditChanged(int column)
{
    bool ok = false;
    unsigned int value = m_valueEdits[column]->text().toUInt(&ok, 16);
    // Emptying the edit also fails the conversion and so counts as 0.
    if (!ok)
        value = 0;
    setValueInBoxes(column, value);
    emit valueChanged(column, value);
}

void GBitEditor::setValueInBoxes(int column, unsigned int value)
{
    const QList<QCheckBox*>& boxes = m_bitBoxes[column];
    // Bits above the last box are dropped.
    for (int bit = 0; bit < boxes.size(); ++bit)
        boxes[bit]->setChecked((value >> bit) & 1u);
}

unsigned int GBitEditor::getValueFromBoxes(int column)
{
    unsigned int value = 0;
    const QList<QCheckBox*>& boxes = m_bitBoxes[column];
    for (int bit = 0; bit < boxes.size(); ++bit) {
        if (boxes[bit]->isChecked())
            value |= 1u << bit;
    }
    return value;
}

void GBitEditor::setColumnValue(int column, unsigned int value)
{
    // Pressing "All" on a full column or "None" on a clear one therefore emits nothing.
    if (value == getValueFromBoxes(column))
        return;
    setValueInBoxes(column, value);
    m_valueEdits[column]->setText(valueText(value));
    // Emitted last, so a receiver that reads the boxes or the edit finds the new value in both.
    emit valueChanged(column, value);
}
