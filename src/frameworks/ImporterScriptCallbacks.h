#pragma once

#include <QObject>
#include <QString>

// What a loader script sees as `verbatrix` while it inspects a file. The
// loader owns it for the one call it serves (C++ ownership for the engine).
// GUI thread only.
class ImporterScriptCallbacks : public QObject
{
    Q_OBJECT

public:
    explicit ImporterScriptCallbacks(QObject* parent = nullptr);
    ~ImporterScriptCallbacks() override;

public slots:
    // The code of the language the text is written in; empty unless the
    // detection is reliable.
    QString guessLanguage(const QString& sampleText) const;
};
