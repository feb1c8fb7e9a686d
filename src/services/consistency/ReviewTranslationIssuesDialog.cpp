#include "services/consistency/ReviewTranslationIssuesDialog.h"

#include "property/BulkOperation.h"
#include "property/PropertyValues.h"
#include "services/consistency/ConsistencyCheckFeedbackDialog.h"
#include "services/consistency/ReviewTranslationIssueWidget.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/EventFilters.h"
#include "widgets/IconTools.h"
#include "widgets/Theme.h"
#include "widgets/UiHelpers.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString hintColorName()
{
    return hintTextColor().name();
}

// What the frame's sheet selects the separators by.
const char* const s_separatorName = "issueSeparator";

// More than the first screen holds, so the dialog opens filled; a result of
// that many IDs or fewer is built whole with the dialog.
constexpr qsizetype s_initialBlocks = 12;
// A slice of the remaining blocks: short enough that a pass of the event
// loop stays well under what a user notices as a stall.
constexpr qint64 s_sliceMs = 40;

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
    auto* feedbackButton = new QPushButton(this);
    feedbackButton->setObjectName(QStringLiteral("feedbackButton"));
    feedbackButton->setIcon(svgIcon(QStringLiteral(":fnw_icons/toolbar/comments.svg")));
    feedbackButton->setToolTip(QStringLiteral("Send Feedback..."));
    installToolTipOnEnter(feedbackButton);
    setThemedStyleSheet(feedbackButton, hoverFlatButtonStyleSheet);
    connect(feedbackButton, &QPushButton::clicked, this, &ReviewTranslationIssuesDialog::openFeedbackDialog);
    layout->addWidget(wrapInHBox(this, title, feedbackButton, nullptr, 0, 0));

    if (!m_result.warning().isEmpty()) {
        // The service's words: plain text, so markup in them shows literally.
        auto* warning = new QLabel(tr("Warning: ") + m_result.warning(), this);
        warning->setObjectName(QStringLiteral("warningLabel"));
        warning->setTextFormat(Qt::PlainText);
        warning->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setThemedStyleSheet(warning, [] {
            return QStringLiteral("QLabel { font-size: 10px; background-color: %1; padding: 5px; border: 1px solid %2; }")
                .arg(helpBoxColors().value(1), hintColorName());
        });
        layout->addWidget(warning, 0, Qt::AlignLeft);
    }

    auto* scrollArea = new QScrollArea(this);
    scrollArea->setWidgetResizable(true);
    auto* frame = new QFrame;
    frame->setMinimumSize(400, 400);
    frame->setBackgroundRole(QPalette::Base);
    setThemedStyleSheet(frame, [] {
        return ReviewTranslationIssueWidget::gridStyleSheet()
            + QStringLiteral("QFrame#%1 { border: 1 solid %2; border-left: 0; border-right: 0; border-top: 0 }")
                  .arg(QLatin1String(s_separatorName), hintColorName());
    });
    auto* grid = new QGridLayout(frame);
    grid->setObjectName(QStringLiteral("issueGrid"));
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 50);
    grid->setColumnStretch(3, 50);
    scrollArea->setWidget(frame);
    layout->addWidget(scrollArea);

    auto* buttons = new QHBoxLayout;
    auto* cost = new QLabel(m_result.costText(), this);
    cost->setObjectName(QStringLiteral("costLabel"));
    cost->setTextFormat(Qt::PlainText);
    setThemedStyleSheet(cost, [] { return QStringLiteral("QWidget { color: %1; }").arg(hintColorName()); });
    buttons->addWidget(cost);
    buttons->addStretch(100);
    auto* copyButton = new QPushButton(tr("Copy to clipboard"), this);
    copyButton->setObjectName(QStringLiteral("copyButton"));
    copyButton->setAutoDefault(false);
    buttons->addWidget(copyButton);
    buttons->addSpacing(30);
    auto* okButton = new QPushButton(tr("Ok"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    for (QPushButton* button : {okButton, cancelButton}) {
        button->setMinimumWidth(80);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    okButton->setDefault(true);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(copyButton, &QPushButton::clicked, this, &ReviewTranslationIssuesDialog::copyToClipboard);
    connect(this, &QDialog::accepted, this, &ReviewTranslationIssuesDialog::applyChanges);

    if (m_result.isEmpty()) {
        copyButton->hide();
        okButton->hide();
        cancelButton->setText(tr("Close"));
        cancelButton->setFocus();
        grid->addWidget(new QLabel(tr("no issues found!"), frame), grid->rowCount(), 0);
        resize(400, 200);
    } else if (isValidResult()) {
        addResults(grid);
        resize(800, 600);
    } else {
        grid->addWidget(new QLabel(tr("invalid result received!"), frame), grid->rowCount(), 0);
        resize(400, 200);
    }
    m_stretchRow = grid->rowCount();
    grid->setRowStretch(m_stretchRow, 100);
    if (hasPendingBlocks())
        QTimer::singleShot(0, this, &ReviewTranslationIssuesDialog::buildPendingBlocks);
}

ReviewTranslationIssuesDialog::~ReviewTranslationIssuesDialog()
{
    qDeleteAll(m_issueWidgets);
}

bool ReviewTranslationIssuesDialog::isValidResult() const
{
    const QString reference = m_project->primaryLanguageProperty()->value();
    const QStringList languages = m_result.languages();
    return !reference.isEmpty() && languages.size() == 1
           && m_project->languageCodes(0).contains(languages.first(), Qt::CaseSensitive);
}

void ReviewTranslationIssuesDialog::addResults(QGridLayout* grid)
{
    m_grid = grid;
    QWidget* frame = grid->parentWidget();
    grid->addWidget(new QLabel(tr("<h4>Your project</h4>"), frame), 0, 1, Qt::AlignTop);
    grid->addWidget(new QLabel(tr("<h4>Proposed change</h4>"), frame), 0, 3, Qt::AlignTop);
    m_referenceLanguage = m_project->primaryLanguageProperty()->value();
    // Every ID is resolved now, so the list of IDs is whole from the start.
    for (const QString& id : m_result.translationIds()) {
        const QList<ConsistencyCheckResult> results = m_result.results(id);
        if (results.isEmpty())
            continue;
        ConceptNode* concept = findConceptNode(id, m_project);
        if (!concept)
            continue;
        m_blocks.append(Block{concept, results});
        m_shownIds << id;
    }
    while (hasPendingBlocks() && m_nextBlock < s_initialBlocks)
        addBlock(m_blocks.at(m_nextBlock++));
}

void ReviewTranslationIssuesDialog::addBlock(const Block& block)
{
    QWidget* frame = m_grid->parentWidget();
    auto* separator = new QFrame(frame);
    separator->setObjectName(QLatin1String(s_separatorName));
    separator->setFrameShape(QFrame::HLine);
    int separatorRow = m_grid->rowCount();
    if (m_stretchRow >= 0) {
        separatorRow = m_stretchRow;
        m_grid->setRowStretch(m_stretchRow, 0);
        m_stretchRow = -1;
    }
    m_grid->addWidget(separator, separatorRow, 0, 1, 4);
    m_grid->setRowMinimumHeight(separatorRow, 30);

    auto* issue = new ReviewTranslationIssueWidget(m_grid);
    issue->setIssues(block.concept, m_referenceLanguage, block.results);
    m_issueWidgets.append(issue);
}

void ReviewTranslationIssuesDialog::buildPendingBlocks()
{
    if (m_layoutPass.isValid()) {
        m_layoutMs = m_layoutPass.elapsed();
        m_layoutPass.invalidate();
    }
    // Every pass of the grid walks all its widgets, so laying it out after
    // each slice made the build quadratic in the blocks already built. The
    // grid stays switched off while blocks are added, and the new blocks
    // stay hidden until it runs: only once the building since the last
    // pass outweighs that pass, and after the last block. Waiting longer
    // makes each pass show more widgets at once, and their first paint
    // grows with the widgets already in the frame.
    QWidget* frame = m_grid->parentWidget();
    m_grid->setEnabled(false);
    QElapsedTimer slice;
    slice.start();
    while (hasPendingBlocks() && slice.elapsed() < s_sliceMs) {
        const qsizetype firstNew = frame->children().size();
        addBlock(m_blocks.at(m_nextBlock++));
        const QObjectList& children = frame->children();
        for (qsizetype i = firstNew; i < children.size(); ++i) {
            auto* widget = qobject_cast<QWidget*>(children.at(i));
            if (widget && !(widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide))) {
                widget->hide();
                // Polished in the slice, which counts it, not all at once
                // by the show of the layout pass.
                widget->ensurePolished();
                m_unshownWidgets.append(widget);
            }
        }
    }
    m_stretchRow = m_grid->rowCount();
    m_grid->setRowStretch(m_stretchRow, 100);
    m_buildMsSinceLayout += slice.elapsed();
    if (!hasPendingBlocks() || m_buildMsSinceLayout >= std::max(s_sliceMs, m_layoutMs)) {
        m_layoutPass.start();
        // A widget shown in a visible frame lays out the whole grid there and
        // then; shown with the grid off, they are laid out together.
        for (QWidget* widget : std::as_const(m_unshownWidgets))
            widget->show();
        m_unshownWidgets.clear();
        m_buildMsSinceLayout = 0;
        m_grid->setEnabled(true);
        // The layout requests of the additions came while the grid was off.
        m_grid->invalidate();
        m_grid->activate();
    }
    if (hasPendingBlocks())
        QTimer::singleShot(0, this, &ReviewTranslationIssuesDialog::buildPendingBlocks);
}

void ReviewTranslationIssuesDialog::applyChanges()
{
    // One step for the whole review, kept even when nothing changed.
    BulkOperation operation(m_project->undoStack(), QStringLiteral("change translations"), true);
    for (ReviewTranslationIssueWidget* issue : std::as_const(m_issueWidgets))
        issue->applyChanges();
}

void ReviewTranslationIssuesDialog::copyToClipboard()
{
    QGuiApplication::clipboard()->setText(m_result.toReportText(m_project));
}

void ReviewTranslationIssuesDialog::openFeedbackDialog()
{
    ConsistencyCheckFeedbackDialog feedback(this, m_result.toReportText(m_project));
    feedback.exec();
}
