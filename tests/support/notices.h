#pragma once

// What the notice strip of a window shows.

#include "core/widgets/notice_host.h"

#include <QStringList>
#include <QWidget>

namespace tavrel::testing {

// Every notice of the window holding `widget` so far: the one shown and those waiting.
inline QStringList noticesOf(const QWidget* widget)
{
    NoticeHost* host = NoticeHost::existingFor(widget);
    if (!host)
        return {};
    QStringList all;
    if (host->isShowingNotice())
        all << host->currentMessage();
    return all + host->pendingMessages();
}

// The notice the window holding `widget` shows now; empty when none.
inline QString currentNotice(const QWidget* widget)
{
    const NoticeHost* host = NoticeHost::existingFor(widget);
    return host ? host->currentMessage() : QString();
}

} // namespace tavrel::testing
