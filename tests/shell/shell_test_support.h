#pragma once

#include "core/widgets/snack_bar_utils.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '[';
    for (qsizetype i = 0; i < texts.size(); ++i)
        *os << (i ? ", " : "") << '"' << texts[i].toStdString() << '"';
    *os << ']';
}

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

// The notice the window of `widget` shows now; empty when none.
inline QString currentNotice(const QWidget* widget)
{
    const NoticeHost* host = NoticeHost::existingFor(widget);
    return host ? host->currentMessage() : QString();
}

} // namespace tavrel::testing
