// Typing into a validating line edit, offscreen: 2,000 key presses into a
// GLineEdit with three added rules and a bound string property, next to a
// plain QLineEdit with one QRegularExpressionValidator as the anchor. Prints
// microseconds per key (median of five runs).

#include "widgets/validating/GLineEdit.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTest>

#include <cstdio>
#include <vector>

namespace {

using BenchTiming::elapsedMs;

// Also the maximum length of both edits, so a full run just fits.
constexpr int s_keys = 2000;
constexpr int s_runs = 5;

// The object the edit is bound to. The binding finds the property by its name, "text", so renaming
// it means changing the string in main too.
class Document : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    QString text() const { return m_text; }
    void setText(const QString& text)
    {
        // An unchanged text emits nothing, which stops a two-way binding from sending the same
        // value back and forth.
        if (text == m_text)
            return;
        // Stored before the signal, so a slot that reads text() already gets the new value.
        m_text = text;
        emit textChanged(text);
    }

signals:
    void textChanged(const QString& text);

private:
    QString m_text;
};

// A warning for short text, an error for a forbidden character, and a note
// every tenth length: something to show on most keys.
struct Rules {
    GValidationStateList shortText(QObject*, const QString& text)
    {
        if (text.size() < 5)
            return GValidationState::warningList(QStringLiteral("short"), QStringLiteral("rather short"));
        return {};
    }
    // The typed keys are only a to z, so this rule never reports here; what it adds is a search
    // through the whole text on each call.
    GValidationStateList noHash(QObject*, const QString& text)
    {
        if (text.contains(QLatin1Char('#')))
            return GValidationState::errorList(QStringLiteral("no #"));
        return {};
    }
    GValidationStateList tenth(QObject*, const QString& text)
    {
        // True at lengths 10, 20 and so on, and for empty text as well, since 0 % 10 is 0.
        if (text.size() % 10 == 0)
            return GValidationState::infoList(QStringLiteral("tenth"), QStringLiteral("a round length"));
        return {};
    }
};

// Shared by both edits so that they get the same keys. Clearing, showing and focusing happen
// before the timer starts; the result is in microseconds per key, so 100 ms for 2,000 keys gives
// 50.
template <typename Edit>
double typeInto(Edit& edit)
{
    edit.clear();
    edit.show();
    edit.setFocus();
    QElapsedTimer timer;
    timer.start();
    // Runs through the alphabet and starts over: key 25 is z, key 26 is a again. The plain edit's
    // expression accepts all of these letters.
    for (int i = 0; i < s_keys; ++i)
        QTest::keyClick(&edit, char('a' + i % 26));
    const double ms = elapsedMs(timer);
    // A refused or lost key would make the time look too good, so a wrong length is reported.
    if (edit.text().size() != s_keys)
        std::fprintf(stderr, "typed %lld of %d characters\n", static_cast<long long>(edit.text().size()), s_keys);
    return ms * 1000.0 / s_keys;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks the platform when it is constructed. A platform
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QLineEdit plain;
    plain.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[a-z]*$")), &plain));
    plain.setMaxLength(s_keys);

    // Rules and document are declared before the edit, so they are destroyed after it and outlive
    // the callbacks and the binding that refer to them.
    Rules rules;
    Document document;
    GLineEdit edit(nullptr);
    edit.setMaxLength(s_keys);
    edit.addCallback(&rules, &Rules::shortText);
    edit.addCallback(&rules, &Rules::noHash);
    edit.addCallback(&rules, &Rules::tenth);
    edit.connectToProperty(&document, "text", 0);

    std::vector<double> plainRuns;
    std::vector<double> editRuns;
    // The two edits take turns within each run, so a slow phase of the machine touches both
    // figures.
    for (int run = 0; run < s_runs; ++run) {
        plainRuns.push_back(typeInto(plain));
        editRuns.push_back(typeInto(edit));
    }
    std::printf("QLineEdit + QRegularExpressionValidator: %8.1f us per key\n", BenchTiming::median(plainRuns));
    std::printf("GLineEdit, three rules, bound property:  %8.1f us per key\n", BenchTiming::median(editRuns));
    // The property's length shows whether the typed text reached the document through the binding.
    std::printf("(%d keys, median of %d runs; property holds %lld characters)\n", s_keys, s_runs,
                static_cast<long long>(document.text().size()));
    return 0;
}

#include "ValidatingEditBench.moc"
