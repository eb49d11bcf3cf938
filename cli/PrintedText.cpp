/*
 * Escapes control characters and joins fields with tabs, so that a tab in a printed record always
 * separates two fields.
 */
#include "PrintedText.h"

QString printable(const QString& field)
{
    QString out;
    out.reserve(field.size());
    for (const QChar c : field) {
        // A bell (0x07) becomes \x07 and 0x85 becomes \x85; the range from 0x7f up to 0x9f covers
        // DEL and the C1 controls.
        const char16_t code = c.unicode();
        if (code == u'\t')
            out += QStringLiteral("\\t");
        else if (code == u'\n')
            out += QStringLiteral("\\n");
        else if (code == u'\r')
            out += QStringLiteral("\\r");
        else if (code < 0x20 || (code >= 0x7f && code < 0xa0))
            out += QStringLiteral("\\x%1").arg(static_cast<int>(code), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString printableRecord(const QStringList& fields)
{
    QStringList printed;
    printed.reserve(fields.size());
    for (const QString& field : fields)
        printed.append(printable(field));
    return printed.join(QLatin1Char('\t'));
}
