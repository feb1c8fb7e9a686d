#pragma once

#include "core/Error.h"

#include <QString>
#include <QStringList>

// The program's own error: an Error with a code and the detail strings that fill
// the placeholders "%1", "%2" ... of its message when it is shown. Code 0 means
// "no error" (see noError); every other code marks a failure:
//  1 a converted Warning, 2 IDs that cannot form a tree, 3 a name already used,
//  4 a missing package, 5 tree flattened, 6 invalid name or ID, 7 unknown
//  language, 9 an unreadable translation file, 10 a framework definition,
//  loader script or project file that cannot be loaded, 12 to 15 converted
//  property-system errors, 16 anything else.
// message() keeps the placeholders; formattedMessage(), toString() and toHtml()
// fill them in. Thrown and caught by value of its class.
class VerbaError : public Error
{
public:
    // Message "Default constructed error", code 16.
    VerbaError();
    VerbaError(int code, const QString& message, const QString& fileName, int line);
    VerbaError(int code, const QString& message, const QStringList& details = QStringList());
    VerbaError(int code, const QString& message, const QStringList& details,
               const QString& fileName, int line);
    // Keeps every field of an error whose class is exactly VerbaError; any other
    // error keeps message, file name and line, loses its warning flag and gets a
    // code by its class.
    explicit VerbaError(const Error& error);

    VerbaError(const VerbaError& other) = default;
    VerbaError(VerbaError&& other) = default; // the Error part is copied, the details moved
    VerbaError& operator=(const VerbaError& other) = default;
    VerbaError& operator=(VerbaError&& other) = default;
    ~VerbaError() override;

    bool isError() const { return m_code != 0; }
    int code() const { return m_code; }
    const QStringList& details() const { return m_details; }

    // Each placeholder "%n" (one or two digits, 1 to 99) of the message becomes
    // detail n; placeholders without a detail stay. Inserted details are not
    // scanned again.
    QString formattedMessage() const;

    // The renderings of Error, with the placeholders filled in; toHtml escapes
    // the message and the file name.
    QString toString() const override;
    QString toHtml() const override;

private:
    QStringList m_details;
    int m_code = 16;
};

// The value of every successful result: code 0, message "No error".
extern const VerbaError noError;
