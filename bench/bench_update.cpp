// Per-update cost: decoding a ride update, laying the panel out, the whole
// update (decode, model, layout, paint into an image at device pixel ratio 2,
// the way the window draws it), and the stream's picture of it (the same
// drawing on nothing, encoded as PNG), each with its ratio to decoding.
//   build/bench/bench_update [--benchmark_filter=…]
#include "feed/RideState.h"
#include "state/Model.h"
#include "state/SettingsStore.h"
#include "stream/CardPicture.h"
#include "views/Panel.h"
#include "views/ui/RenderCache.h"
#include "views/ui/Renderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

using namespace brisolo;

namespace {

// A full workout update, as the training application sends it; the power
// and the time left change from one update to the next.
QByteArray update(int i)
{
    return QStringLiteral(
               R"({"power":%1,"zone":"Z4","zoneColor":"#eab308","powerColor":"#eab308","powerCls":"c-ok",)"
               R"("wkg":"3.1 W/kg \u00b7 95% FTP","hr":"%2","hrAvg":"avg 104","cad":"88","cadAvg":"avg 90",)"
               R"("cadTarget":"","workout":true,"target":"235","left":"1:%3","next":"160 W","stepF":0.6,)"
               R"("stepLeft":40,"time":"24:37","speed":"31.4","dist":"12.80","wbalF":0.72,"wbalKj":"14.4",)"
               R"("wbalLevel":"ok","paused":false})")
        .arg(200 + i % 60)
        .arg(120 + i % 30)
        .arg(10 + i % 50)
        .toUtf8();
}

std::vector<QByteArray> updates()
{
    std::vector<QByteArray> out;
    for (int i = 0; i < 64; ++i)
        out.push_back(update(i));
    return out;
}

void decode(benchmark::State& st)
{
    const auto msgs = updates();
    size_t i = 0;
    for (auto _ : st)
        benchmark::DoNotOptimize(RideState::decode(msgs[i++ % msgs.size()]));
}

void layout(benchmark::State& st)
{
    std::vector<RideState> states;
    for (const QByteArray& msg : updates())
        states.push_back(*RideState::decode(msg));
    const SettingsStore store = SettingsStore::fromJson("{}");
    Model m(store);
    ui::RenderCache cache; // the window keeps one across updates
    size_t i = 0;
    for (auto _ : st) {
        m.setState(states[i++ % states.size()]); // a copy, next to nothing beside the layout
        benchmark::DoNotOptimize(Panel::layOut(m.state(), m.card(), false, &cache).drawing);
    }
}

void fullUpdate(benchmark::State& st)
{
    const auto msgs = updates();
    const SettingsStore store = SettingsStore::fromJson("{}");
    Model m(store);
    m.setState(*RideState::decode(msgs[0]));
    const QSizeF size = Panel::layOut(m.state(), m.card()).size;
    QImage image(int(std::ceil(size.width() * 2)), int(std::ceil(size.height() * 2)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    ui::RenderCache cache; // the window keeps one across updates
    size_t i = 0;
    for (auto _ : st) {
        m.setState(*RideState::decode(msgs[i++ % msgs.size()]));
        const PanelLayout panel = Panel::layOut(m.state(), m.card(), false, &cache);
        image.fill(Qt::transparent);
        QPainter p(&image);
        ui::render(p, panel.drawing, &cache);
    }
}

// What the stream pays once per change of the card while a page is open:
// the card drawn on nothing at two pixels per point and encoded as PNG.
void streamPicture(benchmark::State& st)
{
    const auto msgs = updates();
    const SettingsStore store = SettingsStore::fromJson("{}");
    Model m(store);
    CardPicture picture(m);
    size_t i = 0;
    for (auto _ : st) {
        m.setState(*RideState::decode(msgs[i++ % msgs.size()]));
        m.lastAt = steadyClock();
        benchmark::DoNotOptimize(picture.png(2).size());
    }
    st.counters["bytes"] = double(picture.png(2).size());
}

// Keeps each benchmark's median for the ratios printed at the end.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.aggregate_name == "median")
                medians[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(decode)->Repetitions(9)->ReportAggregatesOnly()->Unit(benchmark::kMicrosecond);
BENCHMARK(layout)->Repetitions(9)->ReportAggregatesOnly()->Unit(benchmark::kMicrosecond);
BENCHMARK(fullUpdate)->Repetitions(9)->ReportAggregatesOnly()->Unit(benchmark::kMicrosecond);
BENCHMARK(streamPicture)->Repetitions(9)->ReportAggregatesOnly()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double base = reporter.medians["decode"];
    if (base > 0) {
        for (const char* name : {"layout", "fullUpdate", "streamPicture"})
            if (reporter.medians.count(name))
                std::printf("%s: median %.1f us, %.1f x decoding (%.2f us)\n", name, reporter.medians[name], 
                            reporter.medians[name] / base, base);
    }
    benchmark::Shutdown();
    return 0;
}
