#pragma once

#include <QMetaType>
#include <QString>

class QDebug;

// The state of the reference index, in the order of its values (0 to 4);
// views and filters react to it. Travels through queued signals, hence the
// meta-type, registered under the name "XrefState".
enum class XrefState {
    // No scan has finished yet.
    Initializing,
    // The last scan finished while the project had no source root.
    NoSourceRootSet,
    // The last scan found no file that the framework's patterns select.
    NoSourcesFound,
    // A directory or reference scan is running or queued.
    Scanning,
    // The last scan found source files; the references are current.
    Ready,
};

Q_DECLARE_METATYPE(XrefState)

// The enumerator's name ("Initializing" .. "Ready"); empty for a value outside
// the enumeration.
QString xrefStateName(XrefState state);

// Writes the name, for logs and failed comparisons.
QDebug operator<<(QDebug debug, XrefState state);
