#pragma once

#include "support/qt_printers.h"
#include "support/screen_test.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace tavrel::testing {

inline QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// A window as a screen lives in: shown, so that its notices appear.
inline std::unique_ptr<QWidget> shownWindow(int width = 600, int height = 400)
{
    auto window = std::make_unique<QWidget>();
    window->resize(width, height);
    window->show();
    return window;
}

} // namespace tavrel::testing
