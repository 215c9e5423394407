#include "presentation/common/member_sort_bar.h"

#include "core/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <vector>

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
    symbol->setStyleSheet(QStringLiteral("color: %1;").arg(dark ? "#9e9e9e" : "#757575"));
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
            button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold;"
                                                 " border: none; border-radius: 8px; padding: 4px 10px; }")
                                      .arg(accent.name()));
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
        return {m.lastName.toLower(), m.firstName.toLower()};
    return {m.ogName.value_or(QString()).toLower(), m.lastName.toLower()};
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
    // Lower-case once per member rather than once per comparison.
    std::vector<std::pair<SortKey, qsizetype>> keys;
    keys.reserve(members.size());
    for (qsizetype i = 0; i < members.size(); ++i)
        keys.emplace_back(sortKeyOf(members[i], field), i);
    std::sort(keys.begin(), keys.end(),
              [order](const auto& a, const auto& b) { return sortsBefore(a.first, b.first, order); });
    QList<MemberData> sorted;
    sorted.reserve(members.size());
    for (const auto& key : keys)
        sorted.append(members[key.second]);
    return sorted;
}

} // namespace tavrel
