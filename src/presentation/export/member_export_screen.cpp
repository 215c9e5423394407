/*
 * Builds the member export screen: a stacked body and a bottom bar with the count and the export
 * button. The body shows a loading or error view, or a form with format, column and filter cards.
 * rebuild runs on each change the watcher reports, resolves the members into m_source, and
 * rebuilds the form only when the data mode changes. Column choices and filters live in
 * m_selection and outlast rebuilds. Each change refreshes the count line and the button.
 * exportMembers copies the current choices into an ExportJob for runExport, and m_exporting blocks
 * another export until the finished callback runs.
 */
#include "presentation/export/member_export_screen.h"

#include "core/navigation/navigator.h"
#include "core/state/provider_watcher.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/german_text.h"
#include "core/widgets/dialog_section.h"
#include "core/widgets/icons.h"
#include "core/widgets/labeled_checkbox.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/multi_select_filter_field.h"
#include "domain/export/export_filename.h"
#include "domain/export/member_list_exporter.h"
#include "domain/members/member_providers.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "presentation/export/export_run.h"
#include "presentation/export/providers/export_providers.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// The most the form's cards take of a wide window.
constexpr int kReadableFormWidth = 760;

// Returns a styled card whose layout holds only its heading row; callers add their own widgets
// below it. When titleRight is given, an empty muted label is created at the right end of the
// heading and handed back through it.
QFrame* exportCard(const QString& title, QWidget* parent, QLabel** titleRight = nullptr)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("exportCard"));
    theme::setStyleSheet(card, [](const ThemeData& look) {
        return QStringLiteral("QFrame#exportCard { background-color: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(cssColor(look.surface), cssColor(look.divider));
    });
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* heading = new QLabel(title, card);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    heading->setFont(bold);
    head->addWidget(heading);
    head->addStretch(1);
    if (titleRight) {
        *titleRight = new QLabel(card);
        (*titleRight)->setTextFormat(Qt::PlainText);
        theme::setTextColor(*titleRight, &ThemeData::mutedText);
        head->addWidget(*titleRight);
    }
    column->addLayout(head);
    return card;
}

// One of the two format choices: its name and a line beneath it.
QPushButton* formatChoice(const QString& name, const QString& line, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setCheckable(true);
    button->setAccessibleName(name);
    button->setMinimumHeight(56);
    button->setCursor(Qt::PointingHandCursor);
    auto* texts = new QVBoxLayout(button);
    texts->setContentsMargins(12, 6, 12, 6);
    texts->setSpacing(2);
    auto* title = new QLabel(name, button);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* detail = new QLabel(line, button);
    theme::setTextColor(detail, &ThemeData::mutedText);
    for (QLabel* label : {title, detail}) {
        label->setAlignment(Qt::AlignCenter);
        // The labels pass clicks through to the button, so clicking the text still checks the
        // choice.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(label);
    }
    // A checked choice gets a thicker border in the primary colour.
    theme::setStyleSheet(button, [](const ThemeData& look) {
        return QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; }"
                              "QPushButton:checked { border: 2px solid %2; }")
            .arg(cssColor(look.outline), cssColor(look.primary));
    });
    return button;
}

} // namespace

QString memberExportTitle(const MemberExportRequest& request, DataMode mode)
{
    if (request.title)
        return *request.title;
    return (isWbMode(mode) ? QStringLiteral("WB") : QStringLiteral("OG")) + QStringLiteral(" Liste Export");
}

void openMemberExport(QWidget* from, state::ProviderContainer& container, const MemberExportRequest& request)
{
    if (Navigator* navigator = Navigator::of(from))
        navigator->push(new MemberExportScreen(container, request));
}

MemberExportScreen::MemberExportScreen(state::ProviderContainer& container, MemberExportRequest request,
                                       QWidget* parent)
    : Page(parent),
      m_container(container),
      m_watcher(new state::ProviderWatcher(container, this)),
      m_request(std::move(request)),
      m_mode(container.read(activeViewProvider))
{
    setObjectName(QStringLiteral("memberExportScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The body holds the loading or error view and the form, and shows one of them at a time.
    m_body = new QStackedWidget(this);
    column->addWidget(m_body, 1);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("exportBar"));
    auto* barColumn = new QVBoxLayout(bar);
    barColumn->setContentsMargins(16, 10, 16, 12);
    barColumn->setSpacing(8);
    m_count = new QLabel(bar);
    m_count->setObjectName(QStringLiteral("exportCount"));
    m_count->setTextFormat(Qt::PlainText);
    m_count->setAlignment(Qt::AlignCenter);
    barColumn->addWidget(m_count);
    auto* buttonRow = new QHBoxLayout;
    m_exportButton = new QPushButton(bar);
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_exportButton->setMinimumHeight(44);
    m_exportButton->setCursor(Qt::PointingHandCursor);
    connect(m_exportButton, &QPushButton::clicked, this, &MemberExportScreen::exportMembers);
    buttonRow->addWidget(m_exportButton, 1);
    // Turns inside the button, on its colour while it is disabled.
    m_spinner = busyMarkInside(m_exportButton, &ThemeData::divider);
    barColumn->addLayout(buttonRow);
    column->addWidget(bar);

    m_bar = bar;
    theme::setStyleSheet(m_bar, [](const ThemeData& look) {
        return QStringLiteral("QFrame#exportBar { border-top: 1px solid %1; }").arg(cssColor(look.divider));
    });
    // In the disabled state the button takes the divider colour, which is the colour the spinner
    // turns on.
    theme::setStyleSheet(m_exportButton, [](const ThemeData& look) {
        return QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; "
                              "border-radius: 8px; padding: 10px 16px; font-weight: bold; }"
                              "QPushButton:disabled { background-color: %3; }")
            .arg(cssColor(look.filledButtonBackground), cssColor(look.filledButtonText), cssColor(look.divider));
    });

    connect(m_watcher, &state::ProviderWatcher::changed, this, &MemberExportScreen::rebuild);
    // The first rebuild builds the form because m_content is still null, even though m_mode
    // already equals the watched mode.
    rebuild();
}

namespace {

// The members of `all` with the row ids `ids`, in the order of `ids`.
QList<MemberData> membersWithIds(const QList<MemberData>& all, const QList<qint64>& ids)
{
    // Maps each row id to its index in all, so each lookup is a hash lookup. If all holds an id
    // twice, the later index replaces the earlier one.
    QHash<qint64, qsizetype> at;
    at.reserve(all.size());
    for (qsizetype i = 0; i < all.size(); ++i)
        at.insert(all.at(i).id, i);
    QList<MemberData> picked;
    picked.reserve(ids.size());
    // Ids missing from all are skipped, and an id listed twice is picked twice. For example, all
    // with ids 3, 5, 7 and ids 7, 9, 3 give the members 7 and 3.
    for (qint64 id : ids)
        if (const auto found = at.constFind(id); found != at.cend())
            picked.append(all.at(*found));
    return picked;
}

} // namespace

void MemberExportScreen::rebuild()
{
    const DataMode mode = m_watcher->watch(activeViewProvider);
    // The form is rebuilt when the mode changed, because labels and filter fields depend on it, or
    // when it has never been built.
    const bool modeChanged = mode != m_mode || !m_content;
    m_mode = mode;
    setTitle(memberExportTitle(m_request, mode));
    setTitleBarColor(isWbMode(mode) ? std::optional<QColor>(AppTheme::lfAccent) : std::nullopt);

    std::optional<QString> failure;
    // Members handed in by the list are used as they are, and allMembersProvider is not watched
    // for them.
    if (m_request.members) {
        m_source = m_request.members;
    } else {
        const state::AsyncValue<QList<MemberData>> all = m_watcher->watch(allMembersProvider);
        if (all.hasValue())
            m_source = m_request.memberIds ? membersWithIds(all.value(), *m_request.memberIds) : all.value();
        else if (all.hasError())
            failure = all.error();
    }
    // An error always replaces the form. Loading replaces it only while no members have been
    // resolved yet; otherwise the last m_source stays in use.
    if (failure || !m_source) {
        QWidget* view = new QWidget;
        if (failure)
            layout::centredColumn(view)->addWidget(layout::centredText(QStringLiteral("Fehler: ") + *failure, view));
        else
            layout::centredColumn(view)->addWidget(new Spinner(view), 0, Qt::AlignHCenter);
        layout::replacePage(m_body, m_state, view);
        refreshCounts();
        refreshButton();
        return;
    }
    // Leaving the loading or error state drops its view before the form is used again.
    if (m_state) {
        m_body->removeWidget(m_state);
        m_state->deleteLater();
        m_state = nullptr;
    }
    if (modeChanged || m_filterFields.isEmpty())
        buildContent();
    // The options follow the members; the choices stay.
    for (auto it = m_filterFields.cbegin(); it != m_filterFields.cend(); ++it)
        it.value()->setOptions(MemberExportSelection::options(*m_source, it.key()));
    refreshCounts();
    refreshButton();
}

void MemberExportScreen::buildContent()
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    // On a wide window the cards keep the width of a form, centred.
    QWidget* content = layout::readableColumn(page, kReadableFormWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    QFrame* format = exportCard(QStringLiteral("Format"), content);
    auto* choices = new QHBoxLayout;
    choices->setSpacing(12);
    m_excelChoice = formatChoice(QStringLiteral("Excel"), QStringLiteral("Re-importierbar"), format);
    m_excelChoice->setObjectName(QStringLiteral("excelChoice"));
    m_pdfChoice = formatChoice(QStringLiteral("PDF"), QStringLiteral("Druckformat"), format);
    m_pdfChoice->setObjectName(QStringLiteral("pdfChoice"));
    auto* group = new QButtonGroup(format);
    group->addButton(m_excelChoice);
    group->addButton(m_pdfChoice);
    connect(m_excelChoice, &QPushButton::clicked, this, [this] { setExcel(true); });
    connect(m_pdfChoice, &QPushButton::clicked, this, [this] { setExcel(false); });
    choices->addWidget(m_excelChoice, 1);
    choices->addWidget(m_pdfChoice, 1);
    static_cast<QVBoxLayout*>(format->layout())->addLayout(choices);
    column->addWidget(format);

    // The right-hand label of the Spalten card becomes m_selectedCount, which refreshCounts fills
    // in.
    QFrame* columnsCard = exportCard(QStringLiteral("Spalten"), content, &m_selectedCount);
    m_selectedCount->setObjectName(QStringLiteral("selectedCount"));
    const FieldLabels labels = MemberListExporter::labelsFor(m_mode);
    m_columnBoxes.clear();
    for (const MemberExportGroup& group : memberExportGroups()) {
        QList<QWidget*> boxes;
        for (const QString& key : group.keys) {
            // Required columns are shown checked whatever the selection holds, and they are marked
            // with " *" and a bold label.
            const bool required = MemberExportSelection::isRequiredKey(key);
            // A key that has no label for this mode shows the key itself.
            const QString label = labels.value(key).value_or(key) + (required ? QStringLiteral(" *") : QString());
            auto* box = new LabeledCheckbox(label, m_selection.isSelected(key) || required,
                                            [this, key](bool on) { toggleColumn(key, on); });
            box->setObjectName(QStringLiteral("column_") + key);
            box->setLabelBold(required);
            m_columnBoxes.insert(key, box);
            boxes << box;
        }
        columnsCard->layout()->addWidget(new DialogSection(group.title, icons::icon(IconKind::table, QColor(0x75, 0x75, 0x75)),
                                                           boxes, columnsCard));
    }
    column->addWidget(columnsCard);

    QFrame* filters = exportCard(QStringLiteral("Datenfilter"), content);
    m_filterFields.clear();
    // Filter fields start with no options, which rebuild fills right after. Each field keeps the
    // values already held in m_selection.
    for (const MemberExportFilterField& field : memberExportFilterFields(m_mode)) {
        const MemberExportFilter filter = field.filter;
        auto* input = new MultiSelectFilterField(field.label, {}, m_selection.values(filter),
                                                 [this, filter](const QStringList& values) { setFilter(filter, values); },
                                                 filters);
        m_filterFields.insert(filter, input);
        filters->layout()->addWidget(input);
    }
    column->addWidget(filters);
    column->addStretch(1);
    scroll->setWidget(page);

    // The new form is made current before the old one is removed and deleted later.
    QWidget* old = m_content;
    m_content = scroll;
    m_body->addWidget(scroll);
    m_body->setCurrentWidget(scroll);
    if (old) {
        m_body->removeWidget(old);
        old->deleteLater();
    }
    // Applies the current format to the new choice buttons, which start unchecked.
    setExcel(m_excel);
}

QString MemberExportScreen::stateText() const
{
    // Empty while the form is shown; otherwise the texts of the loading or error view.
    return m_state ? layout::labelTexts(m_state) : QString();
}

void MemberExportScreen::setExcel(bool excel)
{
    m_excel = excel;
    // Before the form exists, only m_excel and the button change.
    if (m_excelChoice) {
        m_excelChoice->setChecked(excel);
        m_pdfChoice->setChecked(!excel);
    }
    refreshButton();
}

void MemberExportScreen::toggleColumn(const QString& key, bool selected)
{
    m_selection.setSelected(key, selected);
    // The box is set again from the selection, so a required column that is switched off returns
    // to checked.
    if (LabeledCheckbox* box = m_columnBoxes.value(key))
        box->setValue(m_selection.isSelected(key) || MemberExportSelection::isRequiredKey(key));
    refreshCounts();
}

void MemberExportScreen::setFilter(MemberExportFilter filter, const QStringList& values)
{
    m_selection.setValues(filter, values);
    // The field is updated too, so it shows the same values as the selection.
    if (MultiSelectFilterField* field = m_filterFields.value(filter))
        field->setSelected(values);
    refreshCounts();
}

QList<MemberData> MemberExportScreen::filteredMembers() const
{
    // Empty while no members are resolved.
    return m_source ? m_selection.apply(*m_source) : QList<MemberData>();
}

QString MemberExportScreen::proposedFileName() const
{
    // For example, Excel in WB mode gives the extension xlsx and the mode part wb, plus the parts
    // that come from the chosen filters and presetFilters.
    return buildExportFilename(m_excel ? QStringLiteral("xlsx") : QStringLiteral("pdf"), m_request.filenameBase,
                               isWbMode(m_mode) ? QStringLiteral("wb") : QStringLiteral("og"),
                               m_selection.fileNameParts(m_request.presetFilters));
}

void MemberExportScreen::refreshCounts()
{
    // The count of chosen columns exists only once the form is built.
    if (m_selectedCount)
        m_selectedCount->setText(QString::number(m_selection.selectedKeys().size()) + QStringLiteral(" ausgewählt"));
    if (!m_source) {
        m_count->clear();
        return;
    }
    // The verb agrees with the members exported: "1 von 3 Mitgliedern wird exportiert".
    const qsizetype exported = filteredMembers().size();
    // The exported number counts filteredMembers and the total counts all of m_source, so filters
    // lower only the first number.
    m_count->setText(germanCount(exported) + QStringLiteral(" von ")
                     + germanCountOf(m_source->size(), QStringLiteral("Mitglied"), QStringLiteral("Mitgliedern"))
                     + (exported == 1 ? QStringLiteral(" wird exportiert") : QStringLiteral(" werden exportiert")));
}

void MemberExportScreen::refreshButton()
{
    m_exportButton->setText(m_excel ? QStringLiteral("Als Excel exportieren") : QStringLiteral("Als PDF exportieren"));
    // While an export runs, the icon gives way to the spinner inside the button.
    m_exportButton->setIcon(m_exporting ? QIcon() : icons::icon(IconKind::download, Qt::white));
    // The button is disabled while an export runs or while no members are resolved, which also
    // keeps a second click from starting another export.
    m_exportButton->setEnabled(!m_exporting && m_source.has_value());
    m_spinner->setVisible(m_exporting);
}

void MemberExportScreen::exportMembers()
{
    // Guards against a call that arrives while the button is disabled or before any members exist.
    if (m_exporting || !m_source)
        return;
    // The columns, members, mode and format are copied now, so the build on the worker sees them
    // as they were at the click, whatever the user changes afterwards.
    const QStringList keys = m_selection.selectedKeys();
    const QList<MemberData> members = filteredMembers();
    const DataMode mode = m_mode;
    const bool excel = m_excel;
    const auto service = m_container.read(exportServiceProvider);
    const auto mappings = m_container.read(columnMappingServiceProvider);
    ExportJob job;
    job.fileName = proposedFileName();
    job.workbook = excel;
    job.successText = excel ? QStringLiteral("Excel exportiert") : QStringLiteral("PDF exportiert");
    job.build = [service, mappings, members, keys, mode, excel](ExportTask& task) {
        if (excel)
            return service->exportMembersToExcel(members, keys, MemberListExporter::headersFor(mode, *mappings), task);
        return service->exportMembersToPdf(members, keys, MemberListExporter::labelsFor(mode), task);
    };
    m_exporting = true;
    refreshButton();
    // runExport skips finished when the screen is gone, so this callback never touches a destroyed
    // screen.
    runExport(this, service, std::move(job), [this] {
        m_exporting = false;
        refreshButton();
    });
}

} // namespace tavrel
