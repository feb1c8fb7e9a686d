#pragma once

#include "core/GLogLevels.h"

#include <QList>
#include <QString>
#include <QTextStream>
#include <QVariant>

class QDate;
class QDateTime;
class QEvent;
class QLine;
class QLineF;
class QPoint;
class QPointF;
class QRect;
class QRectF;
class QSize;
class QSizeF;
class QTime;
class QUrl;
class QVector2D;
class QVector3D;

class GLogStreamPtr;

// The text of one log statement. Values are rendered in fixed textual forms;
// after every piece one blank is written while spacing is on. The stream is
// reference counted through GLogStreamPtr and written to the log when the last
// handle goes. Owned by one statement, hence one thread.
class GLogStream
{
public:
    GLogStream(int level, const QString& categorySource);

    int level() const { return m_level; }
    const QString& text();

    void addRef() { ++m_refCount; }
    // Drops a reference; the last one writes the text (when output is on and the
    // log server still exists) and frees the stream.
    void release();

    void setOutput(bool output) { m_output = output; }

    // Manipulators, used as `stream << GLogStream::space`.
    static GLogStreamPtr space(GLogStreamPtr s);
    static GLogStreamPtr newline(GLogStreamPtr s);
    static GLogStreamPtr indent(GLogStreamPtr s);
    static GLogStreamPtr unindent(GLogStreamPtr s);

    // Rendering primitives: each writes its form, then applies the spacing rule.
    void writePiece(const QString& piece);
    void writeQuoted(const QString& text);
    template <typename Number>
    void writeNumber(Number value)
    {
        m_stream << value;
        spacingRule();
    }
    void writeStringList(const QStringList& list);
    void writeVariantList(const QVariantList& list);
    void writeVariantHash(const QVariantHash& hash);
    void writeVariantMap(const QVariantMap& map);
    void writeDate(const QDate& date);
    void writeTime(const QTime& time);
    void writeDateTime(const QDateTime& dateTime);
    void writeUrl(const QUrl& url);
    void writePoint(const QPoint& p);
    void writePointF(const QPointF& p);
    void writeSize(const QSize& s);
    void writeSizeF(const QSizeF& s);
    void writeRect(const QRect& r);
    void writeRectF(const QRectF& r);
    void writeLine(const QLine& l);
    void writeLineF(const QLineF& l);
    void writeVector2D(const QVector2D& v);
    void writeVector3D(const QVector3D& v);
    void writePolygon(const QList<QPoint>& points);
    void writePolygonF(const QList<QPointF>& points);
    void writeEvent(const QEvent& event);
    void writeVariant(const QVariant& v);

private:
    void spacingRule();
    void beginComposite();
    void endComposite();

    QString m_buffer; // before m_stream, which writes into it
    QTextStream m_stream;
    int m_refCount = 1;
    int m_level;
    QString m_categorySource;
    QString m_indentation;
    bool m_spacing = true;
    bool m_output = true;
};

// A counted handle to a GLogStream. A null handle (statement disabled) makes
// every insertion a no-op, so nothing is rendered.
class GLogStreamPtr
{
public:
    GLogStreamPtr() = default;
    // Adopts the stream's initial reference.
    explicit GLogStreamPtr(GLogStream* stream) : d(stream) {}
    GLogStreamPtr(const GLogStreamPtr& other) : d(other.d) { if (d) d->addRef(); }
    GLogStreamPtr(GLogStreamPtr&& other) noexcept : d(other.d) { other.d = nullptr; }
    GLogStreamPtr& operator=(GLogStreamPtr other) noexcept { std::swap(d, other.d); return *this; }
    ~GLogStreamPtr() { if (d) d->release(); }

    GLogStream* get() const { return d; }
    GLogStream* operator->() const { return d; }
    explicit operator bool() const { return d != nullptr; }

private:
    GLogStream* d = nullptr;
};

// A stream for an enabled statement, or a null handle when the server is gone
// or the category filter rejects the level.
GLogStreamPtr makeLogStream(int level, const QString& categorySource);

// The name of a QEvent type number, "UNKNOWN" for numbers without one.
QString qEventTypeName(int type);

GLogStreamPtr operator<<(GLogStreamPtr s, GLogStreamPtr (*manipulator)(GLogStreamPtr));
GLogStreamPtr operator<<(GLogStreamPtr s, const char* text);
GLogStreamPtr operator<<(GLogStreamPtr s, const QByteArray& utf8Text);
GLogStreamPtr operator<<(GLogStreamPtr s, const QString& text);
GLogStreamPtr operator<<(GLogStreamPtr s, char c);
GLogStreamPtr operator<<(GLogStreamPtr s, int value);
GLogStreamPtr operator<<(GLogStreamPtr s, unsigned int value);
GLogStreamPtr operator<<(GLogStreamPtr s, long value);
GLogStreamPtr operator<<(GLogStreamPtr s, unsigned long value);
GLogStreamPtr operator<<(GLogStreamPtr s, long long value);
GLogStreamPtr operator<<(GLogStreamPtr s, unsigned long long value);
GLogStreamPtr operator<<(GLogStreamPtr s, float value);
GLogStreamPtr operator<<(GLogStreamPtr s, double value);
GLogStreamPtr operator<<(GLogStreamPtr s, bool value);
// Any other object pointer, as its address in hex ("0x0" for null); without
// this overload a pointer would take the bool one and log "true".
GLogStreamPtr operator<<(GLogStreamPtr s, const void* pointer);
GLogStreamPtr operator<<(GLogStreamPtr s, QChar c);
GLogStreamPtr operator<<(GLogStreamPtr s, const QStringList& list);
GLogStreamPtr operator<<(GLogStreamPtr s, const QVariantList& list);
GLogStreamPtr operator<<(GLogStreamPtr s, const QVariantHash& hash);
GLogStreamPtr operator<<(GLogStreamPtr s, const QVariantMap& map);
GLogStreamPtr operator<<(GLogStreamPtr s, const QDate& date);
GLogStreamPtr operator<<(GLogStreamPtr s, const QTime& time);
GLogStreamPtr operator<<(GLogStreamPtr s, const QDateTime& dateTime);
GLogStreamPtr operator<<(GLogStreamPtr s, const QUrl& url);
GLogStreamPtr operator<<(GLogStreamPtr s, const QPoint& p);
GLogStreamPtr operator<<(GLogStreamPtr s, const QPointF& p);
GLogStreamPtr operator<<(GLogStreamPtr s, const QSize& size);
GLogStreamPtr operator<<(GLogStreamPtr s, const QSizeF& size);
GLogStreamPtr operator<<(GLogStreamPtr s, const QRect& r);
GLogStreamPtr operator<<(GLogStreamPtr s, const QRectF& r);
GLogStreamPtr operator<<(GLogStreamPtr s, const QLine& l);
GLogStreamPtr operator<<(GLogStreamPtr s, const QLineF& l);
GLogStreamPtr operator<<(GLogStreamPtr s, const QVector2D& v);
GLogStreamPtr operator<<(GLogStreamPtr s, const QVector3D& v);
GLogStreamPtr operator<<(GLogStreamPtr s, const QList<QPoint>& polygon);
GLogStreamPtr operator<<(GLogStreamPtr s, const QList<QPointF>& polygon);
GLogStreamPtr operator<<(GLogStreamPtr s, const QEvent& event);
GLogStreamPtr operator<<(GLogStreamPtr s, const QEvent* event);
GLogStreamPtr operator<<(GLogStreamPtr s, const QVariant& v);

inline QString logCategorySource(const char* source) { return QString::fromUtf8(source); }
inline const QString& logCategorySource(const QString& source) { return source; }

// Log statements. The global-mask test comes first, so a disabled level costs
// one bit test and renders nothing. The category source is either the enclosing
// function's signature (Q_FUNC_INFO) or an explicit category name.
#define G_LOG_CAT(level, categorySource)                                                           \
    if (!GLogLevels::levelPasses(level)) {                                                         \
    } else                                                                                         \
        makeLogStream((level), logCategorySource(categorySource))

#define G_LOG(level) G_LOG_CAT(level, Q_FUNC_INFO)

#define gDebug() G_LOG(GLogLevels::Debug)
#define gInfo() G_LOG(GLogLevels::Info)
#define gWarning() G_LOG(GLogLevels::Warning)
#define gCritical() G_LOG(GLogLevels::Critical)
#define gFatal() G_LOG(GLogLevels::Fatal)
#define gFunction() G_LOG(GLogLevels::Function)
