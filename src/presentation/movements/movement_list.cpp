#include "presentation/movements/movement_list.h"

#include "core/state/provider_watcher.h"
#include "core/theme/app_theme.h"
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

const QColor kEmptyGrey(0xFFBDBDBD);
const QColor kExitTint(0xFFFFEBEE);
const QColor kOrangeLabel(0xFFFFE0B2);
const QColor kOrangeText(0xFFE65100);

struct ListTexts {
    QString loading;
    QString failure;
    IconKind emptyIcon;
    QString emptyTitle;
    QString emptyMessage;
};

ListTexts textsOf(MovementKind kind)
{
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
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A small rounded label of a local group's name, cut with an ellipsis when long.
QLabel* groupLabel(const QString& name, const QColor& background, const QColor& foreground, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("groupLabel"));
    label->setText(label->fontMetrics().elidedText(name, Qt::ElideRight, 160));
    label->setToolTip(name);
    label->setStyleSheet(QStringLiteral("QLabel#groupLabel { background-color: %1; color: %2; border-radius: 6px; "
                                        "padding: 2px 8px; }")
                             .arg(cssColor(background), cssColor(foreground)));
    return label;
}

// "Caption: value" with a small symbol, for company and workplace.
QWidget* captionRow(IconKind icon, const QString& caption, const QString& value, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    const ThemeData& theme = AppTheme::current();
    auto* symbol = new QLabel(row);
    symbol->setPixmap(icons::pixmap(icon, theme.mutedText, 16, parent->devicePixelRatioF()));
    line->addWidget(symbol);
    auto* label = plainLabel(caption + QStringLiteral(": "), row);
    layout::setTextColor(label, theme.mutedText);
    line->addWidget(label);
    line->addWidget(plainLabel(value, row), 1);
    return row;
}

} // namespace

// --- MovementCard ------------------------------------------------------------------

MovementCard::MovementCard(state::ProviderContainer& container, MovementKind kind, const MovementData& m,
                           const QColor& accent, QWidget* parent)
    : QFrame(parent)
{
    styleAsCard(this, QStringLiteral("movementCard"));
    const ThemeData& theme = AppTheme::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 12);
    column->setSpacing(6);

    auto* head = new QHBoxLayout;
    head->addWidget(boldLabel(nameFirstLast(m.firstName, m.lastName), 16, this), 1);
    auto* symbol = new QLabel(this);
    const IconKind icon = kind == MovementKind::entry  ? IconKind::personAdd
                          : kind == MovementKind::exit ? IconKind::exitDoor
                                                       : IconKind::swap;
    const QColor iconColor = kind == MovementKind::exit ? palette::red : theme.primary;
    symbol->setPixmap(icons::pixmap(icon, iconColor, 22, devicePixelRatioF()));
    head->addWidget(symbol, 0, Qt::AlignTop);
    column->addLayout(head);

    if (kind == MovementKind::entry && m.entryDate) {
        auto* date = plainLabel(QStringLiteral("Eintritt: ") + formatCommitteeDate(*m.entryDate), this);
        layout::setTextColor(date, theme.primary);
        column->addWidget(date);
    }
    if (kind == MovementKind::exit) {
        if (m.exitDate) {
            auto* date = plainLabel(QStringLiteral("Austritt: ") + formatCommitteeDate(*m.exitDate), this);
            layout::setTextColor(date, palette::red);
            column->addWidget(date);
        }
        if (m.exitReason) {
            auto* box = new QFrame(this);
            box->setObjectName(QStringLiteral("exitReason"));
            box->setStyleSheet(QStringLiteral("QFrame#exitReason { background-color: %1; border-radius: 6px; }")
                                   .arg(cssColor(kExitTint)));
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
        if (m.fromOg)
            line->addWidget(groupLabel(*m.fromOg, kOrangeLabel, kOrangeText, this));
        auto* arrow = new QLabel(this);
        arrow->setObjectName(QStringLiteral("changeArrow"));
        arrow->setPixmap(icons::pixmap(IconKind::arrowForward, accent, 18, devicePixelRatioF()));
        line->addWidget(arrow);
        const QColor lightAccent = accent == AppTheme::lfAccent ? QColor(0xFFB2DFDB) : QColor(0xFFC8E6C9);
        if (m.toOg)
            line->addWidget(groupLabel(*m.toOg, lightAccent, accent, this));
        line->addStretch(1);
        column->addLayout(line);
    }

    if (m.company1 || m.location1) {
        auto* divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.divider)));
        column->addWidget(divider);
        if (m.company1)
            column->addWidget(captionRow(IconKind::publicBuilding, QStringLiteral("Unternehmen"), *m.company1, this));
        if (m.location1)
            column->addWidget(captionRow(IconKind::work, QStringLiteral("Betrieb"), *m.location1, this));
    }
    const ContactTargets targets{m.mobilePrivate ? m.mobilePrivate : m.phonePrivate, m.mobilePrivate, m.emailPrivate};
    if (QWidget* strip = buildContactStrip(container, targets,
                                           {QStringLiteral("Anrufen"), QStringLiteral("Nachricht senden"),
                                            QStringLiteral("E-Mail senden")},
                                           accent, this))
        column->addWidget(strip);
}

QStringList MovementCard::texts() const
{
    QStringList texts;
    for (const QLabel* label : findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << (label->toolTip().isEmpty() ? label->text() : label->toolTip());
    return texts;
}

QStringList MovementCard::contactTooltips() const
{
    QStringList tips;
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
    const ThemeData& theme = AppTheme::current();
    m_banner = new QWidget(m_listPage);
    m_banner->setObjectName(QStringLiteral("changeBanner"));
    m_banner->setAttribute(Qt::WA_StyledBackground, true);
    m_banner->setStyleSheet(QStringLiteral("QWidget#changeBanner { background-color: %1; }")
                                .arg(cssColor(withOpacity(theme.primary, 0.12))));
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(16, 10, 16, 10);
    auto* info = new QLabel(m_banner);
    info->setPixmap(icons::pixmap(IconKind::info, theme.primary, 20, devicePixelRatioF()));
    bannerRow->addWidget(info);
    m_bannerText = plainLabel(QString(), m_banner);
    layout::setTextColor(m_bannerText, theme.primary);
    bannerRow->addWidget(m_bannerText, 1);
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
    m_cardColumn->addStretch(1);
    scroll->setWidget(content);
    page->addWidget(scroll, 1);
    m_body->addWidget(m_listPage);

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
    return exitMovementsProvider;
}

void MovementList::reload()
{
    m_container.invalidate(provider());
}

QList<MovementCard*> MovementList::cards() const
{
    return m_state ? QList<MovementCard*>() : m_cards;
}

QString MovementList::bannerText() const
{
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
    if (rows.isLoading()) {
        // A list already shown stays until the recomputed one replaces it.
        if (!m_state && !m_cards.isEmpty())
            return;
        state = new LoadingIndicator(texts.loading);
    } else if (rows.hasError()) {
        state = new ErrorView(texts.failure, [this] { reload(); });
    } else if (rows.value().isEmpty()) {
        state = new EmptyState(icons::icon(texts.emptyIcon, kEmptyGrey, 64), texts.emptyTitle, texts.emptyMessage);
    }
    for (MovementCard* card : std::as_const(m_cards)) {
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    if (state) {
        layout::replacePage(m_body, m_state, state);
        return;
    }
    if (m_state) {
        m_body->removeWidget(m_state);
        m_state->hide();
        m_state->deleteLater();
        m_state = nullptr;
    }
    const QColor accent = AppTheme::modeAccent(m_watcher->watch(activeViewProvider));
    int index = 0;
    for (const MovementData& movement : rows.value()) {
        auto* card = new MovementCard(m_container, m_kind, movement, accent);
        m_cardColumn->insertWidget(index++, card);
        m_cards << card;
    }
    m_banner->setVisible(false);
    if (m_kind == MovementKind::ogChange) {
        const auto settings = m_watcher->watch(settingsProvider);
        if (settings.hasValue() && settings.value().ogName && !settings.value().ogName->isEmpty()) {
            m_bannerText->setText(QStringLiteral("Zeigt alle Wechsel von/zu: ") + *settings.value().ogName);
            m_banner->setVisible(true);
        }
    }
    m_body->setCurrentWidget(m_listPage);
}

} // namespace tavrel
