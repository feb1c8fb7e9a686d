/*
 * Lets the user search a list of language codes and choose one the project doesn't have yet. The
 * rows live in a standard item model; a proxy on top of it hides and ranks them by the search
 * text, and the view shows the proxy. Each row carries its code as user data, which both the
 * ranking and selectedLanguageCode read. Languages already in the project stay visible but
 * disabled, so they can't be selected, and Ok is enabled only while a selected row has a code.
 */
#include "languages/SelectLanguageDialog.h"

#include "languages/CustomLanguagesDialog.h"
#include "model/LanguageCatalog.h"
#include "model/Project.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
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

// The rows the search text finds, best first: the code the text names in
// any form the language pickers take ("pt_BR", "zh-Hans", "sr@latin", "de"),
// then codes that begin with it or whose region it is, then every other row
// whose text holds it (a fixed string, so nothing typed is read as a
// pattern). An empty search shows every row in the list's own order.
class LanguageSearchModel : public QSortFilterProxyModel
{
public:
    LanguageSearchModel(QObject* parent, const ProjectPtr& project)
        : QSortFilterProxyModel(parent)
        , m_project(project)
    {
    }

    // The fields must be set before invalidate(), since filtering and sorting call rank(), which
    // reads them. For "pt_BR" the code beginning becomes "pt-br", while m_text stays as typed for
    // the plain text match.
    void setSearch(const QString& text)
    {
        m_text = text;
        const QString typedCode = text.trimmed();
        m_codeStart = typedCode.isEmpty() ? QString() : typedCode.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
        m_code = typedCode.isEmpty() ? QString() : LanguageCatalog(m_project).languageCodeFromCode(typedCode);
        invalidate();
        // Column -1 returns to the order of the source model; column 0 sorts through lessThan.
        sort(m_text.isEmpty() ? -1 : 0);
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override
    {
        return rank(sourceModel()->index(sourceRow, 0, sourceParent)) >= 0;
    }

    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const int leftRank = rank(left);
        const int rightRank = rank(right);
        // Rows of equal rank keep their order in the source model, so the preferred codes stay
        // ahead of the rest.
        return leftRank != rightRank ? leftRank < rightRank : left.row() < right.row();
    }

private:
    // 0 the named code, 1 a code beginning, 2 a region, 3 a text match; -1 no match.
    int rank(const QModelIndex& index) const
    {
        if (m_text.isEmpty())
            return 0;
        const QString code = index.data(Qt::UserRole).toString();
        // The separator has no code, so it can match by its text alone. Input of nothing but
        // spaces has no code beginning either: startsWith would accept an empty one for each code.
        if (!code.isEmpty() && !m_codeStart.isEmpty()) {
            if (code == m_code)
                return 0;
            const QString lower = code.toLower();
            if (lower.startsWith(m_codeStart))
                return 1;
            // Compares the last part of the code: "us" finds "en-US" here, as its lower-case form
            // "en-us" doesn't begin with "us" but ends in that part.
            if (lower.section(QLatin1Char('-'), -1) == m_codeStart)
                return 2;
        }
        return index.data().toString().contains(m_text, Qt::CaseInsensitive) ? 3 : -1;
    }

    ProjectPtr m_project;
    QString m_text;
    QString m_codeStart;
    QString m_code;
};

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

    // The model has to exist before updateLanguageList fills it.
    m_listModel = new QStandardItemModel(0, 1, this);
    updateLanguageList();
    auto* search = new LanguageSearchModel(this, m_project);
    m_filterModel = search;
    m_filterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filterModel->setSourceModel(m_listModel);
    // These three slots run in the order they are connected: the rows are ranked for the new text,
    // then the old selection is dropped, so that Return takes the best match again, and last the
    // Ok button follows.
    connect(m_filter, &QLineEdit::textChanged, this, [search](const QString& text) { search->setSearch(text); });
    connect(m_filter, &QLineEdit::textChanged, m_languageList, &QListView::clearSelection);
    // A row the new search drops leaves the selection without a signal.
    connect(m_filter, &QLineEdit::textChanged, this, &SelectLanguageDialog::updateOkButton);
    // setModel gives the view a new selection model, so the connection to selectionModel() below
    // must come after it.
    m_languageList->setModel(m_filterModel);
    m_filter->installEventFilter(this);

    auto* down = new QShortcut(QKeySequence(Qt::Key_Down), m_filter);
    // Limits the shortcut to the focused search field. With the default window context it would
    // also catch Down while the list has the focus.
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
    // Clearing resets the models on top as well, so a selection is lost.
    m_listModel->clear();
    const QStringList& preferred = preferredCodes();
    const QSet<QString> preferredSet(preferred.cbegin(), preferred.cend());
    QStringList remaining;
    for (const QString& code : LanguageCatalog(m_project).languageCodes()) {
        // The preferred codes are added separately, so they are left out here to avoid listing
        // them twice.
        if (!preferredSet.contains(code))
            remaining << code;
    }
    addLanguageItems(preferred);
    auto* separator = new QStandardItem(QStringLiteral("- - -"));
    // A disabled row can't be selected and is passed over by selectFirstEnabledLanguage.
    separator->setEnabled(false);
    separator->setEditable(false);
    m_listModel->appendRow(separator);
    addLanguageItems(remaining);
}

void SelectLanguageDialog::addLanguageItems(const QStringList& codes)
{
    const LanguageCatalog catalog(m_project);
    // Without a project no code counts as taken.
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

bool SelectLanguageDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Return in the search field takes the best match; with a row taken, it
    // reaches the dialog, whose default button is Ok.
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The first Return selects a row and is swallowed; the second finds a code selected,
        // passes through and presses Ok. When the search leaves no enabled row, Return has no
        // effect.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && selectedLanguageCode().isEmpty()) {
            selectFirstEnabledLanguage();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SelectLanguageDialog::updateOkButton()
{
    m_okButton->setEnabled(!selectedLanguageCode().isEmpty());
}

void SelectLanguageDialog::focusFirstEnabledLanguage()
{
    // With the focus in the list, further Down presses move through its rows instead of triggering
    // the shortcut again.
    m_languageList->setFocus(Qt::OtherFocusReason);
    selectFirstEnabledLanguage();
}

void SelectLanguageDialog::selectFirstEnabledLanguage()
{
    // The filtered rows are already sorted by rank, so the first enabled one is the best match
    // that can be chosen. If "de-DE" ranks first but is in the project, the next enabled row is
    // taken. With none enabled, the selection stays as it is.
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
    // Rebuilt whatever way the dialog was closed, as its result isn't looked at.
    updateLanguageList();
    // A model reset drops the selection without a selectionChanged signal, so the button is
    // updated by hand.
    updateOkButton();
}
