#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The translations of a finished batch job, read straight from the reply
// body without building a JSON document: a finished batch of many texts
// costs more to parse with QJsonDocument than everything else the client
// does with it.
//
// Reads only the plain form a finished job takes: a top-level object whose
// "status" is the string "ok" and whose "translations" is an array of
// objects, each with the non-empty strings "id", "text", "language" and
// "origin"; other members of any JSON type are checked and skipped. For
// everything else (another status, a member missing or of another type, a
// key given twice, malformed JSON, escapes of surrogates, numbers with an
// exponent or many digits, deep nesting) it returns nothing and the caller
// reads the body with QJsonDocument, so what it returns is always what
// QJsonDocument reads. Any thread.
class BatchReplyReader
{
public:
    struct Item
    {
        // BatchTranslationResult::batchKey of "id", "language" and "origin".
        QString key;
        QString text;
    };

    // The items in array order, or nothing as above.
    static std::optional<QList<Item>> readFinished(const QByteArray& body);
};
