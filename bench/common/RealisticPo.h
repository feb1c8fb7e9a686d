#pragma once

// gettext catalogs of the shape real projects have, for the benchmarks of
// large projects: English sentences as msgids, a quarter of the messages
// with three plural forms, some with a context, extracted comments (`#.`),
// references (`#:`) and flags (`#,`, a few fuzzy) on many, and long texts
// wrapped at 79 columns as msgcat wraps them, so that msgcat gives back the
// same bytes. About 260 bytes per message: 13 MB for 50,000.

#include <QByteArray>
#include <QString>

#include <random>

namespace RealisticPo {

inline const char* const s_words[] = {"the", "file", "could", "not", "be", "opened", "because", "another",
                                      "program", "uses", "it", "please", "close", "window", "and", "try",
                                      "again", "settings", "were", "saved", "to", "your", "account", "when",
                                      "select", "one", "or", "more", "items", "from", "list", "below"};
constexpr int s_wordCount = int(sizeof(s_words) / sizeof(s_words[0]));
constexpr int s_groups = 50;

inline QByteArray words(std::mt19937& random, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += ' ';
        out += s_words[random() % s_wordCount];
    }
    return out;
}

// `keyword "text"`, or `keyword ""` and the text in lines of at most 79
// columns broken after a space, as the gettext tools write a long string.
inline QByteArray field(const QByteArray& keyword, const QByteArray& text)
{
    if (keyword.size() + 3 + text.size() <= 79)
        return keyword + " \"" + text + "\"\n";
    QByteArray out = keyword + " \"\"\n";
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.size();
        if (end - start > 77) {
            end = start + 77;
            while (end > start && text.at(end - 1) != ' ')
                --end;
            if (end == start)
                end = start + 77;
        }
        out += '"' + text.mid(start, end - start) + "\"\n";
        start = end;
    }
    return out;
}

// The English source of message i: the same in every language's file.
inline QByteArray sourceText(int i, bool plural, bool pluralForm)
{
    std::mt19937 random(unsigned(i) * 7919u + 17u);
    if (plural)
        return (pluralForm ? "%d items of " : "%d item of ") + words(random, 3) + " in list " + QByteArray::number(i);
    if (i % 6 == 5)
        return "Message " + QByteArray::number(i) + ": " + words(random, 32) + ".";
    return "Message " + QByteArray::number(i) + " " + words(random, 4);
}

// One catalog of idCount messages in the language. With changed, message 100
// gets another text, message 200 is left out and one message is added at the
// end: the change of a file on disk that a reload takes.
inline QByteArray file(const QString& language, unsigned seed, int idCount, bool changed = false)
{
    std::mt19937 random(seed);
    const QByteArray code = language.toUtf8();
    QByteArray bytes = "# Translations of the example application.\n"
                       "#\n"
                       "msgid \"\"\n"
                       "msgstr \"\"\n"
                       "\"Project-Id-Version: example 1.0\\n\"\n"
                       "\"Language: "
                       + code
                       + "\\n\"\n"
                         "\"MIME-Version: 1.0\\n\"\n"
                         "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                         "\"Content-Transfer-Encoding: 8bit\\n\"\n"
                         "\"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 \"\n"
                         "\"|| n%100>=20) ? 1 : 2);\\n\"\n";
    bytes.reserve(qsizetype(idCount) * 270);
    for (int i = 0; i < idCount; ++i) {
        const bool plural = i % 4 == 2;
        const bool longText = !plural && i % 6 == 5;
        const int group = i % s_groups;
        // Draw the texts before deciding to leave the message out, so the
        // other messages keep their texts in the changed variant.
        QByteArray text = code + (plural ? " %d " : " ") + words(random, longText ? 30 : 5) + ' ' + QByteArray::number(i);
        QByteArray pluralTexts[2];
        if (plural) {
            pluralTexts[0] = code + " %d plural " + words(random, 5) + ' ' + QByteArray::number(i);
            pluralTexts[1] = code + " %d many " + words(random, 5) + ' ' + QByteArray::number(i);
        }
        if (changed && i == 200)
            continue;
        if (changed && i == 100)
            text = "changed on disk";
        bytes += '\n';
        if (i % 3 == 0)
            bytes += "#. Translators: shown in the dialog of screen " + QByteArray::number(group) + "\n";
        bytes += "#: src/screen" + QByteArray::number(group) + "/view.cpp:" + QByteArray::number(i % 1000 + 10);
        if (i % 7 == 0)
            bytes += " src/common/labels.cpp:" + QByteArray::number(i % 500 + 1);
        bytes += '\n';
        if (i % 97 == 0)
            bytes += plural || i % 5 == 0 ? "#, fuzzy, c-format\n" : "#, fuzzy\n";
        else if (plural || i % 5 == 0)
            bytes += "#, c-format\n";
        if (i % 8 == 1)
            bytes += "msgctxt \"screen " + QByteArray::number(group) + "\"\n";
        bytes += field("msgid", sourceText(i, plural, false));
        if (plural) {
            bytes += field("msgid_plural", sourceText(i, true, true));
            bytes += field("msgstr[0]", text);
            bytes += field("msgstr[1]", pluralTexts[0]);
            bytes += field("msgstr[2]", pluralTexts[1]);
        } else {
            bytes += field("msgstr", text);
        }
    }
    if (changed)
        bytes += "\n#: src/screen0/view.cpp:1\nmsgid \"Added on disk\"\nmsgstr \"added on disk\"\n";
    return bytes;
}

} // namespace RealisticPo
