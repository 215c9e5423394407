/*
 * Implements the behaviour that every group list screen shares, on top of CommunicationListScreen.
 * The constructor builds four title-bar actions wired to this class's handlers. rowContent turns
 * each member row into a card's title, lines and contact buttons. The count, description and
 * export handlers read the base class's loaded members, filtered rows and filter. The words, the
 * card's second line and the export names come from the subclasses' pure virtual hooks, which
 * these methods call at run time.
 */
#include "presentation/communication/target_group_screen.h"

#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/person_name.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/members_table.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/export/member_export_screen.h"
#include "presentation/dashboard/dashboard_style.h"
#include "presentation/member/member_navigation.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel {

TargetGroupScreen::TargetGroupScreen(state::ProviderContainer& container, const QColor& accent, QWidget* parent)
    : CommunicationListScreen(container, Arrangement::listFirst, accent, parent)
{
    // Builds one action parented to the screen, so it is deleted with the screen. The action is
    // connected with the screen as receiver, so the connection ends when the screen is destroyed.
    // The email-to-all action passes the base class's mailFiltered, which converts implicitly to a
    // pointer to a TargetGroupScreen member.
    const auto action = [this](const char* name, IconKind icon, const QString& text, void (TargetGroupScreen::*run)()) {
        // White, as on every title bar.
        auto* a = new QAction(icons::icon(icon, Qt::white), text, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(text);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    m_count = action("countAction", IconKind::people, QStringLiteral("Anzahl anzeigen"), &TargetGroupScreen::showCount);
    m_describe = action("describeAction", IconKind::info, QStringLiteral("Beschreibung"), &TargetGroupScreen::showDescription);
    m_export = action("exportAction", IconKind::download, QStringLiteral("Liste exportieren"), &TargetGroupScreen::openExport);
    m_emailAll = action("emailAllAction", IconKind::email, QStringLiteral("Email an alle"), &CommunicationListScreen::mailFiltered);
    setTitleActions({m_count, m_describe}, {m_export, m_emailAll});
}

CommunicationListScreen::Controls TargetGroupScreen::commonControls(DataMode mode) const
{
    // Starts from the mode's usual controls and turns on only the two extra switches. Subclasses
    // add their own controls to the returned value.
    Controls controls = Controls::usual(mode);
    controls.extraSwitches = true;
    return controls;
}

RowContent TargetGroupScreen::rowContent(const MemberListRow& m) const
{
    RowContent content;
    content.title = nameLastFirst(m.lastName, m.firstName);
    // The group line is added only when the subclass returns one, and the work line only when the
    // joined activity and company text is not empty. A card therefore has a title and zero to two
    // lines.
    if (const std::optional<RowLine> line = groupLine(m))
        content.lines.append(*line);
    if (const QString work = joinPresent({&m.activity, &m.company1}); !work.isEmpty())
        content.lines.append({work, std::nullopt, std::nullopt});
    // Made while the row is painted: in the screen's accent as the theme shows it now.
    const QColor accent = theme::of(this).primary;
    // The buttons follow the contact data that is set: call needs a private mobile or landline,
    // message needs a private mobile, and e-mail needs either address. For example, a member with
    // only a private landline gets just the call button. E-mail uses a fixed blue rather than the
    // accent.
    if (m.mobilePrivate || m.phonePrivate)
        content.buttons.append({RowAction::call, QStringLiteral("Anrufen"), IconKind::phone, accent});
    if (m.mobilePrivate)
        content.buttons.append({RowAction::message, QStringLiteral("Nachricht"), IconKind::message, accent});
    if (m.emailPrivate || m.emailAih)
        content.buttons.append({RowAction::email, QStringLiteral("E-Mail"), IconKind::email, palette::blue700});
    return content;
}

void TargetGroupScreen::openMember(const MemberListRow& member)
{
    openMemberCard(this, container(), member);
}

void TargetGroupScreen::showCount()
{
    // Does nothing until members are loaded. Otherwise it counts the filtered rows, not all
    // members, so 12 rows left by the filters give "12 " followed by the subclass's noun.
    if (!members())
        return;
    const QString text = QString::number(filteredRows().size()) + QLatin1Char(' ') + countNoun();
    SnackBarUtils::showPlainNotice(this, text);
}

void TargetGroupScreen::showDescription()
{
    // The dialog lives on the stack for this call only and runs modally through the platform's
    // message-box service. Its layout and labels are parented to it, so they go with it.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("descriptionDialog"));
    dialog.setWindowTitle(descriptionTitle());
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(10);
    column->addWidget(boldLabel(descriptionTitle(), 17, &dialog));
    const auto addLine = [&](const QString& text, bool bold, bool italic) {
        auto* label = new QLabel(text, &dialog);
        label->setObjectName(QStringLiteral("descriptionLine"));
        // Plain text format shows the subclass's sentence and the fixed lines literally, never as
        // rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        QFont font = label->font();
        font.setBold(bold);
        font.setItalic(italic);
        label->setFont(font);
        column->addWidget(label);
    };
    addLine(descriptionSentence(), false, false);
    // The heading for extra filters appears only when at least one of the two switches is on,
    // followed by one bullet per active switch. The BCC note is always added last.
    if (filter().onlyOutdated || filter().onlyFamRsMissing) {
        addLine(QStringLiteral("Aktive Zusatzfilter:"), true, false);
        if (filter().onlyOutdated)
            addLine(QStringLiteral("• nur veraltete Beiträge (MTE > 365 Tage)"), false, false);
        if (filter().onlyFamRsMissing)
            addLine(QStringLiteral("• nur FamRS nicht aktiv"), false, false);
    }
    addLine(QStringLiteral("Gruppen-Email: Empfänger werden als BCC versendet (füreinander nicht sichtbar)."), false,
            true);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* understood = buttons->addButton(QStringLiteral("Verstanden"), QDialogButtonBox::AcceptRole);
    understood->setObjectName(QStringLiteral("understood"));
    // The only button has the accept role, so pressing it accepts the dialog; the result is not
    // used.
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    column->addWidget(buttons);
    platform::Platform::messageBoxes().exec(dialog);
}

void TargetGroupScreen::openExport()
{
    // The members the list shows, after its own filters.
    if (!members())
        return;
    // The mode is read once, not watched, because it is needed only to title this export. The
    // request carries the subclass's base name, the mode's title, the preset filters and the ids
    // of the currently filtered rows, so the export holds exactly the members the list shows.
    const DataMode mode = container().read(activeViewProvider);
    openMemberExport(this, container(),
                     {std::nullopt, exportBase(), titleFor(mode) + QStringLiteral(" Export"), exportPresetFilters(),
                      members()->idsAt(filteredRows())});
}

} // namespace tavrel
