#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QStringList>

class Error;
class QLabel;
class QTextBrowser;
class QUrl;

// The modal list of errors and warnings, one row each, under a heading that
// counts them. Callers collect rows and show them together, or show one
// error at once. GUI thread only.
class GErrorDialog : public QDialog
{
    Q_DECLARE_TR_FUNCTIONS(GErrorDialog)

public:
    explicit GErrorDialog(QWidget* parent);
    ~GErrorDialog() override;

    // One row: a sign and the error's HTML text (escaped by the error).
    virtual void addError(const Error& error);
    // Runs the dialog modally over the collected rows, which it forgets before
    // it opens, so rows added meanwhile wait for the next showing; nothing
    // without rows.
    void showMessages();
    // Forgets the rows, adds this one and shows it.
    void showError(const Error& error);
    void clear();
    bool hasMessages() const { return !m_rows.isEmpty(); }

    const QStringList& rows() const { return m_rows; }
    // The heading and rows as showMessages puts them up.
    QString heading() const;

    // What a click on a link in a row does: http, https and mailto go to the
    // desktop, a local file opens in the desktop's text editor, anything else
    // is refused with a warning in the log. Failures to open are ignored.
    void openLink(const QUrl& url);

private:
    QStringList m_rows;
    int m_errorCount = 0;
    QLabel* m_title;
    QTextBrowser* m_errorView;
};
