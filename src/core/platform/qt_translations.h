#pragma once

class QCoreApplication;

namespace tavrel::platform {

// Puts Qt's own German texts in place (file dialogs, the context menu of text fields,
// the buttons of standard dialogs), so that the whole window speaks German. The
// translations come from the Qt installation; false when they are not installed, and
// then Qt's own texts stay English. Later calls do nothing more.
bool installQtGermanTranslations(QCoreApplication& application);

} // namespace tavrel::platform
