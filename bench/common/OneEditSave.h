#pragma once

// The save a user repeats most: a project made as the window makes it (a
// package whose languages have a file each, the first language the source),
// opened, one letter of one text changed, saved in place. Each round is a
// fresh controller that opens the project and saves one edit; the letter
// goes back and forth, so every round has an edit to write. The open is
// timed too: the save of one edit is worth comparing with it.

#include "BenchTiming.h"
#include "PrintingReporter.h"

#include "model/ConceptNode.h"
#include "model/IFrameworkInfo.h"
#include "model/Project.h"
#include "model/Translation.h"
#include "project/ProjectController.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace OneEditSave {

struct LanguageFile
{
    QString language;
    QString path;
    QByteArray bytes;
};

struct Figures
{
    double openMs = 0; // medians of the rounds
    double saveMs = 0;
    int changedFiles = 0;  // in the last round
    qint64 changedSpan = 0; // bytes from the first to the last byte that differ, in the last round
    bool ok = false;
};

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the files and the project at projectPath; false on any error.
inline bool create(const QString& framework, const QList<LanguageFile>& files, const QString& projectPath)
{
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    controller.newProject(framework);
    const bool folders = controller.project()->frameworkInfo()->fileMode() == 1;
    QStringList languages;
    QStringList paths;
    for (const LanguageFile& file : files) {
        QFile out(file.path);
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size())
            return false;
        if (!controller.addLanguage(file.language))
            return false;
        languages << file.language;
        paths << (folders ? QFileInfo(file.path).path() : file.path);
    }
    if (!controller.addPackage(QStringLiteral("main"))
        || !controller.addTranslationFiles(QStringLiteral("main"), languages, paths))
        return false;
    controller.changeSourceLanguage(languages.first(), false);
    return controller.saveAs(projectPath) && reporter.errors == 0;
}

// The bytes from the first to the last that differ between a and b.
inline qint64 changedSpan(const QByteArray& a, const QByteArray& b)
{
    qsizetype head = 0;
    const qsizetype shorter = std::min(a.size(), b.size());
    while (head < shorter && a.at(head) == b.at(head))
        ++head;
    if (head == a.size() && head == b.size())
        return 0;
    qsizetype tail = 0;
    while (tail < shorter - head && a.at(a.size() - 1 - tail) == b.at(b.size() - 1 - tail))
        ++tail;
    return std::max(a.size(), b.size()) - head - tail;
}

// Opens projectPath and saves one edit of the text of idPath (below the
// package "main") in language, rounds times after one round not counted.
inline Figures measure(const QString& projectPath, const QList<LanguageFile>& files, const QStringList& idPath,
                       const QString& language, int rounds)
{
    Figures figures;
    std::vector<double> opens;
    std::vector<double> saves;
    for (int round = 0; round <= rounds; ++round) {
        QList<QByteArray> before;
        for (const LanguageFile& file : files)
            before << readAll(file.path);
        PrintingReporter reporter;
        ProjectController controller(&reporter);
        QElapsedTimer timer;
        timer.start();
        const ProjectPtr project = controller.openProject(projectPath);
        const double openMs = BenchTiming::elapsedMs(timer);
        if (!project)
            return figures;
        auto* concept =
            dynamic_cast<ConceptNode*>(project->nodeAtPath(QStringList{QStringLiteral("main")} + idPath));
        Translation* translation = concept ? concept->translation(language, QString()) : nullptr;
        if (!translation || translation->text().isEmpty()) {
            std::fprintf(stderr, "no text of %s in %s\n", qPrintable(idPath.join(u'/')), qPrintable(language));
            return figures;
        }
        QString text = translation->text();
        text.back() = text.back() == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
        translation->setText(text, QStringLiteral("edit"));
        timer.restart();
        if (!controller.saveAs(projectPath) || reporter.errors != 0)
            return figures;
        const double saveMs = BenchTiming::elapsedMs(timer);
        figures.changedFiles = 0;
        figures.changedSpan = 0;
        for (int i = 0; i < files.size(); ++i) {
            const qint64 span = changedSpan(before.at(i), readAll(files.at(i).path));
            figures.changedFiles += span > 0 ? 1 : 0;
            figures.changedSpan += span;
        }
        if (round > 0) {
            opens.push_back(openMs);
            saves.push_back(saveMs);
        }
    }
    figures.openMs = BenchTiming::median(opens);
    figures.saveMs = BenchTiming::median(saves);
    figures.ok = true;
    return figures;
}

// The table's head and one row: open (whole and per file), the save of one
// edit, its share of the open per file, its growth against the size before,
// and the anchor tool's read and write of the edited file.
inline void printHead(const char* anchor)
{
    std::printf("%8s | %9s %9s | %9s %8s %7s | %9s %7s | %s\n", "entries", "open ms", "per file", "1-edit ms",
                "/open1", "growth", anchor, "/anchor", "check");
}

inline void printRow(int entries, int fileCount, const Figures& figures, double anchorMs, const Figures* previous,
                     int previousEntries)
{
    const double perFile = figures.openMs / std::max(1, fileCount);
    char growth[32] = "-";
    if (previous && previous->saveMs > 0)
        std::snprintf(growth, sizeof growth, "x%.2f/%.0f", figures.saveMs / previous->saveMs,
                      double(entries) / previousEntries);
    std::printf("%8d | %9.1f %9.1f | %9.2f %8.3f %7s | %9.1f %7.3f | %d file(s) changed, %lld bytes\n", entries,
                figures.openMs, perFile, figures.saveMs, perFile > 0 ? figures.saveMs / perFile : 0.0, growth,
                anchorMs, anchorMs > 0 ? figures.saveMs / anchorMs : 0.0, figures.changedFiles,
                static_cast<long long>(figures.changedSpan));
    std::fflush(stdout);
}

} // namespace OneEditSave
