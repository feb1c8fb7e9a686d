#pragma once

#include <QString>
#include <QStringList>

// Proposes framework ids for dropped or picked files and folders, and names the
// ID-extractor tools that the application's manifests mention. It reads the
// manifests "composer.json", "package.json", "pubspec.yaml" and "Gemfile" in the
// folder of the paths and in the folders above it, up to but not including the
// user's home folder, drops proposals for which the paths hold no file of the
// matching kind, and falls back to proposals by file kind. YAML files whose
// one top-level key is their language are Rails locale files there; XLIFF
// files are Angular's where a file "<name>.xlf" lies beside "<name>.<lang>.xlf".
//
// A small value object, usually made for one call; the file counters describe
// the paths of the last detectFrameworks. Runs synchronously on the calling
// thread, reads everything anew on each call, and never throws or reports:
// an unreadable manifest proposes nothing.
class FrameworkDetector
{
public:
    // The manifest proposals, sorted (an id two manifests propose stands twice),
    // or when none is left, the proposals by file kind in fixed order; possibly
    // empty. extractors, when given, is emptied and receives the extractor tools.
    QStringList detectFrameworks(const QStringList& paths, QStringList* extractors = nullptr);

    // The absolute folder of the nearest manifest at or above path, or an empty string.
    static QString findProjectRoot(const QString& path);

    // What a drop is placed by, for telling the user what was looked for:
    // the suffixes (without dot) of the files that propose a framework by
    // their kind, and the manifest names, both in the order they are tested.
    static QStringList placingFileSuffixes();
    static QStringList manifestNames();

private:
    void countFiles(const QStringList& paths);
    // Nearest folder first, within a folder in the order composer.json,
    // package.json, pubspec.yaml, Gemfile.
    static QStringList findMarkerFiles(const QString& path);
    // Counts a YAML file as a Rails locale file (one top-level key, the
    // language its path names) or a plain one; an empty file counts as neither.
    void countYamlKind(const QString& file);
    static bool isLanguageOfFile(const QString& key, const QString& file);
    // Whether the folder holds "<base>.<suffix>" for an XLIFF file named
    // "<base>.<language>.<suffix>": Angular's source file beside a translation.
    static bool hasAngularSourceBeside(const QString& file);
    static QStringList frameworksForMarkerFile(const QString& file, QStringList& extractors);
    static QStringList readJsonManifest(const QString& file, QStringList& extractors);
    static QStringList readPubspec(const QString& file);
    static QStringList readGemfile(const QString& file, QStringList& extractors);

    int m_phpFiles = 0;
    int m_jsonFiles = 0;
    int m_yamlFiles = 0;
    int m_arbFiles = 0;
    int m_propertiesFiles = 0;
    int m_xliffFiles = 0;
    int m_resxFiles = 0;
    int m_poFiles = 0;
    int m_railsYamlFiles = 0;
    int m_plainYamlFiles = 0;
    int m_angularXliffFiles = 0;
};
