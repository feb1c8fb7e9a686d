#pragma once

// Answers the next popup menu that comes up (QMenu::exec runs its own loop),
// once; records the texts of its entries. A step that neither triggers an
// entry nor closes the menu leaves it to the test to fail on the hang, so
// every step ends in one of the two.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class PopupScript
{
public:
    using Step = std::function<void(QMenu*)>;

    explicit PopupScript(Step step)
        : m_step(std::move(step))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    // Triggers the entry with the text (closing the menu as a click does).
    static Step choose(const QString& text)
    {
        return [text](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                if (action->text() == text) {
                    menu->hide();
                    action->trigger();
                    return;
                }
            }
            menu->close();
        };
    }
    static Step dismiss()
    {
        return [](QMenu* menu) { menu->close(); };
    }

    QStringList entries;
    bool shown = false;
    QPointer<QWidget> parent;

private:
    void poll()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || shown)
            return;
        shown = true;
        m_timer.stop();
        parent = menu->parentWidget();
        for (QAction* action : menu->actions())
            entries << action->text();
        QTimer::singleShot(0, menu, [menu, step = m_step] { step(menu); });
    }

    QTimer m_timer;
    Step m_step;
};
