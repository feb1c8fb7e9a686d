#pragma once

#include "model/VerbaError.h"

// The result of an operation that gives a value (a node pointer) or fails.
// Built from a value, the error is a copy of noError; built from an error, the
// value is T() (null for pointers). Read isError() before value().
template <typename T>
class ErrorOr
{
public:
    ErrorOr(T value)
        : m_value(value)
        , m_error(noError)
    {
    }
    ErrorOr(const VerbaError& error)
        : m_value()
        , m_error(error)
    {
    }

    T value() const { return m_value; }
    VerbaError error() const { return m_error; }
    bool isError() const { return m_error.isError(); }

private:
    T m_value;
    VerbaError m_error;
};
