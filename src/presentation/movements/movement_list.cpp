/*
 * Shows one kind of member movement (entries, local-group changes or exits) as a scrolling column
 * of cards. MovementList watches the provider chosen by its kind and rebuilds on each change.
 * While loading, after a failure or when the list is empty, it puts a state page into its stacked
 * body; otherwise it makes one MovementCard per movement. A card lays out the name and icon, the
 * dates, the exit reason or the group change, the workplace lines and a contact strip, and texts
 * and contactTooltips report its content. For group changes, a banner above the scroll area names
 * the user's own group, taken from the settings.
 */
#include "presentation/movements/movement_list.h"

#include "core/state/provider_watcher.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/person_name.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/error_view.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "data/database/tables/movements_table.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "presentation/committees/committee_card.h"
#include "presentation/committees/committee_date.h"
#include "presentation/common/contact_button.h"
#include "presentation/dashboard/dashboard_style.h"
#include "presentation/movements/providers/movements_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// Tints the label of the group a member leaves; the target group uses the accent.
const QColor kOrangeHue(0xFFE65100);

struct ListTexts {
    QString loading;
    QString failure;
    IconKind emptyIcon;
    QString emptyTitle;
    QString emptyMessage;
};

ListTexts textsOf(MovementKind kind)
{
    // Exit is handled after the switch, so any kind not listed also gets the exit texts.
    switch (kind) {
    case MovementKind::entry:
        return {QStringLiteral("Lade Neueintritte..."), QStringLiteral("Fehler beim Laden der Neueintritte"),
                IconKind::personAdd, QStringLiteral("Keine zukünftigen Eintritte"),
                QStringLiteral("Es sind keine Neueintritte geplant.")};
    case MovementKind::ogChange:
        return {QStringLiteral("Lade OG-Wechsel..."), QStringLiteral("Fehler beim Laden der OG-Wechsel"),
                IconKind::swap, QStringLiteral("Keine OG-Wechsel"),
                QStringLiteral("Es sind keine Ortsguppenwechsel vorhanden.")};
    case MovementKind::exit:
        break;
    }
    return {QStringLiteral("Lade Austritte..."), QStringLiteral("Fehler beim Laden der Austritte"), IconKind::exitDoor,
            QStringLiteral("Keine Austritte"), QStringLiteral("Es sind keine Austritte vorhanden.")};
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text keeps names from being read as rich text, and word wrap lets long values break.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A small rounded label of a local group's name, cut with an ellipsis when long, in a
// box tinted with `hue` (none: the screen's accent).
QLabel* groupLabel(const QString& name, std::optional<QColor> hue, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("groupLabel"));
    // Cut to 160 pixels, while the tooltip keeps the full name, which MovementCard::texts reports
    // in place of the cut text.
    label->setText(label->fontMetrics().elidedText(name, Qt::ElideRight, 160));
    label->setToolTip(name);
    theme::setStyleSheet(label, [hue](const ThemeData& look) {
        // The hue is resolved inside the theme function, so a missing hue takes the accent of the
        // ThemeData passed in.
        const ThemeData::Tint tint = look.tint(hue.value_or(look.accent));
        return QStringLiteral("QLabel#groupLabel { background-color: %1; color: %2; border-radius: 6px; "
                              "padding: 2px 8px; }")
            .arg(cssColor(tint.background), cssColor(tint.text));
    });
    return label;
}

// "Caption: value" with a small symbol, for company and workplace.
QWidget* captionRow(IconKind icon, const QString& caption, const QString& value, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* symbol = new QLabel(row);
    theme::setPixmap(symbol, icon, &ThemeData::mutedText, 16);
    line->addWidget(symbol);
    auto* label = plainLabel(caption + QStringLiteral(": "), row);
    theme::setTextColor(label, &ThemeData::mutedText);
    line->addWidget(label);
    // The value gets stretch 1 and fills the width left after the symbol and caption.
    line->addWidget(plainLabel(value, row), 1);
    return row;
}

} // namespace

// --- MovementCard ------------------------------------------------------------------

MovementCard::MovementCard(state::ProviderContainer& container, MovementKind kind, const MovementData& m,
                           QWidget* parent)
    : QFrame(parent)
{
    styleAsCard(this, QStringLiteral("movementCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 12);
    column->setSpacing(6);

    auto* head = new QHBoxLayout;
    // Here the name reads "First Last", unlike the member list's "Last, First".
    head->addWidget(boldLabel(nameFirstLast(m.firstName, m.lastName), 16, this), 1);
    auto* symbol = new QLabel(this);
    // Any kind other than entry and exit gets the swap icon.
    const IconKind icon = kind == MovementKind::entry  ? IconKind::personAdd
                          : kind == MovementKind::exit ? IconKind::exitDoor
                                                       : IconKind::swap;
    // Exits use a red shade; the other kinds use the theme's primary colour.
    theme::setPixmap(symbol, icon, kind == MovementKind::exit ? theme::Shade(palette::red) : &ThemeData::primary, 22);
    head->addWidget(symbol, 0, Qt::AlignTop);
    column->addLayout(head);

    // An entry without a date shows no date line.
    if (kind == MovementKind::entry && m.entryDate) {
        auto* date = plainLabel(QStringLiteral("Eintritt: ") + formatCommitteeDate(*m.entryDate), this);
        theme::setTextColor(date, &ThemeData::primary);
        column->addWidget(date);
    }
    if (kind == MovementKind::exit) {
        if (m.exitDate) {
            auto* date = plainLabel(QStringLiteral("Austritt: ") + formatCommitteeDate(*m.exitDate), this);
            theme::setTextColor(date, [](const ThemeData& look) { return look.accentText(palette::red); });
            column->addWidget(date);
        }
        // The reason box appears only for exits that have a reason.
        if (m.exitReason) {
            auto* box = new QFrame(this);
            box->setObjectName(QStringLiteral("exitReason"));
            theme::setStyleSheet(box, [](const ThemeData& look) {
                return QStringLiteral("QFrame#exitReason { background-color: %1; border-radius: 6px; }")
                    .arg(cssColor(look.tint(AppTheme::dangerHue).background));
            });
            auto* line = new QHBoxLayout(box);
            line->setContentsMargins(8, 6, 8, 6);
            auto* info = new QLabel(box);
            info->setPixmap(icons::pixmap(IconKind::info, palette::red700, 18, devicePixelRatioF()));
            line->addWidget(info, 0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addWidget(boldLabel(QStringLiteral("Austrittsgrund"), 12, box));
            texts->addWidget(plainLabel(*m.exitReason, box));
            line->addLayout(texts, 1);
            column->addWidget(box);
        }
    }
    if (kind == MovementKind::ogChange) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        // Either group may be missing; the arrow is always shown, so a change with neither group
        // shows only the arrow.
        if (m.fromOg)
            line->addWidget(groupLabel(*m.fromOg, kOrangeHue, this));
        auto* arrow = new QLabel(this);
        arrow->setObjectName(QStringLiteral("changeArrow"));
        theme::setPixmap(arrow, IconKind::arrowForward, &ThemeData::primary, 18);
        line->addWidget(arrow);
        if (m.toOg)
            line->addWidget(groupLabel(*m.toOg, std::nullopt, this));
        line->addStretch(1);
        column->addLayout(line);
    }

    // The divider and its rows appear only when there is a company or a place of work to show.
    if (m.company1 || m.location1) {
        auto* divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        theme::setStyleSheet(divider, [](const ThemeData& look) { return QStringLiteral("color: %1;").arg(cssColor(look.divider)); });
        column->addWidget(divider);
        if (m.company1)
            column->addWidget(captionRow(IconKind::publicBuilding, QStringLiteral("Unternehmen"), *m.company1, this));
        if (m.location1)
            column->addWidget(captionRow(IconKind::work, QStringLiteral("Betrieb"), *m.location1, this));
    }
    // Calling prefers the mobile over the landline, while messages go only to the mobile. For
    // example, a member with only a landline gets a call target but no message target.
    const ContactTargets targets{m.mobilePrivate ? m.mobilePrivate : m.phonePrivate, m.mobilePrivate, m.emailPrivate};
    // The strip is added only when buildContactStrip returns a widget.
    if (QWidget* strip = buildContactStrip(container, targets,
                                           {QStringLiteral("Anrufen"), QStringLiteral("Nachricht senden"),
                                            QStringLiteral("E-Mail senden")},
                                           this))
        column->addWidget(strip);
}

QStringList MovementCard::texts() const
{
    QStringList texts;
    // Labels with empty text, such as icon labels, are skipped. A tooltip wins over the text, so a
    // cut group name is reported in full.
    for (const QLabel* label : findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << (label->toolTip().isEmpty() ? label->text() : label->toolTip());
    return texts;
}

QStringList MovementCard::contactTooltips() const
{
    QStringList tips;
    // One tooltip per contact button found among the children.
    for (const ContactButton* button : findChildren<ContactButton*>())
        tips << button->tooltip();
    return tips;
}

// --- MovementList ------------------------------------------------------------------

MovementList::MovementList(state::ProviderContainer& container, MovementKind kind, QWidget* parent)
    : QWidget(parent), m_container(container), m_watcher(new state::ProviderWatcher(container, this)), m_kind(kind)
{
    setObjectName(QStringLiteral("movementList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_body = new QStackedWidget(this);
    column->addWidget(m_body);

    m_listPage = new QWidget(m_body);
    auto* page = new QVBoxLayout(m_listPage);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // The banner stays in place while the cards scroll.
    m_banner = new QWidget(m_listPage);
    m_banner->setObjectName(QStringLiteral("changeBanner"));
    // The styled-background attribute lets the stylesheet's background colour paint this plain
    // widget.
    m_banner->setAttribute(Qt::WA_StyledBackground, true);
    theme::setStyleSheet(m_banner, [](const ThemeData& look) {
        return QStringLiteral("QWidget#changeBanner { background-color: %1; }")
            .arg(cssColor(look.tint(look.accent).background));
    });
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(16, 10, 16, 10);
    auto* info = new QLabel(m_banner);
    theme::setPixmap(info, IconKind::info, [](const ThemeData& look) { return look.tint(look.accent).text; }, 20);
    bannerRow->addWidget(info);
    m_bannerText = plainLabel(QString(), m_banner);
    theme::setTextColor(m_bannerText, [](const ThemeData& look) { return look.tint(look.accent).text; });
    bannerRow->addWidget(m_bannerText, 1);
    // Stays hidden until rebuild finds a group name to show.
    m_banner->setVisible(false);
    page->addWidget(m_banner);
    auto* scroll = new QScrollArea(m_listPage);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    m_cardColumn = new QVBoxLayout(content);
    m_cardColumn->setContentsMargins(16, 12, 16, 16);
    m_cardColumn->setSpacing(10);
    // The stretch stays last; rebuild inserts cards at indexes from 0, so they sit above it at the
    // top.
    m_cardColumn->addStretch(1);
    scroll->setWidget(content);
    page->addWidget(scroll, 1);
    m_body->addWidget(m_listPage);

    // rebuild reads its providers through m_watcher, whose change signal calls rebuild again.
    connect(m_watcher, &state::ProviderWatcher::changed, this, &MovementList::rebuild);
    rebuild();
}

const state::AsyncProvider<QList<MovementData>>& MovementList::provider() const
{
    switch (m_kind) {
    case MovementKind::entry: return entryMovementsProvider;
    case MovementKind::ogChange: return ogChangeMovementsProvider;
    case MovementKind::exit: break;
    }
    // Exit is the fallback for any kind not listed, matching textsOf.
    return exitMovementsProvider;
}

void MovementList::reload()
{
    // Used as the retry of the error view.
    m_container.invalidate(provider());
}

QList<MovementCard*> MovementList::cards() const
{
    // While a state page is shown there are no cards to report.
    return m_state ? QList<MovementCard*>() : m_cards;
}

QString MovementList::bannerText() const
{
    // Uses isHidden rather than isVisible, so the banner's state counts even while the list itself
    // is not on screen.
    return m_state || m_banner->isHidden() ? QString() : m_bannerText->text();
}

QString MovementList::stateText() const
{
    return m_state ? layout::labelTexts(m_state) : QString();
}

void MovementList::rebuild()
{
    const ListTexts texts = textsOf(m_kind);
    const auto rows = m_watcher->watch(provider());
    QWidget* state = nullptr;
    // Loading only shows the indicator when there is no list yet; an existing list stays until the
    // new value replaces it.
    if (rows.isLoading()) {
        // A list already shown stays until the recomputed one replaces it.
        if (!m_state && !m_cards.isEmpty())
            return;
        state = new LoadingIndicator(texts.loading);
    } else if (rows.hasError()) {
        // The retry calls reload, which invalidates the same provider that is watched here.
        state = new ErrorView(texts.failure, [this] { reload(); });
    } else if (rows.value().isEmpty()) {
        state = new EmptyState(icons::icon(texts.emptyIcon, Qt::gray), texts.emptyTitle, texts.emptyMessage);
    }
    // deleteLater waits for the event loop, so each card is hidden first to leave the screen at
    // once.
    for (MovementCard* card : std::as_const(m_cards)) {
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    if (state) {
        // replacePage swaps the new state page into m_body in place of any earlier one.
        layout::replacePage(m_body, m_state, state);
        return;
    }
    // A shown list replaces the state page, which is removed and deleted.
    if (m_state) {
        m_body->removeWidget(m_state);
        m_state->hide();
        m_state->deleteLater();
        m_state = nullptr;
    }
    int index = 0;
    for (const MovementData& movement : rows.value()) {
        auto* card = new MovementCard(m_container, m_kind, movement);
        // Inserting at increasing indexes keeps the provider's order and keeps the cards above the
        // stretch.
        m_cardColumn->insertWidget(index++, card);
        m_cards << card;
    }
    // Reset on each rebuild and turned on again only for group changes with a non-empty group name
    // in the settings.
    m_banner->setVisible(false);
    if (m_kind == MovementKind::ogChange) {
        // Watching the settings makes a change of the own group's name rebuild the list and its
        // banner.
        const auto settings = m_watcher->watch(settingsProvider);
        if (settings.hasValue() && settings.value().ogName && !settings.value().ogName->isEmpty()) {
            m_bannerText->setText(QStringLiteral("Zeigt alle Wechsel von/zu: ") + *settings.value().ogName);
            m_banner->setVisible(true);
        }
    }
    // Brings the list page back to the front after a state page was shown.
    m_body->setCurrentWidget(m_listPage);
}

} // namespace tavrel
