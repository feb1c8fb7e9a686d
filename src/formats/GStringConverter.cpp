/*
 * Converts bytes through an iconv descriptor, with text encoding and decoding via UTF-8 on top.
 * The constructor settles on one of three states, pass-through, open or invalid, and the other
 * methods branch on them. convert() starts from the initial shift state, feeds iconv until the
 * input is used up or it cannot go on, then flushes and trims the buffer. Decoding leaves
 * ISO-8859-1 and pass-through input to Qt instead of iconv.
 */
#include "formats/GStringConverter.h"

#include "core/GLogStream.h"

#include <QStringDecoder>

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

// iconv_open reports failure with this value, not with null.
const iconv_t noDescriptor = reinterpret_cast<iconv_t>(-1);

} // namespace

struct GStringConverter::Impl
{
    iconv_t descriptor = noDescriptor;
};

GStringConverter::GStringConverter(const QString& fromEncoding, const QString& toEncoding)
    : d(std::make_unique<Impl>())
{
    m_passThrough = fromEncoding.toLower() == toEncoding.toLower();
    if (m_passThrough)
        return;
    // iconv_open takes the target encoding first, the reverse of this constructor's parameters.
    d->descriptor = iconv_open(toEncoding.toUtf8().constData(), fromEncoding.toUtf8().constData());
    if (d->descriptor == noDescriptor) {
        gDebug() << "iconv_open failed for encoding" << fromEncoding << "->" << toEncoding;
        m_valid = false;
    }
}

GStringConverter::~GStringConverter()
{
    // Pass-through counts as valid but holds no descriptor, so both flags are checked before
    // closing.
    if (m_valid && !m_passThrough)
        iconv_close(d->descriptor);
}

void GStringConverter::reset()
{
    if (m_valid && !m_passThrough)
        iconv(d->descriptor, nullptr, nullptr, nullptr, nullptr);
}

QByteArray GStringConverter::convert(const QByteArray& bytes, bool* error)
{
    if (m_passThrough)
        return bytes;
    if (error)
        *error = false;
    if (!m_valid) {
        gDebug() << "Invalid GStringDecoder";
        if (error)
            *error = true;
        return QByteArray();
    }

    // Four bytes per input byte covers every common case in one iconv call.
    QByteArray output(4 * bytes.size() + 4, '\0');
    reset();
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    size_t written = 0;
    // Call only after E2BIG: it doubles the buffer without checking. The resize can move the data,
    // so out is computed afresh from written before each iconv call.
    auto growIfFull = [&output, &written]() {
        output.resize(output.size() * 2);
        std::memset(output.data() + written, 0, size_t(output.size()) - written);
    };
    while (inLeft > 0) {
        char* out = output.data() + written;
        size_t outLeft = size_t(output.size()) - written;
        const size_t result = iconv(d->descriptor, &in, &inLeft, &out, &outLeft);
        const int errorNumber = errno;
        // iconv advances in, inLeft and out even when it fails, so output made before the error is
        // kept and the loop resumes from there.
        written = size_t(out - output.data());
        if (result != size_t(-1))
            continue;
        if (errorNumber == E2BIG) {
            growIfFull();
        } else if (errorNumber == EILSEQ) {
            gDebug() << "Illegal byte sequence in input";
            if (error)
                *error = true;
            // iconv stops at the start of the bad sequence; stepping over one byte keeps the loop
            // from meeting the same error forever.
            ++in;
            --inLeft;
        } else if (errorNumber == EINVAL) {
            gDebug() << "Incomplete multibyte sequence in input";
            if (error)
                *error = true;
            break;
        } else {
            gDebug() << "iconv failed:" << QString::fromLocal8Bit(std::strerror(errorNumber));
            if (error)
                *error = true;
            break;
        }
    }
    // A stateful target (ISO-2022-JP) still owes the sequence that returns it to
    // its initial state; without it the last characters decode wrongly.
    for (;;) {
        char* out = output.data() + written;
        size_t outLeft = size_t(output.size()) - written;
        const size_t result = iconv(d->descriptor, nullptr, nullptr, &out, &outLeft);
        written = size_t(out - output.data());
        if (result != size_t(-1) || errno != E2BIG)
            break;
        growIfFull();
    }
    output.truncate(qsizetype(written));
    return output;
}

GStringEncoder::GStringEncoder(const QString& encoding)
    : GStringConverter(QStringLiteral("UTF-8"), encoding)
{
}

QByteArray GStringEncoder::encode(const QString& text, bool* error)
{
    return convert(text.toUtf8(), error);
}

// The base class is constructed first, so isValid() already tells whether iconv opened.
GStringDecoder::GStringDecoder(const QString& encoding)
    : GStringConverter(encoding, QStringLiteral("UTF-8"))
    , m_latin1(encoding.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0 && isValid())
{
}

QString GStringDecoder::decode(const QByteArray& bytes, bool* error)
{
    if (m_latin1) {
        if (error)
            *error = false;
        return QString::fromLatin1(bytes);
    }
    // convert() would return the bytes unchecked and leave *error alone, so errors are detected
    // here.
    if (isPassThrough()) {
        // Stateless: a sequence cut off at the end is an error, not held back
        // for input that never comes.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        QString text = utf8(bytes);
        if (error)
            *error = utf8.hasError();
        return text;
    }
    return QString::fromUtf8(convert(bytes, error));
}
