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

// A fit asked a new question: every candidate size measured.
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

// A window size that changes every time, as while the user drags an edge.
void fit_beim_ziehen(benchmark::State& state) {
    Schriftanpassung anpassung;
    int breite = 600;
    for (auto _ : state) {
        breite = breite == 1400 ? 600 : breite + 1;
        benchmark::DoNotOptimize(anpassung.groessen(anzeige, {breite, 400}, &fenster(), 23));
    }
}
BENCHMARK(fit_beim_ziehen)->Unit(benchmark::kMicrosecond);

// A new minute in a full-screen window: a new text, measured up to the largest size.
void fit_neue_minute_vollbild(benchmark::State& state) {
    Schriftanpassung anpassung;
    const QString minuten[] = {"151430Adec26", "151431Adec26"};
    int minute = 0;
    for (auto _ : state) {
        minute ^= 1;
        benchmark::DoNotOptimize(anpassung.groessen(minuten[minute], {1920, 1080}, &fenster(), 23));
    }
}
BENCHMARK(fit_neue_minute_vollbild)->Unit(benchmark::kMicrosecond);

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
