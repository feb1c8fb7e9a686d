/*
 * Shows labels but works with keys: validation runs on the label, while lookups and the write to
 * the bound property use the item data. A selection made by setValue takes the same path as the
 * user's choice, commit included.
 */
#include "widgets/validating/GEnumComboBox.h"

#include <QIcon>
#include <QStandardItemModel>
#include <QVariant>

GEnumComboBox::GEnumComboBox(QWidget* parent)
    : GComboBox(parent)
{
}

void GEnumComboBox::connectToProperty(QObject* object, const char* propertyName, int writeOnly)
{
    bindProperty<QString>(object, propertyName, this, "setValue(QString)", writeOnly);
}

void GEnumComboBox::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
    if (QObject* target = object(); enabled && target) {
        const int index = findData(target->property(propertyName()).toString());
        if (index != currentIndex())
            setCurrentIndex(index);
    }
}

void GEnumComboBox::setEnumeration(const IEnumeration& enumeration)
{
    const IEnumeration::Elements& elements = enumeration.elements();
    // An empty box selects the first item it gets, which can commit that key to a property already
    // bound, so fill the box before binding it.
    for (const QString& key : elements.keys)
        addItem(QIcon(), elements.labels.value(key), key);
}

void GEnumComboBox::setItemEnabled(const QString& key, bool enabled)
{
    const int row = findData(key);
    auto* standardModel = qobject_cast<QStandardItemModel*>(model());
    if (row < 0 || !standardModel)
        return;
    if (QStandardItem* item = standardModel->itemFromIndex(standardModel->index(row, modelColumn(), rootModelIndex())))
        item->setEnabled(enabled);
}

void GEnumComboBox::setItemEnabled(const char* key, bool enabled)
{
    setItemEnabled(QString::fromUtf8(key), enabled);
}

void GEnumComboBox::setValue(const QString& value)
{
    // A key without an item gives -1, which clears the selection; the blank text then fails the
    // base rule unless empty is allowed.
    const int index = findData(value);
    if (index != currentIndex())
        setCurrentIndex(index);
}

void GEnumComboBox::commitValue()
{
    GComboBox::commitValue();
    const QString key = currentData().toString();
    // An empty key, as with no item selected, is still announced below but not written.
    if (QObject* target = object(); target && !key.isEmpty() && isEnabled())
        target->setProperty(propertyName(), QVariant(key));
    emit valueChanged(key);
}
