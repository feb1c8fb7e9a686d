/*
 * Puts one custom language into a form and writes it back on acceptance. While the user types,
 * validate runs and touches only the error label and the OK button; the language itself stays as
 * it was until accepted fires and applyChanges copies the fields. m_isNew, settled once in the
 * constructor, steers the rest: whether the code field is enabled, whether the code is checked,
 * and whether the values are set property by property or through update.
 */
#include "languages/CustomLanguageEditDialog.h"

#include "model/EditorConfiguration.h"
#include "model/Language.h"
#include "model/Project.h"
#include "property/PropertyValues.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Compares pointers, not codes, so a fresh object whose code equals a listed one still counts as
// new. An empty list gives false.
bool isInList(const CustomLanguageList* list, const CustomLanguage* language)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->at(i) == language)
            return true;
    }
    return false;
}

} // namespace

CustomLanguageEditDialog::CustomLanguageEditDialog(QWidget* parent, CustomLanguage* language,
                                                   const ProjectPtr& project)
    : QDialog(parent, Qt::Sheet)
    , m_project(project)
    , m_language(language)
    , m_catalog(project)
    , m_isNew(!isInList(project->editorConfiguration()->customLanguages(), language))
    , m_nameEdit(new QLineEdit(this))
    , m_codeEdit(new QLineEdit(this))
    , m_spellcheckerEdit(new QComboBox(this))
    , m_machineTranslationEdit(new QComboBox(this))
    , m_errorLabel(new QLabel(this))
    , m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("CustomLanguageEditDialog"));
    resize(349, 234);
    // The form's generic "Dialog" told the user nothing about the window.
    setWindowTitle(tr("Custom language"));

    auto* title = new QLabel(tr("<b>Define custom language code</b>"), this);
    title->setObjectName(QStringLiteral("title"));
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_nameEdit->setPlaceholderText(tr("Language - Country"));
    m_codeEdit->setObjectName(QStringLiteral("codeEdit"));
    m_codeEdit->setPlaceholderText(tr("xx-XX"));
    m_spellcheckerEdit->setObjectName(QStringLiteral("spellcheckerEdit"));
    // Must be editable: setCurrentText on a fixed list ignores a text that matches no entry, so a
    // mapping code missing from the drop-down could be neither shown nor typed.
    m_spellcheckerEdit->setEditable(true);
    m_machineTranslationEdit->setObjectName(QStringLiteral("machineTranslationEdit"));
    m_machineTranslationEdit->setEditable(true);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));

    auto* form = new QFormLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setVerticalSpacing(6);
    form->setContentsMargins(0, 10, 0, 0);
    const struct
    {
        const char* name;
        QString text;
        QWidget* field;
    } rows[] = {
        {"label", tr("Name:"), m_nameEdit},
        {"label_2", tr("Language code:"), m_codeEdit},
        {"label_4", tr("Spell checker:"), m_spellcheckerEdit},
        {"label_5", tr("Machine translation:"), m_machineTranslationEdit},
    };
    // The text overload of addRow would create the label itself and leave it without an object
    // name.
    for (const auto& row : rows) {
        auto* label = new QLabel(row.text, this);
        label->setObjectName(QString::fromLatin1(row.name));
        form->addRow(label, row.field);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->addWidget(title);
    layout->addLayout(form);
    // Takes up the spare height, which keeps the error label and the buttons at the bottom edge
    // when the dialog grows.
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addWidget(m_errorLabel);
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);

    const QStringList codes = m_catalog.languageCodes();
    // Filling an empty box selects its first entry. The language's own codes are therefore set
    // after this; otherwise a language with an empty mapping would appear to use the first code.
    m_spellcheckerEdit->addItems(codes);
    m_machineTranslationEdit->addItems(codes);

    connect(m_nameEdit, &QLineEdit::textChanged, this, &CustomLanguageEditDialog::validate);
    connect(m_codeEdit, &QLineEdit::textChanged, this, &CustomLanguageEditDialog::validate);
    // Before exec returns, so the caller finds the language updated.
    connect(this, &QDialog::accepted, this, &CustomLanguageEditDialog::applyChanges);

    m_nameEdit->setText(m_language->name());
    m_codeEdit->setText(m_language->code());
    // The code is the list key: an existing language keeps it.
    m_codeEdit->setEnabled(m_isNew);
    // The mapping codes may be anything, also codes the list lacks.
    m_spellcheckerEdit->setCurrentText(m_language->codeForSpellchecker());
    m_machineTranslationEdit->setCurrentText(m_language->codeForMachineTranslation());
    // setText emits nothing when the text stays the same, so a language with an empty name and
    // code has not triggered validate yet, and OK would still be enabled.
    validate();
}

CustomLanguageEditDialog::~CustomLanguageEditDialog() = default;

void CustomLanguageEditDialog::validate()
{
    const QString code = m_codeEdit->text();
    // An empty field blocks OK without a message, so a form that is merely unfinished shows no
    // error.
    const bool empty = m_nameEdit->text().isEmpty() || code.isEmpty();
    QString error;
    // An existing language skips these checks because its code field is disabled and cannot
    // change.
    if (m_isNew && !code.isEmpty()) {
        // A code names files, folders and settings and is matched as one
        // word; "none" is the language pickers' entry for no language.
        static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_@.-]*$"));
        // A non-empty result means that the catalogue knows the code. The first test that hits
        // supplies the message: if the catalogue lacks them, "None" is stopped by the next
        // comparison although the pattern would accept it, "my code" fails the pattern on its
        // blank, and "-x" fails on its first character.
        if (!m_catalog.normalizedLanguageCode(code).isEmpty())
            error = tr("Language code already exists!");
        else if (code.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
            error = tr("\"none\" stands for no language and cannot be a language code.");
        else if (!word.match(code).hasMatch())
            error = tr("A language code holds letters, digits, '-', '_', '.' and '@' only.");
    }
    if (!error.isEmpty()) {
        // The label shows rich text, so the message is escaped first; a "<" or "&" in a
        // translation then appears as typed.
        m_errorLabel->setText(QStringLiteral("<html><head/><body><p><span style=\" font-size:10pt; "
                                             "color:#ff2600;\">%1</span></p></body></html>")
                                  .arg(error.toHtmlEscaped()));
    }
    // The label is hidden, not cleared: an old message stays in it unseen until the next error
    // replaces it.
    m_errorLabel->setVisible(!error.isEmpty());
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!empty && error.isEmpty());
}

// Runs through the accepted signal, after validate has allowed OK, and so does not check the
// fields again.
void CustomLanguageEditDialog::applyChanges()
{
    if (m_isNew) {
        // Not in the list yet, so no undo step may point at its fields: the
        // caller's adding is the one step, and undoing it takes the language
        // with its values away.
        m_language->nameProperty()->setValue(m_nameEdit->text());
        m_language->codeProperty()->setValue(m_codeEdit->text());
        m_language->codeForSpellcheckerProperty()->setValue(m_spellcheckerEdit->currentText());
        m_language->codeForMachineTranslationProperty()->setValue(m_machineTranslationEdit->currentText());
        return;
    }
    // The disabled code field still holds the text set in the constructor, so update receives the
    // code unchanged.
    m_language->update(m_nameEdit->text(), m_codeEdit->text(), m_spellcheckerEdit->currentText(),
                       m_machineTranslationEdit->currentText());
}
