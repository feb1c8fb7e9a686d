#include "services/consistency/ReviewTranslationIssuesDialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Service texts are shown as they are, never read as markup.
QLabel* plainLabel(const QString& text, QWidget* parent, bool wrap = true)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

ReviewTranslationIssuesDialog::ReviewTranslationIssuesDialog(QWidget* parent, const ProjectPtr& project,
                                                             const ConsistencyCheckResultList& result)
    : QDialog(parent, Qt::Sheet)
    , m_project(project)
    , m_result(result)
{
    setWindowTitle(QStringLiteral("Accordix results"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("<h2>Accordix results</h2>"), this);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout->addWidget(title);
    if (!m_result.warning().isEmpty())
        layout->addWidget(plainLabel(tr("Warning: ") + m_result.warning(), this, false), 0, Qt::AlignLeft);

    auto* scrollArea = new QScrollArea(this);
    scrollArea->setWidgetResizable(true);
    auto* frame = new QFrame;
    frame->setMinimumSize(400, 400);
    frame->setBackgroundRole(QPalette::Base);
    auto* grid = new QGridLayout(frame);
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 50);
    grid->setColumnStretch(2, 50);
    scrollArea->setWidget(frame);
    layout->addWidget(scrollArea);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(plainLabel(m_result.costText(), this, false));
    buttons->addStretch(100);
    auto* okButton = new QPushButton(tr("Ok"), this);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* button : {okButton, cancelButton}) {
        button->setMinimumWidth(80);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    okButton->setDefault(true);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    if (m_result.isEmpty()) {
        okButton->hide();
        cancelButton->setText(tr("Close"));
        cancelButton->setFocus();
        grid->addWidget(new QLabel(tr("no issues found!"), frame), grid->rowCount(), 0, 1, 3);
        resize(400, 200);
    } else {
        addResults(grid);
        resize(800, 600);
    }
    grid->setRowStretch(grid->rowCount(), 100);
}

ReviewTranslationIssuesDialog::~ReviewTranslationIssuesDialog() = default;

void ReviewTranslationIssuesDialog::addResults(QGridLayout* grid)
{
    QWidget* frame = grid->parentWidget();
    for (const QString& id : m_result.translationIds()) {
        const QList<ConsistencyCheckResult> results = m_result.results(id);
        if (results.isEmpty())
            continue;
        auto* separator = new QFrame(frame);
        separator->setFrameShape(QFrame::HLine);
        const int separatorRow = grid->rowCount();
        grid->addWidget(separator, separatorRow, 0, 1, 3);
        grid->setRowMinimumHeight(separatorRow, 30);
        grid->addWidget(plainLabel(id, frame), grid->rowCount(), 0, 1, 3);
        for (const ConsistencyCheckResult& change : results) {
            const int row = grid->rowCount();
            QString language = change.language();
            if (!change.pluralForm().isEmpty())
                language += QStringLiteral(" (%1)").arg(change.pluralForm());
            grid->addWidget(plainLabel(language, frame), row, 0, Qt::AlignTop);
            grid->addWidget(plainLabel(change.text(), frame), row, 1, Qt::AlignTop);
            grid->addWidget(plainLabel(change.explanation(), frame), row, 2, Qt::AlignTop);
        }
        m_shownIds << id;
    }
}
