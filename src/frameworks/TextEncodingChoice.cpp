/*
 * Judges from raw bytes which of a framework's offered encodings suits its translation files. The
 * constructor gathers the offered keys once; without any, proposedEncoding hands back the default
 * and mismatchWarning stays empty. The first weighs a set of files together, the second holds one
 * file's bytes against an encoding already chosen. Both rely on trial decoding, where the decoded
 * text is dropped and only the decoder's error state counts.
 */
#include "frameworks/TextEncodingChoice.h"

#include "core/Error.h"
#include "core/FileTools.h"
#include "model/IFrameworkInfo.h"
#include "property/PropertyDescriptionEnum.h"

#include <QByteArray>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

const QString s_utf8 = QStringLiteral("UTF-8");

enum class Utf8Bytes { Ascii, MultiByte, Invalid };

Utf8Bytes utf8Bytes(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString ignored = decoder(bytes);
    Q_UNUSED(ignored);
    if (decoder.hasError())
        return Utf8Bytes::Invalid;
    // Plain ASCII reads the same in UTF-8 and ISO-8859-1, so only a byte of 0x80 or above makes
    // valid UTF-8 count as evidence.
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            return Utf8Bytes::MultiByte;
    }
    return Utf8Bytes::Ascii;
}

bool decodes(const QByteArray& bytes, const QString& encoding)
{
    QStringDecoder decoder(encoding.toLatin1().constData());
    // An encoding name the decoder does not know counts as one that cannot read the bytes.
    if (!decoder.isValid())
        return false;
    const QString ignored = decoder(bytes);
    Q_UNUSED(ignored);
    return !decoder.hasError();
}

} // namespace

TextEncodingChoice::TextEncodingChoice(const IFrameworkInfo* framework)
{
    if (!framework)
        return;
    for (PropertyDescription* description : framework->configurationDescriptions()) {
        const auto* encodings = dynamic_cast<const PropertyDescriptionEnum*>(description);
        if (!encodings || description->name() != QLatin1String("encoding"))
            continue;
        for (const PropertyEnumElement& element : encodings->elements())
            m_encodings << element.key();
        return;
    }
}

QString TextEncodingChoice::proposedEncoding(const QStringList& paths, const QString& defaultEncoding,
                                             QStringList* utf8Files) const
{
    if (!m_encodings.contains(s_utf8))
        return defaultEncoding;
    QStringList multiByte;
    bool allValid = true;
    for (const QString& path : paths) {
        if (!QFileInfo(path).isFile())
            continue;
        QByteArray bytes;
        try {
            bytes = FileTools::readFile(path, false);
        } catch (const Error&) {
            continue;
        }
        switch (utf8Bytes(bytes)) {
        case Utf8Bytes::MultiByte:
            multiByte << path;
            break;
        case Utf8Bytes::Invalid:
            // One invalid file rules out UTF-8 for the whole set: with two multi-byte files and
            // one invalid, the default is returned and the two are reported.
            allValid = false;
            break;
        case Utf8Bytes::Ascii:
            break;
        }
    }
    if (allValid && !multiByte.isEmpty())
        return s_utf8;
    // Appends, so paths the caller already holds in the list stay.
    if (utf8Files && defaultEncoding != s_utf8)
        *utf8Files << multiByte;
    return defaultEncoding;
}

QString TextEncodingChoice::mismatchWarning(const QString& path, const QByteArray& bytes,
                                            const QString& encoding) const
{
    if (!m_encodings.contains(encoding))
        return QString();
    const Utf8Bytes utf8 = utf8Bytes(bytes);
    // Must come before the decoding test below: ISO-8859-1 accepts any bytes, so that test would
    // pass and the garbled letters go unreported.
    if (encoding != s_utf8 && utf8 == Utf8Bytes::MultiByte && m_encodings.contains(s_utf8)) {
        //: %1 is a file path, %2 and %3 names of text encodings.
        return tr("File '%1' holds UTF-8 text but is read as %2, which garbles its letters; choose the encoding %3 "
                  "in the project configuration")
            .arg(path, encoding, s_utf8);
    }
    if (decodes(bytes, encoding))
        return QString();
    // The first offered encoding that decodes the bytes is named, so the enumeration's order
    // decides between several.
    for (const QString& other : m_encodings) {
        if (other != encoding && decodes(bytes, other)) {
            //: %1 is a file path, %2 and %3 names of text encodings.
            return tr("File '%1' is not valid %2; choose the encoding %3 in the project configuration")
                .arg(path, encoding, other);
        }
    }
    return QString();
}
