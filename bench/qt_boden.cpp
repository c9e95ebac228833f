// The toolkit's floor: the least a Qt Widgets program with a window and a once-a-second timer
// costs. A window that shows nothing and a single-shot 1000 ms timer that only arms itself again.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget fenster;
    fenster.setWindowTitle("Qt-Boden");
    fenster.resize(620, 260);

    QTimer takt;
    takt.setSingleShot(true);
    QObject::connect(&takt, &QTimer::timeout, &takt, [&takt] { takt.start(1000); });
    takt.start(1000);

    fenster.show();
    return app.exec();
}
