/*
 * Lets a test start from a saved project whose PO files really exist on disk. The fixture writes
 * the files, adds them to a new project through the controller and saves it; after that, node()
 * and concept() look things up in the controller's current project. Whatever the controller
 * reports on the way is collected in the reporter, where tests can read it.
 */
#pragma once

// A controller over real gettext projects in a temporary folder, and an error
// reporter that keeps what it is given.

#include "core/Error.h"
#include "model/ConceptNode.h"
#include "model/FolderNode.h"
#include "model/IErrorReporter.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "model/VerbaError.h"
#include "project/ProjectController.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace ControllerTestSupport {

class RecordingReporter : public IErrorReporter
{
public:
    // Stored as a VerbaError copy, so the code and details can still be checked after the reported
    // object is gone.
    void reportError(const Error& error) override { errors << VerbaError(error); }
    void reportWarning(const Error& warning) override { warnings << warning.toString(); }
    // Only counts the nesting and holds nothing back: reports made while deferring are recorded at
    // once. Balanced calls bring depth back to 0.
    void beginDeferring() override { ++depth; }
    void endDeferring() override { --depth; }

    // Gives the texts with placeholders filled in but without file and line, so expectations need
    // not contain the temporary folder.
    QStringList messages() const
    {
        QStringList result;
        for (const VerbaError& error : errors)
            result << error.formattedMessage();
        return result;
    }

    QList<VerbaError> errors;
    QStringList warnings;
    int depth = 0;
};

// A PO file of one language; entries are msgid, msgstr and an extracted
// comment (empty for none).
struct PoEntryText
{
    QString msgid;
    QString msgstr;
    QString comment;
};

inline QByteArray poFile(const QString& language, const QList<PoEntryText>& entries)
{
    // In a PO file the entry with the empty msgid is the header, which carries the language and
    // charset.
    QString text = QStringLiteral("msgid \"\"\nmsgstr \"\"\n\"Language: %1\\n\"\n"
                                  "\"Content-Type: text/plain; charset=UTF-8\\n\"\n")
                       .arg(language);
    for (const PoEntryText& entry : entries) {
        text += QLatin1Char('\n');
        if (!entry.comment.isEmpty())
            text += QStringLiteral("#. %1\n").arg(entry.comment);
        // The strings go in unescaped, so quotes and backslashes must already be written the PO
        // way. Passing both to one arg() call keeps a "%2" inside a msgid from being replaced.
        text += QStringLiteral("msgid \"%1\"\nmsgstr \"%2\"\n").arg(entry.msgid, entry.msgstr);
    }
    return text.toUtf8();
}

class ControllerTest : public ::testing::Test
{
protected:
    ControllerTest()
        : controller(new ProjectController(&reporter))
    {
    }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    QString writePo(const QString& name, const QString& language, const QList<PoEntryText>& entries)
    {
        const QString file = path(name);
        TestSupport::writeBytes(file, poFile(language, entries));
        return file;
    }

    // A gettext project "project.verba" with the package "main" and one file
    // per language, saved, so it counts as unchanged.
    ProjectPtr makePoProject(const QStringList& languages, const QList<QList<PoEntryText>>& entries)
    {
        const ProjectPtr project = controller->newProject(QStringLiteral("gettext"));
        QStringList files;
        // With fewer entry lists than languages, value(i) returns an empty list and that file
        // holds only its header.
        for (int i = 0; i < languages.size(); ++i)
            files << writePo(languages.at(i) + QStringLiteral(".po"), languages.at(i), entries.value(i));
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. The
        // reporter's messages explain a failure.
        EXPECT_TRUE(controller->addTranslationFiles(QStringLiteral("main"), languages, files))
            << reporter.messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(controller->saveAs(path(QStringLiteral("project.verba"))));
        return project;
    }

    ProjectPtr makeGreetingProject()
    {
        return makePoProject({ QStringLiteral("de-DE"), QStringLiteral("en-US") },
            { { { QStringLiteral("greeting"), QStringLiteral("Hallo"), QString() },
                  { QStringLiteral("farewell"), QStringLiteral("Tschüss"), QString() } },
                { { QStringLiteral("greeting"), QStringLiteral("Hello"), QString() },
                    { QStringLiteral("farewell"), QStringLiteral("Bye"), QString() } } });
    }

    TreeNode* node(const QStringList& treePath) const { return controller->project()->nodeAtPath(treePath); }
    // Returns null when the path leads to a folder instead of a concept.
    ConceptNode* concept(const QStringList& treePath) const { return dynamic_cast<ConceptNode*>(node(treePath)); }

    QTemporaryDir dir;
    // Declared before the controller, which keeps a pointer to it, so that it is destroyed after
    // the controller.
    RecordingReporter reporter;
    std::unique_ptr<ProjectController> controller;
};

} // namespace ControllerTestSupport
