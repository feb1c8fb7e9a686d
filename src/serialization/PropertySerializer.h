#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// The store to which property writers hand the bytes of a PropertyByteArray,
// under the blob name that the written document refers to. No field of the
// project data model holds bytes, so the project writers use this base, which
// keeps no blobs: it refuses every one with an Error, so that a document
// holding bytes fails to save instead of losing them silently.
class PropertySerializer
{
    Q_DECLARE_TR_FUNCTIONS(PropertySerializer)

public:
    virtual ~PropertySerializer();

    // data are the qCompress'ed bytes of the value. Throws Error here.
    virtual void saveBinaryLargeObject(const QString& name, const QByteArray& data);
};
