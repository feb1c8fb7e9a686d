#pragma once

#include <QJSEngine>
#include <QJSValue>
#include <QString>

// The script engine of loader scripts and the spreadsheet module: a QJSEngine
// with the console extension and the globals that scripts written for Node
// expect (`global`, the global object itself, and `process.platform`), plus a
// uniform way to read script errors.
//
// Each owner has its own engine; script values belong to the engine that made
// them. Used only on the thread that created it. Nothing here throws.
class GJSEngine : public QJSEngine
{
    Q_OBJECT

public:
    // Runs the start-up script; its failure is logged as FATAL, which ends the
    // program (the script is a constant, so only a broken build gets there).
    explicit GJSEngine(QObject* parent = nullptr);
    ~GJSEngine() override;

    // Finds the error of the last script call: the engine's pending error first
    // (taken, so hasError() is false afterwards), else value itself when it is
    // an error or isErrorObject(value). Returns false, leaving the outputs as
    // they were, when there is none.
    // On success message is the engine's text of the error ("Name: message");
    // fileName and lineNumber are replaced only when the error carries a defined
    // fileName or lineNumber. A "file:" URL, which is how the engine names
    // scripts and modules it loaded from disk, comes back as its local path.
    bool extractError(const QJSValue& value, QString& message, QString& fileName, int& lineNumber);

    // Whether value is an error or an object whose prototype chain holds a
    // prototype whose constructor is named "Error", so instances of Error
    // subclasses built by hand (a parser's own exception type) count too.
    bool isErrorObject(const QJSValue& value) const;

    // For failures of the program's own scripts: when extractError finds an
    // error, writes "context: message (file:line)" as FATAL on "GJSEngine",
    // which ends the program. Does nothing otherwise.
    void logError(const QJSValue& value, const QString& context);

    // Debug aid: one DEBG line "\"name\": \"value\"" per property of value,
    // written while the global mask lets debug lines through and the log
    // enables WARN for this function's category.
    void printChildProps(const QJSValue& value);

    // JSON.stringify(value) as text; "undefined" where JSON has no form for
    // the value, the error text where it fails (a cyclic object).
    QString stringify(const QJSValue& value);
};
