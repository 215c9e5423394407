#include "presentation/common/member_sort_bar.h"

#include "core/theme/app_theme.h"
#include "core/utils/name_collation.h"
#include "data/database/tables/members_table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tavrel {

void MemberSortState::choose(MemberSortField key)
{
    if (key == field) {
        order = order == MemberSortOrder::asc ? MemberSortOrder::desc : MemberSortOrder::asc;
    } else {
        field = key;
        order = MemberSortOrder::asc;
    }
}

MemberSortBar::MemberSortBar(MemberSortField currentField, MemberSortOrder currentOrder,
                             std::function<void(MemberSortField)> onChanged, bool showOg, bool isWb,
                             std::optional<QColor> accentColor, QWidget* parent)
    : QWidget(parent),
      m_field(currentField),
      m_order(currentOrder),
      m_onChanged(std::move(onChanged)),
      m_showOg(showOg),
      m_isWb(isWb),
      m_accent(accentColor),
      m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("memberSortBar"));
    setAttribute(Qt::WA_StyledBackground, true);
    m_layout->setContentsMargins(12, 4, 12, 4);
    m_layout->setSpacing(8);
    rebuild();
}

void MemberSortBar::setCurrent(MemberSortField field, MemberSortOrder order)
{
    m_field = field;
    m_order = order;
    rebuild();
}

void MemberSortBar::setMode(bool showOg, bool isWb)
{
    m_showOg = showOg;
    m_isWb = isWb;
    rebuild();
}

void MemberSortBar::setAccentColor(std::optional<QColor> accent)
{
    m_accent = accent;
    rebuild();
}

void MemberSortBar::rebuild()
{
    // Deferred deletion: rebuilding usually happens inside a chip's own click.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const bool dark = AppTheme::effectiveBrightness() == Brightness::dark;
    setStyleSheet(QStringLiteral("QWidget#memberSortBar { background: %1; }")
                      .arg(dark ? QStringLiteral("#2a2a2a") : QStringLiteral("#f2f2f2")));
    auto* symbol = new QLabel(QStringLiteral("⇅"), this);
    symbol->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(AppTheme::current().mutedText)));
    m_layout->addWidget(symbol);

    const QColor accent = m_accent.value_or(m_isWb ? AppTheme::lfAccent : AppTheme::ogAccent);
    struct Chip {
        MemberSortField field;
        QString label;
    };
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
        if (active) {
            button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; font-weight: bold;"
                                                 " border: none; border-radius: 8px; padding: 4px 10px; }")
                                      .arg(accent.name(), cssColor(textOnFill(accent))));
        } else {
            button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2;"
                                                 " border: none; border-radius: 8px; padding: 4px 10px; }")
                                      .arg(dark ? "#424242" : "#e0e0e0", dark ? "#bdbdbd" : "#616161"));
        }
        const MemberSortField field = chip.field;
        connect(button, &QPushButton::clicked, this, [this, field] {
            if (m_onChanged)
                m_onChanged(field);
        });
        m_layout->addWidget(button, 1);
    }
}

MemberSortBar::SortKey MemberSortBar::sortKeyOf(const MemberData& m, MemberSortField field)
{
    if (field == MemberSortField::name)
        return {nameSortKey(m.lastName), nameSortKey(m.firstName)};
    return {nameSortKey(m.ogName.value_or(QString())), nameSortKey(m.lastName)};
}

bool MemberSortBar::sortsBefore(const SortKey& a, const SortKey& b, MemberSortOrder order)
{
    int c = QStringView(a.primary).compare(QStringView(b.primary), Qt::CaseSensitive);
    if (c == 0)
        c = QStringView(a.secondary).compare(QStringView(b.secondary), Qt::CaseSensitive);
    return order == MemberSortOrder::asc ? c < 0 : c > 0;
}

QList<MemberData> MemberSortBar::sortMembers(const QList<MemberData>& members, MemberSortField field,
                                            MemberSortOrder order)
{
    // The same keys as sortKeyOf, compared the same way as sortsBefore.
    return sortedByNames(
        members,
        [field](const MemberData& m) {
            return field == MemberSortField::name ? QStringList{m.lastName, m.firstName}
                                                  : QStringList{m.ogName.value_or(QString()), m.lastName};
        },
        order == MemberSortOrder::desc);
}

} // namespace tavrel
