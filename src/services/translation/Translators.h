#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>

// For one source language: service id ("google", "deepl", ...) to the target
// language codes it offers, sorted case-sensitively.
using Translators = QHash<QString, QStringList>;
