#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// Answers every message box that comes up while it lives, in order: with the
// next button of its list, or Ok (else the default button) when the list has
// run out. Records each box as "text|details", the details without the line
// feed the kit adds. Other modal windows are left alone, so a modal dialog
// under test can run while its boxes are answered.
class MessageBoxRecorder
{
public:
    explicit MessageBoxRecorder(QList<QMessageBox::StandardButton> answers = {})
        : m_answers(std::move(answers))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    QStringList seen;

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || m_handled.contains(box))
            return;
        m_handled << box;
        QString details = box->informativeText();
        if (details.endsWith(QLatin1Char('\n')))
            details.chop(1);
        seen << box->text() + QLatin1Char('|') + details;
        const QMessageBox::StandardButton answer = m_answers.isEmpty() ? QMessageBox::Ok : m_answers.takeFirst();
        QAbstractButton* button = box->button(answer);
        if (!button)
            button = box->defaultButton();
        // Later, so the box's own event loop is running when it closes.
        QTimer::singleShot(0, box, [button = QPointer<QAbstractButton>(button)] {
            if (button)
                button->click();
        });
    }

    QTimer m_timer;
    QList<QMessageBox::StandardButton> m_answers;
    QList<QPointer<QMessageBox>> m_handled;
};
