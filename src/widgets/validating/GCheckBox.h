#pragma once

#include "widgets/validating/GPluggableValidator.h"
#include "widgets/validating/GPopupIcon.h"
#include "widgets/validating/GPropertyWidget.h"

#include <QCheckBox>
#include <QPointer>

// A check box bound to a bool (or "true"/other text) property. Every change
// of its state runs the added rules on the state (0 unchecked, 1 partially
// checked, 2 checked) and writes the property, unless a rule found an error
// or the box is disabled; a partially checked box writes true. The popup
// icon is a sibling to the right of the box, owned by the box's parent (by
// the box itself while it has none, where it would be clipped); it follows
// the box to a new parent, as adding the box to a layout gives it one. It
// shows only while the box is not hidden, and goes with the box. The wheel
// changes nothing. GUI thread only.
class GCheckBox : public QCheckBox, public GPluggableValidator<int>, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GCheckBox(QWidget* parent);
    ~GCheckBox() override;

    void setVisible(bool visible) override;

    // Follows the property through "setValue(bool)".
    void connectToProperty(QObject* object, const char* propertyName, int writeOnly) override;
    // Follows a text property through "setValue(QString)".
    void connectToStringProperty(QObject* object, const char* propertyName, int writeOnly);
    // 5 px to the right of the box, centred on it.
    void placePopupIcon();
    void updateValidationDisplay();

    GPopupIcon* popupIcon() const { return m_popupIcon; }
    GValidationStateList validationStates() const { return m_validationStates; }

public slots:
    void setError(const GValidationStateList& list);
    // Validates the current state and writes it when that passes.
    void reValidate();
    void setValue(bool value);
    // Checked only for exactly "true".
    void setValue(const QString& value);

protected slots:
    void updateProperty(Qt::CheckState value);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Guarded: a parent deleting its children may take the icon first.
    QPointer<GPopupIcon> m_popupIcon;
    GValidationStateList m_validationStates;
    GValidationStateList m_externalStates;
};
