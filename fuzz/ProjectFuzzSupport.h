#pragma once

#include "FuzzSupport.h"

#include "core/Error.h"
#include "core/GApplicationAddons.h"
#include "model/DefaultPrototypes.h"
#include "model/Project.h"
#include "model/ProjectWriteFormat.h"
#include "project/DataModelReader.h"
#include "serialization/DataModelTextWriter.h"
#include "serialization/DataModelWriter.h"
#include "serialization/ValidateProjectVisitor.h"

#include <QByteArray>
#include <QSharedPointer>

#include <cstdio>
#include <cstdlib>

// What the project-file and clipboard fuzz targets share: whatever the readers
// accept must write, read back and write again to the same bytes.
namespace ProjectFuzzSupport {

inline void initialize()
{
    FuzzSupport::initialize();
    createDefaultPrototypes();
    setResourcesDirectoryOverride(QStringLiteral(VERBATRIX_FUZZ_RESOURCES));
}

[[noreturn]] inline void differs(const char* what, const QByteArray& written)
{
    std::fprintf(stderr, "%s; written:\n%s\n", what, written.left(4096).constData());
    std::abort();
}

inline QByteArray writeProject(Project* project, ProjectWriteFormat format)
{
    if (format == ProjectWriteFormat::Xml)
        return DataModelWriter(project).writeProjectDocument();
    return DataModelTextWriter(project).writeProjectDocument();
}

// Reads the file as the program opens a project (read, then validate); null
// when either refuses it, which is the expected answer to damaged input.
inline QSharedPointer<Project> openProject(const QString& path)
{
    try {
        QSharedPointer<Project> project = DataModelReader(ClipboardPayloadLimits()).readFromFile(path);
        ValidateProjectVisitor().validate(project);
        return project;
    } catch (const Error&) {
        return {};
    }
}

// The project is written again to the input's path, so that the file name it
// records stays the same.
inline int fuzzProjectFile(const uint8_t* data, size_t size, ProjectWriteFormat format)
{
    const QSharedPointer<Project> project = openProject(FuzzSupport::writeInput("input.verba", data, size));
    if (!project)
        return 0;
    // A project is saved in the form it was read in; the text form holds
    // every text, the XML form not all of them (XML 1.0 section 2.2), so
    // only the XML form's own projects must write as XML.
    if (format == ProjectWriteFormat::Xml && project->writeFormat() != int(ProjectWriteFormat::Xml))
        return 0;
    QByteArray first;
    try {
        first = writeProject(project.data(), format);
    } catch (const Error& error) {
        // A tree the readers took but the writers refuse would be a project
        // that opens and cannot be saved.
        differs(qPrintable(QStringLiteral("an opened project could not be written (%1)").arg(error.toString())),
                QByteArray());
    }
    const QSharedPointer<Project> again =
        openProject(FuzzSupport::writeInput("input.verba", reinterpret_cast<const uint8_t*>(first.constData()),
                                            size_t(first.size())));
    if (!again)
        differs("the written project did not open", first);
    QByteArray second;
    try {
        second = writeProject(again.data(), format);
    } catch (const Error&) {
        differs("the reopened project could not be written", first);
    }
    if (second != first)
        differs("writing the reopened project gave other bytes", first + "\n---\n" + second);
    return 0;
}

} // namespace ProjectFuzzSupport
