#pragma once

// The class and message of what an operation throws, so a table of cases can
// compare both in one expectation.

#include "core/Error.h"

#include <QString>

#include <functional>
#include <ostream>
#include <typeinfo>

struct ThrownError {
    // Mangled class name; empty when nothing was thrown.
    QString className;
    QString message;

    bool operator==(const ThrownError& other) const
    {
        return className == other.className && message == other.message;
    }
};

inline void PrintTo(const ThrownError& thrown, std::ostream* os)
{
    *os << (thrown.className.isEmpty() ? "nothing" : thrown.className.toStdString()) << " \""
        << thrown.message.toStdString() << "\"";
}

inline ThrownError thrownBy(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const Error& error) {
        return {QString::fromLatin1(typeid(error).name()), error.message()};
    }
    return {};
}

template <typename E>
ThrownError thrown(const QString& message)
{
    return {QString::fromLatin1(typeid(E).name()), message};
}
