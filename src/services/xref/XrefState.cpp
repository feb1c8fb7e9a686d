#include "services/xref/XrefState.h"

#include <QDebug>

#include <array>

namespace {

// Registered at start-up so that connections made by name and queued
// connections find the type before any index exists.
[[maybe_unused]] const int s_metaTypeId = qRegisterMetaType<XrefState>("XrefState");

} // namespace

QString xrefStateName(XrefState state)
{
    static const std::array<const char*, 5> names = {
        "Initializing", "NoSourceRootSet", "NoSourcesFound", "Scanning", "Ready",
    };
    const auto index = static_cast<std::size_t>(state);
    return index < names.size() ? QString::fromLatin1(names[index]) : QString();
}

QDebug operator<<(QDebug debug, XrefState state)
{
    QDebugStateSaver saver(debug);
    const QString name = xrefStateName(state);
    debug.nospace().noquote() << "XrefState::" << (name.isEmpty() ? QString::number(static_cast<int>(state)) : name);
    return debug;
}
