#include "presentation/member/add_sbv_dialog.h"

#include "core/exceptions.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/icons.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/members_table.h"
#include "domain/members/member_providers.h"
#include "domain/providers/providers.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrel {

AddSbvDialog::AddSbvDialog(state::ProviderContainer& container, QList<MemberData> candidates,
                         DataMode dataMode, QWidget* parent)
    : QDialog(parent),
      m_container(container),
      m_candidates(std::move(candidates)),
      m_dataMode(std::move(dataMode)),
      m_search(new QLineEdit(this)),
      m_list(new QListWidget(this)),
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
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    header->addWidget(m_done);
    layout->addLayout(header);
    m_search->setPlaceholderText(QStringLiteral("Mitglied suchen"));
    m_search->setClearButtonEnabled(true);
    QAction* searchSymbol = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    theme::follow(m_search, "searchSymbol", [searchSymbol](const ThemeData& look) {
        searchSymbol->setIcon(icons::icon(IconKind::search, look.primary));
    });
    layout->addWidget(m_search);

    m_stack->addWidget(m_list);
    m_stack->addWidget(m_empty);
    layout->addLayout(m_stack, 1);

    connect(m_search, &QLineEdit::textChanged, this, &AddSbvDialog::refill);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { markListed(m_list->row(item)); });
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { markListed(m_list->row(item)); });
    refill();
    theme::follow(m_list, "addSymbols", [this](const ThemeData& look) {
        const QIcon add = icons::icon(IconKind::personAdd, look.primary);
        for (int row = 0; row < m_list->count(); ++row)
            m_list->item(row)->setIcon(add);
    });

    // A sheet at the bottom of the window, 70 % of its height.
    if (QWidget* window = parent ? parent->window() : nullptr) {
        const QRect frame = window->geometry();
        const int height = frame.height() * 7 / 10;
        const int width = std::min(frame.width(), 720);
        setGeometry(frame.x() + (frame.width() - width) / 2, frame.bottom() - height, width, height);
    } else {
        resize(560, 520);
    }
}

void AddSbvDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QTimer::singleShot(0, m_search, [search = m_search] { search->setFocus(); });
}

QList<MemberData> AddSbvDialog::matching(const QList<MemberData>& candidates, const QString& text)
{
    const QString q = text.toLower().trimmed();
    if (q.isEmpty())
        return candidates;
    QList<MemberData> result;
    for (const MemberData& m : candidates)
        if ((m.firstName + QLatin1Char(' ') + m.lastName).toLower().contains(q)
            || m.memberId.toLower().contains(q))
            result.append(m);
    return result;
}

QList<MemberData> AddSbvDialog::listedCandidates() const
{
    return m_listed;
}

void AddSbvDialog::refill()
{
    m_listed = matching(m_candidates, m_search->text());
    m_list->clear();
    const QIcon add = icons::icon(IconKind::personAdd, theme::of(m_list).primary);
    for (const MemberData& m : m_listed) {
        QString text = (m.firstName + QLatin1Char(' ') + m.lastName).trimmed();
        if (m.company1)
            text += QLatin1Char('\n') + *m.company1;
        auto* item = new QListWidgetItem(add, text, m_list);
        item->setToolTip(QStringLiteral("Als SBV markieren"));
    }
    m_stack->setCurrentIndex(m_listed.isEmpty() ? 1 : 0);
}

void AddSbvDialog::markListed(int row)
{
    if (row < 0 || row >= m_listed.size())
        return;
    const QString memberId = m_listed.at(row).memberId;
    try {
        m_container.read(databaseProvider)->updateMemberSbv(memberId, m_dataMode, QStringLiteral("1"));
    } catch (const std::exception& e) {
        SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Fehler beim Speichern: ") + failureText(e));
        return;
    }
    m_candidates.removeIf([&](const MemberData& m) { return m.memberId == memberId; });
    refill();
}

} // namespace tavrel
