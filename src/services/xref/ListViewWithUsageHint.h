#pragma once

#include <QFont>
#include <QListWidget>

// A list that tells, in small type in its lower right corner, that its rows
// open on a double click; the hint shows only while there are rows.
class ListViewWithUsageHint : public QListWidget
{
    Q_OBJECT

public:
    explicit ListViewWithUsageHint(QWidget* parent);

    static QString hintText();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_hintFont;
};
