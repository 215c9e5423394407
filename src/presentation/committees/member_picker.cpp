/*
 * Implements the member search of the committee add screens: the matching rule and the picker
 * widget that applies it. Each change of the search text, and each change the watcher reports,
 * runs refresh. Refresh empties the list and then shows one page of the results stack: the
 * progress indicator, an error message, the no-match state or the matching members. The members
 * are watched only while the field holds text. Choosing a row emits memberChosen and clears the
 * field, which runs refresh again and hides the results. m_shown mirrors the list rows, so a row
 * index picks its member.
 */
#include "presentation/committees/member_picker.h"

#include "core/state/provider_watcher.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/person_name.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/icons.h"
#include "core/widgets/keyboard_focus.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "data/database/tables/members_table.h"
#include "domain/members/member_providers.h"
#include "presentation/common/card_row_delegate.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrel {

// Several words must each match somewhere, though not in the same place. For Anna Maier, "anna m"
// matches: "anna" is in the first name and "m" in the last name. "anna x" fails because "x" is in
// neither name nor the number.
bool committeeSearchMatches(const MemberData& member, const QString& text)
{
    const QString query = text.trimmed().toLower();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = query.split(blanks, Qt::SkipEmptyParts);
    // A field holding only blanks gets here, because refresh only checks for non-empty text, so it
    // lists every member.
    if (words.isEmpty())
        return true;
    const QString first = member.firstName.toLower();
    const QString last = member.lastName.toLower();
    const QString number = member.memberId.toLower();
    // With one word the trimmed query is that word, so "  Mai " finds "Maier" and any member
    // number containing "mai".
    if (words.size() == 1)
        return first.contains(query) || last.contains(query) || number.contains(query);
    const QString full = first + QLatin1Char(' ') + last;
    for (const QString& word : words)
        if (!first.contains(word) && !last.contains(word) && !full.contains(word) && !number.contains(word))
            return false;
    return true;
}

MemberPicker::MemberPicker(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_watcher(new state::ProviderWatcher(container, this))
{
    setObjectName(QStringLiteral("memberPicker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* caption = new QLabel(QStringLiteral("Mitglied suchen"), this);
    column->addWidget(caption);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("memberSearch"));
    m_search->setPlaceholderText(QStringLiteral("Name eingeben..."));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(40);
    QAction* searchSymbol = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    theme::follow(m_search, "searchSymbol", [searchSymbol](const ThemeData& look) {
        searchSymbol->setIcon(icons::icon(IconKind::search, look.mutedText));
    });
    column->addWidget(m_search);

    m_results = new QStackedWidget(this);
    m_list = new QListWidget(m_results);
    m_list->setObjectName(QStringLiteral("memberResults"));
    m_list->setFrameShape(QFrame::NoFrame);
    // Rows as roomy as those of the other member lists.
    m_list->setStyleSheet(QStringLiteral("QListWidget::item { padding: %1px; }").arg(CardRowDelegate::kPadding));
    m_results->addWidget(m_list);
    auto* messageBox = new QWidget(m_results);
    layout::centredColumn(messageBox)->addWidget(m_message = layout::centredText(QString(), messageBox));
    m_results->addWidget(messageBox);
    m_noneFound = new EmptyState(icons::icon(IconKind::searchOff, Qt::gray), QStringLiteral("Keine Mitglieder gefunden"),
                                 QString(), m_results);
    m_results->addWidget(m_noneFound);
    m_loading = new LoadingIndicator(QStringLiteral("Lade Mitglieder..."), m_results);
    m_results->addWidget(m_loading);
    column->addWidget(m_results, 1);

    connect(m_search, &QLineEdit::textChanged, this, &MemberPicker::refresh);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(m_list->row(item)); });
    searchLeadsIntoList(m_search, m_list, [this](int row) { choose(row); });
    // While the members are watched, every change to them rebuilds the results.
    connect(m_watcher, &state::ProviderWatcher::changed, this, &MemberPicker::refresh);
    // The members are there when the first letter is typed.
    m_watcher->keepLoaded(allMembersProvider);
    // Draws the starting state: the field is empty, so the results stay hidden and nothing is
    // watched.
    refresh();
}

bool MemberPicker::isSearching() const
{
    return !m_search->text().isEmpty();
}

QStringList MemberPicker::resultNames() const
{
    QStringList names;
    // Names come only while the list page is current; m_shown holds the rows in the same order as
    // m_list.
    if (m_results->currentWidget() != m_list)
        return names;
    for (const MemberData& member : m_shown)
        names << nameFirstLast(member.firstName, member.lastName);
    return names;
}

QString MemberPicker::resultMessage() const
{
    if (m_results->currentWidget() == m_noneFound)
        return m_noneFound->title();
    return m_results->currentWidget() == m_list ? QString() : m_message->text();
}

void MemberPicker::choose(int row)
{
    // Indices outside the listed rows, such as -1, are ignored.
    if (row < 0 || row >= m_shown.size())
        return;
    // The member is copied before clearing the field. clear() fires textChanged, and refresh
    // empties m_shown, so a reference into it would dangle.
    const MemberData member = m_shown.at(row);
    m_search->clear();
    Q_EMIT memberChosen(member);
}

void MemberPicker::showMessage(const QString& text)
{
    m_message->setText(text);
    // The label sits in messageBox, which is the stacked page, so its parent is the page to show.
    m_results->setCurrentWidget(m_message->parentWidget());
}

void MemberPicker::refresh()
{
    // The list is rebuilt from scratch on each call, and the results stay hidden while the field
    // is empty.
    m_results->setVisible(isSearching());
    m_shown.clear();
    m_list->clear();
    if (!isSearching()) {
        // Stops change notices while nothing is searched; the keepLoaded call in the constructor
        // still keeps the members ready for the next letter.
        m_watcher->unwatch(allMembersProvider);
        return;
    }
    // Watching makes a later change of the member list run refresh again through the changed
    // signal.
    const auto members = m_watcher->watch(allMembersProvider);
    if (members.isLoading()) {
        m_results->setCurrentWidget(m_loading);
        return;
    }
    if (members.hasError()) {
        showMessage(QStringLiteral("Fehler: ") + members.error());
        return;
    }
    const QString text = m_search->text();
    // Filters in the provider's order, passing the raw text; trimming and lower-casing happen
    // inside the match.
    for (const MemberData& member : members.value())
        if (committeeSearchMatches(member, text))
            m_shown.append(member);
    if (m_shown.isEmpty()) {
        m_results->setCurrentWidget(m_noneFound);
        return;
    }
    for (const MemberData& member : std::as_const(m_shown))
        m_list->addItem(nameFirstLast(member.firstName, member.lastName) + QStringLiteral("\nID: ")
                        + member.memberId);
    m_results->setCurrentWidget(m_list);
}

} // namespace tavrel
