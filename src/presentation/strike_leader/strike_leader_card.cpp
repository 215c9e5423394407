/*
 * Shows one strike leader as a committee card with a collapsible notes section. The screen calls
 * update with fresh details on every rebuild. update keeps unsaved typing by comparing the field
 * with m_storedNotes, the text last stored. Notes are saved in one of two ways: by the in-card
 * button, run through the card's own WriteGate so its spinner turns inside that button, or by the
 * edit dialog, whose success callback writes the saved text back into both the field and
 * m_storedNotes. Removal asks first and then only emits removeRequested.
 */
#include "presentation/strike_leader/strike_leader_card.h"

#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/snack_bar_utils.h"
#include "presentation/committees/committee_screen.h"
#include "presentation/common/background_write.h"
#include "presentation/dashboard/dashboard_style.h"
#include "presentation/strike_leader/providers/strike_leader_providers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel {

StrikeLeaderCard::StrikeLeaderCard(state::ProviderContainer& container, QWidget* screen)
    : CommitteeCard(container, screen)
{
    m_header = addSectionHeader(IconKind::note, QStringLiteral("Notizen"));
    // The header's toggle flips m_expanded. refreshSection then shows or hides the body to match.
    connect(m_header, &SectionHeader::toggled, this, &StrikeLeaderCard::toggleExpanded);

    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_notes = addTextArea(column, QString(), QStringLiteral("Notizen eingeben..."), 4, QString(), m_body);
    m_notes->setObjectName(QStringLiteral("notesField"));
    auto* row = new QHBoxLayout;
    m_save = accentButton(QStringLiteral("Notizen speichern"), m_body);
    theme::setIcon(m_save, IconKind::save, &ThemeData::filledButtonText, 18);
    connect(m_save, &QPushButton::clicked, this, &StrikeLeaderCard::saveNotes);
    row->addWidget(m_save, 1);
    // The busy mark turns inside the button it belongs to, not beside it.
    Spinner* spinner = busyMarkInside(m_save, &ThemeData::divider);
    column->addLayout(row);
    sectionLayout()->addWidget(m_body);
    // This gate is separate from the list gate passed into update. It guards only the save button
    // and drives the spinner placed inside it.
    m_saveGate = new WriteGate(this, screen);
    m_saveGate->guard(m_save);
    m_saveGate->setSpinner(spinner);
    // Starts collapsed. From then on, refreshSection sets visibility from m_expanded after each
    // update and toggle.
    m_body->setVisible(false);
}

void StrikeLeaderCard::update(const StrikeLeaderWithDetails& details, bool editMode, bool isFirst, bool isLast,
                              std::function<void()> moveUp, std::function<void()> moveDown, WriteGate* gate)
{
    const QString stored = details.strikeLeader.notes.value_or(QString());
    // Untouched notes follow what is stored; typed text stays until saved.
    if (m_notes->toPlainText() == m_storedNotes)
        m_notes->setPlainText(stored);
    // This must come after the comparison, which needs the previous stored text. The stored text
    // moves on even when the typed text is kept.
    m_storedNotes = stored;
    m_details = details;
    m_editMode = editMode;
    setContent(details.member, details.displayName(), occupationLines(details.member), editMode,
               rowEditActions(isFirst, isLast, std::move(moveUp), std::move(moveDown), [this] { showEditDialog(); },
                              [this] { confirmRemove(); }),
               gate);
    // The badge reflects the stored notes, not what is typed. An empty stored value clears it.
    m_header->setBadge(stored.isEmpty() ? QString() : QStringLiteral("1"));
    refreshSection();
}

void StrikeLeaderCard::toggleExpanded()
{
    m_expanded = !m_expanded;
    refreshSection();
}

// Applies both the expansion state and edit mode. Outside edit mode the field is read-only and the
// save button is hidden, even while the section is open.
void StrikeLeaderCard::refreshSection()
{
    m_header->setExpanded(m_expanded);
    m_body->setVisible(m_expanded);
    m_notes->setReadOnly(!m_editMode);
    m_save->setVisible(m_editMode);
}

void StrikeLeaderCard::saveNotes()
{
    const auto service = container().read(strikeLeaderServiceProvider);
    const QString text = m_notes->toPlainText();
    // The QPointer becomes null if the screen is deleted before the success callback runs.
    QPointer<QWidget> notices(screen());
    // The id and the notes are taken at click time, so later typing does not change the write. The
    // third argument is the prefix for the error message.
    m_saveGate->run([service, id = m_details.strikeLeader.id, notes = notesOf(text)] { service->updateNotes(id, notes); },
                    [notices] { SnackBarUtils::showSuccessSnackBar(notices, QStringLiteral("Notizen gespeichert")); },
                    QStringLiteral("Fehler beim Speichern: "));
}

void StrikeLeaderCard::showEditDialog()
{
    CommitteeDialog dialog(QStringLiteral("Streikleiter bearbeiten"), QStringLiteral("Speichern"), screen());
    QPlainTextEdit* notes = addTextArea(dialog.content(), QStringLiteral("Notizen"), QStringLiteral("Notizen eingeben..."),
                                        4, m_storedNotes, &dialog);
    const auto service = container().read(strikeLeaderServiceProvider);
    QPointer<StrikeLeaderCard> card(this);
    // Shared by both lambdas. The action stores the text it saves here, and the success callback
    // reads that same text back.
    auto saved = std::make_shared<QString>();
    dialog.setAction(
        [service, id = m_details.strikeLeader.id, notes, saved]() -> std::optional<std::function<void()>> {
            *saved = notes->toPlainText();
            return [service, id, text = notesOf(*saved)] { service->updateNotes(id, text); };
        },
        QStringLiteral("Änderungen gespeichert"), [card, saved] {
            // The card shows what the dialog stored, typed text or not.
            if (card) {
                card->m_notes->setPlainText(*saved);
                // Setting both keeps the field equal to m_storedNotes. The next update then treats
                // it as untouched and follows the stored value.
                card->m_storedNotes = *saved;
            }
        });
    dialog.run();
}

void StrikeLeaderCard::confirmRemove()
{
    const bool yes = platform::Platform::messageBoxes().confirmDestructive(
        screen(), QStringLiteral("Streikleiter entfernen?"),
        m_details.displayName()
            + QStringLiteral(" wird als Streikleiter entfernt.\n\nDas Mitglied bleibt in der Datenbank erhalten."),
        QStringLiteral("Entfernen"));
    // The card only asks the question. The connected screen performs the removal.
    if (yes)
        Q_EMIT removeRequested(m_details.strikeLeader.id);
}

} // namespace tavrel
