/*
 * A single screen class serves three member categories, fixed at construction. The category
 * decides the accent (its meta colour shade700), the title, the mail template, the controls and
 * the texts. Base rows are members for which MemberCategoryX::matches holds, evaluated once per
 * distinct pair of contribution group and gender. Only the women's representation gets a panel
 * switch; it flips m_includeDivers and calls rebaseRows, and the description and export preset
 * follow that flag.
 */
#include "presentation/communication/member_category_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/layout_helpers.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/communication/providers/communication_providers.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdint>
#include <unordered_map>

namespace tavrel {

namespace {

SettingsTemplate templateOf(MemberCategory category)
{
    switch (category) {
    case MemberCategory::senioren: return &SettingsData::seniorenEmailTemplate;
    case MemberCategory::beamte: return &SettingsData::beamteEmailTemplate;
    case MemberCategory::frauenvertretung: return &SettingsData::frauenvertretungEmailTemplate;
    }
    // Reached only for a value outside the three enumerators, which falls back to the seniors'
    // template.
    return &SettingsData::seniorenEmailTemplate;
}

} // namespace

MemberCategoryScreen::MemberCategoryScreen(state::ProviderContainer& container, MemberCategory category,
                                           QWidget* parent)
    : TargetGroupScreen(container, MemberCategoryMeta::of(category).color.shade700, parent), m_category(category)
{
    setObjectName(QStringLiteral("memberCategoryScreen"));
    start();
}

QString MemberCategoryScreen::titleFor(DataMode mode) const
{
    return modeTitle(mode, meta().label);
}

state::AsyncValue<KeyedMembersPtr> MemberCategoryScreen::watchMembers(state::ProviderWatcher& watcher)
{
    return watcher.watch(keyedAllMembersProvider);
}

// The verdict map lives only for one call, so a rebase after the divers switch asks afresh. The
// key packs the group's text number into the high 32 bits and the gender's into the low ones:
// group 3 and gender 1 give (3 << 32) | 1. A missing text is -1, which casts to 0xFFFFFFFF and so
// stays a key of its own. Equal texts with different numbers are only asked twice.
MemberRows MemberCategoryScreen::baseRows(const KeyedMembers& members) const
{
    // A category is a rule on the contribution group and the gender, texts that many
    // members share: it is asked once per pair of them.
    std::unordered_map<std::uint64_t, bool> verdicts;
    MemberRows rows;
    for (int row = 0; row < members.size(); ++row) {
        const auto group = static_cast<std::uint32_t>(members.textOf(row, FilterField::contributionGroup));
        const auto gender = static_cast<std::uint32_t>(members.textOf(row, FilterField::gender));
        const auto [verdict, isNew] = verdicts.try_emplace((std::uint64_t(group) << 32) | gender, false);
        if (isNew)
            verdict->second = MemberCategoryX::matches(m_category, members.member(row), m_includeDivers);
        if (verdict->second)
            rows.append(row);
    }
    return rows;
}

CommunicationListScreen::Controls MemberCategoryScreen::controlsFor(DataMode mode) const
{
    Controls controls = commonControls(mode);
    // Seniors lose the activity, company and location filters. The gender and group choices appear
    // only for the women's representation.
    if (isSenioren()) {
        controls.activity = false;
        controls.company = false;
        controls.location = false;
    }
    controls.genders = isFrauenvertretung();
    controls.contributionGroups = isFrauenvertretung();
    return controls;
}

CommunicationListScreen::Mail MemberCategoryScreen::mail() const
{
    return {meta().emailSubject, templateOf(m_category)};
}

void MemberCategoryScreen::addPanelHead(QVBoxLayout* panel)
{
    // For the other categories no switch is made, and diversSwitch() stays null.
    if (!isFrauenvertretung())
        return;
    m_diversSwitch = new QCheckBox(QStringLiteral("Divers zuschalten"));
    m_diversSwitch->setObjectName(QStringLiteral("diversSwitch"));
    connect(m_diversSwitch, &QCheckBox::toggled, this, [this](bool on) {
        m_includeDivers = on;
        rebaseRows();
    });
    panel->addWidget(m_diversSwitch);
    auto* note = new QLabel(QStringLiteral("Zusätzlich Mitglieder mit Geschlecht \u201Edivers\""));
    note->setTextFormat(Qt::PlainText);
    theme::setTextColor(note, &ThemeData::mutedText);
    panel->addWidget(note);
}

QString MemberCategoryScreen::countNoun() const
{
    return meta().label;
}

QString MemberCategoryScreen::descriptionTitle() const
{
    return meta().label + QStringLiteral(" – Auswahl");
}

QString MemberCategoryScreen::descriptionSentence() const
{
    switch (m_category) {
    case MemberCategory::senioren:
        return QStringLiteral("Mitglieder mit Beitragsgruppe \u201ESenior\", \u201EPensionär\" oder \u201ERentner\".");
    case MemberCategory::beamte:
        return QStringLiteral("Mitglieder mit Beitragsgruppe \u201EBeamte\".");
    case MemberCategory::frauenvertretung:
        return m_includeDivers ? QStringLiteral("Weibliche Mitglieder, zusätzlich mit Geschlecht \u201Edivers\".")
                               : QStringLiteral("Weibliche Mitglieder (divers über den Schalter zuschaltbar).");
    }
    return {};
}

std::optional<RowLine> MemberCategoryScreen::groupLine(const MemberListRow& member) const
{
    // Gender for the women's representation and the contribution group otherwise. A missing or
    // empty value gives the card no extra line.
    const std::optional<QString>& value = isFrauenvertretung() ? member.gender : member.contributionGroup;
    if (!value || value->isEmpty())
        return std::nullopt;
    return RowLine{*value, isFrauenvertretung() ? IconKind::person : IconKind::badge, std::nullopt};
}

QString MemberCategoryScreen::exportBase() const
{
    return meta().key;
}

QStringList MemberCategoryScreen::exportPresetFilters() const
{
    // Marks the export only while divers members are let in.
    if (isFrauenvertretung() && m_includeDivers)
        return {QStringLiteral("divers")};
    return {};
}

} // namespace tavrel
