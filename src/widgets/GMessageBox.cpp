/*
 * Wraps QMessageBox in plain functions. create picks the picture and buttons from a table by kind,
 * setTexts forces plain text, and show runs the whole sequence and deletes the box; the four named
 * functions are show with a fixed kind. A caller that needs its own buttons runs the steps itself,
 * with setButtons or addButton before exec, and then has to delete the box unless its parent does.
 */
#include "widgets/GMessageBox.h"

#include "widgets/GSvgPixmap.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace GMessageBox {

namespace {

struct KindLook {
    const char* picture;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

const KindLook* lookOf(int kind)
{
    // Indexed directly by the kind, so the rows must stand in the order of the kind values. A
    // question defaults to No, so pressing Enter at once does not agree to it.
    static const KindLook looks[] = {
        {":fnw_icons/messagebox/critical.svg", QMessageBox::Ok, QMessageBox::Ok},
        {":fnw_icons/messagebox/warning.svg", QMessageBox::Ok, QMessageBox::Ok},
        {":fnw_icons/messagebox/info.svg", QMessageBox::Ok, QMessageBox::Ok},
        {":fnw_icons/messagebox/question.svg", QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
    };
    // Any other kind gets no look, and create then returns a box without picture or preset
    // buttons.
    if (kind < Critical || kind > Question)
        return nullptr;
    return &looks[kind];
}

} // namespace

QMessageBox* create(int kind)
{
    auto* box = new QMessageBox(QApplication::activeWindow());
    box->setTextFormat(Qt::PlainText);
    if (const KindLook* look = lookOf(kind)) {
        box->setIconPixmap(GSvgPixmap(QString::fromLatin1(look->picture)));
        setButtons(box, look->buttons, look->defaultButton);
    }
    return box;
}

void setTexts(QMessageBox* box, const QString& text, const QString& details)
{
    box->setText(text);
    // Must come before the labels are looked up, since QMessageBox creates the informative label
    // only when it gets such a text. The added newline keeps the text from being empty, so the
    // label exists even without details.
    box->setInformativeText(details + QLatin1Char('\n'));
    // QMessageBox applies its text format to the main text only and lets the
    // informative label guess rich text and open links.
    const QList<QLabel*> labels = box->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
}

void setButtons(QMessageBox* box, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    box->setStandardButtons(buttons);
    box->setDefaultButton(defaultButton);
}

QPushButton* addButton(QMessageBox* box, const QString& text, QMessageBox::ButtonRole role)
{
    return box->addButton(text, role);
}

int exec(QMessageBox* box)
{
    return box->exec();
}

QMessageBox::ButtonRole clickedButtonRole(const QMessageBox* box)
{
    // Meant for use after exec: while no button has been clicked, clickedButton is null and the
    // role is InvalidRole.
    return box->buttonRole(box->clickedButton());
}

QMessageBox::StandardButton show(int kind, const QString& text, const QString& details)
{
    // Guarded: a parent closed while the box runs takes the box with it.
    const QPointer<QMessageBox> box = create(kind);
    setTexts(box, text, details);
    const int result = exec(box);
    // When the parent has already taken the box, the guarded pointer is null and this does
    // nothing.
    delete box;
    return QMessageBox::StandardButton(result);
}

QMessageBox::StandardButton critical(const QString& text, const QString& details)
{
    return show(Critical, text, details);
}

QMessageBox::StandardButton warning(const QString& text, const QString& details)
{
    return show(Warning, text, details);
}

QMessageBox::StandardButton information(const QString& text, const QString& details)
{
    return show(Information, text, details);
}

QMessageBox::StandardButton question(const QString& text, const QString& details)
{
    return show(Question, text, details);
}

} // namespace GMessageBox
