/*
 * Edits the parameters of one translation ID in m_parameters and hands them back to the property
 * in accept alone, so Cancel changes nothing. m_currentIndex links the selected list row, the
 * entry in m_parameters and the fields. Selecting a row runs selectionChanged, which fills the
 * fields and validates; an edit by the user runs storeFields, which writes the fields into the
 * current entry and validates. Changes to the list itself set m_currentIndex first and then call
 * fillList, which rebuilds the rows and selects that index.
 */
#include "ui/mainwindow/ConceptParametersDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

// The keys under which a parameter's attributes hold the field values. fillFields and storeFields
// share them; with a changed key, values stored under the old one would no longer show.
const QString s_description = QStringLiteral("description");
const QString s_type = QStringLiteral("type");
const QString s_example = QStringLiteral("example");
const QString s_format = QStringLiteral("format");
const QString s_optionalParameters = QStringLiteral("optionalParameters");

// The object the text holds, or none.
bool parseObject(const QString& text, QJsonObject* object)
{
    // Valid JSON is not enough: [1] parses but is refused because it is an array, while {"a":1} is
    // taken. On failure the target object is left untouched.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    *object = document.object();
    return true;
}

// The placeholder is for display; the parameter's name stays empty, and validate and accept test
// that name, not the row text.
QString listText(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("<unnamed>") : name;
}

} // namespace

ConceptParametersDialog::ConceptParametersDialog(QWidget* parent, ConceptParameters* parametersProperty,
                                                 const QString& idText)
    : QDialog(parent)
    , m_parametersProperty(parametersProperty)
    , m_parameters(parametersProperty->parameters())
{
    // Creates the widgets behind m_form, so it has to precede the title and the connections.
    buildForm();
    // The ID comes from a file: escaped, so it shows as written.
    m_form.titleLabel->setText(tr("<b>Parameters of \"%1\"</b>").arg(idText.toHtmlEscaped()));
    connect(m_form.paramList, &QListWidget::itemSelectionChanged, this, &ConceptParametersDialog::selectionChanged);
    connect(m_form.addButton, &QPushButton::clicked, this, &ConceptParametersDialog::addParameter);
    connect(m_form.removeButton, &QPushButton::clicked, this, &ConceptParametersDialog::removeParameter);
    connect(m_form.upButton, &QPushButton::clicked, this, &ConceptParametersDialog::moveUp);
    connect(m_form.downButton, &QPushButton::clicked, this, &ConceptParametersDialog::moveDown);
    for (QLineEdit* edit : {m_form.nameEdit, m_form.descriptionEdit, m_form.exampleEdit, m_form.formatEdit,
                            m_form.formatParamsEdit})
        connect(edit, &QLineEdit::textEdited, this, &ConceptParametersDialog::storeFields);
    // Unlike textEdited, this signal also fires when the program sets the text, so storeFields
    // needs the m_updating check.
    connect(m_form.typeEdit, &QComboBox::currentTextChanged, this, &ConceptParametersDialog::storeFields);
    // Set before fillList, which selects this row. The signals are connected by now, so the
    // selection fills the fields as well.
    m_currentIndex = m_parameters.isEmpty() ? -1 : 0;
    fillList();
    // With no parameters no row gets selected and no signal comes. These two calls then disable
    // the fields and replace the label's initial text.
    fillFields();
    validate();
}

ConceptParametersDialog::~ConceptParametersDialog() = default;

void ConceptParametersDialog::buildForm()
{
    setObjectName(QStringLiteral("ConceptParametersDialog"));
    resize(560, 315);
    setWindowTitle(tr("Translation ID parameters"));
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    m_form.titleLabel = new QLabel(this);
    m_form.titleLabel->setObjectName(QStringLiteral("titleLabel"));
    outer->addWidget(m_form.titleLabel);

    auto* middle = new QVBoxLayout();
    middle->setObjectName(QStringLiteral("verticalLayout"));
    middle->setSpacing(6);
    auto* listAndFields = new QHBoxLayout();
    listAndFields->setObjectName(QStringLiteral("horizontalLayout_2"));
    listAndFields->setSpacing(30);
    m_form.paramList = new QListWidget(this);
    m_form.paramList->setObjectName(QStringLiteral("paramList"));
    m_form.paramList->setMaximumWidth(200);
    m_form.paramList->setSelectionBehavior(QAbstractItemView::SelectRows);
    listAndFields->addWidget(m_form.paramList);

    auto* grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(10);
    // Puts a label in column 0 and its field in column 1 of the given grid row.
    const auto addRow = [this, grid](int row, const char* labelName, const QString& text, QWidget* field,
                                     const char* fieldName) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(labelName));
        field->setObjectName(QString::fromLatin1(fieldName));
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    };
    m_form.nameEdit = new QLineEdit(this);
    m_form.descriptionEdit = new QLineEdit(this);
    m_form.typeEdit = new QComboBox(this);
    // Types outside the suggestions can be typed in. The empty first item stands for no type, and
    // choosing it removes the attribute.
    m_form.typeEdit->setEditable(true);
    m_form.typeEdit->addItems({QString(), tr("String"), tr("int"), tr("double"), tr("DateTime")});
    m_form.formatEdit = new QLineEdit(this);
    m_form.formatParamsEdit = new QLineEdit(this);
    m_form.exampleEdit = new QLineEdit(this);
    addRow(0, "label", tr("Name:"), m_form.nameEdit, "nameEdit");
    addRow(1, "label_2", tr("Description:"), m_form.descriptionEdit, "descriptionEdit");
    addRow(2, "label_3", tr("Type:"), m_form.typeEdit, "typeEdit");
    addRow(3, "label_4", tr("Format:"), m_form.formatEdit, "formatEdit");
    addRow(4, "label_6", tr("Format params:"), m_form.formatParamsEdit, "formatParamsEdit");
    addRow(5, "label_7", tr("Example:"), m_form.exampleEdit, "exampleEdit");
    listAndFields->addLayout(grid, 100);
    middle->addLayout(listAndFields);

    auto* listButtons = new QHBoxLayout();
    listButtons->setObjectName(QStringLiteral("horizontalLayout"));
    listButtons->setSpacing(6);
    const auto makeButton = [this](const QString& text, const char* name) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        return button;
    };
    m_form.addButton = makeButton(tr("+"), "addButton");
    m_form.removeButton = makeButton(tr("\u2212"), "removeButton");
    // The character U+FE0E after the arrow asks for its plain text form rather than an emoji.
    m_form.upButton = makeButton(tr("\u2B06\uFE0E"), "upButton");
    m_form.downButton = makeButton(tr("\u2B07\uFE0E"), "downButton");
    for (QPushButton* button : {m_form.addButton, m_form.removeButton, m_form.upButton, m_form.downButton})
        listButtons->addWidget(button);
    listButtons->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    middle->addLayout(listButtons);
    outer->addLayout(middle);

    auto* bottom = new QHBoxLayout();
    bottom->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_form.errorLabel = new QLabel(tr("Error message."), this);
    m_form.errorLabel->setObjectName(QStringLiteral("errorLabel"));
    m_form.errorLabel->setStyleSheet(QStringLiteral("color: red"));
    m_form.cancelButton = makeButton(tr("Cancel"), "cancelButton");
    m_form.okButton = makeButton(tr("Ok"), "okButton");
    m_form.okButton->setMinimumWidth(80);
    m_form.okButton->setAutoDefault(false);
    m_form.okButton->setDefault(true);
    // The stretch gives the spare width to the message and keeps both buttons at the edge.
    bottom->addWidget(m_form.errorLabel, 100);
    bottom->addWidget(m_form.cancelButton);
    bottom->addWidget(m_form.okButton);
    outer->addLayout(bottom);
    connect(m_form.cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // accept is virtual, so this reaches the override below, which stores the list before closing.
    connect(m_form.okButton, &QPushButton::clicked, this, &QDialog::accept);

    QWidget* order[] = {m_form.paramList, m_form.addButton, m_form.removeButton, m_form.nameEdit,
                        m_form.descriptionEdit, m_form.typeEdit, m_form.formatEdit, m_form.formatParamsEdit,
                        m_form.exampleEdit, m_form.cancelButton, m_form.okButton};
    // setTabOrder links two widgets at a time, so the loop starts at the second and ties it to the
    // one before.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void ConceptParametersDialog::accept()
{
    // Unnamed parameters are dropped. One can get this far because validate tolerates a parameter
    // that was just added, so adding one and pressing Ok at once stores nothing for it.
    QList<ConceptParameter> named;
    for (const ConceptParameter& parameter : qAsConst(m_parameters)) {
        if (!parameter.name().isEmpty())
            named << parameter;
    }
    m_parametersProperty->setParameters(named, QStringLiteral("Change translation ID parameters"));
    QDialog::accept();
}

void ConceptParametersDialog::fillList()
{
    // Has to be saved first: clear() drops the selection, which runs selectionChanged and sets
    // m_currentIndex to -1.
    const int current = m_currentIndex;
    m_form.paramList->clear();
    for (const ConceptParameter& parameter : qAsConst(m_parameters))
        m_form.paramList->addItem(listText(parameter.name()));
    // With -1 or an empty list the row is negative and nothing is selected. Otherwise
    // setCurrentRow runs selectionChanged, which restores m_currentIndex and refills the fields.
    const int row = qMin(current, int(m_parameters.size()) - 1);
    if (row >= 0)
        m_form.paramList->setCurrentRow(row);
    m_form.removeButton->setEnabled(!m_parameters.isEmpty());
}

void ConceptParametersDialog::selectionChanged()
{
    const QList<QListWidgetItem*> selected = m_form.paramList->selectedItems();
    // The row serves as index into m_parameters because fillList adds one item per parameter in
    // the same order. Code that reorders one must rebuild the other.
    m_currentIndex = selected.isEmpty() ? -1 : m_form.paramList->row(selected.first());
    m_form.upButton->setEnabled(m_currentIndex > 0);
    // The test for -1 is needed because -1 is also below size - 1. Of three parameters, index 2
    // turns Down off and index 0 turns Up off.
    m_form.downButton->setEnabled(m_currentIndex != -1 && m_currentIndex < m_parameters.size() - 1);
    fillFields();
    validate();
}

void ConceptParametersDialog::fillFields()
{
    // Keeps storeFields out while the fields are mixed. Setting the type fires its signal before
    // format and example are filled, and without the flag the previous parameter's values there
    // would be written into this one.
    m_updating = true;
    const bool current = m_currentIndex >= 0 && m_currentIndex < m_parameters.size();
    if (!current) {
        for (QLineEdit* edit : {m_form.nameEdit, m_form.descriptionEdit, m_form.formatEdit, m_form.formatParamsEdit,
                                m_form.exampleEdit})
            edit->clear();
        m_form.typeEdit->setEditText(QString());
    } else {
        const ConceptParameter& parameter = m_parameters.at(m_currentIndex);
        const QJsonObject& attributes = parameter.attributes();
        m_form.nameEdit->setText(parameter.name());
        m_form.descriptionEdit->setText(attributes.value(s_description).toString());
        m_form.typeEdit->setEditText(attributes.value(s_type).toString());
        m_form.formatEdit->setText(attributes.value(s_format).toString());
        m_form.exampleEdit->setText(attributes.value(s_example).toString());
        // Shown as JSON on one line. A missing object and an empty one both give an empty field.
        const QJsonObject options = attributes.value(s_optionalParameters).toObject();
        m_form.formatParamsEdit->setText(
            options.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact)));
    }
    // The element type is spelled out because line edits and a combo box have no common type the
    // compiler could deduce.
    for (QWidget* field : std::initializer_list<QWidget*>{m_form.nameEdit, m_form.descriptionEdit, m_form.typeEdit,
                                                          m_form.formatEdit, m_form.formatParamsEdit, m_form.exampleEdit})
        field->setEnabled(current);
    m_updating = false;
}

void ConceptParametersDialog::storeFields()
{
    if (m_updating || m_currentIndex < 0 || m_currentIndex >= m_parameters.size())
        return;
    ConceptParameter& parameter = m_parameters[m_currentIndex];
    // Starting from the stored attributes keeps those that have no field in this dialog.
    QJsonObject attributes = parameter.attributes();
    // An emptied field removes its key instead of storing an empty string.
    const auto setOrRemove = [&attributes](const QString& key, const QString& text) {
        if (text.isEmpty())
            attributes.remove(key);
        else
            attributes.insert(key, text);
    };
    setOrRemove(s_description, m_form.descriptionEdit->text());
    setOrRemove(s_type, m_form.typeEdit->currentText());
    setOrRemove(s_example, m_form.exampleEdit->text());
    setOrRemove(s_format, m_form.formatEdit->text());
    // A text that does not parse yet keeps the stored value: it may be half
    // typed. Only an empty text removes it.
    const QString options = m_form.formatParamsEdit->text();
    // Filled only if the text parses as an object; otherwise validate reports the text and blocks
    // Ok.
    QJsonObject parsed;
    if (options.trimmed().isEmpty())
        attributes.remove(s_optionalParameters);
    else if (parseObject(options, &parsed))
        attributes.insert(s_optionalParameters, parsed);
    // The reference points into m_parameters, so the assignment replaces the entry in place.
    parameter = ConceptParameter(m_form.nameEdit->text(), attributes);
    // Only the row's text is changed. A call of fillList here would select the row anew and refill
    // the fields in the middle of typing, replacing half-typed format parameters with the stored
    // value.
    if (QListWidgetItem* item = m_form.paramList->item(m_currentIndex))
        item->setText(listText(parameter.name()));
    validate();
}

void ConceptParametersDialog::addParameter()
{
    m_parameters.append(ConceptParameter());
    // Flag and index must be set before fillList, whose selection change already validates.
    // Otherwise the new, still unnamed parameter would be reported at once.
    m_justAdded = true;
    m_currentIndex = int(m_parameters.size()) - 1;
    fillList();
    m_form.nameEdit->setFocus();
}

void ConceptParametersDialog::removeParameter()
{
    if (m_currentIndex < 0 || m_currentIndex >= m_parameters.size())
        return;
    m_parameters.removeAt(m_currentIndex);
    // The next parameter moves up into the gap, so the index stays, except at the end: removing
    // index 2 of three leaves two, and the index becomes 1. Removing the sole parameter gives -1.
    if (m_currentIndex == m_parameters.size())
        --m_currentIndex;
    fillList();
    validate();
}

void ConceptParametersDialog::moveUp()
{
    if (m_currentIndex <= 0 || m_currentIndex >= m_parameters.size())
        return;
    m_parameters.move(m_currentIndex, m_currentIndex - 1);
    // The index follows the moved parameter, so fillList selects it again and repeated clicks
    // carry it further up.
    --m_currentIndex;
    fillList();
}

void ConceptParametersDialog::moveDown()
{
    // The last parameter has nowhere to go: of three, indexes 0 and 1 may move down.
    if (m_currentIndex < 0 || m_currentIndex >= m_parameters.size() - 1)
        return;
    m_parameters.move(m_currentIndex, m_currentIndex + 1);
    ++m_currentIndex;
    fillList();
}

void ConceptParametersDialog::validate()
{
    QString error;
    QSet<QString> seen;
    // Read from the field, not from the parameter, because storeFields keeps the old value when
    // the text does not parse. The check therefore concerns the selected parameter.
    const QString options = m_form.formatParamsEdit->text().trimmed();
    QJsonObject parsed;
    const bool badOptions = !options.isEmpty() && !parseObject(options, &parsed);
    for (int i = 0; i < m_parameters.size(); ++i) {
        const QString& name = m_parameters.at(i).name();
        // A parameter just added is excused once, when its row gets selected; the next validation,
        // such as after typing a description, reports the missing name. While fillList clears the
        // rows the index is -1, so the flag lasts until that selection.
        if (name.isEmpty()) {
            if (i == m_currentIndex && m_justAdded)
                m_justAdded = false;
            else
                error = QStringLiteral("Empty parameter name.");
        }
        // A later finding overwrites an earlier one, so one message is shown. For the names a, b,
        // a the third pass reports a as duplicate; bad format parameters outrank both name errors.
        if (seen.contains(name))
            error = QStringLiteral("Duplicate parameter name '%1'.").arg(name);
        if (badOptions)
            error = QStringLiteral("Format parameters must be JSON object.");
        seen.insert(name);
    }
    m_form.errorLabel->setText(error);
    // An empty message means no finding, so an empty list can be accepted too.
    m_form.okButton->setEnabled(error.isEmpty());
}
