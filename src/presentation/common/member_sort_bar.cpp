/*
 * Keeps the sort field and direction for member lists and shows them as a bar of chip buttons, one
 * for the name and one for the OG when m_showOg is set. A click only reports the field through
 * m_onChanged; the bar's own state changes when setCurrent is called, which rebuilds the chips
 * with the arrow on the active one. sortKeyOf and sortsBefore give the two-level key and the
 * comparison for ordering rows.
 */
#include "presentation/common/member_sort_bar.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/name_collation.h"
#include "data/database/tables/members_table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tavrel {

void MemberSortState::choose(MemberSortField key)
{
    // Choosing the active field again flips its direction; another field starts ascending. Name
    // ascending, name, name descending, then OG gives OG ascending.
    if (key == field) {
        order = order == MemberSortOrder::asc ? MemberSortOrder::desc : MemberSortOrder::asc;
    } else {
        field = key;
        order = MemberSortOrder::asc;
    }
}

MemberSortBar::MemberSortBar(MemberSortField currentField, MemberSortOrder currentOrder,
                             std::function<void(MemberSortField)> onChanged, bool showOg, QWidget* parent)
    : QWidget(parent),
      m_field(currentField),
      m_order(currentOrder),
      m_onChanged(std::move(onChanged)),
      m_showOg(showOg),
      m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("memberSortBar"));
    setAttribute(Qt::WA_StyledBackground, true);
    m_layout->setContentsMargins(12, 4, 12, 4);
    m_layout->setSpacing(8);
    theme::setStyleSheet(this, [](const ThemeData& look) {
        return QStringLiteral("QWidget#memberSortBar { background: %1; }")
            .arg(look.isDark() ? QStringLiteral("#2a2a2a") : QStringLiteral("#f2f2f2"));
    });
    rebuild();
}

void MemberSortBar::setCurrent(MemberSortField field, MemberSortOrder order)
{
    // Lists tell the bar after every change of their rows; its chips are made anew only
    // when what they show changes.
    if (field == m_field && order == m_order)
        return;
    m_field = field;
    m_order = order;
    rebuild();
}

void MemberSortBar::setShowOg(bool showOg)
{
    if (showOg == m_showOg)
        return;
    m_showOg = showOg;
    rebuild();
}

void MemberSortBar::rebuild()
{
    // Deferred deletion: rebuilding usually happens inside a chip's own click.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hidden at once so old and new chips never show side by side before the deletion.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // takeAt removed every item, so the symbol label is made anew as well.
    auto* symbol = new QLabel(QStringLiteral("⇅"), this);
    theme::setTextColor(symbol, &ThemeData::mutedText);
    m_layout->addWidget(symbol);

    struct Chip {
        MemberSortField field;
        QString label;
    };
    // Name is always offered; OG only when m_showOg is set.
    QList<Chip> chips{{MemberSortField::name, QStringLiteral("Name")}};
    if (m_showOg)
        chips.append({MemberSortField::ogName, QStringLiteral("OG")});
    for (const Chip& chip : chips) {
        const bool active = chip.field == m_field;
        QString text = chip.label;
        if (active)
            text += m_order == MemberSortOrder::asc ? QStringLiteral(" ↑") : QStringLiteral(" ↓");
        auto* button = new QPushButton(text, this);
        button->setObjectName(chip.field == MemberSortField::name ? QStringLiteral("sortName")
                                                                  : QStringLiteral("sortOg"));
        button->setProperty("active", active);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The active key in the screen's accent, the others in grey, outlined so that they
        // are seen as buttons on the bar.
        theme::setStyleSheet(button, [active](const ThemeData& look) {
            const bool dark = look.isDark();
            const QColor fill = active ? look.chipSelectedBackground : QColor(dark ? 0xFF424242 : 0xFFE0E0E0);
            return QStringLiteral("QPushButton { background: %1; color: %2; font-weight: %3;"
                                  " border: 1px solid %4; border-radius: 8px; padding: 3px 9px; }")
                .arg(cssColor(fill), cssColor(active ? look.chipSelectedLabel : QColor(dark ? 0xFFBDBDBD : 0xFF616161)),
                     active ? QStringLiteral("bold") : QStringLiteral("normal"),
                     cssColor(active ? fill : look.outline));
        });
        // field is copied out of the loop's chip so the click lambda keeps its own value.
        const MemberSortField field = chip.field;
        connect(button, &QPushButton::clicked, this, [this, field] {
            if (m_onChanged)
                m_onChanged(field);
        });
        // A stretch of 1 shares the free width equally between the chips while the symbol keeps
        // its natural size.
        m_layout->addWidget(button, 1);
    }
}

MemberSortBar::SortKey MemberSortBar::sortKeyOf(const MemberListRow& m, MemberSortField field)
{
    // Name sorts by last then first name; OG sorts by OG name, missing ones as the key of an empty
    // string, then by last name.
    if (field == MemberSortField::name)
        return {nameSortKey(m.lastName), nameSortKey(m.firstName)};
    return {nameSortKey(m.ogName.value_or(QString())), nameSortKey(m.lastName)};
}

bool MemberSortBar::sortsBefore(const SortKey& a, const SortKey& b, MemberSortOrder order)
{
    // The keys are compared code unit by code unit, so nameSortKey decides the collation order.
    int c = QStringView(a.primary).compare(QStringView(b.primary), Qt::CaseSensitive);
    if (c == 0)
        c = QStringView(a.secondary).compare(QStringView(b.secondary), Qt::CaseSensitive);
    // Rows equal on both keys give false in either direction, so their relative order is kept only
    // by a stable sort.
    return order == MemberSortOrder::asc ? c < 0 : c > 0;
}

} // namespace tavrel
