#include "base/Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

// The compiled translations are embedded in this library.
static void loadTranslationResource() { Q_INIT_RESOURCE(translations); }

namespace brisolo::language {

namespace {

constexpr char kFolder[] = ":/translations";
constexpr char kPrefix[] = "brisolo-hud_";

// On the main thread alone, as every text is.
int changes = 0;

} // namespace

QString pick(const QStringList& wanted, const QStringList& available)
{
    for (const QString& name : wanted) {
        // BCP 47 names ("pt-BR", "zh-Hant-TW") against file names ("pt_BR").
        const QStringList parts = name.split(u'-');
        const QString lang = parts.value(0).toLower();
        if (lang == u"en")
            return {};
        const QString region = parts.size() > 1 ? parts.last() : QString();
        if (!region.isEmpty() && available.contains(lang + u'_' + region))
            return lang + u'_' + region;
        if (available.contains(lang))
            return lang;
    }
    return {};
}

QStringList available()
{
    loadTranslationResource();
    QStringList out;
    const QStringList files = QDir(QString::fromLatin1(kFolder)).entryList({QStringLiteral("*.qm")}, QDir::Files);
    for (const QString& f : files)
        out << f.mid(int(sizeof kPrefix) - 1).chopped(3);
    return out;
}

bool use(const QString& lang)
{
    // Parented to the application, so they go with it.
    static QPointer<QTranslator> own;
    static QPointer<QTranslator> qt;
    for (QTranslator* t : {own.data(), qt.data()}) {
        if (t)
            QCoreApplication::removeTranslator(t);
        delete t;
    }
    ++changes;
    if (lang.isEmpty())
        return true;
    loadTranslationResource();

    own = new QTranslator(QCoreApplication::instance());
    if (!own->load(QString::fromLatin1(kPrefix) + lang, QString::fromLatin1(kFolder))
        || !QCoreApplication::installTranslator(own)) {
        delete own;
        return false;
    }
    // Qt's own texts the program shows (a dialog's buttons), where the
    // system has its catalogues.
    qt = new QTranslator(QCoreApplication::instance());
    if (!qt->load(QStringLiteral("qtbase_") + lang, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(qt))
        delete qt;
    return true;
}

QString install()
{
    static const QString installed = [] {
        const QString lang = pick(QLocale::system().uiLanguages(), available());
        return use(lang) ? lang : QString();
    }();
    return installed;
}

int revision() { return changes; }

} // namespace brisolo::language
