#pragma once

#include "widgets/validating/GComboBox.h"
#include "widgets/validating/GPropertyWidget.h"

#include <QHash>
#include <QStringList>

// What an enumeration combo box offers: the keys in the order shown and a
// label per key.
class IEnumeration
{
public:
    struct Elements {
        QStringList keys;
        QHash<QString, QString> labels;
    };

    virtual ~IEnumeration() = default;
    virtual const Elements& elements() const = 0;
    // Empty for a key without a label.
    QString label(const QString& key) const { return elements().labels.value(key); }
};

// A combo box for one key of an enumeration, held as the item data. Bound
// to a string property, it writes the chosen key there while enabled.
class GEnumComboBox : public GComboBox, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GEnumComboBox(QWidget* parent);

    // Follows the property through "setValue(QString)".
    void connectToProperty(QObject* object, const char* propertyName, int writeOnly) override;
    // Enabling shows the bound property's key again.
    void setEnabled(bool enabled);
    // Appends one item per key, in order.
    void setEnumeration(const IEnumeration& enumeration);
    // A key without an item changes nothing.
    void setItemEnabled(const QString& key, bool enabled);
    void setItemEnabled(const char* key, bool enabled);

signals:
    void valueChanged(const QString& value);

public slots:
    void setValue(const QString& value);

protected:
    void commitValue() override;
};
