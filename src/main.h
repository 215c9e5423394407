#pragma once

#include <functional>

class QApplication;
class QMainWindow;

namespace tavrel {

// What the desktop knows the program by, set before its window is made: the name
// "Tavrel" (also the class of its windows, the desktop entry's StartupWMClass; the
// program's data folder is named after it) and the desktop entry "tavrel.desktop" (a
// Wayland window's application id).
void nameApplication(QApplication& application);

// The names and the icon of the program's windows (appIcon()).
void prepareApplication(QApplication& application);

// The application's entry as the desktop program calls it, after it has registered the
// platform services: prepares dates and notifications and puts the root into `window`.
// `beforeFirstText`, when given, runs on this thread just before the window first needs
// a font (the host waits there for what it prepares meanwhile on a worker).
void runApp(QMainWindow& window, const std::function<void()>& beforeFirstText = {});

} // namespace tavrel
