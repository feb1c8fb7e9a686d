#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;
class QTextBrowser;

// The About box: a fixed 600 by 370 window with a background picture, the
// credits of the components in a text browser and the program version. Not
// modal by itself; callers run it with exec. The constructor throws Error
// when ":/about.html" cannot be read.
class About : public QDialog
{
    Q_OBJECT

public:
    explicit About(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTextBrowser* m_textBrowser = nullptr;
    QLabel* m_versionLabel = nullptr;
    QPixmap m_aboutBackground;
};
