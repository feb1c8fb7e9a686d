#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Converts bytes between two named encodings through the system's iconv, which
// gets the names unchanged. Names that are equal ignoring case make a
// pass-through converter that opens nothing ("UTF-8" and "utf-8"; "UTF-8" and
// "UTF8" do go through iconv). An unknown name leaves the converter invalid.
// Conversion never throws: problems are logged at debug level and reported
// through the error flag. One converter per file, used by one thread at a time;
// not copyable.
class GStringConverter
{
public:
    GStringConverter(const QString& fromEncoding, const QString& toEncoding);
    virtual ~GStringConverter();

    GStringConverter(const GStringConverter&) = delete;
    GStringConverter& operator=(const GStringConverter&) = delete;

    // Pass-through returns the bytes unchanged and leaves *error alone. Otherwise
    // *error (when given) tells whether anything was lost: an invalid or
    // unrepresentable sequence is skipped a byte at a time and conversion goes
    // on; an incomplete sequence at the end stops it. An invalid converter
    // gives an empty result with *error set.
    QByteArray convert(const QByteArray& bytes, bool* error = nullptr);

    bool isValid() const { return m_valid; }
    bool isPassThrough() const { return m_passThrough; }

    // Returns the descriptor to its initial shift state.
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    bool m_passThrough = false;
    bool m_valid = true;
};

// From "UTF-8" to a named encoding.
class GStringEncoder : public GStringConverter
{
public:
    explicit GStringEncoder(const QString& encoding);

    QByteArray encode(const QString& text, bool* error = nullptr);
};

// From a named encoding to "UTF-8".
class GStringDecoder : public GStringConverter
{
public:
    explicit GStringDecoder(const QString& encoding);

    // *error (when given) tells whether invalid bytes were dropped, or in
    // pass-through replaced by U+FFFD; either way they are gone from the text.
    QString decode(const QByteArray& bytes, bool* error = nullptr);

private:
    // ISO-8859-1 maps every byte to the code point of its value: decoded
    // directly, without iconv's output buffer of four bytes per input byte,
    // which for a huge file is what the first pass of a PO read would cost.
    bool m_latin1 = false;
};
