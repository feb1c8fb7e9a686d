#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on the next modal window of type T once the event loop shows it, as
// the user would answer it; the modal call under test runs meanwhile.
template <typename T>
void whenModal(std::function<void(T*)> act)
{
    QTimer::singleShot(0, [act = std::move(act)]() mutable {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window) {
            whenModal<T>(std::move(act));
            return;
        }
        act(window);
    });
}

// Picks the path in a file chooser and confirms it, as Return would.
inline void chooseInDialog(QFileDialog* dialog, const QString& path)
{
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
}
