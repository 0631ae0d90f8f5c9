/*
 * Reads the snapshot options out of a plain argument list. The path is whatever follows the flag,
 * while the other options are found wherever they stand. A missing flag or path yields no request,
 * but an unreadable scale or unknown block key does not stop one.
 */
#include "snapshot/SnapshotRequest.h"

#include <charconv>

namespace brisolo {

namespace {

// The first match wins, and the pointer refers into args, so the list must outlive it.
const QString* firstWithPrefix(const QStringList& args, QLatin1String prefix)
{
    for (const QString& a : args)
        if (a.startsWith(prefix))
            return &a;
    return nullptr;
}

} // namespace

QStringList argumentList(int argc, char** argv)
{
    QStringList out;
    out.reserve(argc);
    for (int i = 0; i < argc; ++i)
        out << QString::fromLocal8Bit(argv[i]);
    return out;
}

std::optional<double> readScale(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    // from_chars takes no leading '+'; a number may still carry one.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-' && first[1] != '+')
        ++first;
    double value = 0;
    // Parsing stops at the first character that doesn't fit, so "1.5x" leaves end short of last
    // and gives nothing.
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

std::optional<SnapshotRequest> readSnapshotRequest(const QStringList& args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--snapshot"));
    if (at < 0 || at + 1 >= args.size())
        return std::nullopt;

    SnapshotRequest r;
    r.path = args.at(at + 1);
    r.workout = args.contains(QStringLiteral("workout"));
    if (const QString* hide = firstWithPrefix(args, QLatin1String("hide="))) {
        r.hide = blocksNamed(hide->mid(5).split(QLatin1Char(','), Qt::SkipEmptyParts));
    }
    const QString* scale = firstWithPrefix(args, QLatin1String("scale="));
    // Only unreadable text becomes 1.0; 0, negatives and inf parse, and are left for
    // writeSnapshot() to refuse.
    r.scale = readScale(scale ? scale->mid(6) : QStringLiteral("1")).value_or(1.0);
    return r;
}

} // namespace brisolo
