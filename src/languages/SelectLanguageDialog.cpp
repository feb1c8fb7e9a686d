#include "languages/SelectLanguageDialog.h"

#include "languages/CustomLanguagesDialog.h"
#include "model/LanguageCatalog.h"
#include "model/Project.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Listed first even when the catalogue lacks one.
const QStringList& preferredCodes()
{
    static const QStringList codes = {
        QStringLiteral("de-DE"), QStringLiteral("en-GB"), QStringLiteral("en-US"), QStringLiteral("es-ES"),
        QStringLiteral("fr-FR"), QStringLiteral("it-IT"), QStringLiteral("ja-JP"), QStringLiteral("nl-NL"),
        QStringLiteral("pt-PT"), QStringLiteral("ru-RU"), QStringLiteral("zh-CN"),
    };
    return codes;
}

} // namespace

SelectLanguageDialog::SelectLanguageDialog(QWidget* parent, const ProjectPtr& project)
    : QDialog(parent, Qt::Sheet)
    , m_project(project)
    , m_filter(new QLineEdit(this))
    , m_languageList(new QListView(this))
    , m_customLanguagesLabel(new QLabel(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_okButton(new QPushButton(tr("Ok"), this))
{
    setObjectName(QStringLiteral("SelectLanguageDialog"));
    resize(363, 382);
    setWindowTitle(tr("New language"));

    auto* title = new QLabel(tr("<b>Select language:</b>"), this);
    title->setObjectName(QStringLiteral("label_2"));
    m_filter->setObjectName(QStringLiteral("filter"));
    m_filter->setPlaceholderText(tr("Search..."));
    m_languageList->setObjectName(QStringLiteral("languageList"));
    m_customLanguagesLabel->setObjectName(QStringLiteral("customLanguagesLabel"));
    m_customLanguagesLabel->setTextFormat(Qt::RichText);
    m_customLanguagesLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_customLanguagesLabel->setText(
        tr("<html><head/><body><p><a href=\"#\"><span style=\" font-size:small; text-decoration: underline; "
           "color:#094fd1;\">Language code not found?</span></a></p></body></html>"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setMinimumWidth(85);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setMinimumWidth(85);
    m_okButton->setAutoDefault(false);
    m_okButton->setDefault(true);

    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(4);
    column->setContentsMargins(0, 0, 0, 10);
    column->addWidget(m_filter);
    column->addWidget(m_languageList);
    column->addWidget(m_customLanguagesLabel);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    QMargins margins = layout->contentsMargins();
    margins.setBottom(10);
    layout->setContentsMargins(margins);
    layout->addWidget(title);
    layout->addLayout(column);
    layout->addLayout(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    m_listModel = new QStandardItemModel(0, 1, this);
    updateLanguageList();
    m_filterModel = new QSortFilterProxyModel(this);
    m_filterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filterModel->setSourceModel(m_listModel);
    // A fixed string: what users type is never read as a pattern.
    connect(m_filter, &QLineEdit::textChanged, m_filterModel, &QSortFilterProxyModel::setFilterFixedString);
    connect(m_filter, &QLineEdit::textChanged, m_languageList, &QListView::clearSelection);
    m_languageList->setModel(m_filterModel);

    auto* down = new QShortcut(QKeySequence(Qt::Key_Down), m_filter);
    down->setContext(Qt::WidgetShortcut);
    connect(down, &QShortcut::activated, this, &SelectLanguageDialog::focusFirstEnabledLanguage);
    connect(m_languageList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SelectLanguageDialog::updateOkButton);
    connect(m_languageList, &QListView::doubleClicked, this, &QDialog::accept);
    connect(m_customLanguagesLabel, &QLabel::linkActivated, this, &SelectLanguageDialog::showCustomLanguagesDialog);
    updateOkButton();
}

SelectLanguageDialog::~SelectLanguageDialog() = default;

QString SelectLanguageDialog::selectedLanguageCode() const
{
    const QModelIndexList selected = m_languageList->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : selected.first().data(Qt::UserRole).toString();
}

void SelectLanguageDialog::updateLanguageList()
{
    m_listModel->clear();
    const QStringList& preferred = preferredCodes();
    const QSet<QString> preferredSet(preferred.cbegin(), preferred.cend());
    QStringList remaining;
    for (const QString& code : LanguageCatalog(m_project).languageCodes()) {
        if (!preferredSet.contains(code))
            remaining << code;
    }
    addLanguageItems(preferred);
    auto* separator = new QStandardItem(QStringLiteral("- - -"));
    separator->setEnabled(false);
    separator->setEditable(false);
    m_listModel->appendRow(separator);
    addLanguageItems(remaining);
}

void SelectLanguageDialog::addLanguageItems(const QStringList& codes)
{
    const LanguageCatalog catalog(m_project);
    const QStringList projectCodes = m_project ? m_project->languageCodes(0) : QStringList();
    const QSet<QString> taken(projectCodes.cbegin(), projectCodes.cend());
    for (const QString& code : codes) {
        auto* item = new QStandardItem(QStringLiteral("%1 (%2)").arg(code, catalog.languageName(code)));
        item->setData(code, Qt::UserRole);
        item->setEditable(false);
        item->setEnabled(!taken.contains(code));
        m_listModel->appendRow(item);
    }
}

void SelectLanguageDialog::updateOkButton()
{
    m_okButton->setEnabled(!selectedLanguageCode().isEmpty());
}

void SelectLanguageDialog::focusFirstEnabledLanguage()
{
    m_languageList->setFocus(Qt::OtherFocusReason);
    for (int row = 0; row < m_filterModel->rowCount(); ++row) {
        const QModelIndex index = m_filterModel->index(row, 0);
        if (index.flags().testFlag(Qt::ItemIsEnabled)) {
            m_languageList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
}

void SelectLanguageDialog::showCustomLanguagesDialog()
{
    if (!m_project)
        return;
    CustomLanguagesDialog dialog(this, m_project);
    dialog.exec();
    updateLanguageList();
    updateOkButton();
}
