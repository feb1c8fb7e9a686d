/*
 * Collects the pieces of one log statement in a string and hands the finished text to GLogServer
 * when the last reference is released. makeLogStream creates a stream only if the category lets
 * the level through; otherwise it returns a null handle, on which the insertion operators and
 * manipulators do nothing. Each operator forwards to a write method, and the composite ones build
 * on writePiece, writeQuoted and writeNumber. They share one spacing flag, which decides whether a
 * piece is followed by a blank, so the order of beginComposite, pieces and endComposite shapes the
 * output.
 */
#include "core/GLogStream.h"

#include "core/GLogServer.h"

#include <QDateTime>
#include <QEvent>
#include <QIODevice>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QUrl>
#include <QVector2D>
#include <QVector3D>

GLogStream::GLogStream(int level, const QString& categorySource)
    : m_stream(&m_buffer, QIODevice::WriteOnly)
    , m_level(level)
    , m_categorySource(categorySource)
{
}

// Flushes first, so that the string holds everything inserted so far. The reference is to the live
// buffer: later insertions change it, and it dies with the stream.
const QString& GLogStream::text()
{
    m_stream.flush();
    return m_buffer;
}

void GLogStream::release()
{
    // Only the release that brings the count to zero goes on to write and delete.
    if (--m_refCount > 0)
        return;
    if (m_output) {
        // The server is asked for again here, because it may have been destroyed since the stream
        // was made; the text is then dropped. With level Fatal, write aborts the process and does
        // not return.
        if (GLogServer* server = GLogServer::instance())
            server->write(m_categorySource, m_level, text());
    }
    // The stream deletes itself, so it must have been created with new, as makeLogStream does, and
    // must not be touched after this call.
    delete this;
}

// Adds the blank behind a piece, not in front of it, so changing the flag affects the next piece
// written and leaves earlier output alone.
void GLogStream::spacingRule()
{
    if (m_spacing)
        m_stream << QLatin1Char(' ');
}

// Switches blanks off so that the parts of a value such as QDate("2024-01-02") stay together. The
// earlier setting is not saved.
void GLogStream::beginComposite()
{
    m_spacing = false;
}

// Switches spacing on whatever it was before beginComposite, and writes the blank that separates
// this value from the next. As there is no stack, a composite nested in another leaves spacing on
// for the rest of the outer one; writeVariant switches it off again for that reason.
void GLogStream::endComposite()
{
    m_spacing = true;
    m_stream << QLatin1Char(' ');
}

void GLogStream::writePiece(const QString& piece)
{
    m_stream << piece;
    spacingRule();
}

// Writes the text as it is between the quotes. The three parts go straight to the stream, since
// writePiece could put blanks inside the quotes. A newline in the text stays one, and
// GLogServer::write later turns what follows it into a continuation line.
void GLogStream::writeQuoted(const QString& text)
{
    m_stream << QLatin1Char('"') << text << QLatin1Char('"');
    spacingRule();
}

// Besides writing one blank, turns automatic spacing back on, for example after newline has
// switched it off.
GLogStreamPtr GLogStream::space(GLogStreamPtr s)
{
    if (s) {
        s->m_spacing = true;
        s->m_stream << QLatin1Char(' ');
    }
    return s;
}

// Starts a new line at the current indentation and turns spacing off, so the pieces that follow
// join up until space or the end of a composite turns it on again.
GLogStreamPtr GLogStream::newline(GLogStreamPtr s)
{
    if (s) {
        s->m_spacing = false;
        s->m_stream << QLatin1Char('\n') << s->m_indentation;
    }
    return s;
}

// Writes nothing itself: the deeper indentation shows from the next newline on. Inserting indent
// and then newline gives a line break and four blanks; in the opposite order the new line keeps
// the old depth.
GLogStreamPtr GLogStream::indent(GLogStreamPtr s)
{
    if (s)
        s->m_indentation += QStringLiteral("    ");
    return s;
}

GLogStreamPtr GLogStream::unindent(GLogStreamPtr s)
{
    // Takes off the four characters that one indent added. On an empty indentation chop leaves it
    // empty, so a surplus unindent does no harm.
    if (s)
        s->m_indentation.chop(4);
    return s;
}

// The items are plain quoted strings, which leave spacing off, so the list "a", "b" comes out as
// QList("a", "b") and one blank. An empty list gives QList().
void GLogStream::writeStringList(const QStringList& list)
{
    beginComposite();
    writePiece(QStringLiteral("QList"));
    writePiece(QStringLiteral("("));
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i)
            writePiece(QStringLiteral(", "));
        writeQuoted(list.at(i));
    }
    writePiece(QStringLiteral(")"));
    endComposite();
}

void GLogStream::writeVariantList(const QVariantList& list)
{
    beginComposite();
    writePiece(QStringLiteral("QList"));
    writePiece(QStringLiteral("("));
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i)
            writePiece(QStringLiteral(", "));
        // Each item is a composite of its own that ends with a blank and spacing on. The separator
        // therefore follows a blank and gets another behind it, unlike in writeStringList.
        writeVariant(list.at(i));
    }
    writePiece(QStringLiteral(")"));
    endComposite();
}

void GLogStream::writeVariantHash(const QVariantHash& hash)
{
    beginComposite();
    writePiece(QStringLiteral("QHash("));
    bool first = true;
    // QHash has no defined order, so equal hashes may be logged with their entries in different
    // orders; do not compare such lines as text.
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        if (!first)
            writePiece(QStringLiteral(","));
        first = false;
        writeQuoted(it.key());
        writePiece(QStringLiteral("="));
        // The value is written with its type: the key "k" with the string "v" gives
        // "k"=QVariant(QString, "v") and a blank.
        writeVariant(it.value());
    }
    writePiece(QStringLiteral(")"));
    endComposite();
}

void GLogStream::writeVariantMap(const QVariantMap& map)
{
    beginComposite();
    writePiece(QStringLiteral("QMap("));
    // Entries come in key order. Each has its own parentheses, which set it apart from its
    // neighbours without a comma: ("k", QVariant(QString, "v") ) for the key "k" with the string
    // "v".
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        writePiece(QStringLiteral("("));
        writeQuoted(it.key());
        writePiece(QStringLiteral(", "));
        writeVariant(it.value());
        writePiece(QStringLiteral(")"));
    }
    writePiece(QStringLiteral(")"));
    endComposite();
}

void GLogStream::writeDate(const QDate& date)
{
    beginComposite();
    writePiece(QStringLiteral("QDate("));
    // The fixed pattern keeps the text independent of the locale's date format. An invalid date
    // converts to an empty string and is logged as QDate("").
    writeQuoted(date.toString(QStringLiteral("yyyy-MM-dd")));
    writePiece(QStringLiteral(")"));
    endComposite();
}

void GLogStream::writeTime(const QTime& time)
{
    beginComposite();
    writePiece(QStringLiteral("QTime("));
    // Milliseconds are not part of the pattern, so times within the same second look alike.
    writeQuoted(time.toString(QStringLiteral("hh:mm:ss")));
    writePiece(QStringLiteral(")"));
    endComposite();
}

void GLogStream::writeDateTime(const QDateTime& dateTime)
{
    beginComposite();
    writePiece(QStringLiteral("QDateTime("));
    // Shows the date and time as held by the value, without its time zone or offset: the same
    // moment held in UTC and in local time can be logged differently.
    writeQuoted(dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    writePiece(QStringLiteral(")"));
    endComposite();
}

void GLogStream::writeUrl(const QUrl& url)
{
    beginComposite();
    writePiece(QStringLiteral("QUrl("));
    writeQuoted(url.toString());
    writePiece(QStringLiteral(")"));
    endComposite();
}

namespace {

// Writes the opening text and two numbers. The caller adds any further parts and the closing
// parenthesis, which lets writeRect and writeVector3D use it as well. The number types are
// deduced, so int, qreal and float coordinates reach writeNumber unconverted. Spacing must already
// be off, hence the beginComposite before each call.
template <typename Stream, typename A, typename B>
void writePair(Stream* s, const QString& opening, A a, B b)
{
    s->writePiece(opening);
    s->writeNumber(a);
    s->writePiece(QStringLiteral(", "));
    s->writeNumber(b);
}

} // namespace

void GLogStream::writePoint(const QPoint& p)
{
    beginComposite();
    writePair(this, QStringLiteral("QPoint("), p.x(), p.y());
    writePiece(QStringLiteral(")"));
    endComposite();
}

void GLogStream::writePointF(const QPointF& p)
{
    beginComposite();
    writePair(this, QStringLiteral("QPointF("), p.x(), p.y());
    writePiece(QStringLiteral(")"));
    endComposite();
}

void GLogStream::writeSize(const QSize& s)
{
    beginComposite();
    writePair(this, QStringLiteral("QSize("), s.width(), s.height());
    writePiece(QStringLiteral(")"));
    endComposite();
}

void GLogStream::writeSizeF(const QSizeF& s)
{
    beginComposite();
    writePair(this, QStringLiteral("QSizeF("), s.width(), s.height());
    writePiece(QStringLiteral(")"));
    endComposite();
}

void GLogStream::writeRect(const QRect& r)
{
    beginComposite();
    // Position comes first, then size, not the two corners: a rectangle from (10, 20) that is 30
    // wide and 40 high lists 10, 20, 30, 40.
    writePair(this, QStringLiteral("QRect("), r.x(), r.y());
    writePiece(QStringLiteral(", "));
    writeNumber(r.width());
    writePiece(QStringLiteral(", "));
    writeNumber(r.height());
    writePiece(QStringLiteral(")"));
    endComposite();
}

void GLogStream::writeRectF(const QRectF& r)
{
    beginComposite();
    writePair(this, QStringLiteral("QRectF("), r.x(), r.y());
    writePiece(QStringLiteral(", "));
    writeNumber(r.width());
    writePiece(QStringLiteral(", "));
    writeNumber(r.height());
    writePiece(QStringLiteral(")"));
    endComposite();
}

void GLogStream::writeLine(const QLine& l)
{
    beginComposite();
    writePiece(QStringLiteral("QLine("));
    // writePoint is a composite of its own: it ends with a blank and leaves spacing on. The dash
    // and the closing parenthesis below are therefore each followed by a blank too.
    writePoint(l.p1());
    writePiece(QStringLiteral(" - "));
    writePoint(l.p2());
    writePiece(QStringLiteral(")"));
    endComposite();
}

void GLogStream::writeLineF(const QLineF& l)
{
    beginComposite();
    writePiece(QStringLiteral("QLineF("));
    // The end points go through writePointF, so fractions are kept and, as in writeLine, spacing
    // is on after each of them.
    writePointF(l.p1());
    writePiece(QStringLiteral(" - "));
    writePointF(l.p2());
    writePiece(QStringLiteral(")"));
    endComposite();
}

void GLogStream::writeVector2D(const QVector2D& v)
{
    beginComposite();
    writePair(this, QStringLiteral("QVector2D("), v.x(), v.y());
    writePiece(QStringLiteral(")"));
    endComposite();
}

void GLogStream::writeVector3D(const QVector3D& v)
{
    beginComposite();
    writePair(this, QStringLiteral("QVector3D("), v.x(), v.y());
    writePiece(QStringLiteral(", "));
    writeNumber(v.z());
    writePiece(QStringLiteral(")"));
    endComposite();
}

void GLogStream::writePolygon(const QList<QPoint>& points)
{
    beginComposite();
    // The points are joined into one string and written as a single piece, so the spacing flag
    // cannot affect the inside. (1,2) and (3,4) give [ (1,2) (3,4) ]; an empty list leaves two
    // blanks between the brackets.
    QStringList parts;
    for (const QPoint& p : points)
        parts << QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
    writePiece(QStringLiteral("[ ") + parts.join(QLatin1Char(' ')) + QStringLiteral(" ]"));
    endComposite();
}

void GLogStream::writePolygonF(const QList<QPointF>& points)
{
    beginComposite();
    QStringList parts;
    // Coordinates are shortened to eight significant digits, so 1.23456789 shows as 1.2345679 and
    // very close points can look equal.
    for (const QPointF& p : points)
        parts << QStringLiteral("(%1,%2)").arg(p.x(), 0, 'g', 8).arg(p.y(), 0, 'g', 8);
    writePiece(QStringLiteral("[ ") + parts.join(QLatin1Char(' ')) + QStringLiteral(" ]"));
    endComposite();
}

void GLogStream::writeEvent(const QEvent& event)
{
    beginComposite();
    writePiece(QStringLiteral("QEvent("));
    // Only the type is logged, by name; a type that the table in qEventTypeName lacks appears as
    // "UNKNOWN".
    writeQuoted(qEventTypeName(int(event.type())));
    writePiece(QStringLiteral(")"));
    endComposite();
}

// Writes the type name and then the value, by calling the write method for the stored type. Lists,
// maps and hashes call back into this method for their items, so nested containers are written to
// their full depth.
void GLogStream::writeVariant(const QVariant& v)
{
    beginComposite();
    writePiece(QStringLiteral("QVariant("));
    // An invalid variant has no type name to show, so its place stays empty and the result is
    // QVariant(, unknown).
    writePiece(v.isValid() ? QString::fromLatin1(v.typeName()) : QString());
    writePiece(QStringLiteral(", "));
    switch (v.metaType().id()) {
    case QMetaType::UnknownType: writePiece(QStringLiteral("unknown")); break;
    case QMetaType::Bool: writePiece(v.toBool() ? QStringLiteral("true") : QStringLiteral("false")); break;
    case QMetaType::Int: writeNumber(v.toInt()); break;
    case QMetaType::UInt: writeNumber(v.toUInt()); break;
    case QMetaType::LongLong: writeNumber(v.toLongLong()); break;
    case QMetaType::ULongLong: writeNumber(v.toULongLong()); break;
    case QMetaType::Double: writeNumber(v.toDouble()); break;
    case QMetaType::QVariantMap: writeVariantMap(v.toMap()); break;
    case QMetaType::QVariantList: writeVariantList(v.toList()); break;
    case QMetaType::QString: writeQuoted(v.toString()); break;
    case QMetaType::QStringList: writeStringList(v.toStringList()); break;
    // The bytes are read as UTF-8 and quoted here, whereas a QByteArray inserted directly into the
    // stream is written without quotes.
    case QMetaType::QByteArray: writeQuoted(QString::fromUtf8(v.toByteArray())); break;
    case QMetaType::QDate: writeDate(v.toDate()); break;
    case QMetaType::QTime: writeTime(v.toTime()); break;
    case QMetaType::QDateTime: writeDateTime(v.toDateTime()); break;
    case QMetaType::QUrl: writeUrl(v.toUrl()); break;
    case QMetaType::QRect: writeRect(v.toRect()); break;
    case QMetaType::QRectF: writeRectF(v.toRectF()); break;
    case QMetaType::QSize: writeSize(v.toSize()); break;
    case QMetaType::QSizeF: writeSizeF(v.toSizeF()); break;
    case QMetaType::QLine: writeLine(v.toLine()); break;
    case QMetaType::QLineF: writeLineF(v.toLineF()); break;
    case QMetaType::QPoint: writePoint(v.toPoint()); break;
    case QMetaType::QPointF: writePointF(v.toPointF()); break;
    case QMetaType::QVariantHash: writeVariantHash(v.toHash()); break;
    case QMetaType::Char: {
        const char c = v.value<char>();
        // The length of 1 is passed because c is a single character without a terminating zero.
        // Writing straight to the stream keeps blanks out of the quotes; spacingRule then does
        // what writePiece would have done.
        m_stream << QLatin1Char('\'') << QString::fromLatin1(&c, 1) << QLatin1Char('\'');
        spacingRule();
        break;
    }
    // Types without a case of their own, such as QMetaType::Float, end up here as quoted text. A
    // type that has no conversion to QString gives empty quotes, and its name before the comma is
    // then the only clue.
    default:
        // String conversion, never a new variant of the same type: always terminates.
        writeQuoted(v.canConvert<QString>() ? v.toString() : QString());
        break;
    }
    // A nested composite such as writeDate has turned spacing on again. Without this reset the
    // parenthesis would get a blank of its own in addition to the one from endComposite. A date
    // now gives QVariant(QDate, QDate("2024-01-02") ) and one blank.
    m_spacing = false;
    writePiece(QStringLiteral(")"));
    endComposite();
}

// Asks the server once, before any text is rendered. The null handle returned for a disabled
// category or a destroyed server makes the insertions that follow do nothing, although their
// arguments are still evaluated. isEnabled records the category even when it refuses the level.
// The global mask is not consulted here.
GLogStreamPtr makeLogStream(int level, const QString& categorySource)
{
    GLogServer* server = GLogServer::instance();
    if (!server || !server->isEnabled(categorySource, level))
        return GLogStreamPtr();
    return GLogStreamPtr(new GLogStream(level, categorySource));
}

QString qEventTypeName(int type)
{
    struct Name {
        int type;
        const char* name;
    };
    // The numbers are QEvent::Type values and have gaps. A new entry can go anywhere, since the
    // search compares each one, but a number entered twice would always yield the first name.
    static const Name names[] = {
        {0, "None"}, {1, "Timer"}, {2, "MouseButtonPress"}, {3, "MouseButtonRelease"},
        {4, "MouseButtonDblClick"}, {5, "MouseMove"}, {6, "KeyPress"}, {7, "KeyRelease"},
        {8, "FocusIn"}, {9, "FocusOut"}, {10, "Enter"}, {11, "Leave"}, {12, "Paint"},
        {13, "Move"}, {14, "Resize"}, {17, "Show"}, {18, "Hide"}, {19, "Close"},
        {21, "ParentChange"}, {22, "ThreadChange"}, {23, "FocusAboutToChange"},
        {24, "WindowActivate"}, {25, "WindowDeactivate"}, {26, "ShowToParent"},
        {27, "HideToParent"}, {31, "Wheel"}, {33, "WindowTitleChange"}, {34, "WindowIconChange"},
        {35, "ApplicationWindowIconChange"}, {36, "ApplicationFontChange"},
        {37, "ApplicationLayoutDirectionChange"}, {38, "ApplicationPaletteChange"},
        {39, "PaletteChange"}, {40, "Clipboard"}, {43, "MetaCall"}, {50, "SockAct"},
        {51, "ShortcutOverride"}, {52, "DeferredDelete"}, {60, "DragEnter"}, {61, "DragMove"},
        {62, "DragLeave"}, {63, "Drop"}, {68, "ChildAdded"}, {69, "ChildPolished"},
        {71, "ChildRemoved"}, {74, "PolishRequest"}, {75, "Polish"}, {76, "LayoutRequest"},
        {77, "UpdateRequest"}, {78, "UpdateLater"}, {82, "ContextMenu"}, {83, "InputMethod"},
        {87, "TabletMove"}, {88, "LocaleChange"}, {89, "LanguageChange"},
        {90, "LayoutDirectionChange"}, {92, "TabletPress"}, {93, "TabletRelease"},
        {94, "OkRequest"}, {96, "IconDrag"}, {97, "FontChange"}, {98, "EnabledChange"},
        {99, "ActivationChange"}, {100, "StyleChange"}, {101, "IconTextChange"},
        {102, "ModifiedChange"}, {103, "WindowBlocked"}, {104, "WindowUnblocked"},
        {105, "WindowStateChange"}, {109, "MouseTrackingChange"}, {110, "ToolTip"},
        {111, "WhatsThis"}, {112, "StatusTip"}, {113, "ActionChanged"}, {114, "ActionAdded"},
        {115, "ActionRemoved"}, {116, "FileOpen"}, {117, "Shortcut"}, {118, "WhatsThisClicked"},
        {120, "ToolBarChange"}, {121, "ApplicationActivate"}, {122, "ApplicationDeactivate"},
        {123, "QueryWhatsThis"}, {124, "EnterWhatsThisMode"}, {125, "LeaveWhatsThisMode"},
        {126, "ZOrderChange"}, {127, "HoverEnter"}, {128, "HoverLeave"}, {129, "HoverMove"},
        {131, "ParentAboutToChange"}, {132, "WinEventAct"}, {155, "GraphicsSceneMouseMove"},
        {156, "GraphicsSceneMousePress"}, {157, "GraphicsSceneMouseRelease"},
        {158, "GraphicsSceneMouseDoubleClick"}, {159, "GraphicsSceneContextMenu"},
        {160, "GraphicsSceneHoverEnter"}, {161, "GraphicsSceneHoverMove"},
        {162, "GraphicsSceneHoverLeave"}, {163, "GraphicsSceneHelp"},
        {164, "GraphicsSceneDragEnter"}, {165, "GraphicsSceneDragMove"},
        {166, "GraphicsSceneDragLeave"}, {167, "GraphicsSceneDrop"}, {168, "GraphicsSceneWheel"},
        {169, "KeyboardLayoutChange"}, {170, "DynamicPropertyChange"},
        {171, "TabletEnterProximity"}, {172, "TabletLeaveProximity"},
        {173, "NonClientAreaMouseMove"}, {174, "NonClientAreaMouseButtonPress"},
        {175, "NonClientAreaMouseButtonRelease"}, {176, "NonClientAreaMouseButtonDblClick"},
        {177, "MacSizeChange"}, {178, "ContentsRectChange"}, {181, "GraphicsSceneResize"},
        {182, "GraphicsSceneMove"}, {183, "CursorChange"}, {184, "ToolTipChange"},
        {186, "GrabMouse"}, {187, "UngrabMouse"}, {188, "GrabKeyboard"}, {189, "UngrabKeyboard"},
        {192, "StateMachineSignal"}, {193, "StateMachineWrapped"}, {194, "TouchBegin"},
        {195, "TouchUpdate"}, {196, "TouchEnd"}, {198, "Gesture"},
        {199, "RequestSoftwareInputPanel"}, {200, "CloseSoftwareInputPanel"},
        {202, "GestureOverride"}, {203, "WinIdChange"}, {204, "ScrollPrepare"}, {205, "Scroll"},
        {206, "Expose"}, {207, "InputMethodQuery"}, {208, "OrientationChange"},
        {209, "TouchCancel"}, {212, "PlatformPanel"}, {214, "ApplicationStateChange"},
    };
    for (const Name& n : names) {
        if (n.type == type)
            return QString::fromLatin1(n.name);
    }
    // Reached for numbers in the gaps and for application-defined types, which Qt numbers from
    // 1000 up.
    return QStringLiteral("UNKNOWN");
}

// Insertions: each one is a no-op on a null handle.
#define VX_LOG_INSERT(Type, body)                                                                  \
    GLogStreamPtr operator<<(GLogStreamPtr s, Type v)                                              \
    {                                                                                              \
        if (s) {                                                                                   \
            GLogStream* d = s.get();                                                               \
            body;                                                                                  \
        }                                                                                          \
        return s;                                                                                  \
    }

// Lets functions such as GLogStream::newline be inserted like values: the stream is handed to the
// function, and the handle it returns carries on the chain. The manipulators test for null
// themselves, so no test is needed here.
GLogStreamPtr operator<<(GLogStreamPtr s, GLogStreamPtr (*manipulator)(GLogStreamPtr))
{
    return manipulator(std::move(s));
}

// The argument type decides the look: const char* and QByteArray are written bare, as message
// text, while a QString is quoted, as a value. long and unsigned long are widened to 64 bits,
// because their size differs between platforms. Pointers appear in hexadecimal, 255 as 0xff. A
// null QEvent pointer writes nothing, but the chain goes on.
VX_LOG_INSERT(const char*, d->writePiece(QString::fromUtf8(v)))
VX_LOG_INSERT(const QByteArray&, d->writePiece(QString::fromUtf8(v)))
VX_LOG_INSERT(const QString&, d->writeQuoted(v))
VX_LOG_INSERT(char, d->writePiece(QString(QLatin1Char(v))))
VX_LOG_INSERT(int, d->writeNumber(v))
VX_LOG_INSERT(unsigned int, d->writeNumber(v))
VX_LOG_INSERT(long, d->writeNumber(qint64(v)))
VX_LOG_INSERT(unsigned long, d->writeNumber(quint64(v)))
VX_LOG_INSERT(long long, d->writeNumber(qint64(v)))
VX_LOG_INSERT(unsigned long long, d->writeNumber(quint64(v)))
VX_LOG_INSERT(float, d->writeNumber(v))
VX_LOG_INSERT(double, d->writeNumber(v))
VX_LOG_INSERT(bool, d->writePiece(v ? QStringLiteral("true") : QStringLiteral("false")))
VX_LOG_INSERT(const void*, d->writePiece(QStringLiteral("0x") + QString::number(quintptr(v), 16)))
VX_LOG_INSERT(QChar, d->writePiece(QLatin1Char('\'') + v + QLatin1Char('\'')))
VX_LOG_INSERT(const QStringList&, d->writeStringList(v))
VX_LOG_INSERT(const QVariantList&, d->writeVariantList(v))
VX_LOG_INSERT(const QVariantHash&, d->writeVariantHash(v))
VX_LOG_INSERT(const QVariantMap&, d->writeVariantMap(v))
VX_LOG_INSERT(const QDate&, d->writeDate(v))
VX_LOG_INSERT(const QTime&, d->writeTime(v))
VX_LOG_INSERT(const QDateTime&, d->writeDateTime(v))
VX_LOG_INSERT(const QUrl&, d->writeUrl(v))
VX_LOG_INSERT(const QPoint&, d->writePoint(v))
VX_LOG_INSERT(const QPointF&, d->writePointF(v))
VX_LOG_INSERT(const QSize&, d->writeSize(v))
VX_LOG_INSERT(const QSizeF&, d->writeSizeF(v))
VX_LOG_INSERT(const QRect&, d->writeRect(v))
VX_LOG_INSERT(const QRectF&, d->writeRectF(v))
VX_LOG_INSERT(const QLine&, d->writeLine(v))
VX_LOG_INSERT(const QLineF&, d->writeLineF(v))
VX_LOG_INSERT(const QVector2D&, d->writeVector2D(v))
VX_LOG_INSERT(const QVector3D&, d->writeVector3D(v))
VX_LOG_INSERT(const QList<QPoint>&, d->writePolygon(v))
VX_LOG_INSERT(const QList<QPointF>&, d->writePolygonF(v))
VX_LOG_INSERT(const QEvent&, d->writeEvent(v))
VX_LOG_INSERT(const QEvent*, if (v) d->writeEvent(*v))
VX_LOG_INSERT(const QVariant&, d->writeVariant(v))

#undef VX_LOG_INSERT
