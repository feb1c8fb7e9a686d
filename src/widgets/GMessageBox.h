#pragma once

#include <QMessageBox>

class QPushButton;
class QString;

// The program's modal notices and questions, all of one form: parented to the
// active window (none when no window is active), the kit's picture of the
// kind, standard buttons fixed by the kind, the text as main text and the
// details, followed by a line feed, as informative text (an empty line for
// empty details). Both texts are shown as plain text: they carry file names
// and messages from files, which must neither be read as markup nor open
// links. GUI thread only.
namespace GMessageBox {

// An integer kind; values outside 0 to 3 get neither picture nor buttons.
enum Type : int { Critical = 0, Warning = 1, Information = 2, Question = 3 };

// Ok, closed with Ok.
QMessageBox::StandardButton critical(const QString& text, const QString& details);
QMessageBox::StandardButton warning(const QString& text, const QString& details);
QMessageBox::StandardButton information(const QString& text, const QString& details);
// Yes or No, No the default; closing the box or Escape answers No.
QMessageBox::StandardButton question(const QString& text, const QString& details);
QMessageBox::StandardButton show(int kind, const QString& text, const QString& details);

// For boxes with buttons of their own: build, fill, run, then ask for the role
// of the button that closed it. The caller owns the box.
QMessageBox* create(int kind);
void setTexts(QMessageBox* box, const QString& text, const QString& details);
void setButtons(QMessageBox* box, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton);
QPushButton* addButton(QMessageBox* box, const QString& text, QMessageBox::ButtonRole role);
int exec(QMessageBox* box);
QMessageBox::ButtonRole clickedButtonRole(const QMessageBox* box);

} // namespace GMessageBox
