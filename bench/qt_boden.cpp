// The toolkit's floor: the least a Qt Widgets program with a window and a once-a-second timer
// costs. A window that shows nothing and a single-shot 1000 ms timer that only arms itself again.
// With --text the window also shows one line of text in "Arial", so that start-up includes
// setting up the fonts, as it does for any window with text.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstring>

int main(int argc, char* argv[]) {
    const bool mit_text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QApplication app(argc, argv);
    QWidget fenster;
    fenster.setWindowTitle("Qt-Boden");
    fenster.resize(620, 260);
    if (mit_text) {
        auto* zeile = new QLabel("Welche taktische Zeit soll angezeigt werden?", &fenster);
        zeile->setFont(QFont("Arial", 14));
    }

    QTimer takt;
    takt.setSingleShot(true);
    QObject::connect(&takt, &QTimer::timeout, &takt, [&takt] { takt.start(1000); });
    takt.start(1000);

    fenster.show();
    return app.exec();
}
