#pragma once

#include "services/help/GErrorDialog.h"

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTextBrowser>
#include <QTimer>

#include <functional>

// Closes every error dialog that opens while it lives and records what each
// showing held, so a test can count the showings and read their heading.
// onShown, when set, runs on the open dialog before it is closed.
class ErrorDialogRecorder
{
public:
    struct Showing
    {
        QString heading;
        QString html;
        QString text;
    };

    ErrorDialogRecorder()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->findChild<QTextBrowser*>(QStringLiteral("errorView")))
                return;
            const auto* view = dialog->findChild<QTextBrowser*>(QStringLiteral("errorView"));
            showings.append({dialog->findChild<QLabel*>(QStringLiteral("title"))->text(), view->toHtml(),
                             view->toPlainText()});
            if (onShown)
                onShown(dialog);
            dialog->accept();
        });
        m_timer.start();
    }

    QList<Showing> showings;
    std::function<void(QDialog*)> onShown;

private:
    QTimer m_timer;
};
