#pragma once

#include <QString>

#include <exception>

// Root of the program's exceptions: a message for the user (translated by the
// thrower where it is meant for the user), an optional file name and line, and
// a warning flag. A null file name means the error concerns no file; only a
// line > 0 counts. what() is not overridden and never carries the message.
// Every class of the family is copyable, so exceptions travel by value.
class Error : public std::exception
{
public:
    Error(const QString& message, const QString& fileName = QString(), int line = -1);
    Error(const Error& other) = default;
    Error& operator=(const Error& other) = default;
    ~Error() override;

    const QString& message() const { return m_message; }
    const QString& fileName() const { return m_fileName; }
    int line() const { return m_line; }
    bool isWarning() const { return m_isWarning; }

    // "file:line: message", "file: message" or the bare message; nothing escaped.
    virtual QString toString() const;

    // The same for a rich-text dialog: a file link above the message, with line
    // breaks as <br>. Message and file name come from translation and project
    // files, so both are HTML-escaped and the link target is percent-encoded;
    // no message carries intended markup.
    virtual QString toHtml() const;

protected:
    // The two renderings for any text, for subclasses whose shown text is not
    // the stored message (one with placeholders filled in, say).
    static QString formatText(const QString& text, const QString& fileName, int line);
    static QString formatHtml(const QString& text, const QString& fileName, int line);

    QString m_message;
    QString m_fileName;
    int m_line = -1;
    bool m_isWarning = false;
};

// A name or entry that exists already.
class ErrorAlreadyExists : public Error
{
public:
    explicit ErrorAlreadyExists(const QString& message);
};

// A name or entry that is missing.
class ErrorDoesNotExist : public Error
{
public:
    explicit ErrorDoesNotExist(const QString& message);
};

// A property or item of the wrong class.
class ErrorTypeConflict : public Error
{
public:
    explicit ErrorTypeConflict(const QString& message);
};

// Nothing throws it; code that turns caught exceptions into error codes
// recognises its type. The message is fixed and not translated.
class OutOfMemoryError : public Error
{
public:
    OutOfMemoryError();
};

// A problem that does not stop the operation; only the base of the program's
// own warnings.
class Warning : public Error
{
public:
    explicit Warning(const QString& message);
};
