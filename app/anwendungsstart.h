#pragma once

#include <QApplication>

#include <memory>

// Starts the toolkit and its display connection. On Linux: where there is no display to connect
// to, the program says so in one German line on standard error and ends at once with status 1;
// where there is no D-Bus session bus, nothing is started to provide one.
std::unique_ptr<QApplication> anwendung_starten(int& argc, char** argv);
