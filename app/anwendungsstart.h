#pragma once

#include <QApplication>

#include <memory>

// Starts the toolkit and its display connection. On Linux: where there is no display to connect
// to, the program says so in one German line on standard error and ends at once with status 1;
// where there is no D-Bus session bus, nothing is started to provide one.
std::unique_ptr<QApplication> anwendung_starten(int& argc, char** argv);

// Called when the event loop has ended, with its status, before the toolkit is taken down. On
// Linux under Wayland the program ends right here: Qt 6.8's Wayland plugin, taking its
// connection down, can wait for ever for its event thread, which waits for a read that no thread
// does any more; once the windows are gone, nothing of the program needs taking down, and the
// compositor clears up the connection. Elsewhere it returns.
void anwendung_verlassen(int status);
