/*
 * Builds the data management page for the active data mode: a status card with the latest import,
 * one clickable card per import the mode offers, and a card for deleting the mode's data. rebuild
 * reads its providers through m_watcher->watch and is connected to the watcher's changed signal,
 * so each change the watcher reports rebuilds the whole page. Each rebuild creates a fresh content
 * widget and swaps it into the scroll area, keeping the scroll position. Deleting first asks for
 * confirmation, then calls deleteModeData with callbacks that show a success or error snack bar.
 */
#include "presentation/dashboard/data_management_screen.h"

#include "core/exceptions.h"
#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/clickable.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/import_records_table.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "presentation/dashboard/dashboard_style.h"
#include "presentation/dashboard/providers/dashboard_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// How long the plain "Lösche …" notice stays visible, in milliseconds.
constexpr int kPlainNoticeMs = 1000;

// The words of the screen that depend on the mode.
struct ModeWords {
    QString name;        // in the dialog and the notices
    QString deleteName;  // in the delete card's text
    // Used in the delete heading and in the dialog's bullets, for example "WB" or "OG".
    QString shortName;
    QString committee;   // what stays
};

// WB modes get the Wahlbetrieb words, and every other mode gets the Ortsgruppe ones. Outside WB,
// name and deleteName differ ("Ortsgruppe" and "Ortsgruppen").
ModeWords wordsFor(DataMode mode)
{
    if (isWbMode(mode))
        return {QStringLiteral("Wahlbetrieb"), QStringLiteral("Wahlbetrieb"), QStringLiteral("WB"),
                QStringLiteral("Fraktionsmitglieder")};
    return {QStringLiteral("Ortsgruppe"), QStringLiteral("Ortsgruppen"), QStringLiteral("OG"),
            QStringLiteral("Vorstandsmitglieder")};
}

// For example "OG-Daten löschen". The same text heads the delete card and labels its button.
QString deleteHeading(const ModeWords& words)
{
    return words.shortName + QStringLiteral("-Daten löschen");
}

// One import entry: the screen that tapping opens, its title and subtitle, its symbol and its
// tint.
struct ImportCard {
    Destination destination;
    QString title;
    QString subtitle;
    IconKind icon;
    QColor tint;
};

// A WB mode offers one import, the Listenführer XLSX. Other modes offer three: Stammdaten CSV,
// Bewegungen CSV and XLSX. The first card of each list uses the mode accent.
QList<ImportCard> importCardsFor(DataMode mode)
{
    const QColor accent = AppTheme::modeAccent(mode);
    if (isWbMode(mode))
        return {{Destination::lfImport, QStringLiteral("WB Daten importieren"),
                 QStringLiteral("Listenführer-XLSX importieren"), IconKind::upload, accent}};
    return {{Destination::importStammdaten, QStringLiteral("CSV Import — Stammdaten"),
             QStringLiteral("Mitglieder-Stammdaten importieren"), IconKind::people, accent},
            {Destination::importBewegungen, QStringLiteral("CSV Import — Bewegungen"),
             QStringLiteral("Ein-/Austritte, OG-Wechsel"), IconKind::swap, palette::orange},
            {Destination::xlsxImport, QStringLiteral("XLSX Import"), QStringLiteral("Excel-Import (ohne Bewegungen)"),
             IconKind::table, palette::purple}};
}

// The object name statusLine is what statusLines() collects. For example, ("Mitglieder", "12")
// reads "Mitglieder: 12". Plain text keeps imported values such as the group name literal.
QLabel* infoRow(const QString& label, const QString& value, QWidget* parent)
{
    auto* row = new QLabel(label + QStringLiteral(": ") + value, parent);
    row->setObjectName(QStringLiteral("statusLine"));
    row->setTextFormat(Qt::PlainText);
    row->setWordWrap(true);
    QFont font = row->font();
    font.setPixelSize(14);
    row->setFont(font);
    return row;
}

} // namespace

// The watcher is parented to the screen, so it is deleted with it. m_scroll has to exist before
// the first rebuild, which fills the page right away.
DataManagementScreen::DataManagementScreen(state::ProviderContainer& container, QWidget* parent)
    : Page(parent), m_container(container), m_watcher(new state::ProviderWatcher(container, this))
{
    setObjectName(QStringLiteral("dataManagementScreen"));
    m_scroll = fillWithVerticalScroller(this);
    connect(m_watcher, &state::ProviderWatcher::changed, this, &DataManagementScreen::rebuild);
    rebuild();
}

// Only invalidates the import record and member count providers, and does not call rebuild itself.
void DataManagementScreen::refresh()
{
    m_container.invalidate(latestImportRecordsProvider);
    m_container.invalidate(memberCountProvider);
}

void DataManagementScreen::rebuild()
{
    // Reading the mode through the watcher, like the import record and member count below, places
    // it under the watcher's changed signal.
    const DataMode mode = m_watcher->watch(activeViewProvider);
    const ModeWords words = wordsFor(mode);
    setTitle(modeTitle(mode, QStringLiteral("Datenverwaltung")));
    // Only WB modes set a page accent (the lf accent), and other modes clear it with nullopt.
    setAccent(isWbMode(mode) ? std::optional<QColor>(AppTheme::lfAccent) : std::nullopt);

    // outer has no parent until setWidget hands it to the scroll area at the end. The content
    // inside it is capped at 760 pixels wide.
    auto* outer = new QWidget;
    auto* centre = new QHBoxLayout(outer);
    centre->setContentsMargins(16, 16, 16, 24);
    auto* content = new QWidget(outer);
    content->setMaximumWidth(760);
    centre->addWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // The data status.
    auto* status = new QFrame(content);
    styleAsCard(status, QStringLiteral("statusCard"));
    auto* statusColumn = new QVBoxLayout(status);
    statusColumn->setContentsMargins(16, 14, 16, 14);
    statusColumn->setSpacing(6);
    statusColumn->addWidget(boldLabel(QStringLiteral("Datenstand"), 16, status));
    // The card shows one of four states: a spinner while loading, a message on error, a warning
    // when there is no record, and the record's details otherwise.
    const auto current = m_watcher->watch(currentDataImportProvider);
    if (current.isLoading()) {
        statusColumn->addWidget(new Spinner(status), 0, Qt::AlignLeft);
    } else if (current.hasError()) {
        auto* text = new QLabel(QStringLiteral("Fehler beim Laden"), status);
        text->setObjectName(QStringLiteral("statusLine"));
        statusColumn->addWidget(text);
    } else if (!current.value()) {
        auto* row = new QHBoxLayout;
        auto* symbol = new QLabel(status);
        symbol->setPixmap(icons::pixmap(IconKind::warning, palette::orange, 20, devicePixelRatioF()));
        row->addWidget(symbol);
        auto* text = new QLabel(QStringLiteral("Noch keine Daten importiert"), status);
        text->setObjectName(QStringLiteral("statusLine"));
        row->addWidget(text, 1);
        statusColumn->addLayout(row);
    } else {
        const ImportRecordData& record = *current.value();
        // The Ortsgruppe line appears only when the record carries a group name.
        if (record.ogName)
            statusColumn->addWidget(infoRow(QStringLiteral("Ortsgruppe"), *record.ogName, status));
        statusColumn->addWidget(infoRow(QStringLiteral("Importiert am"),
                                        record.importDate.date().toString(QStringLiteral("dd.MM.yyyy")), status));
        // The member count is watched only once a record exists, and its line is left out while
        // the count loads or after it fails.
        const auto count = m_watcher->watch(memberCountProvider);
        if (count.hasValue())
            statusColumn->addWidget(infoRow(QStringLiteral("Mitglieder"), QString::number(count.value()), status));
    }
    column->addWidget(status);

    // The imports of the mode.
    column->addSpacing(8);
    column->addWidget(boldLabel(QStringLiteral("Daten importieren"), 16, content));
    for (const ImportCard& card : importCardsFor(mode)) {
        const Destination destination = card.destination;
        // The destination is copied into the lambda because card refers into the temporary list
        // returned by importCardsFor.
        auto* frame = new Clickable<QFrame>([this, destination] { openImport(destination); }, content);
        styleAsCard(frame, QStringLiteral("importCard"));
        // importCardTitles reads this property back.
        frame->setProperty("cardTitle", card.title);
        frame->setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(14);
        row->addWidget(tintedSymbol(card.icon, card.tint, frame));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(boldLabel(card.title, 15, frame));
        auto* subtitle = new QLabel(card.subtitle, frame);
        subtitle->setTextFormat(Qt::PlainText);
        QFont small = subtitle->font();
        small.setPixelSize(12);
        subtitle->setFont(small);
        theme::setTextColor(subtitle, &ThemeData::mutedText);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        auto* chevron = new QLabel(frame);
        theme::setPixmap(chevron, IconKind::chevronRight, &ThemeData::mutedText, 20);
        row->addWidget(chevron);
        column->addWidget(frame);
    }

    // Deleting the mode's data.
    column->addSpacing(16);
    auto* danger = new QFrame(content);
    theme::setTintedBox(danger, QStringLiteral("deleteCard"), AppTheme::dangerHue);
    // A Shade is evaluated against the ThemeData at styling time, so the title and the button icon
    // follow the danger tint of the current theme.
    const theme::Shade dangerText = [](const ThemeData& look) { return look.tint(AppTheme::dangerHue).text; };
    auto* dangerColumn = new QVBoxLayout(danger);
    dangerColumn->setContentsMargins(16, 14, 16, 16);
    dangerColumn->setSpacing(8);
    QLabel* dangerTitle = boldLabel(deleteHeading(words), 16, danger);
    theme::setTextColor(dangerTitle, dangerText);
    dangerColumn->addWidget(dangerTitle);
    auto* explanation = new QLabel(QStringLiteral("Löscht alle ") + words.deleteName +
                                       QStringLiteral("-Daten (Mitglieder, Bewegungen, Import-Historie)"),
                                   danger);
    explanation->setWordWrap(true);
    dangerColumn->addWidget(explanation);
    auto* deleteButton = new QPushButton(deleteHeading(words), danger);
    theme::setIcon(deleteButton, IconKind::trash, dangerText, 18);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    deleteButton->setProperty("variant", QStringLiteral("outlined"));
    deleteButton->setProperty(kToneProperty, QLatin1String(kDangerTone));
    deleteButton->setCursor(Qt::PointingHandCursor);
    connect(deleteButton, &QPushButton::clicked, this, &DataManagementScreen::showDeleteDataDialog);
    dangerColumn->addWidget(deleteButton);
    column->addWidget(danger);
    column->addStretch(1);

    // The scroll position is read before the old content goes and written back after the new
    // content is set, so a rebuild does not jump to the top.
    const int scrolled = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    // takeWidget releases the old content from the scroll area, and deleteLater defers its
    // deletion until control returns to the event loop.
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    m_scroll->setWidget(outer);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

// Collects the statusLine labels of the current content in findChildren order. The loading state
// has none, so it yields an empty list. A record with a group name and a loaded count gives three
// lines, the last one for example "Mitglieder: 12".
QStringList DataManagementScreen::statusLines() const
{
    QStringList lines;
    for (QLabel* label : m_scroll->widget()->findChildren<QLabel*>(QStringLiteral("statusLine")))
        lines << label->text();
    return lines;
}

// Reads the cardTitle property of each importCard frame. For a WB mode this gives the single title
// "WB Daten importieren".
QStringList DataManagementScreen::importCardTitles() const
{
    QStringList titles;
    for (QFrame* frame : m_scroll->widget()->findChildren<QFrame*>(QStringLiteral("importCard")))
        titles << frame->property("cardTitle").toString();
    return titles;
}

void DataManagementScreen::openImport(Destination destination)
{
    // The status refreshes by itself when an import commits.
    openDestination(this, m_container, destination);
}

// Builds the lines and joins them with newlines, where the empty strings become blank lines. Only
// outside WB are Kassenprüfer and Streikleiter listed among the data that stays.
QString DataManagementScreen::deleteDialogText(DataMode mode)
{
    const ModeWords words = wordsFor(mode);
    QStringList lines{QStringLiteral("Möchten Sie wirklich alle ") + words.name + QStringLiteral("-Daten löschen?"),
                      QString(),
                      QStringLiteral("Dies umfasst:"),
                      QStringLiteral("• Alle Mitgliederdaten (") + words.shortName + QLatin1Char(')'),
                      QStringLiteral("• Alle Bewegungsdaten (") + words.shortName + QLatin1Char(')'),
                      QStringLiteral("• Import-Historie (") + words.shortName + QLatin1Char(')'),
                      QString(),
                      QStringLiteral("Folgende Daten bleiben erhalten:"),
                      QStringLiteral("• ") + words.committee};
    if (!isWbMode(mode))
        lines << QStringLiteral("• Kassenprüfer") << QStringLiteral("• Streikleiter");
    lines << QStringLiteral("• Daten des anderen Bereichs") << QString()
          << QStringLiteral("Diese Aktion kann nicht rückgängig gemacht werden!");
    return lines.join(QLatin1Char('\n'));
}

void DataManagementScreen::showDeleteDataDialog()
{
    // Reads the mode without watching it, because only its value at the time of the click matters
    // here.
    const DataMode mode = m_container.read(activeViewProvider);
    const ModeWords words = wordsFor(mode);
    if (platform::Platform::messageBoxes().confirmDestructive(this, words.name + QStringLiteral("-Daten löschen"),
                                                              deleteDialogText(mode), QStringLiteral("Löschen")))
        deleteDataForMode(mode);
}

void DataManagementScreen::deleteDataForMode(DataMode mode)
{
    const ModeWords words = wordsFor(mode);
    // The callbacks capture a QPointer instead of this, and the pointer becomes null once the
    // screen is destroyed. The success callback also gets its own copy of words.
    const QPointer<DataManagementScreen> screen(this);
    // The notice is shown before deleteModeData starts, and the result is reported later by one of
    // the two callbacks.
    SnackBarUtils::showPlainNotice(this, QStringLiteral("Lösche ") + words.name + QStringLiteral("-Daten..."),
                                   kPlainNoticeMs);
    deleteModeData(
        m_container, mode, this,
        [screen, words] {
            SnackBarUtils::showSuccessSnackBar(screen, words.name + QStringLiteral("-Daten wurden erfolgreich gelöscht"));
        },
        [screen](const QString& failure) {
            SnackBarUtils::showErrorSnackBar(screen, QStringLiteral("Fehler beim Löschen der Daten: ") + failure);
        });
}

} // namespace tavrel
