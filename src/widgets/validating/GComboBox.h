#pragma once

#include "widgets/validating/GValidationState.h"

#include <QComboBox>
#include <QPalette>

class GPopupIcon;

// A combo box that validates its text whenever it is edited or another item
// is chosen, shows the outcome (red text and a popup icon) and announces an
// accepted value with valueChanged. Subclasses give the value a type and add
// their rules in validate and their commit step in commitValue. The wheel
// never changes the value. GUI thread only.
//
// Commits come only from an edit, an index change and validateAndNotify, and
// only while the last validation holds no error and commits are not
// suppressed; reValidate never commits.
class GComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit GComboBox(QWidget* parent);
    ~GComboBox() override;

    // "Value must not be empty" for blank text, unless empty is allowed or
    // the box stands for several values.
    virtual GValidationStateList validate(const QString& text);

    // No state at all, external or from the validation; a warning, ignored
    // or not, makes the box not valid.
    bool isValid() const { return m_valid; }
    bool isMultiState() const { return m_multiState; }
    bool allowEmpty() const { return m_allowEmpty; }
    void setAllowEmpty(bool allow);
    void setValueChangeSuppressed(bool suppressed);
    void setError(const GValidationStateList& list);
    // A null text clears the external states; any other text, the empty one
    // too, becomes one error.
    void setError(const QString& message);
    void setValidationStates(const GValidationStateList& list);
    GValidationStateList validationStates() const { return m_validationStates; }
    GValidationStateList externalStates() const { return m_externalStates; }

    GPopupIcon* popupIcon() const { return m_popupIcon; }

signals:
    void valueChanged();

public slots:
    virtual void indexChanged(int index);
    // Validates the current text without committing.
    void reValidate();
    // Entering the multi state clears the text and both state lists without
    // a commit; leaving it restores no text.
    void setMultiState(bool isMulti, const QString& placeholderText);
    void setMultiState(bool isMulti);

protected slots:
    void textEdited(const QString& string);
    void validateAndNotify(const QString& string);
    virtual void doValidate(const QString& string);

protected:
    // The commit step of an accepted value; subclasses call this first.
    virtual void commitValue();
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void updateValidationDisplay();
    void updateTextMargins();
    void placePopupIcon();

private:
    void commitIfAccepted();

    bool m_valid = true;
    bool m_multiState = false;
    bool m_valueChangeSuppressed = false;
    bool m_allowEmpty = false;
    bool m_clearing = false;
    GPopupIcon* m_popupIcon;
    QPalette m_normalPalette;
    QPalette m_errorPalette;
    GValidationStateList m_externalStates;
    GValidationStateList m_validationStates;
};
