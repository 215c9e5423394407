#pragma once

// What the cards of the committee and movement screens share: the contact buttons of a
// member, and the card of one committee row (name, lines, the edit-mode buttons, the
// contact buttons and a section of its own below).

#include "core/state/provider.h"
#include "core/widgets/icons.h"
#include "data/database/tables/members_table.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace tavrel {

class ContactButton;
class WriteGate;

// Where the contact buttons of a card lead; an absent target shows no button.
struct ContactTargets {
    std::optional<QString> call;
    std::optional<QString> message; // through the default messenger of the settings
    std::optional<QString> email;
};

struct ContactTexts {
    QString call;
    QString message;
    QString email;
};

// A right-aligned row of the contact buttons for `targets`, or null when there is none;
// the message button in the screen's accent. Whether a link could be opened is not
// reported.
QWidget* buildContactStrip(state::ProviderContainer& container, const ContactTargets& targets,
                           const ContactTexts& texts, QWidget* parent);

// The committees' contact choice: calls and messages to the mobile number, else the
// landline; e-mail to the AIH address, else the private one (each as stored).
ContactTargets committeeContacts(const MemberData& member);

// One button of a card's edit mode.
struct CardEditAction {
    CardEditAction(IconKind icon, QString tooltip, std::function<void()> run, bool enabled = true,
                   std::optional<QColor> color = std::nullopt)
        : icon(icon), tooltip(std::move(tooltip)), run(std::move(run)), enabled(enabled), color(std::move(color))
    {
    }

    IconKind icon;
    QString tooltip;
    std::function<void()> run;
    bool enabled;
    std::optional<QColor> color; // none: the theme's muted text colour
};

// The edit buttons of a committee row: "Nach oben" (not on the first), "Nach unten"
// (not on the last), the `extra` ones, "Bearbeiten" and a red "Entfernen".
QList<CardEditAction> rowEditActions(bool isFirst, bool isLast, std::function<void()> moveUp,
                                     std::function<void()> moveDown, std::function<void()> edit,
                                     std::function<void()> remove, const QList<CardEditAction>& extra = {});

// The member's occupation as a card line: none without member or occupation.
QStringList occupationLines(const std::optional<MemberData>& member);

class SectionHeader;

class CommitteeCard : public QFrame {
    Q_OBJECT
public:
    // `screen`: the list screen the card belongs to; its dialogs and notices go there.
    CommitteeCard(state::ProviderContainer& container, QWidget* screen);

    // Rebuilds the upper part: the bold name, the lines below it, the orange line of a
    // member not found, in edit mode the buttons, and for a found member the contact
    // buttons. Tapping the upper part opens the member's card (when found). The moves
    // gate disables the edit buttons while a write of the list runs.
    void setContent(const std::optional<MemberData>& member, const QString& name, const QStringList& lines,
                    bool editMode, const QList<CardEditAction>& editActions, WriteGate* gate);

    QString nameText() const;
    QStringList lineTexts() const;
    bool showsNotFound() const;
    // The edit-mode button with that tooltip; null when not shown.
    QToolButton* editButton(const QString& tooltip) const;
    QList<ContactButton*> contactButtons() const;
    // Does what tapping the name does.
    void openMember();

    static QString notFoundText();
    static const QColor notFoundColor;

protected:
    // Where the card's own section goes, below the upper part.
    QVBoxLayout* sectionLayout() const { return m_section; }
    // Starts the section: a divider and the header row of an expandable section.
    SectionHeader* addSectionHeader(IconKind icon, const QString& title);
    state::ProviderContainer& container() const { return m_container; }
    QWidget* screen() const { return m_screen; }

private:
    state::ProviderContainer& m_container;
    QWidget* m_screen;
    std::optional<MemberData> m_member;
    QWidget* m_upper = nullptr;
    QVBoxLayout* m_section = nullptr;
    QLabel* m_name = nullptr;
    QList<QLabel*> m_lines;
    QLabel* m_notFound = nullptr;
    QList<QToolButton*> m_editButtons;
    QList<ContactButton*> m_contacts;
};

// The header row of a card's expandable section: symbol, bold title, a count badge (none
// when empty) and an arrow up while expanded, down while collapsed.
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    SectionHeader(IconKind icon, const QString& title, QWidget* parent = nullptr);

    void setBadge(const QString& badge);
    QString badge() const;
    void setExpanded(bool expanded);

Q_SIGNALS:
    void toggled();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_badge = nullptr;
    QLabel* m_arrow = nullptr;
};

} // namespace tavrel
