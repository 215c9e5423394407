#pragma once

#include "core/data_mode.h"
#include "data/database/tables/members_table.h"
#include "presentation/communication/communication_list_screen.h"

namespace tavrel {

// A list of one group of members that the data define (youth, seniors, civil servants,
// women's representation): the list first, the filter panel behind "Filter", the two
// extra switches, cards with call, message and e-mail that open the member card, and
// in the title bar the count, a description, the export and the e-mail to all.
class TargetGroupScreen : public CommunicationListScreen {
    Q_OBJECT
public:
    QAction* countAction() const { return m_count; }
    QAction* describeAction() const { return m_describe; }
    QAction* exportAction() const { return m_export; }
    QAction* emailAllAction() const { return m_emailAll; }

    // What the title-bar actions do.
    void showCount();
    void showDescription();
    void openExport();

protected:
    TargetGroupScreen(state::ProviderContainer& container, const QColor& accent, QWidget* parent = nullptr);

    // The word after the number of the count notice ("Jugendmitglieder").
    virtual QString countNoun() const = 0;
    // The description dialog: its title and the sentence about the group.
    virtual QString descriptionTitle() const = 0;
    virtual QString descriptionSentence() const = 0;
    // The second line of a card (none: no line).
    virtual std::optional<RowLine> groupLine(const MemberListRow& member) const = 0;
    // What the export names its file after: the group's word and the filters the
    // screen applies of its own ("unter25", "divers").
    virtual QString exportBase() const = 0;
    virtual QStringList exportPresetFilters() const { return {}; }

    RowContent rowContent(const MemberListRow& member) const override;
    int cardLines() const override { return 2; }
    void openMember(const MemberListRow& member) override;
    // The controls every group list offers in the mode; the screens add their own.
    Controls commonControls(DataMode mode) const;

private:
    QAction* m_count = nullptr;
    QAction* m_describe = nullptr;
    QAction* m_export = nullptr;
    QAction* m_emailAll = nullptr;
};

} // namespace tavrel
