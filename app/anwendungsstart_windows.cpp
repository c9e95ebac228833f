#include "anwendungsstart.h"

// Windows always has its display, and no session bus is looked for: the toolkit starts as it is.
std::unique_ptr<QApplication> anwendung_starten(int& argc, char** argv) {
    return std::make_unique<QApplication>(argc, argv);
}

// The toolkit is taken down as usual.
void anwendung_verlassen(int) {}
