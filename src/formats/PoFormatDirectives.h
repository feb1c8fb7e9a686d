#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Where gettext's own writer may not break a PO string: inside a format
// directive of the language the entry's flags name (the gettext manual,
// "Format strings"). The directive spans are the ones gettext's format
// parsers see, including their habit of stopping at the first invalid
// directive: in "%s %y %d" only "%s" is protected, and a directive that is
// itself invalid (an unnumbered one after a numbered one) is not.
//
// gettext uses the first format in its own order whose flag ("c-format",
// "possible-c-format") the entry carries; "no-c-format" names none. Stateless.
namespace PoFormatDirectives {

enum class Language {
    // No format flag gettext knows.
    None,
    C,
    ObjectiveC,
    Python,
    Php,
    Qt,
    Kde,
    Shell,
    // A format gettext knows whose directive rules are not built here.
    OtherKnown,
};

Language languageOf(const QStringList& flags);

// One byte per UTF-16 unit of text: "x" where no break may fall before that
// unit, " " elsewhere. msgstr enables what translations alone may use (the
// "I" flag of C directives). All spaces for None and OtherKnown.
QByteArray noBreakMask(const QString& text, Language language, bool msgstr);

} // namespace PoFormatDirectives
