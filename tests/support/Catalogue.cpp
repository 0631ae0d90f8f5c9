/*
 * Reads Qt Linguist .ts files into a map. languages() finds which ones exist, file() turns a
 * language back into its path, and read() walks the XML once, filing each translation under the
 * context and source last seen.
 */
#include "Catalogue.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

namespace catalogue {

namespace {

const QString kFolder = QStringLiteral(BRISOLO_SOURCE_DIR "/translations");
constexpr int kPrefix = 12; // "brisolo-hud_"

} // namespace

Messages read(const QString& path)
{
    Messages out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&f);
    QString context, source;
    while (!xml.atEnd()) {
        if (!xml.readNext() || !xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation")) {
            Message m;
            // Taken before readElementText(), which moves the reader to the end tag, where no
            // attributes are left.
            m.finished = xml.attributes().value(QLatin1String("type")).isEmpty();
            m.translation = xml.readElementText();
            out[{context, source}] = m;
        }
    }
    // Malformed XML gives nothing at all, not the messages read so far.
    if (xml.hasError())
        return {};
    return out;
}

QStringList languages()
{
    QStringList out;
    // brisolo-hud_pt_BR.ts loses 12 characters in front and 3 behind, leaving pt_BR.
    for (const QString& f : QDir(kFolder).entryList({QStringLiteral("brisolo-hud_*.ts")}, QDir::Files))
        out << f.mid(kPrefix).chopped(3);
    return out;
}

QString file(const QString& lang) { return kFolder + QStringLiteral("/brisolo-hud_") + lang + QStringLiteral(".ts"); }

} // namespace catalogue
