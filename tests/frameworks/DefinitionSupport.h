#pragma once

#include "model/FrameworkInfo.h"

#include <QJSEngine>
#include <QJSValue>
#include <QString>

#include <memory>

// Framework definitions written as JavaScript object literals, the way loader
// scripts and the built-in definitions give them.
namespace DefinitionSupport {

// The smallest definition that loads.
inline const char* minimalDefinition() { return R"({"file-mode": "language-file", "formats": {"default": {}}})"; }

// The minimal definition with the keys of extra (a literal without braces)
// added or replaced.
inline QString withKeys(const QString& extra)
{
    return QStringLiteral("Object.assign(%1, {%2})").arg(QString::fromUtf8(minimalDefinition()), extra);
}

// Evaluates the expression and parses its value; exceptions of parseInfo pass.
inline void parseInto(FrameworkInfo& info, const QString& expression, const QString& sourceName)
{
    QJSEngine engine;
    const QJSValue value = engine.evaluate(QLatin1Char('(') + expression + QLatin1Char(')'));
    info.parseInfo(value, sourceName);
}

inline std::unique_ptr<FrameworkInfo> parse(const QString& expression,
                                            const QString& sourceName = QStringLiteral("x.mjs"))
{
    auto info = std::make_unique<FrameworkInfo>();
    parseInto(*info, expression, sourceName);
    return info;
}

} // namespace DefinitionSupport
