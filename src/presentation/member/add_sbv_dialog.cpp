/*
 * Shows candidates as positions into a shared member set and marks them as SBV one at a time. Each
 * change of the search text runs refill, which filters the candidates with matching, hands the
 * positions to SbvCandidatesModel and switches the stack between the list and the empty state. A
 * click, or a key from the search field, reaches markListed. It takes the member off m_candidates,
 * refills, then writes the mark with writeInOrder. A failed write puts the member back.
 */
#include "presentation/member/add_sbv_dialog.h"

#include "core/exceptions.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/person_name.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/icons.h"
#include "core/widgets/keyboard_focus.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/members_table.h"
#include "domain/members/member_providers.h"
#include "domain/providers/ordered_writes.h"
#include "domain/providers/providers.h"

#include <QAbstractListModel>
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrel {

// The listed candidates as rows of the sheet: the name, below it the company.
class SbvCandidatesModel : public QAbstractListModel {
public:
    explicit SbvCandidatesModel(QObject* parent) : QAbstractListModel(parent) {}

    // The symbol of every row, in the colour of the sheet's theme.
    void setAddIcon(const QIcon& add)
    {
        // With no rows, index(0) to index(-1) would be no valid range, so nothing is signalled; a
        // later reset picks up the new icon anyway.
        m_add = add;
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {Qt::DecorationRole});
    }

    void setRows(KeyedMembersPtr members, MemberRows rows)
    {
        // A reset rather than row signals, because both the member set and the whole row list may
        // be replaced.
        beginResetModel();
        m_members = std::move(members);
        m_rows = std::move(rows);
        endResetModel();
    }

    // A flat list: only the invisible root has rows.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Before the first setRows there is no member set, so every query gets an empty QVariant.
        if (!m_members || !index.isValid() || index.row() >= m_rows.size())
            return {};
        // Rows hold positions into the member set: with rows [5, 9, 14], view row 2 shows member
        // 14.
        const MemberListRow& m = m_members->member(m_rows.at(index.row()));
        switch (role) {
        case Qt::DisplayRole:
            // Every row two lines high, so that all rows have one height.
            return nameFirstLast(m.firstName, m.lastName) + QLatin1Char('\n') + m.company1.value_or(QString());
        case Qt::DecorationRole:
            return m_add;
        case Qt::ToolTipRole:
            return QStringLiteral("Als SBV markieren");
        default:
            return {};
        }
    }

private:
    QIcon m_add;
    KeyedMembersPtr m_members;
    MemberRows m_rows;
};

AddSbvDialog::AddSbvDialog(state::ProviderContainer& container, KeyedMembersPtr members, MemberRows candidates,
                           DataMode dataMode, QWidget* parent)
    : QDialog(parent),
      m_container(container),
      m_members(std::move(members)),
      m_candidates(std::move(candidates)),
      m_dataMode(std::move(dataMode)),
      m_search(new QLineEdit(this)),
      m_list(new QListView(this)),
      m_model(new SbvCandidatesModel(this)),
      m_empty(new EmptyState(icons::icon(IconKind::searchOff, Qt::gray), QStringLiteral("Keine Mitglieder gefunden"),
                             QString(), this)),
      m_stack(new QStackedLayout)
{
    setObjectName(QStringLiteral("addSbvDialog"));
    setWindowTitle(QStringLiteral("Mitglied hinzufügen"));
    // A sheet over the window: a click beside it closes it like "Fertig" does, and the
    // marks made so far stay.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StyledBackground, true);
    // The sheet of the SBV list, in its accent.
    theme::setAccent(this, AppTheme::sbvAccent);
    // The border takes the theme's divider colour; only the top corners are rounded.
    theme::setStyleSheet(this, [](const ThemeData& look) {
        return QStringLiteral("QDialog#addSbvDialog { border: 1px solid %1; border-top-left-radius: 12px;"
                              " border-top-right-radius: 12px; }")
            .arg(cssColor(look.divider));
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Mitglied hinzufügen"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(16);
    title->setFont(titleFont);
    header->addWidget(title, 1);
    m_done = new QPushButton(QStringLiteral("Fertig"), this);
    m_done->setObjectName(QStringLiteral("addSbvDone"));
    m_done->setProperty("variant", QStringLiteral("text"));
    m_done->setAutoDefault(false);
    // Accepting commits nothing here, since each mark was already written when it was made.
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    header->addWidget(m_done);
    layout->addLayout(header);
    m_search->setPlaceholderText(QStringLiteral("Mitglied suchen"));
    m_search->setClearButtonEnabled(true);
    // The action starts without an icon; the theme callback below gives it one in the primary
    // colour.
    QAction* searchSymbol = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    theme::follow(m_search, "searchSymbol", [searchSymbol](const ThemeData& look) {
        searchSymbol->setIcon(icons::icon(IconKind::search, look.primary));
    });
    layout->addWidget(m_search);

    m_list->setModel(m_model);
    // Uniform sizes hold because every row's text has exactly two lines.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_empty);
    layout->addLayout(m_stack, 1);

    // Each keystroke filters afresh from m_candidates, so members marked meanwhile stay out.
    connect(m_search, &QLineEdit::textChanged, this, &AddSbvDialog::refill);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { markListed(index.row()); });
    searchLeadsIntoList(m_search, m_list, [this](int row) { markListed(row); });
    // Filled before the icon is set, so setAddIcon below signals over real rows.
    refill();
    theme::follow(m_list, "addSymbols", [this](const ThemeData& look) {
        m_model->setAddIcon(icons::icon(IconKind::personAdd, look.primary));
    });

    // A sheet at the bottom of the window, 70 % of its height.
    if (QWidget* window = parent ? parent->window() : nullptr) {
        const QRect frame = window->geometry();
        const int height = frame.height() * 7 / 10;
        const int width = std::min(frame.width(), 720);
        // E.g. a window at (0, 0), 1000×800: height 560, width 720, x (1000 − 720) / 2 = 140, y
        // 799 − 560 = 239.
        setGeometry(frame.x() + (frame.width() - width) / 2, frame.bottom() - height, width, height);
    } else {
        // Without a parent window there is nothing to centre on, so a fixed size is used.
        resize(560, 520);
    }
}

void AddSbvDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus is set on the next event-loop pass, once showing is finished; the timer is tied to
    // m_search so it never fires after the field is gone.
    QTimer::singleShot(0, m_search, [search = m_search] { search->setFocus(); });
}

MemberRows AddSbvDialog::matching(const KeyedMembers& members, const MemberRows& candidates, const QString& text)
{
    const QString q = text.toLower().trimmed();
    // An empty or blank text returns the candidates unchanged and in their order.
    if (q.isEmpty())
        return candidates;
    MemberRows result;
    for (const int row : candidates) {
        const KeyedMembers::Keys& keys = members.keys(row);
        // A substring match in either key; the loop keeps the candidates' order.
        if (keys.full.contains(q) || keys.id.contains(q))
            result.append(row);
    }
    return result;
}

QList<MemberListRow> AddSbvDialog::listedCandidates() const
{
    // Returns copies of the listed members, or an empty list without a member set.
    return m_members ? m_members->membersAt(m_listed) : QList<MemberListRow>();
}

void AddSbvDialog::refill()
{
    // Without a member set nothing is listed.
    m_listed = m_members ? matching(*m_members, m_candidates, m_search->text()) : MemberRows();
    m_model->setRows(m_members, m_listed);
    // Index 1 is m_empty, index 0 the list, by the order they were added.
    m_stack->setCurrentIndex(m_listed.isEmpty() ? 1 : 0);
}

void AddSbvDialog::markListed(int row)
{
    // Rows outside the current listing, e.g. from a stale view, are ignored.
    if (row < 0 || row >= m_listed.size())
        return;
    // Off the list at once; back on it when the mark could not be stored.
    const int marked = m_listed.at(row);
    m_candidates.removeOne(marked);
    refill();
    writeInOrder(
        m_container, this,
        [memberId = m_members->member(marked).memberId, dataMode = m_dataMode](AppDatabase& database) {
            database.updateMemberSbv(memberId, dataMode, QStringLiteral("1"));
        },
        {},
        [this, marked](const QString& failure) {
            SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Fehler beim Speichern: ") + failure);
            // The member returns at the end of the candidates, not at its old place.
            m_candidates.append(marked);
            refill();
        });
}

} // namespace tavrel
