#pragma once

#include <QObject>
#include <QString>

// One action a validation message offers ("Ignore always", "Ignore in file"),
// shown by the validation popups as a push button with the label. Made
// without a parent; the validation state that offers it owns it. GUI thread
// only.
class GValidateButton : public QObject
{
    Q_OBJECT

public:
    explicit GValidateButton(const QString& text);

    QString text() const { return m_text; }

signals:
    // The action changed what counts as ignored: validate again.
    void revalidate();

public slots:
    // Runs exec from the event loop, after the click that asked for it has
    // been handled, since exec may lead to this button's deletion.
    void triggerExecution();
    // Performs the action, then emits revalidate.
    virtual void exec() = 0;

private:
    QString m_text;
};
