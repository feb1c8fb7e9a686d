#pragma once

#include <QDialog>
#include <QStringList>

class Error;
class QTextBrowser;

// The kit's dialog for one error or a list of them: rows are collected with
// addError and shown together, modally.
class GErrorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GErrorDialog(QWidget* parent);
    ~GErrorDialog() override;

    void clear();
    virtual void addError(const Error& error);
    bool hasMessages() const { return !m_messages.isEmpty(); }
    QStringList messages() const { return m_messages; }
    // Shows the collected rows modally, then forgets them.
    void showMessages();
    // Shows this one error alone; rows collected before are dropped.
    void showError(const Error& error);

private:
    QStringList m_messages;
    QTextBrowser* m_text;
};
