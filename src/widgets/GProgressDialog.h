#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;

// A small progress window for work that runs while the event loop turns: a
// message, a bar without text and a Cancel button that only reports its click.
// The dialog never closes itself: Escape does nothing, and a close request
// from the window system counts as a click on Cancel, so the owner, who feeds
// the values and listens to cancelClicked, is the one who closes (close(),
// done()) or deletes it. A range whose maximum equals its minimum shows the
// busy indicator. GUI thread only.
class GProgressDialog : public QDialog
{
    Q_OBJECT

public:
    GProgressDialog(const QString& text, int minimum, int maximum, QWidget* parent = nullptr,
                    Qt::WindowFlags flags = Qt::WindowFlags());
    ~GProgressDialog() override;

    int minimum() const;
    int maximum() const;
    int value() const;

    void setCancelEnabled(bool enabled);
    void setCancelText(const QString& text);

public slots:
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setValue(int progress);

signals:
    void cancelClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QProgressBar* m_progressBar;
    QPushButton* m_cancelButton;
};
