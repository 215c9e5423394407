/*
 * Maps dashboard tile ids to their definitions and implements the tile widget. tileDef turns an id
 * and the data mode into a TileDef with a label, icon, tint, optional count provider and
 * destination. DashboardTile builds a card from a TileDef and a count passed in separately, and it
 * does not read col.count itself. setCount adds, updates or removes the count badge, and
 * unmodified arrow keys move focus to the next or previous interactive tile.
 */
#include "presentation/dashboard/dashboard_tiles.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/layout_helpers.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/communication/providers/communication_providers.h"
#include "presentation/dashboard/dashboard_style.h"
#include "presentation/dashboard/group_filter_button.h"
#include "presentation/dashboard/providers/dashboard_providers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>

namespace tavrel {

namespace {

// A category tile takes its label, colour and destination from MemberCategoryMeta, and its icon
// from the group filter by the category's key, so it matches the filter menu. Category tiles never
// get a count provider.
TileDef categoryTile(const QString& id, MemberCategory category)
{
    const MemberCategoryMeta& meta = MemberCategoryMeta::of(category);
    return {id, meta.label, groupFilterIcon(meta.key), meta.color.shade500, nullptr, destinationOf(category)};
}

} // namespace

// Compares id with each known id in turn and returns nullopt for any id it does not know. The mode
// changes the tint of the board, members and phone_list tiles to the mode accent, and the board
// label: tileDef("board", a WB mode) gives "Fraktion", while other modes give "Vorstand".
std::optional<TileDef> tileDef(const QString& id, DataMode mode)
{
    const QColor accent = AppTheme::modeAccent(mode);
    const bool wb = isWbMode(mode);
    if (id == QLatin1String("board"))
        return TileDef{id, wb ? QStringLiteral("Fraktion") : QStringLiteral("Vorstand"), IconKind::people, accent,
                        &boardMembersCountProvider, Destination::board};
    if (id == QLatin1String("auditors"))
        return TileDef{id, QStringLiteral("Kassenprüfer"), IconKind::checklist, palette::teal, &auditorsCountProvider,
                        Destination::auditors};
    if (id == QLatin1String("strike_leaders"))
        return TileDef{id, QStringLiteral("Streikleiter"), IconKind::flag, palette::deepOrange,
                        &strikeLeadersCountProvider, Destination::strikeLeaders};
    // From here, members, youth, sbv, the category tiles, group_email and phone_list have a null
    // provider, so these tiles never show a number. familienrs and the tiles after it do carry
    // one.
    if (id == QLatin1String("members"))
        return TileDef{id, QStringLiteral("Mitglieder"), IconKind::person, accent, nullptr, Destination::memberList};
    if (id == QLatin1String("youth"))
        return TileDef{id, QStringLiteral("Jugend"), IconKind::schoolCap, palette::pink, nullptr, Destination::youth};
    if (id == QLatin1String("sbv"))
        return TileDef{id, QStringLiteral("SBV"), IconKind::accessibility, palette::indigo, nullptr, Destination::sbvList};
    if (id == QLatin1String("senioren"))
        return categoryTile(id, MemberCategory::senioren);
    if (id == QLatin1String("beamte"))
        return categoryTile(id, MemberCategory::beamte);
    if (id == QLatin1String("frauenvertretung"))
        return categoryTile(id, MemberCategory::frauenvertretung);
    if (id == QLatin1String("group_email"))
        return TileDef{id, QStringLiteral("Gruppen-Email"), IconKind::email, palette::blue, nullptr, Destination::groupEmail};
    if (id == QLatin1String("phone_list"))
        return TileDef{id, QStringLiteral("Telefonliste"), IconKind::phone, accent, nullptr, Destination::phoneList};
    if (id == QLatin1String("familienrs"))
        return TileDef{id, QStringLiteral("FamilienRS"), IconKind::shield, palette::purple,
                        &membersWithoutFamRsCountProvider, Destination::familienrechtsschutz};
    if (id == QLatin1String("outdated_data"))
        return TileDef{id, QStringLiteral("Veraltete Daten"), IconKind::history, palette::orange, &outdatedDataCountProvider,
                        Destination::outdatedData};
    if (id == QLatin1String("new_entries"))
        return TileDef{id, QStringLiteral("Neueintritte"), IconKind::personAdd, palette::green, &newEntriesCountProvider,
                        Destination::newEntries};
    if (id == QLatin1String("og_changes"))
        return TileDef{id, QStringLiteral("OG-Wechsel"), IconKind::swap, palette::orange, &ogChangeCountProvider,
                        Destination::ogChanges};
    if (id == QLatin1String("exits"))
        return TileDef{id, QStringLiteral("Austritte"), IconKind::exitDoor, palette::red, &exitsCountProvider,
                        Destination::exits};
    return std::nullopt;
}

// A null onTap makes m_interactive false, so the tile gets no pointing cursor and its arrow keys
// fall through to the base class.
DashboardTile::DashboardTile(const TileDef& col, std::optional<int> count, std::function<void()> onTap,
                             QWidget* parent)
    : Clickable<QFrame>(onTap, parent), m_id(col.id), m_tint(col.tint), m_interactive(static_cast<bool>(onTap))
{
    // Every tile shares the object name dashboardTile, so the card selector matches each of them.
    styleAsCard(this, QStringLiteral("dashboardTile"));
    setProperty("tileId", col.id);
    // The focus key is the id with the prefix "tile:", for example "tile:board".
    setProperty("focusKey", QStringLiteral("tile:") + col.id);
    setAccessibleName(col.label);
    if (m_interactive)
        setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(14);
    // Uses the default 40-pixel box with a 22-pixel icon.
    row->addWidget(tintedSymbol(col.icon, col.tint, this));

    m_label = new QLabel(col.label, this);
    m_label->setTextFormat(Qt::PlainText);
    QFont font = m_label->font();
    font.setPixelSize(15);
    font.setWeight(QFont::Medium);
    m_label->setFont(font);
    // The stretch factor of 1 lets the label take the free width, which pushes the badge and
    // chevron to the right edge.
    row->addWidget(m_label, 1);

    auto* chevron = new QLabel(this);
    theme::setPixmap(chevron, IconKind::chevronRight, &ThemeData::mutedText, 20);
    row->addWidget(chevron);
    // setCount runs last because it inserts the badge at layout index 2, which needs the symbol
    // and label to be in the row already.
    setCount(count);
}

// Handles three cases. With no count, any badge is deleted. An existing badge only gets new text.
// Otherwise a new badge is created and placed between the label and the chevron.
void DashboardTile::setCount(std::optional<int> count)
{
    if (!count) {
        delete m_badge;
        m_badge = nullptr;
        return;
    }
    if (m_badge) {
        m_badge->setText(QString::number(*count));
        return;
    }
    m_badge = new QLabel(QString::number(*count), this);
    m_badge->setObjectName(QStringLiteral("tileBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setMinimumWidth(32);
    // The tint is captured by value, and the badge's text and background colours come from the
    // theme's tint for it each time the sheet is built.
    theme::setStyleSheet(m_badge, [hue = m_tint](const ThemeData& look) {
        const ThemeData::Tint badge = look.tint(hue);
        return QStringLiteral("QLabel#tileBadge { color: %1; background-color: %2; border-radius: 11px; "
                              "padding: 2px 10px; font-weight: bold; }")
            .arg(cssColor(badge.text), cssColor(badge.background));
    });
    // Between the label and the chevron.
    static_cast<QHBoxLayout*>(layout())->insertWidget(2, m_badge);
    // A widget added to a layout after its parent is already shown stays hidden until show() is
    // called.
    m_badge->show();
}

// Down and Right walk the focus chain forward, Up and Left walk it backward, and the first
// visible, interactive tile found gets focus. The loop ends when the chain returns null or comes
// back to this tile, so with no other such tile the key is swallowed and focus stays put.
void DashboardTile::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
    const bool backward = key == Qt::Key_Up || key == Qt::Key_Left;
    if (!m_interactive || (!forward && !backward) || event->modifiers() != Qt::NoModifier) {
        Clickable<QFrame>::keyPressEvent(event);
        return;
    }
    // The event is accepted before the search, so the arrow key does not reach the parent even
    // when no tile is found.
    event->accept();
    // The next tile in the Tab order: the tiles of all sections in reading order.
    for (QWidget* next = forward ? nextInFocusChain() : previousInFocusChain(); next && next != this;
         next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
        auto* tile = qobject_cast<DashboardTile*>(next);
        if (tile && tile->isInteractive() && tile->isVisible()) {
            tile->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            // Walks up the parents to the nearest scroll area and scrolls it so the newly focused
            // tile is in view. A tile outside any scroll area is only focused.
            for (QWidget* outer = tile->parentWidget(); outer; outer = outer->parentWidget())
                if (auto* scroll = qobject_cast<QScrollArea*>(outer)) {
                    scroll->ensureWidgetVisible(tile);
                    break;
                }
            return;
        }
    }
}

QString DashboardTile::label() const
{
    // m_label is created in the constructor and is never reset, so it is not null here.
    return m_label->text();
}

std::optional<QString> DashboardTile::badgeText() const
{
    if (!m_badge)
        return std::nullopt;
    return m_badge->text();
}

} // namespace tavrel
