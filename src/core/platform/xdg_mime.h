#pragma once

#include <QString>

namespace tavrel::platform {

// The desktop file of the application the desktop's MIME database names as the default
// for `mimeType` (`xdg-mime query default`), or empty when none is set or the query fails.
QString xdgMimeDefault(const QString& mimeType);

} // namespace tavrel::platform
