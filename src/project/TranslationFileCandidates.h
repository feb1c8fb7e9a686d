#pragma once

#include "model/LanguageCatalog.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>

class Project;
using ProjectPtr = QSharedPointer<Project>;

// One file (in file mode 1 one language folder, ending in "/") offered for
// adding to a project, with what its loader or its path tells about it.
struct TranslationFileCandidate
{
    QString path;
    QString displayPath;
    // The language the loader proposes as the project's source language.
    QString sourceLanguage;
    QString language;
    // The file-format variant the loader recognised ("plaintext-msgid").
    QString format;
    // The loader's verdict that the IDs are source texts, not keys.
    bool idsAreTexts = false;
    // -10 for a file the loader refuses, else 0 to 100.
    int score = 0;
    // The language the file names but another candidate keeps (language is
    // then empty), and that candidate's display path.
    QString rivalLanguage;
    QString rivalDisplayPath;
    // Why the loader refuses the file, for the user; empty when it takes
    // it or gives no reason.
    QString refusal;
};

// The translation files offered for one add operation of the open project.
// Build one per operation, fill it once, read it, drop it. GUI thread only;
// inspecting runs the project's loader synchronously.
class TranslationFileCandidates
{
public:
    explicit TranslationFileCandidates(const ProjectPtr& project);

    // The framework's translation files among the paths, folders searched
    // recursively; in file mode 1 the language folders that hold them. Empty
    // without a framework or when nothing matches. Changes nothing.
    QStringList collectTranslationFiles(const QStringList& paths) const;
    // Sets apart the files the project already holds, inspects the others
    // against their common folder (or the package folder above it, below the
    // home folder) and sorts the candidates, best score first, then by path.
    // progress, when set, hears (files inspected, files to inspect) before
    // each file.
    void addFiles(const QStringList& paths, const std::function<void(int, int)>& progress = {});

    // Replaces everything by the one candidate of the file, inspected against
    // the file's own folder.
    void setSingleFile(const QString& path);
    // Builds and scores one candidate; root is the folder paths are shortened
    // and languages guessed against.
    TranslationFileCandidate inspectFile(const QString& path, const QString& root) const;
    // The path below root, after "..." ("/" first) or ".../"; unchanged for an
    // empty root. In file mode 1 it ends in "/".
    QString elidePath(const QString& path, const QString& root) const;

    const QList<TranslationFileCandidate>& candidates() const { return m_candidates; }
    // The offered files the project already holds, as display paths or as the
    // project spells them.
    QStringList reportedFiles(bool display) const { return display ? m_filesInProjectDisplay : m_filesInProject; }

    // The most frequent format variant of the candidates; empty when none.
    QString mostCommonFormatVariant() const;

    // The most frequent sourceLanguage of the candidates; empty when none.
    QString mostCommonSourceLanguage() const;
    // idsAreTexts of the first (best-scored) candidate; false without one.
    bool firstCandidateFlag() const;

private:
    // Where two candidates claim one language, the one the application reads
    // keeps it: a resource bundle's base file stands for the source language
    // whose own bundle is empty or missing, and a name with fewer dotted
    // parts beats its copies ("en.yml" over "devise.en.yml", "cs.po" over
    // "cs.cp1250.po"). Losers keep their rows with an empty language.
    void settleRivalLanguages();
    void giveBaseBundlesTheSourceLanguage();

    ProjectPtr m_project;
    LanguageCatalog m_catalog;
    QList<TranslationFileCandidate> m_candidates;
    QStringList m_filesInProject;
    QStringList m_filesInProjectDisplay;
};

// The most frequent string (empty ones count too); ties go to the smallest in
// UTF-16 order; empty for an empty list.
QString mostFrequentString(const QStringList& strings);
// The first of en-US, de-DE, en-GB, fr-FR, de-CH, es-ES, nl-NL, it-IT, sv-SE,
// pt-BR that codes holds (exact); empty when none.
QString preferredSourceLanguage(const QStringList& codes);
