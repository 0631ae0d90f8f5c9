#include "views/ui/Font.h"

#include <QFontDatabase>
#include <QPaintDevice>
#include <QResource>

// The fonts' resource is compiled into a static library, where nothing else
// would pull its registration in.
static void loadFontResource() { Q_INIT_RESOURCE(fonts); }

namespace {

// An uncompressed face is handed over where it lies in the program's image;
// loading it by name would keep a second copy of every face on the heap
// (2.7 MiB for the eight).
bool addFont(const QString& path)
{
    const QResource res(path);
    if (res.isValid() && res.compressionAlgorithm() == QResource::NoCompression) {
        const auto data = QByteArray::fromRawData(reinterpret_cast<const char*>(res.data()), qsizetype(res.size()));
        return QFontDatabase::addApplicationFontFromData(data) >= 0;
    }
    return QFontDatabase::addApplicationFont(path) >= 0;
}

} // namespace

namespace ui {

void registerFonts()
{
    static const bool registered = [] {
        loadFontResource();
        // Listed by hand so a face missing from the resource is caught here.
        const char* const files[] = {
            ":/fonts/Inter-Medium.otf",         ":/fonts/Inter-SemiBold.otf",
            ":/fonts/Inter-Bold.otf",           ":/fonts/Inter-ExtraBold.otf",
            ":/fonts/Nunito_500Medium.ttf",     ":/fonts/Nunito_600SemiBold.ttf",
            ":/fonts/Nunito_700Bold.ttf",       ":/fonts/Nunito_800ExtraBold.ttf",
        };
        bool all = true;
        for (const char* f : files)
            all = addFont(QString::fromLatin1(f)) && all;
        return all;
    }();
    Q_ASSERT_X(registered, "ui::registerFonts",
               "an embedded font did not load; the build embeds them from cmake/Fonts.cmake");
}

namespace {

QFont::Weight qtWeight(Weight w)
{
    switch (w) {
    case Weight::Medium: return QFont::Medium;       // 500
    case Weight::Semibold: return QFont::DemiBold;   // 600
    case Weight::Bold: return QFont::Bold;           // 700
    case Weight::Heavy: return QFont::ExtraBold;     // 800
    }
    Q_UNREACHABLE();
}

} // namespace

QFont font(const FontStyle& style, const QPaintDevice& device)
{
    // Below about half a pixel the face cannot be sized: Qt then searches
    // every installed family for a fallback (hundreds of milliseconds) and
    // measures nothing, and up to one pixel it uses one pixel anyway. So a
    // tiny size factor draws its text at one pixel.
    constexpr qreal smallest = 1;
    const qreal size = style.size >= smallest ? style.size : smallest; // NaN too
    registerFonts();
    QFont f(style.design == Design::Rounded ? QStringLiteral("Nunito") : QStringLiteral("Inter"));
    f.setWeight(qtWeight(style.weight));
    f.setStyle(QFont::StyleNormal);
    f.setPointSizeF(size * 72.0 / device.logicalDpiY());
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    if (style.tracking != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, style.tracking);
    return f;
}

} // namespace ui
