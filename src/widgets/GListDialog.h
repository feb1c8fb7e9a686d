#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QSize>

class QHBoxLayout;
class QIcon;
class QLabel;
class QListWidget;

// A message above a list of lines and a row of push buttons. exec() returns
// the id of the clicked button, or 0 when the dialog is closed otherwise (so
// an id of 0 cannot be told from that). The dialog grows with each line, up
// to the active window's size (640 x 480 without one).
class GListDialog : public QDialog
{
    Q_OBJECT

public:
    GListDialog(QWidget* parent, const QString& title, const QString& message);

    void addButton(const QString& text, int id);
    void addItem(const QString& text);
    void addItem(const QIcon& icon, const QString& text);

    void retranslateUi();

    QLabel* label() const { return m_label; }
    QListWidget* list() const { return m_list; }

public slots:
    void buttonClicked(int id);

private:
    void updateSize(const QString& text);

    QLabel* m_label;
    QListWidget* m_list;
    QHBoxLayout* m_buttonLayout;
    QButtonGroup m_group;
    QSize m_contentSize;
};
