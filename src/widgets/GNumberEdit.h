#pragma once

#include "widgets/validating/GPropertyWidget.h"

#include <QWidget>

class QLineEdit;
class QSlider;

// An editor for one number: a slider that picks the value out of a slider
// scale, and beside it a small field to type it in. The subclasses give the
// value type, the validator, the scale and the reactions to the user.
//
// In the field, Escape, Return and Enter hand the focus to the slider; leaving
// the field shows the current value again, whatever was typed. Up, Down, Page
// Up and Page Down step the value while the field has the focus. The mouse
// wheel never changes the value, so scrolling a panel leaves it alone.
class GNumberEdit : public QWidget, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GNumberEdit(QWidget* parent);
    // Deletes a validator still installed in the field.
    ~GNumberEdit() override;

    // Empties the field, leaving value and slider: "no single value" for a
    // selection of objects that differ.
    void clearText();
    void updateStyle();

    // Range 0 .. steps - 1, single step steps / 100, page step steps / 10;
    // the handle pulled into the new range reports no move.
    void setSliderSteps(int steps);
    // Moves the slider without the move coming back as sliderMoved.
    void setSliderPosition(int position);
    void focusSlider();

    QLineEdit* lineEdit() const { return m_lineEdit; }
    QSlider* slider() const { return m_slider; }

protected:
    // The user dragged the slider, or moved it with the keys, to a new position.
    virtual void sliderMoved(int position) = 0;
    // The user changed the field's text.
    virtual void textEdited(const QString& text) = 0;
    // Shows the current value in the field.
    virtual void resetText() = 0;
    virtual void stepUp() = 0;
    virtual void stepDown() = 0;
    virtual void pageUp() = 0;
    virtual void pageDown() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSliderValueChanged(int position);
    void onObjectNameChanged(const QString& name);

    QLineEdit* m_lineEdit;
    QSlider* m_slider;
    int m_lastSliderPosition = -1;
};
