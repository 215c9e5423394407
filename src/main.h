#pragma once

class QMainWindow;

namespace tavrel {

// The application's entry as the desktop program calls it, after it has registered the
// platform services: prepares dates and notifications and puts the root into `window`.
void runApp(QMainWindow& window);

} // namespace tavrel
