#pragma once

#include "core/navigation/page.h"

#include <QColor>

#include <optional>

namespace tavrel {

// Stands in for a screen that is not there yet: its title and the line
// "Noch nicht verfügbar".
class PlaceholderPage : public Page {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString& title, std::optional<QColor> accent = std::nullopt,
                             QWidget* parent = nullptr);

    static QString notAvailableText();
};

} // namespace tavrel
