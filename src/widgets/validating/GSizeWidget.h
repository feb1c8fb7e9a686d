#pragma once

#include "widgets/validating/GPluggableValidator.h"
#include "widgets/validating/GPropertyWidget.h"

#include <QSize>
#include <QWidget>

class GIntComboBox;
class GPopupIcon;
class QHBoxLayout;
class QLabel;

// A width and a height in two validating boxes with powers of two as
// presets, bound to a QSize property. Each accepted change of a box writes
// the size and announces it; an invalid pair announces QSize(). Rules added
// to the widget check the size as a whole and show in its own icon. In
// square mode only the width is edited and stands for both. GUI thread
// only.
class GSizeWidget : public QWidget, public GPluggableValidator<QSize>, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GSizeWidget(QWidget* parent);

    // Follows the property through "setValue(QSize)".
    void connectToProperty(QObject* object, const char* propertyName, int writeOnly) override;
    QSize value() const;
    void setError(const QString& message);
    // The rule each box runs on its number: positive, or -1 (the empty
    // entry) while empty is allowed.
    GValidationStateList validateDimension(QObject* source, const int& value);

    GIntComboBox* widthBox() const { return m_widthBox; }
    GIntComboBox* heightBox() const { return m_heightBox; }
    GPopupIcon* popupIcon() const { return m_popupIcon; }
    bool isSquared() const { return m_squared; }

signals:
    void sizeChanged(QSize size);

public slots:
    // Shows the size without announcing or writing it.
    void setValue(QSize p);
    void coordinateChanged();
    void setError(const GValidationStateList& error);
    void setError();
    void setWidthError(const GValidationStateList& error);
    void setWidthError();
    void setHeightError(const GValidationStateList& error);
    void setHeightError();
    void setWidthEnabled(bool enabled);
    void setHeightEnabled(bool enabled);
    void setWidthVisible(bool visible);
    void setHeightVisible(bool visible);
    void setAllowEmpty(bool allow);
    void setHeight(int value);
    void setWidth(int value);
    // The boxes validate again (without committing) and the added rules run
    // on the boxes' size, the height box's value also in square mode.
    void validate();
    void setSquared(bool squared);
    void reValidate();

private:
    GIntComboBox* m_widthBox;
    GIntComboBox* m_heightBox;
    GPopupIcon* m_popupIcon;
    QHBoxLayout* m_layout;
    QLabel* m_timesLabel;
    bool m_allowEmpty = false;
    bool m_updating = false;
    bool m_squared = false;
};
