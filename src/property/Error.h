#pragma once

#include <QString>

#include <exception>

// Root of the program's exceptions: a message for the user (translated by the
// thrower where it is meant for the user), an optional file name and line.
// A null file name means the error concerns no file; only a line > 0 counts.
// what() is not overridden and never carries the message.
class Error : public std::exception
{
public:
    Error(const QString& message, const QString& fileName = QString(), int line = -1);
    ~Error() override;

    const QString& message() const { return m_message; }
    const QString& fileName() const { return m_fileName; }
    int line() const { return m_line; }
    bool isWarning() const { return m_isWarning; }

    // "file:line: message", "file: message" or the bare message.
    virtual QString toString() const;

protected:
    QString m_message;
    QString m_fileName;
    int m_line = -1;
    bool m_isWarning = false;
};
