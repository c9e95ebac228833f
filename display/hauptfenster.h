#pragma once

#include <QWidget>

// The program's main window. Assistive technology sees it as a window with its title and, of
// its children, only those that show something: a hidden widget or a label without text (a band
// that only holds space) is not offered to it.
class Hauptfenster : public QWidget {
    Q_OBJECT

public:
    Hauptfenster();
};
