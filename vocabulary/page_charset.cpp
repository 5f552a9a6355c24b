/*
 * Picks the encoding for reading a fetched page. The body is decoded with the default code page
 * and lower-cased. A charset is then taken from an http-equiv Content-Type meta tag, else from a
 * `<meta charset=>` tag, else from the Content-Type header, and failing all three the whole page
 * text is searched. The found text is matched by substring, and anything unmatched falls back to
 * Cp932.
 */
#include "vocabulary/page_charset.h"

namespace orv {

namespace {

// The text between `open` and the next `close`; the whole text when either
// is missing.
QString narrowed(const QString& text, const QString& open, const QString& close)
{
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return text;
    const qsizetype from = start + open.size();
    const qsizetype end = text.indexOf(close, from);
    return end < 0 ? text : text.mid(from, end - from);
}

// The value of `<meta charset=…>`, without quotes; empty when there is none.
QString metaCharset(const QString& lower)
{
    static const QString marker = QStringLiteral("<meta charset=");
    const qsizetype start = lower.indexOf(marker);
    if (start < 0)
        return {};
    qsizetype i = start + marker.size();
    while (i < lower.size() && (lower[i] == u'"' || lower[i] == u'\''))
        ++i;
    const qsizetype from = i;
    while (i < lower.size() && !QStringLiteral("\"' />").contains(lower[i]))
        ++i;
    return lower.mid(from, i - from);
}

QString headerCharset(const QString& contentType)
{
    const QString lower = contentType.toLower();
    const qsizetype at = lower.indexOf(u"charset=");
    // The 8 skips "charset=". Example: `text/html; Charset="UTF-8"; x` gives `"utf-8"; x`, which
    // is cut at the first ";" to `"utf-8"` and then unquoted to `utf-8`.
    return at < 0 ? QString() : lower.mid(at + 8).section(u';', 0, 0).remove(u'"').trimmed();
}

} // namespace

codepage::Encoding pageEncoding(const QByteArray& body, const QString& contentType)
{
    const QString lower = codepage::decode(body).toLower();
    static const QString httpEquiv = QStringLiteral("<meta http-equiv=\"content-type\" content=");
    QString charset;
    if (lower.contains(httpEquiv))
        charset = narrowed(narrowed(lower, httpEquiv, QStringLiteral(">")), QStringLiteral("charset="),
                           QStringLiteral("\""));
    if (charset.isEmpty())
        charset = metaCharset(lower);
    if (charset.isEmpty())
        charset = headerCharset(contentType);
    if (charset.isEmpty())
        charset = lower;   // a page that declares nothing is searched whole
    if (charset.contains(u"euc-jp"))
        return codepage::Encoding::EucJp;
    if (charset.contains(u"iso-2022-jp"))
        return codepage::Encoding::Iso2022Jp;
    // UTF-8 counts only when a declaration was found, so a page that merely contains the text
    // "utf-8" still reads as Cp932.
    if (charset.contains(u"utf-8") && charset != lower)
        return codepage::Encoding::Utf8;
    return codepage::Encoding::Cp932;
}

} // namespace orv
