/*
 * Lets the user pick delegates, fields and formats, then makes one file per chosen delegate and
 * format and saves or shares each in turn. `rebuild` watches the providers and shows either a
 * state page or the sections built by `buildSections`. `refreshControls` is the one place that
 * sets every box, the summary and the buttons from `m_chosen`, `m_fields` and `m_formats`, so each
 * change handler ends by calling it. An export goes `runExport` → `startRun` → `nextFile` →
 * `fileBuilt` → save → `nextFile` again, until `finishRun` resets `m_run` and reports what was
 * saved. The `cancelled` flag in `m_run` is checked at each of these steps.
 */
#include "presentation/delegation/delegation_export_screen.h"

#include "core/navigation/navigator.h"
#include "core/platform/platform.h"
#include "core/state/provider_watcher.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/german_text.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/delegation/call_list_files.h"
#include "domain/export/export_work.h"
#include "domain/export/file_share_utils.h"
#include "domain/members/member_providers.h"
#include "domain/phone_list/phone_list_providers.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/common/background_write.h"
#include "presentation/delegation/delegation_widgets.h"
#include "presentation/common/job_progress.h"
#include "presentation/export/export_notices.h"
#include "presentation/export/export_run.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace tavrel {

namespace {

// One output format. Its place in the table must equal its `DelegationFormat` value, because
// `formatInfo` indexes by that value and `refreshControls` maps box i to `DelegationFormat(i)`.
struct FormatInfo {
    DelegationFormat format;
    QString title;
    QString hint;
    QString shortName; // in the summary line
    QString extension;
};

// Built once on first use. Its order is the order of the format boxes and of `chosenFormats`.
const std::array<FormatInfo, 3>& delegationFormats()
{
    static const std::array<FormatInfo, 3> formats{{
        {DelegationFormat::json, QStringLiteral("JSON (App-Import)"),
         QStringLiteral("Kann von einer anderen App-Instanz importiert werden"), QStringLiteral("JSON"),
         QStringLiteral("json")},
        {DelegationFormat::pdf, QStringLiteral("PDF (Druckversion)"),
         QStringLiteral("Formatierte Liste zum Ausdrucken oder Weiterleiten"), QStringLiteral("PDF"),
         QStringLiteral("pdf")},
        {DelegationFormat::excel, QStringLiteral("Excel (Pellix Import)"),
         QStringLiteral("Vollständige Tabelle für den Import in Pellix"), QStringLiteral("Excel"),
         QStringLiteral("xlsx")},
    }};
    return formats;
}

// Precondition: the value of `format` is below 3 and equals its position in the table.
const FormatInfo& formatInfo(DelegationFormat format)
{
    return delegationFormats()[size_t(format)];
}

} // namespace

// Example: 3 delegates with JSON and PDF gives "(3 Delegierte × JSON + PDF = 6 Dateien)". Fewer
// than two delegates gives empty text, which hides the summary.
QString delegationExportSummary(int delegates, const QList<DelegationFormat>& formats)
{
    if (delegates < 2)
        return QString();
    QStringList names;
    for (DelegationFormat format : formats)
        names << formatInfo(format).shortName;
    return QStringLiteral("Es wird eine Datei pro Delegiertem erstellt (%1 Delegierte × %2 = %3 Dateien)")
        .arg(delegates)
        .arg(names.join(QStringLiteral(" + ")))
        .arg(delegates * formats.size());
}

// Example: two files saved into folder D and one put in the downloads folder for lack of a save
// dialog give two places, D with 2 and "Downloads (Speicherdialog nicht verfügbar)" with 1. The
// text then names each place with its count after the total.
QString delegationExportNotice(const QList<SaveOutcome>& saved)
{
    // Where the files went, in the order first used, with how many went there.
    QList<std::pair<QString, int>> places;
    bool anyInDownloads = false;
    for (const SaveOutcome& outcome : saved) {
        QString place;
        // A file saved where asked: its place is the quoted folder of the file, in the platform's
        // separators.
        if (!outcome.inDownloads) {
            place = germanQuoted(QDir::toNativeSeparators(QFileInfo(outcome.path).absolutePath()));
        } else {
            anyInDownloads = true;
            // An absolute `refusedPlace` is a chosen folder that could not be written; anything
            // else means no save dialog was available.
            const QFileInfo refused(outcome.refusedPlace);
            place = QStringLiteral("Downloads (%1)")
                        .arg(refused.isAbsolute()
                                 ? germanQuoted(QDir::toNativeSeparators(refused.absolutePath()))
                                       + QStringLiteral(" nicht beschreibbar")
                                 : QStringLiteral("Speicherdialog nicht verfügbar"));
        }
        // A linear search keeps the places in the order first used. Files with the same place are
        // counted together.
        const auto found = std::find_if(places.begin(), places.end(), [&place](const auto& p) { return p.first == place; });
        if (found == places.end())
            places.append({place, 1});
        else
            ++found->second;
    }
    // Nothing saved gives empty text. `finishRun` then shows nothing unless the run was cancelled.
    if (places.isEmpty())
        return QString();
    const QString head = germanCountOf(saved.size(), QStringLiteral("Datei"), QStringLiteral("Dateien"))
                         + (anyInDownloads ? QStringLiteral(" exportiert") : QStringLiteral(" erfolgreich exportiert"));
    // A single place needs no per-place counts: the head plus that place.
    if (places.size() == 1)
        return head + QStringLiteral(" nach ") + places.first().first + QLatin1Char('.');
    QStringList parts;
    for (const auto& [place, count] : places)
        parts << germanCount(count) + QStringLiteral(" nach ") + place;
    return head + QStringLiteral(": ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

// One export run: the files still to make, in order, and those saved.
struct DelegationExportScreen::Run {
    struct File {
        DelegateData delegate;
        QList<MemberData> members; // none: the delegate is skipped with a notice
        DelegationFormat format = DelegationFormat::json;
    };
    QList<File> files;
    // Index into `files` of the next one to take. `nextFile` raises it before building, so a file
    // is never taken twice.
    qsizetype next = 0;
    QList<SaveOutcome> saved;
    int built = 0; // files made so far, of `toBuild`
    // Counts only files that have members, so a skipped delegate takes no share of the progress
    // bar.
    int toBuild = 0;
    // Set by `cancelExport`. It is checked after the settings read, before each file and after
    // each build.
    bool cancelled = false;
    // A snapshot taken in `startRun`. Provider changes during the run do not alter the files still
    // to make.
    CallRecordsByMember records;
    QList<DelegationExportField> fields;
    QString exportedBy;
    DataMode mode;
    QDate day;
};

DelegationExportScreen::DelegationExportScreen(state::ProviderContainer& container, QWidget* parent)
    : Page(parent),
      m_container(container),
      m_watcher(new state::ProviderWatcher(container, this)),
      m_builds(new jobs::JobRunner(this, 1)),
      m_progress(new JobProgress(this, m_builds, exportProgressTexts()))
{
    setObjectName(QStringLiteral("delegationExportScreen"));
    setTitle(QStringLiteral("Delegation exportieren"));
    setTitleBarColor(delegationAccent());
    // Default fields. Name can't be unticked: its box is disabled and `setFieldChosen` ignores it.
    m_fields = {DelegationExportField::name, DelegationExportField::mobile, DelegationExportField::landline};
    m_formats.append(DelegationFormat::json);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_body = new QStackedWidget(this);
    column->addWidget(m_body);
    // Every provider change re-runs `rebuild`, which registers its own watches again.
    connect(m_watcher, &state::ProviderWatcher::changed, this, &DelegationExportScreen::rebuild);
    rebuild();
    // Colours built into the sections: they are made again when the screen's theme
    // changes; the choices stay.
    theme::followChanges(this, "content", [this] {
        // Clearing the shown ids forces `buildSections` even for the same delegates, so the
        // colours are made anew. The choices are put back by `refreshControls`.
        m_shownDelegates.clear();
        rebuild();
    });
}

DelegationExportScreen::~DelegationExportScreen() = default;

QCheckBox* DelegationExportScreen::fieldBox(DelegationExportField field) const
{
    // The list index is the field's enum value, as in `refreshControls`. Before the sections
    // exist, or for an index beyond the list, `QList::value` gives `nullptr`.
    return m_fieldBoxes.value(int(field));
}

QCheckBox* DelegationExportScreen::formatBox(DelegationFormat format) const
{
    return m_formatBoxes.value(int(format));
}

QString DelegationExportScreen::summaryText() const
{
    // Empty when there are no sections or when the summary is hidden for fewer than two chosen
    // delegates.
    return m_summary && !m_summary->isHidden() ? m_summary->text() : QString();
}

QString DelegationExportScreen::stateText() const
{
    // Text of the state page, only while that page is the one shown.
    return m_state && m_body->currentWidget() == m_state ? layout::labelTexts(m_state) : QString();
}

// Returns the formats in table order, not ticking order. Example: ticking PDF then JSON leaves
// `m_formats` as [pdf, json] but returns [json, pdf].
QList<DelegationFormat> DelegationExportScreen::chosenFormats() const
{
    QList<DelegationFormat> chosen;
    for (const FormatInfo& info : delegationFormats())
        if (m_formats.contains(info.format))
            chosen << info.format;
    return chosen;
}

bool DelegationExportScreen::canExport() const
{
    // All three must be loaded, since `startRun` reads them with `valueOr` and would otherwise
    // build from empty lists.
    const bool phoneListRead = m_container.read(allMembersProvider).hasValue()
                               && m_container.read(phoneListEntriesProvider).hasValue()
                               && m_container.read(phoneCallRecordsProvider).hasValue();
    // At least one delegate, one field and one format, with no run going.
    return !m_chosen.isEmpty() && !m_fields.isEmpty() && !m_formats.isEmpty() && !isRunning() && phoneListRead;
}

void DelegationExportScreen::rebuild()
{
    // Each `watch` returns the current value and subscribes, so `rebuild` runs again when it
    // changes.
    const auto delegates = m_watcher->watch(delegatesProvider);
    // Watched so that they are read by the time the officer presses the button.
    m_watcher->watch(allMembersProvider);
    m_watcher->watch(phoneListEntriesProvider);
    m_watcher->watch(phoneCallRecordsProvider);

    QWidget* state = nullptr;
    if (delegates.isLoading()) {
        // A reload while the sections are shown keeps them and their boxes, rather than swapping
        // in a loading page.
        if (m_sections && m_body->currentWidget() == m_sections) {
            refreshControls();
            return;
        }
        state = new LoadingIndicator(QStringLiteral("Lade Delegierte..."));
    } else if (delegates.hasError()) {
        state = layout::centredText(QStringLiteral("Fehler: ") + delegates.error(), nullptr);
    } else if (delegates.value().isEmpty()) {
        state = new QWidget;
        QVBoxLayout* centred = layout::centredColumn(state);
        QLabel* symbol = layout::centredImage(state);
        theme::setPixmap(symbol, IconKind::people, &ThemeData::mutedText, 64);
        centred->addWidget(symbol);
        centred->addWidget(layout::centredText(QStringLiteral("Keine Delegierten vorhanden."), state));
        QPushButton* back = layout::dialogButton(QStringLiteral("Zurück"), state);
        back->setObjectName(QStringLiteral("backButton"));
        connect(back, &QPushButton::clicked, this, [this] {
            // Pops only when this screen is on top, so a late click can't pop some other page.
            if (Navigator* navigator = Navigator::of(this); navigator && navigator->current() == this)
                navigator->pop();
        });
        centred->addWidget(back, 0, Qt::AlignHCenter);
    }
    if (state) {
        layout::replacePage(m_body, m_state, state);
        return;
    }
    QList<qint64> ids;
    for (const DelegateData& delegate : delegates.value())
        ids << delegate.id;
    // Sections are rebuilt only when none exist, the delegate ids differ, or a state page is
    // showing; otherwise the existing boxes are reused.
    if (!m_sections || ids != m_shownDelegates || m_body->currentWidget() != m_sections)
        buildSections(delegates.value());
    refreshControls();
}

void DelegationExportScreen::buildSections(const QList<DelegateData>& delegates)
{
    // Deletion is deferred to the event loop. The old sections are only taken out of the stack
    // now.
    if (m_sections) {
        m_body->removeWidget(m_sections);
        m_sections->deleteLater();
    }
    // Cleared together so that `m_delegateBoxes[i]` always belongs to `m_shownDelegates[i]`, and
    // field and format boxes line up with their enum values.
    m_shownDelegates.clear();
    m_delegateBoxes.clear();
    m_fieldBoxes.clear();
    m_formatBoxes.clear();

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);
    scroll->setWidget(content);

    column->addWidget(delegationSectionHeader(QStringLiteral("1. Delegierte wählen"), content));
    m_allBox = new QCheckBox(content);
    m_allBox->setObjectName(QStringLiteral("allDelegates"));
    // Tristate so that `refreshControls` can show a partial choice.
    m_allBox->setTristate(true);
    m_allBox->setAccessibleName(QStringLiteral("Alle auswählen"));
    // The box shows the choice; a click does what the text does.
    connect(m_allBox, &QCheckBox::clicked, this, [this] { toggleAll(); });
    column->addWidget(checkRow(m_allBox, delegationAccentLabel(QStringLiteral("Alle auswählen"), content), content,
                               [this] { toggleAll(); }));
    for (const DelegateData& delegate : delegates) {
        auto* box = new QCheckBox(content);
        box->setAccessibleName(delegate.name);
        const qint64 id = delegate.id;
        // Only real toggles reach `m_chosen`: `refreshControls` blocks the box's signals while it
        // sets the box.
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) { setDelegateChosen(id, on); });
        // A click on the person row toggles the box, which then goes through the same `toggled`
        // handler.
        column->addWidget(checkRow(box, new DelegatePersonLabel(delegate, content), content,
                                   [box] { box->toggle(); }));
        m_delegateBoxes << box;
        m_shownDelegates << id;
    }

    column->addSpacing(12);
    column->addWidget(delegationSectionHeader(QStringLiteral("2. Felder wählen"), content));
    for (const DelegationFieldInfo& info : delegationExportFields()) {
        auto* box = new QCheckBox(info.label, content);
        const DelegationExportField field = info.field;
        // The name goes into every file.
        box->setEnabled(field != DelegationExportField::name);
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) { setFieldChosen(field, on); });
        column->addWidget(box);
        m_fieldBoxes << box;
    }

    column->addSpacing(12);
    column->addWidget(delegationSectionHeader(QStringLiteral("3. Format wählen"), content));
    for (const FormatInfo& info : delegationFormats()) {
        auto* box = new QCheckBox(info.title, content);
        const DelegationFormat format = info.format;
        connect(box, &QCheckBox::toggled, this, [this, format](bool on) { setFormatChosen(format, on); });
        column->addWidget(box);
        auto* hint = new QLabel(info.hint, content);
        hint->setTextFormat(Qt::PlainText);
        // Indents the hint under its box.
        hint->setContentsMargins(28, 0, 0, 4);
        theme::setTextColor(hint, &ThemeData::mutedText);
        column->addWidget(hint);
        m_formatBoxes << box;
    }

    column->addSpacing(12);
    m_summary = new QLabel(content);
    m_summary->setObjectName(QStringLiteral("exportSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setAlignment(Qt::AlignCenter);
    m_summary->setWordWrap(true);
    theme::setTextColor(m_summary, &ThemeData::mutedText);
    column->addWidget(m_summary);

    m_exportButton = new BusyButton(QStringLiteral("Exportieren"), QStringLiteral("Exportiere..."), IconKind::upload,
                                    delegationAccent(), content);
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_exportButton->setMinimumHeight(48);
    connect(m_exportButton, &QPushButton::clicked, this, &DelegationExportScreen::runExport);
    m_cancelButton = layout::dialogButton(QStringLiteral("Abbrechen"), content, QStringLiteral("outlined"));
    m_cancelButton->setObjectName(QStringLiteral("cancelExportButton"));
    m_cancelButton->setMinimumHeight(48);
    // Hidden unless a run is going. Sections rebuilt mid-run keep it shown.
    m_cancelButton->setVisible(isRunning());
    connect(m_cancelButton, &QPushButton::clicked, this, &DelegationExportScreen::cancelExport);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_exportButton, 1);
    buttons->addWidget(m_cancelButton);
    column->addLayout(buttons);
    column->addStretch(1);

    m_sections = scroll;
    m_body->addWidget(m_sections);
    m_body->setCurrentWidget(m_sections);
    // The state page goes only after the sections are current, so the stack never stands empty.
    if (m_state) {
        m_body->removeWidget(m_state);
        m_state->deleteLater();
        m_state = nullptr;
    }
}

void DelegationExportScreen::refreshControls()
{
    if (!m_sections)
        return;
    int chosenShown = 0;
    for (int i = 0; i < m_delegateBoxes.size(); ++i) {
        // Without the blocker, `setChecked` would emit `toggled`, call `setDelegateChosen` and
        // come back here.
        const QSignalBlocker quiet(m_delegateBoxes[i]);
        const bool chosen = m_chosen.contains(m_shownDelegates[i]);
        m_delegateBoxes[i]->setChecked(chosen);
        chosenShown += chosen ? 1 : 0;
    }
    {
        const QSignalBlocker quiet(m_allBox);
        // Counted over the delegates shown: a chosen delegate deleted meanwhile is none of them.
        m_allBox->setCheckState(chosenShown == 0                      ? Qt::Unchecked
                                : chosenShown == m_shownDelegates.size() ? Qt::Checked
                                                                         : Qt::PartiallyChecked);
    }
    for (int i = 0; i < m_fieldBoxes.size(); ++i) {
        const QSignalBlocker quiet(m_fieldBoxes[i]);
        // Box i stands for `DelegationExportField(i)`, the same mapping as `fieldBox`.
        m_fieldBoxes[i]->setChecked(m_fields.contains(DelegationExportField(i)));
    }
    for (int i = 0; i < m_formatBoxes.size(); ++i) {
        const QSignalBlocker quiet(m_formatBoxes[i]);
        m_formatBoxes[i]->setChecked(m_formats.contains(DelegationFormat(i)));
    }
    // Counts only delegates shown, like the all box.
    const QString summary = delegationExportSummary(chosenShown, chosenFormats());
    m_summary->setText(summary);
    m_summary->setVisible(!summary.isEmpty());
    // The keyboard goes over to the button taking the pressed one's place before that one
    // is disabled or hidden: Qt would hand it on to the next control and scroll the page
    // there (to "Alle auswählen" at its top).
    // A pressed "Abbrechen" is disabled while the run stops; the keyboard waits on the
    // page meanwhile, which does not scroll for it, and goes on at "Exportieren" once the
    // run has stopped.
    const QWidget* focused = window()->focusWidget();
    if (isRunning()) {
        m_cancelButton->setVisible(true);
        // Focus leaves a pressed "Abbrechen" before it is disabled on the next line.
        if (focused == m_cancelButton && m_run->cancelled)
            m_sections->setFocus(Qt::OtherFocusReason);
        // Disabled once cancelled, so a second press can't start another cancel.
        m_cancelButton->setEnabled(!m_run->cancelled);
        if (focused == m_exportButton)
            m_cancelButton->setFocus(Qt::OtherFocusReason);
    }
    m_exportButton->setBusy(isRunning());
    m_exportButton->setEnabled(canExport());
    if (!isRunning()) {
        // Once idle, focus held by "Abbrechen" or by the page goes to "Exportieren", but only if
        // it can take it.
        if ((focused == m_cancelButton || focused == m_sections) && m_exportButton->isEnabled())
            m_exportButton->setFocus(Qt::OtherFocusReason);
        m_cancelButton->setVisible(false);
        m_cancelButton->setEnabled(false);
    }
}

void DelegationExportScreen::toggleAll()
{
    const bool allChosen = std::all_of(m_shownDelegates.begin(), m_shownDelegates.end(),
                                       [this](qint64 id) { return m_chosen.contains(id); });
    // Example: 3 shown, 2 chosen chooses all 3; a further click clears all, including hidden ids.
    // With none shown, `all_of` is true but the empty check leads to an empty set.
    if (allChosen && !m_shownDelegates.isEmpty())
        m_chosen.clear();
    else
        m_chosen = QSet<qint64>(m_shownDelegates.begin(), m_shownDelegates.end());
    refreshControls();
}

void DelegationExportScreen::setDelegateChosen(qint64 id, bool chosen)
{
    if (chosen)
        m_chosen.insert(id);
    else
        m_chosen.remove(id);
    refreshControls();
}

void DelegationExportScreen::setFieldChosen(DelegationExportField field, bool chosen)
{
    // Name stays first and always present.
    if (field == DelegationExportField::name)
        return;
    // Ticked fields go to the end: their order is the order of the file's fields.
    m_fields.removeAll(field);
    // Example: [name, mobile, landline], unticking then ticking mobile gives [name, landline,
    // mobile].
    if (chosen)
        m_fields.append(field);
    refreshControls();
}

void DelegationExportScreen::setFormatChosen(DelegationFormat format, bool chosen)
{
    // Ticking order doesn't matter here: `chosenFormats` reorders by table.
    m_formats.removeAll(format);
    if (chosen)
        m_formats.append(format);
    refreshControls();
}

void DelegationExportScreen::runExport()
{
    if (!canExport())
        return;
    // Delegates are taken now. Members, entries and records are read in `startRun`, after the
    // settings read.
    const QList<DelegateData> delegates = m_container.read(delegatesProvider).valueOr({});
    // `m_run` exists before the settings read, so "Abbrechen" works during it and
    // `refreshControls` shows the busy state.
    m_run = std::make_unique<Run>();
    // The pressed button is disabled now: the keyboard goes on at "Abbrechen".
    refreshControls();
    // Who made the export: the local group's name from the settings, else the program.
    const auto database = m_container.read(databaseProvider);
    // The settings are read on another thread. Success either closes a run cancelled meanwhile or
    // starts it; failure shows the error and ends the run.
    runOffThread(
        this, [database] { return database->getSettings().ogName.value_or(QStringLiteral("Tavrel")); },
        [this, delegates](const QString& exportedBy) {
            if (m_run->cancelled)
                finishRun(true);
            else
                startRun(delegates, exportedBy);
        },
        [this](const QString& failure) {
            SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Fehler beim Export: ") + failure);
            finishRun();
        });
}

void DelegationExportScreen::startRun(const QList<DelegateData>& delegates, const QString& exportedBy)
{
    Run& run = *m_run;
    run.fields = m_fields;
    run.exportedBy = exportedBy;
    run.records = m_container.read(phoneCallRecordsProvider).valueOr({});
    run.mode = m_container.read(activeViewProvider);
    run.day = defaultClock().today();
    const QList<MemberData> members = m_container.read(allMembersProvider).valueOr({});
    const PhoneListEntries entries = m_container.read(phoneListEntriesProvider).valueOr({});
    const QList<DelegationFormat> formats = chosenFormats();
    // Files go delegate by delegate in the delegate list's order, each in table format order.
    for (const DelegateData& delegate : delegates) {
        if (!m_chosen.contains(delegate.id))
            continue;
        QList<MemberData> assigned;
        for (const MemberData& member : members) {
            const auto entry = entries.constFind(member.memberId);
            // A member belongs to the delegate when their phone list entry names that delegate's
            // id.
            if (entry != entries.cend() && entry->delegateId == delegate.id)
                assigned << member;
        }
        // One placeholder per delegate without members. `nextFile` shows a notice for it and
        // builds nothing.
        if (assigned.isEmpty()) {
            run.files.append({delegate, {}, DelegationFormat::json});
            continue;
        }
        for (DelegationFormat format : formats)
            run.files.append({delegate, assigned, format});
        // Example: two chosen delegates, one without members, with JSON and PDF give 3 files but
        // `toBuild` 2.
        run.toBuild += int(formats.size());
    }
    // The PDF writer may run off the window's thread once its fonts are known.
    if (formats.contains(DelegationFormat::pdf))
        ExporterBase::ensureFontsLoaded();
    // Starts the chain; each later file is started from the save callback in `fileBuilt`.
    nextFile();
}

void DelegationExportScreen::nextFile()
{
    Run& run = *m_run;
    if (run.cancelled) {
        finishRun(true);
        return;
    }
    // A closed screen stops the run before the next file; files saved stay.
    if (!SnackBarUtils::isMounted(this) || run.next == run.files.size()) {
        finishRun();
        return;
    }
    // Taken by value: the job below captures this copy.
    const Run::File file = run.files[run.next++];
    if (file.members.isEmpty()) {
        SnackBarUtils::showPlainNotice(this, file.delegate.name + QStringLiteral(": Keine Mitglieder zugewiesen – übersprungen."),
                                       3000);
        // Skipped delegates recurse straight on to the next file.
        nextFile();
        return;
    }
    const QString name = delegationFileName(run.mode, file.delegate.name, run.day, formatInfo(file.format).extension);
    // Each file is its share of the whole run's progress.
    const double from = double(run.built) / run.toBuild;
    const double to = double(run.built + 1) / run.toBuild;
    ++run.built;
    m_progress->begin();
    m_progress->setFraction(from);
    m_builds->run(
        [records = run.records, fields = run.fields, exportedBy = run.exportedBy, file, from,
         to](jobs::Job<jobs::JobProgress>& job) {
            // The task is given this file's share, from..to, of the whole bar.
            JobExportTask task(job, from, to);
            const DelegationExportService service;
            switch (file.format) {
            case DelegationFormat::json:
                return service.exportAsJson(records, file.delegate, exportedBy, fields, file.members, task);
            case DelegationFormat::pdf:
                return service.exportAsPdf(records, file.delegate, exportedBy, fields, file.members, task);
            // Excel takes neither the chosen fields nor who exported.
            case DelegationFormat::excel: return service.exportAsExcel(records, file.delegate, file.members, task);
            }
            // Reached only for a value outside the three cases, giving empty bytes.
            return QByteArray();
        },
        [this, name](const QFuture<QByteArray>& done) { fileBuilt(done, name); },
        [this](const jobs::JobProgress& progress) { m_progress->setFraction(progress.fraction); });
}

void DelegationExportScreen::fileBuilt(const QFuture<QByteArray>& done, const QString& name)
{
    // The bar is ended first, on every path out.
    m_progress->end();
    if (!SnackBarUtils::isMounted(this)) {
        finishRun();
        return;
    }
    // Stopped by the user, even when the file was made just then: it is not saved.
    if (m_run->cancelled || m_progress->cancelRequested()) {
        finishRun(true);
        return;
    }
    QByteArray bytes;
    try {
        // `result()` throws what the job threw. `JobCancelled` counts as a cancel; anything else
        // is shown as an error and ends the run.
        bytes = done.result();
    } catch (const jobs::JobCancelled&) {
        finishRun(true);
        return;
    } catch (const std::exception& e) {
        SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Fehler beim Export: ") + failureText(e));
        finishRun();
        return;
    }
    // The save may outlast the screen, e.g. while a dialog is open. The callback checks the guard
    // and does nothing once the screen is gone.
    QPointer<DelegationExportScreen> self(this);
    whenExportWorkDone(FileShareUtils::saveOrShare(this, bytes, name), [self](QFuture<SaveOutcome> saved) {
        if (!self)
            return;
        const SaveOutcome outcome = saved.result();
        // A cancelled dialog is no failure: the run goes on without this file. Every
        // file saved is told at the end of the run, with where it went (the downloads
        // folder too); a failed save is told now.
        if (outcome.isSaved())
            self->m_run->saved.append(outcome);
        else if (outcome.status == SaveStatus::failed)
            showSaveOutcome(self, outcome, SaveNoticeTexts());
        // The run goes on whatever became of this file.
        self->nextFile();
    });
}

void DelegationExportScreen::cancelExport()
{
    // Does nothing without a run or when already cancelled.
    if (!m_run || m_run->cancelled)
        return;
    m_run->cancelled = true;
    // A file being made stops at once; otherwise the run stops before the next one.
    if (m_builds->isBusy())
        m_progress->cancel();
    refreshControls();
}

void DelegationExportScreen::finishRun(bool cancelled)
{
    // The saved list is copied before the reset, because resetting `m_run` frees it.
    const QList<SaveOutcome> saved = m_run ? m_run->saved : QList<SaveOutcome>();
    m_run.reset();
    // Run already gone, so the controls show the idle state.
    refreshControls();
    QString text = delegationExportNotice(saved);
    if (cancelled)
        text = text.isEmpty() ? QStringLiteral("Export abgebrochen") : QStringLiteral("Export abgebrochen. ") + text;
    // Not cancelled with nothing saved, e.g. every save dialog cancelled: no notice.
    if (text.isEmpty())
        return;
    // In the screen's teal: the green of other successes clashes with it.
    const QColor colour = cancelled ? SnackBarUtils::warningColor : delegationAccent();
    // Finds the first outcome in the downloads folder; its folder is the one "Öffnen" shows.
    const auto inDownloads =
        std::find_if(saved.begin(), saved.end(), [](const SaveOutcome& outcome) { return outcome.inDownloads; });
    if (inDownloads == saved.end()) {
        SnackBarUtils::showColoredSnackBar(this, text, colour);
        return;
    }
    // A file not where the user chose it: the notice stays until it is closed, and
    // "Öffnen" shows the downloads folder.
    const QString folder = QFileInfo(inDownloads->path).absolutePath();
    SnackBarUtils::showActionSnackBar(
        this, text, colour, {QStringLiteral("Öffnen"), [folder] { platform::Platform::fileOpener().showFolder(folder); }},
        SnackBarUtils::ActionNoticeStay::untilClosed);
}

} // namespace tavrel
