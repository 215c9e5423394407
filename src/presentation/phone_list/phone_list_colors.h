#pragma once

// The colours the phone list's screens share: the call status and documents marks, the
// amber of assign mode, the red of deleting, and the colour of a delegate without one
// of its own.

#include "core/data_mode.h"
#include "domain/phone_list/delegate_service.h"

#include <QColor>

namespace tavrel::phone_colors {

inline const QColor reached = QColor::fromRgba(0xFF43A047);     // also: documents handed in
inline const QColor missed = QColor::fromRgba(0xFFFB8C00);      // also: no documents
inline const QColor neverCalled = QColor::fromRgba(0xFFBDBDBD); // also: the documents mark off
inline const QColor missedButton = QColor::fromRgba(0xFFE65100);
inline const QColor assignMode = QColor::fromRgba(0xFFFFC107);
inline const QColor assignHint = QColor::fromRgba(0xFFFFA000);
inline const QColor danger = QColor::fromRgba(0xFFE53935);
inline const QColor deleteRecord = QColor::fromRgba(0xFFE57373);
inline const QColor delegateTeal = QColor::fromRgba(static_cast<QRgb>(kDefaultDelegateColor));

// A delegate without colour in the delegate bar: the mode's light accent.
inline QColor plainDelegate(DataMode mode)
{
    return QColor::fromRgba(mode.isElectionUnit() ? 0xFFB2DFDB : 0xFFC8E6C9);
}

} // namespace tavrel::phone_colors
