#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QSignalMapper;

// Edits one or more unsigned values bit by bit: a row per bit (bit 0, the
// least significant, on top) with an editable name, a column per value with
// a check box per bit, a hexadecimal edit and "All", "None" and "Inv."
// buttons. Each value has 1 to 32 bits, fixed at construction; a value
// never has bits set above them. GUI thread only.
class GBitEditor : public QWidget
{
    Q_OBJECT

public:
    // A bit count outside 1..32 is limited to that range, with a warning.
    explicit GBitEditor(QWidget* parent = nullptr, int columns = 1, int bits = 32);
    ~GBitEditor() override;

    void addColumn();
    void setColumnTitle(int column, const QString& text);
    // Bits beyond the list's end get their default names "bit_<n>".
    void setLabels(const QStringList& labels);

    int columnCount() const { return m_columnCount; }
    int bitCount() const { return m_bitCount; }
    // Every bit of a value: 0xFFFFFFFF for 32 bits, (1 << bits) - 1 below.
    unsigned int fullMask() const;
    // Lower-case hexadecimal, padded to a digit per four bits.
    QString valueText(unsigned int value) const;

    QLineEdit* nameEdit(int bit) const { return m_nameEdits.value(bit); }
    QCheckBox* bitBox(int column, int bit) const { return m_bitBoxes.value(column).value(bit); }
    QLineEdit* valueEdit(int column) const { return m_valueEdits.value(column); }
    QGridLayout* gridLayout() const { return m_layout; }

signals:
    void valueChanged(int column, unsigned int value);
    void labelsChanged(const QStringList& labels);

public slots:
    void allButtonPressed(int column);
    void noneButtonPressed(int column);
    void inverseButtonPressed(int column);
    void bitChanged(int column);
    void labelEdited();
    // Text that is no hexadecimal number clears the column; the text stays
    // as typed.
    void lineEditChanged(int column);
    // Sets the boxes only: no signal, the edit unchanged.
    void setValueInBoxes(int column, unsigned int value);
    unsigned int getValueFromBoxes(int column);

private:
    void setColumnValue(int column, unsigned int value);

    QGridLayout* m_layout;
    int m_columnCount = 0;
    int m_bitCount;
    QList<QWidget*> m_labelWidgets;
    QList<QLineEdit*> m_nameEdits;
    QList<QList<QCheckBox*>> m_bitBoxes;
    QList<QLineEdit*> m_valueEdits;
    QSignalMapper* m_allMapper;
    QSignalMapper* m_noneMapper;
    QSignalMapper* m_invertMapper;
    QSignalMapper* m_bitMapper;
    QSignalMapper* m_valueMapper;
};
