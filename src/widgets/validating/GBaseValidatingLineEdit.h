#pragma once

#include "widgets/validating/GValidationState.h"

#include <QColor>
#include <QLineEdit>

#include <memory>

// A line edit that validates its text on every change, typed or set, and
// shows invalid text on the "errorColor" background. Subclasses give the
// rules (validate). An untouched default text (initialText) is shown on grey
// and counts as not valid. GUI thread only.
class GBaseValidatingLineEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString initialText READ initialText WRITE setInitialText)
    Q_PROPERTY(QColor errorColor READ errorColor WRITE setErrorColor)

public:
    enum State { Invalid = 0, Initial = 1, ValidWithWarnings = 2, Valid = 3 };

    explicit GBaseValidatingLineEdit(QWidget* parent);
    ~GBaseValidatingLineEdit() override;

    virtual GValidationStateList validate(const QString& text) = 0;

    // ValidWithWarnings or Valid.
    bool isValid() const;
    int state() const;
    GValidationStateList states() const;
    // The popup icon has something to say: Invalid or ValidWithWarnings.
    bool showsIcon() const;

    QString initialText() const;
    // Sets the text too, validates it and shows it on grey. The same text
    // again does nothing unless forced.
    void setInitialText(const QString& text, bool force = false);
    QColor errorColor() const;
    // Applied at the next state change.
    void setErrorColor(const QColor& color);

signals:
    // After every state change.
    void validChanged();
    // After every state change: whether the new state is Valid.
    void validChanged(bool validState);
    void validReturnPressed();

public slots:
    void reValidate();
    // For the owner to connect returnPressed to: passes it on only for valid
    // text.
    virtual void slotReturnPressed();
    // The validation cycle.
    virtual void slotChanged(const QString& text);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
