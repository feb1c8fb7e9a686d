/*
 * Keeps an editable list and the text typed into it in step. Text changes go through
 * onTextChanged, which selects an item as soon as the text names it in full; the index change that
 * follows reaches onIndexChanged, which emits the code. Looser input, such as an alias or a
 * beginning, is resolved when editing ends. The owner's error and the invalid-input flag together
 * decide the error style. A notice about the custom languages refills the list, then restores the
 * earlier choice or the half-typed text.
 */
#include "languages/LanguageComboBox.h"

#include "model/EditorConfiguration.h"
#include "model/Language.h"
#include "model/LanguageCatalog.h"
#include "model/Project.h"
#include "property/ChangeManager.h"
#include "widgets/ApplicationStyleSheets.h"
#include "widgets/IconTools.h"
#include "widgets/LineEditWithAutoSelect.h"
#include "widgets/Theme.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QToolButton>

namespace {

// Serves both as the label of the ignore entry and as the text by which that entry is found again,
// so both sides must take it from here.
QString ignoreText()
{
    return LanguageComboBox::tr("- ignore -");
}

} // namespace

LanguageComboBox::LanguageComboBox(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_comboBox(new QComboBox(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // completer() and lineEdit() below need a line edit in place, so it is set first.
    m_comboBox->setLineEdit(new LineEditWithAutoSelect(m_comboBox));
    m_comboBox->setEditable(true);
    m_comboBox->setMinimumWidth(200);
    m_comboBox->completer()->setCompletionMode(QCompleter::PopupCompletion);
    m_comboBox->completer()->setFilterMode(Qt::MatchStartsWith);
    m_comboBox->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // Without NoInsert, Return would append the typed text as a new item that carries no code.
    m_comboBox->setInsertPolicy(QComboBox::NoInsert);
    m_comboBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_comboBox->setFocusPolicy(Qt::StrongFocus);
    // A combo box uses a QStandardItemModel by default; its items can be disabled one by one,
    // which updateItems and isItemEnabled rely on.
    m_itemModel = qobject_cast<QStandardItemModel*>(m_comboBox->model());
    connect(m_comboBox, &QComboBox::currentTextChanged, this, &LanguageComboBox::onTextChanged);
    connect(m_comboBox, &QComboBox::currentIndexChanged, this, &LanguageComboBox::onIndexChanged);
    connect(m_comboBox->lineEdit(), &QLineEdit::editingFinished, this, &LanguageComboBox::onEditingFinished);

    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    m_layout->addWidget(m_comboBox, 0, Qt::AlignCenter);
}

LanguageComboBox::~LanguageComboBox()
{
    // Detach before the project goes, so no notice reaches a half-destroyed widget.
    if (ChangeManager* manager = ChangeManager::existingInstance())
        manager->detachObserver(this);
}

void LanguageComboBox::setProject(const ProjectPtr& project, const QStringList& disabledCodes)
{
    // Both members must be set before the calls below: observeProject reads the project, and
    // updateItems reads the project and the disabled codes.
    m_project = project;
    m_disabledCodes = disabledCodes;
    observeProject();
    updateItems();
}

void LanguageComboBox::observeProject()
{
    observeCustomLanguages(m_project->editorConfiguration()->customLanguages(), this);
}

void LanguageComboBox::enableIgnoreEntry()
{
    // The button doubles as the flag that an ignore entry exists. A second call would otherwise
    // append the entry twice.
    if (m_ignoreButton)
        return;
    appendIgnoreItem();
    m_ignoreButton = new QToolButton(this);
    m_ignoreButton->setObjectName(QStringLiteral("ignoreButton"));
    m_ignoreButton->setIcon(svgIcon(QStringLiteral(":fnw_icons/small/clear.svg")));
    m_ignoreButton->setIconSize(QSize(10, 10));
    m_ignoreButton->setFixedSize(20, 20);
    setThemedStyleSheet(m_ignoreButton, comboToolButtonStyleSheet);
    // A click must not take the focus from the line edit, as that would end the edit before the
    // entry is chosen.
    m_ignoreButton->setFocusPolicy(Qt::NoFocus);
    connect(m_ignoreButton, &QToolButton::clicked, this, &LanguageComboBox::setIgnoreLanguage);
    m_layout->addWidget(m_ignoreButton, 0, Qt::AlignCenter);
}

void LanguageComboBox::appendIgnoreItem()
{
    // The empty code is what tells the ignore entry from a language in languageCode() and
    // languageCodeChanged.
    m_comboBox->addItem(ignoreText(), QString());
}

void LanguageComboBox::updateItems()
{
    // Clearing and refilling changes text and index several times. While the flag is set,
    // onTextChanged and onIndexChanged return at once, so these passing states neither mark the
    // input invalid nor emit a code.
    m_updating = true;
    m_comboBox->clear();
    const LanguageCatalog catalog(m_project);
    const QStringList codes = catalog.languageCodes();
    for (const QString& code : codes) {
        m_comboBox->addItem(QStringLiteral("%1 (%2)").arg(code, catalog.languageName(code)), code);
        if (m_disabledCodes.contains(code))
            m_itemModel->item(m_comboBox->count() - 1)->setEnabled(false);
    }
    // A refill after a change of the custom languages must not lose the entry
    // that lets the owner skip a file.
    if (m_ignoreButton)
        appendIgnoreItem();
    m_comboBox->setEditText(QString());
    m_updating = false;
}

void LanguageComboBox::observableChanged(Observable* observable)
{
    if (!m_project)
        return;
    // Text, index and code are read before the refill, since updateItems clears them.
    const QString text = m_comboBox->currentText();
    const int current = m_comboBox->currentIndex();
    const QString code = current >= 0 ? itemCode(current) : QString();

    updateItems();

    // If the text still begins with the chosen code, the item is selected by code, so a language
    // whose name changed shows its new name. Otherwise the text is put back as it was, which keeps
    // half-typed input.
    const int index = code.isEmpty() ? -1 : m_comboBox->findData(code, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0 && text.startsWith(code))
        m_comboBox->setCurrentIndex(index);
    else
        m_comboBox->setCurrentText(text);

    // A notice from the list itself also runs observeProject again; one from another observable
    // only refills the items.
    CustomLanguageList* list = m_project->editorConfiguration()->customLanguages();
    if (observable == static_cast<Observable*>(list))
        observeProject();
}

void LanguageComboBox::setLanguageCode(const QString& code)
{
    if (code.isEmpty() && m_ignoreButton) {
        m_comboBox->setCurrentText(ignoreText());
        return;
    }
    // Without an ignore entry, an empty code ends up here too and falls back like an unknown one.
    // If "en-US" is missing as well, the index is -1 and no item stays current.
    int index = m_comboBox->findData(code, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        index = m_comboBox->findData(QStringLiteral("en-US"), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_comboBox->setCurrentIndex(index);
}

QString LanguageComboBox::languageCode() const
{
    // Typing does not move the index: while the text matches no item, this still returns the last
    // chosen code. hasError() tells whether the text is acceptable.
    const int index = m_comboBox->currentIndex();
    return index < 0 ? QString() : itemCode(index);
}

void LanguageComboBox::setExternalError(bool error)
{
    m_externalError = error;
    updateErrorStyle();
}

bool LanguageComboBox::hasError() const
{
    return m_externalError || m_invalidInput;
}

void LanguageComboBox::onTextChanged(const QString& text)
{
    if (m_updating)
        return;
    if (text.isEmpty()) {
        setInvalidInput(true);
        return;
    }
    // A full code or a full item text selects its item in either case of letters: "de-de" picks
    // the item with the code "de-DE".
    const QString lower = text.toLower();
    const int count = m_comboBox->count();
    for (int i = 0; i < count; ++i) {
        if (!isItemEnabled(i))
            continue;
        if (itemCode(i).toLower() == lower || m_comboBox->itemText(i).toLower() == lower) {
            // setCurrentIndex writes the item's full text, which calls this slot again. By then
            // the item is current, so the nested call returns without selecting anything.
            if (i != m_comboBox->currentIndex()) {
                setInvalidInput(false);
                m_comboBox->setCurrentIndex(i);
            }
            return;
        }
    }

    // While the user types, a beginning of an item text or of a code in any
    // form the end of the edit resolves ("pt_", "sr@lat") is on its way to a
    // match; text set from outside must be a whole item text.
    const bool focused = m_comboBox->hasFocus() || m_comboBox->lineEdit()->hasFocus();
    bool valid = false;
    // Unlike the loop above, this one counts disabled items, so a disabled code chosen through
    // setLanguageCode is not taken for invalid text.
    for (int i = 0; i < count && !valid; ++i) {
        const QString itemText = m_comboBox->itemText(i);
        valid = focused ? itemText.startsWith(text, Qt::CaseInsensitive) : itemText == text;
    }
    if (!valid && focused)
        valid = LanguageCatalog(m_project).mayBecomeCode(text);
    setInvalidInput(!valid);
}

void LanguageComboBox::onIndexChanged(int index)
{
    if (m_updating)
        return;
    // The button is disabled while the ignore entry is current. The combo box updates its text
    // before it reports the index, so currentText() is already the new one.
    if (m_ignoreButton)
        m_ignoreButton->setEnabled(m_comboBox->currentText() != ignoreText());
    // No item and the ignore entry both emit an empty code; only the former marks the input
    // invalid.
    if (index < 0) {
        setInvalidInput(true);
        emit languageCodeChanged(QString());
        return;
    }
    setInvalidInput(false);
    emit languageCodeChanged(itemCode(index));
}

void LanguageComboBox::onEditingFinished()
{
    const QString text = m_comboBox->currentText().toLower();
    if (text.isEmpty()) {
        // An emptied field falls back to the item that is still current. onTextChanged leaves the
        // mark alone for a current item, so it is cleared here.
        const int current = m_comboBox->currentIndex();
        if (current >= 0) {
            m_comboBox->setEditText(m_comboBox->itemText(current));
            setInvalidInput(false);
        } else {
            setInvalidInput(true);
        }
        return;
    }
    // Item texts contain a space, so text with one can't be a bare code and goes straight to the
    // prefix search.
    if (!text.contains(QLatin1Char(' '))) {
        // Every form a file name may give a code in ("zh-Hans", "sr@latin")
        // names the code it names there.
        const QString code = LanguageCatalog(m_project).languageCodeFromCode(text);
        const int index =
            code.isEmpty() ? -1 : m_comboBox->findData(code, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0 && isItemEnabled(index)) {
            m_comboBox->setCurrentIndex(index);
            setInvalidInput(false);
            return;
        }
    }
    // The first enabled item in list order wins, so a short beginning shared by several items
    // picks the topmost of them.
    const int count = m_comboBox->count();
    for (int i = 0; i < count; ++i) {
        if (isItemEnabled(i) && m_comboBox->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            m_comboBox->setCurrentIndex(i);
            setInvalidInput(false);
            return;
        }
    }
    setInvalidInput(true);
}

void LanguageComboBox::setIgnoreLanguage()
{
    if (m_ignoreButton)
        m_comboBox->setCurrentText(ignoreText());
}

void LanguageComboBox::setInvalidInput(bool invalid)
{
    // onTextChanged runs on each edit of the text, so the style and the signal are touched only
    // when the state flips.
    if (m_invalidInput == invalid)
        return;
    m_invalidInput = invalid;
    updateErrorStyle();
    emit internalErrorStateChanged();
}

void LanguageComboBox::updateErrorStyle()
{
    // Clearing one error keeps the style while the other one lasts.
    if (m_externalError || m_invalidInput)
        setThemedStyleSheet(m_comboBox, comboBoxErrorStyleSheet);
    else
        clearThemedStyleSheet(m_comboBox);
}

bool LanguageComboBox::isItemEnabled(int index) const
{
    const QStandardItem* item = m_itemModel->item(index);
    return item && item->isEnabled();
}

QString LanguageComboBox::itemCode(int index) const
{
    return m_comboBox->itemData(index, Qt::UserRole).toString();
}
