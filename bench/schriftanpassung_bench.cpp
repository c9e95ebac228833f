#include "schriftanpassung.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

const QString anzeige = "151430Adec26";

QWidget& fenster() {
    static QWidget widget;
    widget.resize(620, 260);
    return widget;
}

// The first fit of a run, with nothing measured yet: every size from 8 up to the answer.
void fit_frisch(benchmark::State& state) {
    for (auto _ : state) {
        Schriftanpassung anpassung;
        benchmark::DoNotOptimize(anpassung.groessen(anzeige, {620, 260}, &fenster(), 23));
    }
}
BENCHMARK(fit_frisch)->Unit(benchmark::kMicrosecond);

// The refresh within one minute and one window size: the same question again.
void fit_gleiche_frage(benchmark::State& state) {
    Schriftanpassung anpassung;
    for (auto _ : state)
        benchmark::DoNotOptimize(anpassung.groessen(anzeige, {620, 260}, &fenster(), 23));
}
BENCHMARK(fit_gleiche_frage)->Unit(benchmark::kMicrosecond);

// A window dragged wider by one pixel at a time, from 600 to 1400 pixels and back to 600.
void fit_beim_ziehen(benchmark::State& state) {
    Schriftanpassung anpassung;
    int breite = 600;
    for (auto _ : state) {
        breite = breite == 1400 ? 600 : breite + 1;
        benchmark::DoNotOptimize(anpassung.groessen(anzeige, {breite, 400}, &fenster(), 23));
    }
}
BENCHMARK(fit_beim_ziehen)->Unit(benchmark::kMicrosecond);

// A new minute: a new text in a window of the same size, at the start size of 620x260 and full
// screen.
void fit_neue_minute(benchmark::State& state) {
    const QSize groesse(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Schriftanpassung anpassung;
    const QString minuten[] = {"151430Adec26", "151431Adec26"};
    int minute = 0;
    for (auto _ : state) {
        minute ^= 1;
        benchmark::DoNotOptimize(anpassung.groessen(minuten[minute], groesse, &fenster(), 23));
    }
}
BENCHMARK(fit_neue_minute)->Args({620, 260})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
