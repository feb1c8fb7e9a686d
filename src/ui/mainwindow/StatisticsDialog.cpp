/*
 * Builds a table of translation counts while the dialog is being constructed. The constructor lays
 * out a title, the table and a Close button, then has TranslationStatistics count the project and
 * turns each language into one row of strings. Only these strings and the title text are kept, so
 * the finished dialog has no tie to the project.
 */
#include "ui/mainwindow/StatisticsDialog.h"

#include "ui/mainwindow/TranslationStatistics.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/Theme.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

StatisticsDialog::StatisticsDialog(QWidget* parent, const ProjectPtr& project)
    : QDialog(parent)
    , m_titleLabel(new QLabel(this))
    , m_statisticsTable(new QTreeWidget(this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("StatisticsDialog"));
    setWindowModality(Qt::WindowModal);
    resize(683, 318);
    // Keeps the window modality set above: setModal(true) picks a modality itself only when none
    // was set before, so this order matters.
    setModal(true);
    setWindowTitle(tr("Translation statistics"));

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    layout->addWidget(m_titleLabel);

    m_statisticsTable->setObjectName(QStringLiteral("statisticsTable"));
    m_statisticsTable->setFocusPolicy(Qt::NoFocus);
    m_statisticsTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_statisticsTable->setRootIsDecorated(false);
    m_statisticsTable->setUniformRowHeights(true);
    m_statisticsTable->setAllColumnsShowFocus(true);
    // Also fixes the column count at six; the strings of each row below must keep this order.
    m_statisticsTable->setHeaderLabels({tr("Language"), tr("Untranslated"), tr("Translated"), tr("Approved"),
                                        tr("Words"), tr("Characters")});
    layout->addWidget(m_statisticsTable);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    // Connected to the click itself, so the button ends the dialog as accepted although Close has
    // the reject role in its box.
    connect(buttons->button(QDialogButtonBox::Close), &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(buttons);

    setThemedStyleSheet(m_statisticsTable->header(), headerViewStyleSheet, true);

    // Dereferenced at once: the project must not be null.
    const TranslationStatistics statistics(*project);
    QList<QTreeWidgetItem*> rows;
    for (const LanguageStatistics& language : statistics.languages()) {
        rows << new QTreeWidgetItem(QStringList{language.language, QString::number(language.untranslated),
                                                QString::number(language.translated),
                                                QString::number(language.approved), QString::number(language.words),
                                                QString::number(language.characters)});
    }
    // The tree takes ownership of the items here; without languages the list is empty and only the
    // header shows.
    m_statisticsTable->addTopLevelItems(rows);
    //: %1 is the number of translation IDs in the project.
    m_titleLabel->setText(tr("%1 translation IDs defined:").arg(statistics.conceptCount()));
}

StatisticsDialog::~StatisticsDialog() = default;
