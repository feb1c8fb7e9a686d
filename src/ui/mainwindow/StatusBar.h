#pragma once

#include <QIcon>
#include <QStatusBar>

class GSpinner;
class QAction;
class QLabel;
class QPushButton;

// The main window's status bar: the framework of the open project and
// messages on the left, and on the right a status icon and text, a busy spinner and
// two flat buttons that toggle the machine-translation and similar-phrases
// panels. Its children are its own; the window owns the bar. GUI thread only.
class StatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit StatusBar(QWidget* parent);
    ~StatusBar() override;

    // Each button toggles its action and is enabled exactly while the action
    // is. The actions must outlive the bar.
    void setActions(QAction* machineTranslationAction, QAction* similarPhrasesAction);
    // A null icon leaves the icon label empty.
    void setStatus(const QString& text, const QIcon& icon, const QString& toolTip);
    // Draws the stored icon again, as after a theme switch.
    void refreshStatusIcon();
    // The spinner runs and shows only while busy.
    void setBusy(bool busy);
    // The open project's framework ("Framework: gettext"), on the left. A
    // widget, not a message: status tips hide it only while they show.
    void setFrameworkText(const QString& text);
    QString frameworkText() const;

private:
    QLabel* m_frameworkLabel;
    QLabel* m_statusTextLabel;
    QLabel* m_statusIconLabel;
    QIcon m_statusIcon;
    GSpinner* m_spinner;
    QPushButton* m_machineTranslationButton;
    QPushButton* m_similarPhrasesButton;
};
