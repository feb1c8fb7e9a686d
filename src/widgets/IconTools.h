#pragma once

#include <QtGlobal>

class QIcon;
class QPixmap;
class QString;

// An icon drawn from an SVG resource by a GSvgIconEngine, sharp at every size
// and following the light and dark colour schemes. The icon owns the engine;
// a missing resource gives a blank icon and no message.
QIcon svgIcon(const QString& resourcePath);
// The svgIcon of the path, made at the first call and shared by every later
// one: for an icon that each of many widgets shows (a new engine reads and
// parses its file). The shared engine follows the scheme for all of them.
// Kept until the process ends; GUI thread only.
QIcon sharedSvgIcon(const QString& resourcePath);

// The icon's pixmap at the first of its available sizes (normal mode, off
// state), or a null pixmap when it reports no size.
QPixmap iconPixmap(const QIcon& icon);

// A bitmap for a logical size at a device pixel ratio. The "@2x" variant
// (inserted before the file name's extension) is read when the ratio is not 1
// or the plain file is missing, the plain file otherwise or when the variant
// does not load. A width or height below 1 takes the picture's own logical
// size. The result is scaled to the size times the ratio and carries the
// ratio; null when no file loads.
QPixmap loadPixmap2x(const QString& path, qreal ratio, int width, int height);
