#pragma once

// What the notice strip of a window shows.

#include "core/widgets/notice_host.h"

#include <QStringList>
#include <QWidget>

namespace tavrel::testing {

// Every notice the window holding `widget` shows now, the oldest first.
inline QStringList noticesOf(const QWidget* widget)
{
    const NoticeHost* host = NoticeHost::existingFor(widget);
    return host ? host->shownMessages() : QStringList();
}

// The newest notice the window holding `widget` shows; empty when none.
inline QString currentNotice(const QWidget* widget)
{
    const NoticeHost* host = NoticeHost::existingFor(widget);
    return host ? host->currentMessage() : QString();
}

} // namespace tavrel::testing
