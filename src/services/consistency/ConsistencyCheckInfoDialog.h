#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTextBrowser;

// The consent step of the consistency check: what it does, which data goes
// where and what it costs. exec() is Accepted after "I agree"; only with
// "don't show again" ticked is the consent stored for later runs. Throws
// the file error when the built-in page cannot be read.
class ConsistencyCheckInfoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ConsistencyCheckInfoDialog(QWidget* parent);
    ~ConsistencyCheckInfoDialog() override;

public slots:
    void agreeClicked();

private:
    QTextBrowser* m_infoText;
    QCheckBox* m_dontShowAgain;
    QPushButton* m_closeButton;
    QPushButton* m_agreeButton;
};
