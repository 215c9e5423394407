#include "presentation/member/add_sbv_dialog.h"

#include "core/exceptions.h"
#include "core/theme/app_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/keyboard_focus.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/members_table.h"
#include "domain/members/member_providers.h"
#include "domain/providers/providers.h"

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
      m_empty(new QLabel(QStringLiteral("Keine Mitglieder gefunden"), this)),
      m_stack(new QStackedLayout)
{
    setObjectName(QStringLiteral("addSbvDialog"));
    setWindowTitle(QStringLiteral("Mitglied hinzufügen"));
    // A sheet over the window: a click beside it closes it like "Fertig" does, and the
    // marks made so far stay.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QDialog#addSbvDialog { border: 1px solid %1; border-top-left-radius: 12px;"
                                 " border-top-right-radius: 12px; }")
                      .arg(cssColor(AppTheme::current().divider)));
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
    m_done->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(AppTheme::current().accentText(AppTheme::sbvAccent))));
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    header->addWidget(m_done);
    layout->addLayout(header);
    m_search->setPlaceholderText(QStringLiteral("Mitglied suchen"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(icons::icon(IconKind::search, AppTheme::current().accentText(AppTheme::sbvAccent)),
                        QLineEdit::LeadingPosition);
    m_search->setStyleSheet(QStringLiteral("QLineEdit:focus { border: 2px solid %1; }")
                                .arg(AppTheme::sbvAccent.name()));
    layout->addWidget(m_search);

    m_stack->addWidget(m_list);
    m_empty->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_empty);
    layout->addLayout(m_stack, 1);

    connect(m_search, &QLineEdit::textChanged, this, &AddSbvDialog::refill);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { markListed(m_list->row(item)); });
    searchLeadsIntoList(m_search, m_list, [this](int row) { markListed(row); });
    refill();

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
    const QIcon add = icons::icon(IconKind::personAdd, AppTheme::current().accentText(AppTheme::sbvAccent));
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
