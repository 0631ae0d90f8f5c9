#include "views/Color.h"

#include <QTextBoundaryFinder>

namespace brisolo {

namespace {

// The white space trimmed from both ends: space separators and the tab, but
// no line breaks, so "#a9b6c8\n" keeps seven characters and is refused.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// What a hexadecimal scan skips before the number: blanks and line breaks.
bool isBlankOrBreak(QChar c)
{
    if (isBlank(c))
        return true;
    switch (c.unicode()) {
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Characters as a reader counts them: "\r\n" or a letter with its accent is one.
qsizetype characterCount(const QString& s)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype n = 0;
    while (finder.toNextBoundary() > 0)
        ++n;
    return n;
}

// Leading hexadecimal digits after blanks, line breaks and an optional "0x";
// 0 when there are none.
quint32 scanHex(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlankOrBreak(s[i]))
        ++i;
    if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X'))
        i += 2;
    quint32 value = 0;
    for (; i < s.size() && hexDigit(s[i]) >= 0; ++i)
        value = (value << 4) | quint32(hexDigit(s[i])); // only ever six characters
    return value;
}

} // namespace

QColor hex(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    QString s = text.mid(from, to - from);
    if (s.startsWith(u'#'))
        s.remove(0, 1);

    if (characterCount(s) != 6)
        return QColor::fromRgbF(0.6f, 0.6f, 0.6f);
    const quint32 v = scanHex(s);
    return QColor(int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff));
}

const QColor& muted()
{
    static const QColor colour = hex(QStringLiteral("#a9b6c8"));
    return colour;
}

std::optional<QColor> classColor(const std::optional<QString>& classes)
{
    const QString s = classes.value_or(QString());
    if (s.contains(u"c-ok"))
        return hex(QStringLiteral("#4ade80"));
    if (s.contains(u"c-warn"))
        return hex(QStringLiteral("#fbbf24"));
    if (s.contains(u"c-bad"))
        return hex(QStringLiteral("#f87171"));
    return std::nullopt;
}

} // namespace brisolo
