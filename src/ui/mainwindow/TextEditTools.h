#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QTextEdit;

// Six case and white-space commands on the focused translation field: on the
// selection when there is one, else on the whole text. Bound to a field only
// while it is editable, so a read-only text is never changed.
class TextEditTools : public QObject
{
    Q_OBJECT

public:
    TextEditTools();
    ~TextEditTools() override;

    QList<QAction*> caseActions() const;
    QList<QAction*> whitespaceActions() const;
    // Null, or a read-only field, disables the six actions.
    void setTextEdit(QTextEdit* editor);

    void uppercaseFirstLetter();
    void toUppercase();
    void toLowercase();
    void trim();
    void trimLineByLine();
    void simplify();

private:
    QString currentText() const;
    void replaceText(const QString& text);

    QAction* m_uppercaseFirstLetterAction;
    QAction* m_uppercaseAction;
    QAction* m_lowercaseAction;
    QAction* m_trimAction;
    QAction* m_trimLinesAction;
    QAction* m_simplifyAction;
    QPointer<QTextEdit> m_textEdit;
};
