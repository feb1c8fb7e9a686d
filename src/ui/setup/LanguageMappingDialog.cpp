/*
 * Asks for the language of each translation file and for the package that takes them. The run
 * method stores the candidates, lets populate build one combo box per file and a default package,
 * shows the dialog and, after an acceptance, has collectResult copy the choices. In between,
 * validate runs on each change of a box or of the package name, rebuilds the messages and decides
 * whether Ok is enabled. The boxes are kept twice: in row order for validate, and by file path for
 * collectResult. One dialog serves one run, because populate makes the connections, installs the
 * grid and fills in the label's placeholder.
 */
#include "ui/setup/LanguageMappingDialog.h"

#include "languages/CustomLanguagesDialog.h"
#include "languages/LanguageComboBox.h"
#include "model/IFrameworkInfo.h"
#include "model/LanguageCatalog.h"
#include "model/Project.h"
#include "model/TranslationPackage.h"
#include "widgets/ElidedLabel.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

// A new grid reports one row, so row 0 stays empty and 19 files get a row.
constexpr int maximumGridRows = 20;

// The languages the package already lists but has no path for, in other words the slots that new
// files could fill. selectDefaultPackage ranks the packages by them.
QSet<QString> packageLanguagesWithoutFile(const TranslationPackage* package)
{
    QSet<QString> languages;
    PropertyListT<TranslationUrl>* urls = package->translationUrls();
    for (int i = 0; i < urls->count(); ++i) {
        if (urls->at(i)->path().isEmpty())
            languages.insert(urls->at(i)->language());
    }
    return languages;
}

} // namespace

// Only builds and arranges the widgets. The signals are connected in populate, so validate cannot
// run before run has set the item word and the candidates; the import label keeps its %1 until
// then.
LanguageMappingDialog::LanguageMappingDialog(QWidget* parent, const QSharedPointer<Project>& project)
    : QDialog(parent, Qt::Sheet)
    , m_project(project)
    , m_packageWidgets(new QWidget(this))
    , m_packageCombobox(new QComboBox(m_packageWidgets))
    , m_importLabel(new QLabel(tr("Please select the language for each %1:"), this))
    , m_languageSelector(new QWidget(this))
    , m_customLanguagesLabel(new QLabel(this))
    , m_skippedFilesLabel(new QLabel(this))
    , m_filesAlreadyInProjectLabel(new QLabel(this))
    , m_errorLabel(new QLabel(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_okButton(new QPushButton(tr("Ok"), this))
{
    setObjectName(QStringLiteral("LanguageMappingDialog"));
    setWindowTitle(tr("Add languages"));
    resize(432, 254);

    auto* header = new QLabel(tr("<html><head/><body><p><span style=\" font-size:x-large; font-weight:600;\">Set "
                                 "translation files</span></p></body></html>"),
                              this);
    header->setObjectName(QStringLiteral("header"));
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);

    m_packageWidgets->setObjectName(QStringLiteral("packageWidgets"));
    m_packageCombobox->setObjectName(QStringLiteral("packageCombobox"));
    // Editable, so that a package the project does not have yet can be named; selectDefaultPackage
    // proposes such names too.
    m_packageCombobox->setEditable(true);
    m_packageCombobox->setMinimumWidth(160);
    auto* packageRow = new QHBoxLayout(m_packageWidgets);
    packageRow->setContentsMargins(0, 0, 0, 0);
    packageRow->setSpacing(12);
    packageRow->addWidget(new QLabel(tr("Package:"), m_packageWidgets));
    packageRow->addWidget(m_packageCombobox);
    packageRow->addStretch();

    m_importLabel->setObjectName(QStringLiteral("importLabel"));
    m_languageSelector->setObjectName(QStringLiteral("languageSelector"));
    m_customLanguagesLabel->setObjectName(QStringLiteral("customLanguagesLabel"));
    m_customLanguagesLabel->setTextFormat(Qt::RichText);
    m_customLanguagesLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_customLanguagesLabel->setIndent(26);
    m_customLanguagesLabel->setText(
        tr("<html><head/><body><p><a href=\"#\"><span style=\" font-size:small; text-decoration: underline; "
           "color:#094fd1;\">Language code not found?</span></a></p></body></html>"));
    // Paths and messages can carry file names; only our own markup is rich.
    m_skippedFilesLabel->setObjectName(QStringLiteral("skippedFilesLabel"));
    m_filesAlreadyInProjectLabel->setObjectName(QStringLiteral("filesAlreadyInProjectLabel"));
    m_filesAlreadyInProjectLabel->setTextFormat(Qt::RichText);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    m_errorLabel->setTextFormat(Qt::RichText);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Cancel would otherwise become the default button when it gets the focus; this way Return
    // stays with Ok.
    m_cancelButton->setAutoDefault(false);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setAutoDefault(false);
    m_okButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(m_packageWidgets);
    layout->addWidget(m_importLabel);
    layout->addWidget(m_languageSelector);
    layout->addWidget(m_customLanguagesLabel);
    layout->addWidget(m_skippedFilesLabel);
    layout->addWidget(m_filesAlreadyInProjectLabel);
    layout->addWidget(m_errorLabel);
    layout->addStretch();
    layout->addLayout(buttons);
}

LanguageMappingDialog::~LanguageMappingDialog() = default;

// Blocks until the dialog is closed. After a cancel the selected files and languages stay empty,
// while the package name is still the one passed in.
void LanguageMappingDialog::run(const TranslationFileCandidates& candidates, const QString& packageName)
{
    const IFrameworkInfo* framework = m_project ? m_project->frameworkInfo() : nullptr;
    // Used in every text that speaks of the items, so it must be set before populate. Without a
    // project or framework it is "file".
    m_itemWord = framework && framework->fileMode() == 1 ? QStringLiteral("folder") : QStringLiteral("file");
    m_packageName = packageName;
    m_candidates = candidates.candidates();
    m_filesInProjectDisplay = candidates.reportedFiles(true);
    populate();
    if (exec() == QDialog::Accepted)
        collectResult();
}

// Fills the dialog from the candidates and changes them on the way: guesses that cannot stand are
// cleared in m_candidates itself, so the language in a candidate is only a proposal and the box
// holds the answer.
void LanguageMappingDialog::populate()
{
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_okButton, &QPushButton::clicked, this, &LanguageMappingDialog::okClicked);
    connect(m_customLanguagesLabel, &QLabel::linkActivated, this, &LanguageMappingDialog::showCustomLanguagesDialog);
    // Adding the first package below already changes the text and calls validate while there are
    // no rows. That result is provisional; the call at the end of populate settles it.
    connect(m_packageCombobox, &QComboBox::currentTextChanged, this, &LanguageMappingDialog::validate);

    if (m_project) {
        PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
        for (int i = 0; i < packages->count(); ++i)
            m_packageCombobox->addItem(packages->at(i)->name());
    }
    m_importLabel->setText(m_importLabel->text().arg(m_itemWord));

    auto* grid = new QGridLayout(m_languageSelector);
    // A guess the catalogue does not list ("az" gives "az-AZ") would show as
    // the combo box's fallback "en-US" and be added under a wrong language.
    const QStringList known = LanguageCatalog(m_project).languageCodes();
    QStringList seen;
    QHash<QString, QString> firstByLanguage;
    qsizetype shown = 0;
    for (TranslationFileCandidate& candidate : m_candidates) {
        if (!candidate.language.isEmpty() && !known.contains(candidate.language))
            candidate.language.clear();
        // Each language is proposed once. For guesses de, fr, de the third file loses its guess
        // and remembers "de" and the first file's path, from which addFileRow builds the
        // explanation beside the box.
        if (seen.contains(candidate.language)) {
            if (!candidate.language.isEmpty()) {
                candidate.rivalLanguage = candidate.language;
                candidate.rivalDisplayPath = firstByLanguage.value(candidate.language);
            }
            candidate.language.clear();
        } else {
            seen << candidate.language;
            firstByLanguage.insert(candidate.language, candidate.displayPath);
        }
        addFileRow(candidate);
        ++shown;
        // Counts grid rows, not files: a refused file takes a second row for its reason, so fewer
        // than 19 files fit when some are refused.
        if (grid->rowCount() >= maximumGridRows)
            break;
    }
    // The files past the rows, named where the text says how many there are.
    QStringList skipped;
    for (qsizetype i = shown; i < m_candidates.size(); ++i)
        skipped << m_candidates.at(i).displayPath;
    m_skippedFilesLabel->setToolTip(skipped.join(QLatin1Char('\n')));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(0, 100);
    grid->setColumnStretch(1, 0);

    // A package name handed to run wins over the guess; as the combo box is editable, the name
    // need not be in its list.
    if (m_packageName.isEmpty())
        selectDefaultPackage(seen);
    else
        m_packageCombobox->setCurrentText(m_packageName);

    // With no rows validate returns false, so Ok stays disabled and the dialog can only be
    // cancelled.
    if (m_candidates.isEmpty()) {
        m_packageWidgets->hide();
        m_importLabel->setText(QStringLiteral("No new files found!"));
        m_customLanguagesLabel->hide();
        m_languageSelector->hide();
    }
    // The grid's width plus 40 is used up to a limit: 700 gives 740, while 1200 gives 1024 instead
    // of 1240.
    resize(qMin(grid->sizeHint().width() + 40, 1024), grid->sizeHint().height());
    validate();
}

// Adds the path, the language box and, where needed, a reason to the grid. The cast relies on
// populate having installed a QGridLayout on m_languageSelector before the first call.
void LanguageMappingDialog::addFileRow(const TranslationFileCandidate& candidate)
{
    auto* grid = static_cast<QGridLayout*>(m_languageSelector->layout());
    // The next free row, since rowCount is one past the last used one. The first file gets row 1;
    // if it is refused its reason fills row 2 and the next file starts at row 3.
    const int row = grid->rowCount();
    auto* label = new ElidedLabel(candidate.displayPath, this, Qt::ElideLeft);
    grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);

    auto* box = new LanguageComboBox(this);
    if (m_project) {
        box->setProject(m_project, {});
        box->enableIgnoreEntry();
        // A refused file is given no language, and its box is disabled below so that none can be
        // chosen.
        box->setLanguageCode(candidate.refusal.isEmpty() ? candidate.language : QString());
    }
    if (!candidate.refusal.isEmpty()) {
        // A file the loader cannot read is not added; the row says why.
        auto* reason = new QLabel(candidate.refusal, this);
        reason->setObjectName(QStringLiteral("refusal"));
        reason->setWordWrap(true);
        reason->setStyleSheet(QStringLiteral("color: red"));
        grid->addWidget(reason, row + 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
        box->setEnabled(false);
    }
    grid->addWidget(box, row, 1, Qt::AlignRight | Qt::AlignVCenter);
    // Connected after the initial language is set, so building the rows does not run validate
    // through these signals.
    connect(box, &LanguageComboBox::languageCodeChanged, this, &LanguageMappingDialog::validate);
    connect(box, &LanguageComboBox::internalErrorStateChanged, this, &LanguageMappingDialog::validate);

    if (!candidate.rivalLanguage.isEmpty() && candidate.language.isEmpty()) {
        // The user would otherwise take "- ignore -" for a file nobody can use.
        //: %1 is a file's path, %2 a language code
        auto* reason = new QLabel(tr("%1 has %2; to add this file too, drop it again and choose another package.")
                                      .arg(QFileInfo(candidate.rivalDisplayPath).fileName(), candidate.rivalLanguage),
                                  this);
        reason->setObjectName(QStringLiteral("ignoreReason"));
        reason->setToolTip(candidate.rivalDisplayPath);
        reason->setEnabled(false);
        grid->addWidget(reason, row, 2, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Two candidates with the same path would share the last box here, so paths must be distinct.
    // m_languageBoxes gets each box regardless, and its size is the number of files shown.
    m_comboByPath.insert(candidate.path, box);
    m_languageBoxes << box;
}

// Proposes a package in four steps: "main" if the project has none; else the package with the most
// empty slots for the offered languages; else a new name if the project already knows one of the
// languages; else the first package.
void LanguageMappingDialog::selectDefaultPackage(const QStringList& languages)
{
    PropertyListT<TranslationPackage>* packages = m_project ? m_project->translationPackages() : nullptr;
    if (!packages || packages->count() == 0) {
        m_packageCombobox->setEditText(QStringLiteral("main"));
        return;
    }
    const QSet<QString> offered(languages.cbegin(), languages.cend());
    int best = -1;
    int bestCount = 0;
    for (int i = 0; i < packages->count(); ++i) {
        const int count = int(packageLanguagesWithoutFile(packages->at(i)).intersect(offered).size());
        // For offered de and fr, a package lacking only the de file scores 1 and one lacking both
        // scores 2 and wins. On a tie the earlier package stays, and a score of 0 does not count.
        if (count > bestCount) {
            best = i;
            bestCount = count;
        }
    }
    if (best >= 0) {
        m_packageCombobox->setCurrentText(packages->at(best)->name());
        return;
    }
    const QStringList projectLanguages = m_project->languageCodes(0);
    const QSet<QString> known(projectLanguages.cbegin(), projectLanguages.cend());
    // No package has an empty slot for these files, yet a language is already in the project, so a
    // separate package is proposed. With two packages the search starts at "Package 3" and moves
    // on while the name is taken.
    if (offered.intersects(known)) {
        int n = packages->count() + 1;
        while (m_project->translationPackage(QStringLiteral("Package %1").arg(n)))
            ++n;
        m_packageCombobox->setEditText(QStringLiteral("Package %1").arg(n));
        return;
    }
    m_packageCombobox->setCurrentIndex(0);
}

// Checks the boxes and the package name, shows what is wrong and sets the Ok button to match. It
// starts from nothing on each call, so an error that has been put right disappears.
bool LanguageMappingDialog::validate()
{
    QString message;
    QHash<QString, LanguageComboBox*> firstByCode;
    bool bad = false;
    for (LanguageComboBox* box : std::as_const(m_languageBoxes)) {
        const QString code = box->languageCode();
        bool duplicate = false;
        // An empty code means no language was chosen; many files may have none, so it is not
        // entered as a duplicate.
        if (!code.isEmpty()) {
            if (firstByCode.contains(code)) {
                message += QStringLiteral("<span style='color:red'>Only one %1 can be selected for each language (%2)."
                                          "</span><br>")
                               .arg(m_itemWord, code.toHtmlEscaped());
                duplicate = true;
            } else {
                firstByCode.insert(code, box);
            }
        }
        // Both boxes of a clash are marked. With de, fr, de the first box is cleared in its own
        // turn and marked again when the third one turns out to be the duplicate, which is why the
        // reset has to come before the look back.
        box->setExternalError(duplicate);
        if (LanguageComboBox* first = firstByCode.value(code); first && first != box)
            first->setExternalError(duplicate);
        if (box->hasError())
            bad = true;
    }

    const QString name = m_packageCombobox->currentText();
    if (name.trimmed().isEmpty()) {
        message += QStringLiteral("<span style='color:red'>Please enter a package name.</span>");
        bad = true;
    }
    const IFrameworkInfo* framework = m_project ? m_project->frameworkInfo() : nullptr;
    QStringList forbidden;
    if (framework)
        forbidden << framework->delimiter() << framework->namespaceDelimiter();
    // Forbidden with every framework, and also when there is no project.
    forbidden << QStringLiteral(":");
    // An empty list of boxes has no error but also nothing to add, so it does not count as valid.
    bool result = !bad && !m_languageBoxes.isEmpty();
    for (const QString& part : std::as_const(forbidden)) {
        // An empty delimiter would be found in every name; it forbids nothing.
        if (!part.isEmpty() && name.contains(part)) {
            message += QStringLiteral("<span style='color:red'>Package name must not contain '") +
                       part.toHtmlEscaped() + QStringLiteral("'</span>");
            result = false;
            // One message is enough, even if the name holds several of the forbidden parts.
            break;
        }
    }
    updateMessages(message);
    m_okButton->setEnabled(result);
    return result;
}

// Rewrites the three labels below the rows. The first and the last are rich text, so paths are
// escaped here, and validate escapes the codes and delimiters it puts into the message.
void LanguageMappingDialog::updateMessages(const QString& message)
{
    m_filesAlreadyInProjectLabel->setVisible(!m_filesInProjectDisplay.isEmpty());
    QStringList escaped;
    for (const QString& path : std::as_const(m_filesInProjectDisplay))
        escaped << path.toHtmlEscaped();
    // The placeholder is filled before the paths are appended, so a path that contains "%1" is
    // left as it is.
    m_filesAlreadyInProjectLabel->setText(
        QStringLiteral("The following %1s are already contained in the project:<ul><li>").arg(m_itemWord) +
        escaped.join(QStringLiteral("</li><li>")) + QStringLiteral("</li></ul>"));

    // Files that got no row in populate: 25 candidates with 19 boxes leave 6.
    const int skipped = int(m_candidates.size() - m_languageBoxes.size());
    m_skippedFilesLabel->setVisible(skipped > 0);
    m_skippedFilesLabel->setText(
        skipped == 1 ? QStringLiteral("There is one more %1 which has been skipped.").arg(m_itemWord)
                     : QStringLiteral("There are %1 more %2s which have been skipped.").arg(skipped).arg(m_itemWord));
    m_errorLabel->setText(message);
}

void LanguageMappingDialog::okClicked()
{
    // Takes the focus from a combo box that is still being edited, so that the editing ends before
    // validate reads the boxes.
    m_okButton->setFocus(Qt::OtherFocusReason);
    if (validate())
        accept();
}

// Runs as a nested modal dialog on the same project; without a project the link does nothing.
void LanguageMappingDialog::showCustomLanguagesDialog()
{
    if (!m_project)
        return;
    CustomLanguagesDialog dialog(this, m_project);
    dialog.exec();
}

// Fills two lists in step: the language at an index belongs to the file at the same index. The
// code comes from the box, as the candidate's own guess may have been cleared or overruled.
void LanguageMappingDialog::collectResult()
{
    m_packageName = m_packageCombobox->currentText();
    for (const TranslationFileCandidate& candidate : std::as_const(m_candidates)) {
        const LanguageComboBox* box = m_comboByPath.value(candidate.path);
        const QString code = box ? box->languageCode() : QString();
        // Covers files the user ignored, refused files and those past the last row, which have no
        // box at all.
        if (code.isEmpty())
            continue;
        m_selectedLanguages << code;
        m_selectedFiles << candidate;
    }
}
