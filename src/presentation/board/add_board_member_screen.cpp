/*
 * Adds a board member for either the election unit or the local group, chosen by wb. The choice
 * sets the texts, the accent colour and the data mode given to the service. Besides the member
 * search, the screen asks for a position, limited to kMaxPositionLength, and a start date that
 * defaults to today.
 */
#include "presentation/board/add_board_member_screen.h"

#include "core/clock.h"
#include "core/data_mode.h"
#include "core/theme/app_theme.h"
#include "domain/committees/committee_rules.h"
#include "presentation/board/board_texts.h"
#include "presentation/board/providers/board_providers.h"
#include "presentation/committees/committee_date.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace tavrel {

AddBoardMemberScreen::AddBoardMemberScreen(state::ProviderContainer& container, bool wb, QWidget* parent)
    : AddCommitteeMemberScreen(container, boardTexts(wb).addTitle,
                               AppTheme::modeAccent(wb ? DataMode::electionUnit : DataMode::localGroup), parent),
      m_wb(wb)
{
    setObjectName(QStringLiteral("addBoardMemberScreen"));
    const BoardTexts texts = boardTexts(wb);
    auto* fields = new QWidget;
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    m_position = addTextField(column, texts.positionLabel, texts.positionHint, QString(), fields);
    // The field enforces the same length limit as the committee rules, so longer positions cannot
    // be typed.
    m_position->setMaxLength(kMaxPositionLength);
    m_start = new DateRow(QStringLiteral("Start-Datum"), defaultClock().now(), fields);
    column->addWidget(m_start);
    addFields(fields);
}

std::function<void()> AddBoardMemberScreen::addWork(const QString& memberId)
{
    // The position text and the start date are taken when the work is built, so later edits to the
    // fields do not change this add.
    return [service = m_container.read(boardServiceProvider), mode = m_wb ? DataMode::electionUnit : DataMode::localGroup,
            memberId, position = m_position->text(), start = *m_start->value()] {
        service->addBoardMember(mode, memberId, position, start);
    };
}

QString AddBoardMemberScreen::addedNotice() const
{
    return boardTexts(m_wb).addedNotice;
}

} // namespace tavrel
