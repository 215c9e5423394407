/*
 * CommitteeCard is a frame whose upper part setContent rebuilds whole each time, above a section
 * layout that keeps its widgets across updates and is filled through addSectionHeader. The upper
 * part holds the clickable name and lines, a not-found note when no member record exists, the edit
 * buttons in edit mode, and a contact strip built from the member's phone and email. The free
 * helpers build that strip, the contact targets, the standard list of edit actions and the
 * occupation line. SectionHeader is a clickable header with an optional badge and an expand arrow.
 */
#include "presentation/committees/committee_card.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/clickable.h"
#include "core/widgets/layout_helpers.h"
#include "data/database/tables/members_table.h"
#include "presentation/common/background_write.h"
#include "presentation/common/contact_button.h"
#include "presentation/communication/communication_actions.h"
#include "presentation/dashboard/dashboard_style.h"
#include "presentation/member/member_navigation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {
const QColor kEmailBlue = QColor::fromRgba(0xFF2196F3);
} // namespace

const QColor CommitteeCard::notFoundColor = QColor::fromRgba(0xFFFF9800);

QWidget* buildContactStrip(state::ProviderContainer& container, const ContactTargets& targets,
                           const ContactTexts& texts, QWidget* parent)
{
    // Returns nullptr when there is no contact at all, so callers add nothing.
    if (!targets.call && !targets.message && !targets.email)
        return nullptr;
    auto* strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("contactButtons"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(4);
    row->addStretch(1);
    if (const std::optional<QString> number = targets.call)
        row->addWidget(new ContactButton(IconKind::phone, texts.call, [strip, number] { callMember(strip, *number); },
                                         ContactButton::neutralColor(), strip));
    if (const std::optional<QString> number = targets.message)
        row->addWidget(new ContactButton(IconKind::message, texts.message,
                                         [strip, number, &container] { messageMember(container, strip, *number); },
                                         std::nullopt, strip));
    if (const std::optional<QString> address = targets.email)
        row->addWidget(new ContactButton(IconKind::email, texts.email, [strip, address] { mailTo(strip, *address); },
                                         kEmailBlue, strip));
    return strip;
}

ContactTargets committeeContacts(const MemberData& member)
{
    const std::optional<QString> number = callNumberOf(member);
    // The same number serves both call and message; email prefers emailAih and falls back to
    // emailPrivate.
    return {number, number, member.emailAih ? member.emailAih : member.emailPrivate};
}

QList<CardEditAction> rowEditActions(bool isFirst, bool isLast, std::function<void()> moveUp,
                                     std::function<void()> moveDown, std::function<void()> edit,
                                     std::function<void()> remove, const QList<CardEditAction>& extra)
{
    // The order is fixed: up, down, the extras, edit, remove. Up is disabled on the first row and
    // down on the last; remove is enabled and red.
    QList<CardEditAction> actions = {
        {IconKind::arrowUp, QStringLiteral("Nach oben"), std::move(moveUp), !isFirst},
        {IconKind::arrowDown, QStringLiteral("Nach unten"), std::move(moveDown), !isLast},
    };
    actions += extra;
    actions.append({IconKind::edit, QStringLiteral("Bearbeiten"), std::move(edit)});
    actions.append({IconKind::removeCircle, QStringLiteral("Entfernen"), std::move(remove), true, palette::red});
    return actions;
}

QStringList occupationLines(const std::optional<MemberData>& member)
{
    // Gives one line holding the activity, or no line when there is no member, no activity or an
    // empty one.
    if (member && member->activity && !member->activity->isEmpty())
        return {*member->activity};
    return {};
}

// Built without a parent. m_upper starts as an empty placeholder that the first setContent
// replaces.
CommitteeCard::CommitteeCard(state::ProviderContainer& container, QWidget* screen)
    : QFrame(nullptr), m_container(container), m_screen(screen)
{
    styleAsCard(this, QStringLiteral("committeeCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 12);
    column->setSpacing(6);
    m_upper = new QWidget(this);
    column->addWidget(m_upper);
    m_section = new QVBoxLayout;
    m_section->setContentsMargins(0, 0, 0, 0);
    m_section->setSpacing(6);
    column->addLayout(m_section);
}

SectionHeader* CommitteeCard::addSectionHeader(IconKind icon, const QString& title)
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    theme::setStyleSheet(line, [](const ThemeData& look) { return QStringLiteral("color: %1;").arg(cssColor(look.divider)); });
    m_section->addWidget(line);
    auto* header = new SectionHeader(icon, title, this);
    m_section->addWidget(header);
    return header;
}

QString CommitteeCard::notFoundText()
{
    return QStringLiteral("Mitglied nicht in Datenbank gefunden");
}

void CommitteeCard::setContent(const std::optional<MemberData>& member, const QString& name,
                               const QStringList& lines, bool editMode, const QList<CardEditAction>& editActions,
                               WriteGate* gate)
{
    m_member = member;
    // The upper part is made anew; the section below keeps what it holds.
    auto* upper = new QWidget(this);
    auto* row = new QHBoxLayout(upper);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    // The header takes clicks even without a member, but openMember then does nothing; only with a
    // member does the cursor change.
    auto* text = new Clickable<QWidget>([this] { openMember(); }, upper);
    text->setObjectName(QStringLiteral("cardHeader"));
    if (member)
        text->setCursor(Qt::PointingHandCursor);
    auto* lineColumn = new QVBoxLayout(text);
    lineColumn->setContentsMargins(0, 0, 0, 0);
    lineColumn->setSpacing(2);
    m_name = boldLabel(name, 16, text);
    m_name->setWordWrap(true);
    lineColumn->addWidget(m_name);
    // m_lines, m_notFound, m_editButtons and m_contacts are reset here, since the widgets they
    // point to go with the old upper part.
    m_lines.clear();
    for (const QString& line : lines) {
        auto* label = new QLabel(line, text);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        lineColumn->addWidget(label);
        m_lines << label;
    }
    m_notFound = nullptr;
    if (!member) {
        m_notFound = new QLabel(notFoundText(), text);
        // The orange as dark (light) as text needs to be read on the card.
        theme::setTextColor(m_notFound, [](const ThemeData& look) { return look.accentText(notFoundColor); });
        lineColumn->addWidget(m_notFound);
    }
    row->addWidget(text, 1);

    auto* side = new QVBoxLayout;
    side->setSpacing(2);
    m_editButtons.clear();
    if (editMode) {
        // At the card's right edge, whatever is below them, so that they line up from
        // card to card.
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(0);
        buttons->addStretch(1);
        for (const CardEditAction& action : editActions) {
            auto* button = new QToolButton(upper);
            button->setAutoRaise(true);
            button->setToolTip(action.tooltip);
            button->setAccessibleName(action.tooltip);
            theme::setIcon(button, action.icon,
                           [enabled = action.enabled, color = action.color](const ThemeData& look) {
                               // A disabled button is drawn in the divider colour; an enabled one
                               // in its own colour or, if it has none, in muted text.
                               return enabled ? color.value_or(look.mutedText) : look.divider;
                           },
                           20);
            button->setEnabled(action.enabled);
            // An empty run function is skipped, so a click on an action without a callback does
            // nothing.
            connect(button, &QToolButton::clicked, this, [run = action.run] {
                if (run)
                    run();
            });
            buttons->addWidget(button);
            m_editButtons << button;
            // With a gate, each button is handed to it; a null gate leaves the buttons unguarded.
            if (gate)
                gate->guard(button);
        }
        side->addLayout(buttons);
    }
    m_contacts.clear();
    if (member) {
        if (QWidget* strip = buildContactStrip(m_container, committeeContacts(*member),
                                               {QStringLiteral("Anrufen"), QStringLiteral("Nachricht"),
                                                QStringLiteral("Email")},
                                               upper)) {
            side->addWidget(strip);
            // Collects the strip's buttons so that contactButtons() can return them.
            m_contacts = strip->findChildren<ContactButton*>();
        }
    }
    side->addStretch(1);
    row->addLayout(side);

    // replaceWidget puts the new part at the old position and returns a layout item, deleted here.
    // The old widget is hidden at once but deleted only later, through the event loop.
    delete layout()->replaceWidget(m_upper, upper);
    m_upper->hide();
    m_upper->deleteLater();
    m_upper = upper;
}

QString CommitteeCard::nameText() const
{
    return m_name ? m_name->text() : QString();
}

QStringList CommitteeCard::lineTexts() const
{
    QStringList texts;
    for (const QLabel* line : m_lines)
        texts << line->text();
    return texts;
}

bool CommitteeCard::showsNotFound() const
{
    return m_notFound != nullptr;
}

QToolButton* CommitteeCard::editButton(const QString& tooltip) const
{
    // Finds a button by its tooltip; returns nullptr outside edit mode or when no tooltip matches.
    for (QToolButton* button : m_editButtons)
        if (button->toolTip() == tooltip)
            return button;
    return nullptr;
}

QList<ContactButton*> CommitteeCard::contactButtons() const
{
    return m_contacts;
}

void CommitteeCard::openMember()
{
    if (m_member)
        openMemberCard(this, m_container, *m_member);
}

SectionHeader::SectionHeader(IconKind icon, const QString& title, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sectionHeader"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 2);
    row->setSpacing(8);
    auto* symbol = new QLabel(this);
    theme::setPixmap(symbol, icon, &ThemeData::primary, 20);
    row->addWidget(symbol);
    row->addWidget(boldLabel(title, 14, this));
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("sectionBadge"));
    theme::setStyleSheet(m_badge, [](const ThemeData& look) {
        return QStringLiteral("QLabel#sectionBadge { background-color: %1; color: %2; "
                              "border-radius: 9px; padding: 1px 7px; font-weight: bold; }")
            .arg(cssColor(look.filledButtonBackground), cssColor(look.filledButtonText));
    });
    m_badge->setVisible(false);
    row->addWidget(m_badge);
    row->addStretch(1);
    m_arrow = new QLabel(this);
    row->addWidget(m_arrow);
    // Starts collapsed; setExpanded changes only the arrow icon.
    setExpanded(false);
}

void SectionHeader::setBadge(const QString& badge)
{
    m_badge->setText(badge);
    // An empty badge text hides the badge.
    m_badge->setVisible(!badge.isEmpty());
}

QString SectionHeader::badge() const
{
    // Returns empty while the badge is hidden, whatever text it still holds.
    return m_badge->isHidden() ? QString() : m_badge->text();
}

void SectionHeader::setExpanded(bool expanded)
{
    theme::setPixmap(m_arrow, expanded ? IconKind::expandLess : IconKind::expandMore, &ThemeData::mutedText, 22);
}

void SectionHeader::mouseReleaseEvent(QMouseEvent* event)
{
    // A press released outside the header does not toggle.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT toggled();
    QWidget::mouseReleaseEvent(event);
}

} // namespace tavrel
