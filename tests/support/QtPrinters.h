#pragma once

// Lets GoogleTest print Qt values in failure messages. Each PrintTo sits in the
// namespace of its type so that argument-dependent lookup finds it.

#include <QByteArray>
#include <QDebug>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << "QByteArray(\"" << b.toStdString() << "\")";
}

inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[';
    for (qsizetype i = 0; i < l.size(); ++i) {
        if (i)
            *os << ", ";
        PrintTo(l.at(i), os);
    }
    *os << ']';
}

inline void PrintTo(const QVariant& v, std::ostream* os)
{
    QString text;
    QDebug(&text).nospace() << v;
    *os << text.toStdString();
}

template <typename T>
void PrintTo(const QList<T>& l, std::ostream* os)
{
    QString text;
    QDebug(&text).nospace() << l;
    *os << text.toStdString();
}
