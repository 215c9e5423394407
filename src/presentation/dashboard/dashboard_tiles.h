#pragma once

// The tiles of the dashboard's sections: what each tile shows and opens, and the tile
// control itself (a full-width card with a tinted symbol, the label, an optional count
// badge and a chevron).

#include "core/data_mode.h"
#include "core/state/provider.h"
#include "core/widgets/clickable.h"
#include "core/widgets/icons.h"
#include "presentation/dashboard/dashboard_navigation.h"

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;

namespace tavrel {

struct TileDef {
    QString id;
    QString label;
    IconKind icon = IconKind::people;
    QColor tint;
    // The provider of the tile's number; null: the tile never shows one.
    const state::AsyncProvider<int>* count = nullptr;
    Destination destination = Destination::memberList;
};

// The tile of `id` in the mode; none for an unknown id.
std::optional<TileDef> tileDef(const QString& id, DataMode mode);

class DashboardTile : public Clickable<QFrame> {
    Q_OBJECT
public:
    // `onTap` null: the tile does not react (customisation mode).
    DashboardTile(const TileDef& col, std::optional<int> count, std::function<void()> onTap,
                  QWidget* parent = nullptr);

    QString tileId() const { return m_id; }
    QString label() const;
    // The number on the badge; none when the tile shows no badge.
    std::optional<QString> badgeText() const;
    // Shows the number on the badge, or no badge.
    void setCount(std::optional<int> count);
    bool isInteractive() const { return m_interactive; }

protected:
    // The arrow keys move to the tile before or after this one.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_id;
    QColor m_tint;
    bool m_interactive;
    QLabel* m_label = nullptr;
    QLabel* m_badge = nullptr;
};

} // namespace tavrel
