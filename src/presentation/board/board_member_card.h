#pragma once

// One holder of the board or faction, and the dialog of a member's office history that
// its edit actions open.

#include "data/database/tables/position_history_table.h"
#include "domain/committees/board_service.h"
#include "domain/committees/position_history_service.h"
#include "presentation/committees/committee_card.h"

#include <QDialog>

#include <functional>
#include <memory>

class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tavrel {

class BoardMemberCard : public CommitteeCard {
    Q_OBJECT
public:
    BoardMemberCard(state::ProviderContainer& container, QWidget* screen);

    // Shows `holder`; the move actions and the gate belong to the list.
    void update(const BoardMemberWithDetails& holder, bool wb, bool editMode, bool isFirst, bool isLast,
                std::function<void()> moveUp, std::function<void()> moveDown, WriteGate* gate);

    const BoardMemberWithDetails& holder() const { return m_holder; }

    // The edit actions.
    void showEditDialog();
    void confirmRemove();
    void showHistoryDialog();

private:
    BoardMemberWithDetails m_holder;
    bool m_wb = false;
};

// The offices a member held, by member number and list type: listed newest first, added
// and deleted one entry at a time. Both data modes show the same history.
class PositionHistoryDialog : public QDialog {
    Q_OBJECT
public:
    PositionHistoryDialog(QString memberId, QString type, const QString& title, const QString& displayName,
                          std::shared_ptr<PositionHistoryService> service, QWidget* screen);

    bool isLoading() const { return m_loading; }
    const QList<PositionHistoryData>& entries() const { return m_entries; }
    // The text shown instead of entries (the empty state, a failure); empty otherwise.
    QString stateText() const;
    // The period text of an entry: "seit " and the start, or start " - " end.
    static QString periodText(const PositionHistoryData& entry);

    QPushButton* addEntryButton() const { return m_add; }
    void showAddEntryDialog();
    void deleteEntry(qint64 id);
    void loadHistory();
    int run();

Q_SIGNALS:
    void historyShown();

private:
    void showEntries();
    QWidget* entryWidget(const PositionHistoryData& entry, QWidget* parent);

    QString m_memberId;
    QString m_type;
    std::shared_ptr<PositionHistoryService> m_service;
    QWidget* m_screen;
    bool m_loading = true;
    int m_loadSequence = 0;
    QList<PositionHistoryData> m_entries;
    QString m_failure;
    QStackedWidget* m_body = nullptr;
    QWidget* m_state = nullptr;
    QPushButton* m_add = nullptr;
};

} // namespace tavrel
