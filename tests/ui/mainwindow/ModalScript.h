#pragma once

// Answers the modal windows a command opens, one step per new window, in the
// order they come up; nested windows (a box over a dialog) are steps of their
// own. A window for which no step is left is recorded and rejected, so a
// command that asks more than expected fails instead of hanging. Progress
// dialogs show past a delay, so whether one comes up depends on the
// machine's speed: they are steps only for a script that asks for them.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class ModalScript
{
public:
    using Step = std::function<void(QWidget*)>;

    ModalScript()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    ModalScript& then(Step step)
    {
        m_steps << std::move(step);
        return *this;
    }

    ModalScript& withProgressDialogs()
    {
        m_progressSteps = true;
        return *this;
    }

    // Closes a message box with the standard button.
    static Step press(QMessageBox::StandardButton button)
    {
        return [button](QWidget* widget) {
            if (auto* box = qobject_cast<QMessageBox*>(widget))
                box->button(button)->click();
        };
    }
    static Step reject()
    {
        return [](QWidget* widget) {
            if (auto* dialog = qobject_cast<QDialog*>(widget))
                dialog->reject();
        };
    }

    // Each modal window in order: its class name, and for a message box
    // "text|details" with the trailing line feed of the details dropped.
    QStringList seen;
    // Default buttons of the message boxes, in order.
    QList<QMessageBox::StandardButton> defaults;
    int unexpected = 0;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (!m_progressSteps && modal->inherits("GProgressDialog"))
            return;
        for (const QPointer<QWidget>& handled : std::as_const(m_handled)) {
            if (handled == modal)
                return;
        }
        m_handled << modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QString details = box->informativeText();
            details.chop(1);
            seen << box->text() + QLatin1Char('|') + details;
            defaults << box->standardButton(box->defaultButton());
        } else {
            seen << QString::fromLatin1(modal->metaObject()->className());
        }
        if (m_steps.isEmpty()) {
            ++unexpected;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        // Later, so a step that opens a window of its own does not hold up
        // the polling (a timer does not fire again inside its own slot).
        QTimer::singleShot(0, modal, [step = m_steps.takeFirst(), target = QPointer<QWidget>(modal)] {
            if (target)
                step(target);
        });
    }

    QTimer m_timer;
    QList<Step> m_steps;
    QList<QPointer<QWidget>> m_handled;
    bool m_progressSteps = false;
};
