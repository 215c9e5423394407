#pragma once

// A member card in a shown window on a fresh database, with the platform fakes and a
// fixed clock, and readers of what the card shows.

#include "core/clock.h"
#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/providers/providers.h"
#include "presentation/common/contact_button.h"
#include "presentation/member/member_card_screen.h"
#include "presentation/member/member_card_widgets.h"
#include "shell/shell_test_support.h"
#include "support/fake_platform.h"
#include "support/screen_test.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace tavrel::testing {

// Names each case of a table of cases after its `name` field.
struct CaseName {
    template <typename P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const
    {
        return info.param.name;
    }
};

// The text `text` gives for each of `items`, in order.
template <typename T, typename F>
QStringList textsOf(const QList<T*>& items, F text)
{
    QStringList texts;
    for (const T* item : items)
        texts << text(item);
    return texts;
}

// The first of `items` for which `matches` holds; null when none does.
template <typename T, typename F>
T* firstWhere(const QList<T*>& items, F matches)
{
    for (T* item : items)
        if (matches(item))
            return item;
    return nullptr;
}

// Friday, 28 February 2025, noon.
inline QDateTime cardNow()
{
    return QDateTime(QDate(2025, 2, 28), QTime(12, 0));
}

// A member with a name and number and nothing else stored.
inline MemberData plainMember()
{
    MemberData m;
    m.id = 1;
    m.memberId = s("1001");
    m.firstName = s("Erika");
    m.lastName = s("Muster");
    m.dataMode = s("og");
    m.isActive = true;
    m.importedAt = cardNow();
    m.createdAt = cardNow();
    m.updatedAt = cardNow();
    return m;
}

// Label + ": " + value of every row of a section card, in order.
inline QStringList rowTexts(const CardSection* section)
{
    return textsOf(section->rows(),
                   [](const CardDataRow* r) { return r->label() + QStringLiteral(": ") + r->value(); });
}

inline QPushButton* buttonWithText(const QWidget* parent, const QString& text)
{
    return firstWhere(parent->findChildren<QPushButton*>(), [&](const QPushButton* b) { return b->text() == text; });
}

class MemberCardTest : public ScreenTest {
protected:
    FixedClock clock{cardNow()};
    ScopedClockOverride clockOverride{clock};

    void SetUp() override
    {
        navigator.resize(520, 900);
        navigator.push(new Page);
    }

    // Opens the card and lets it load what it shows.
    MemberCardScreen* open(const MemberData& member)
    {
        auto* card = new MemberCardScreen(container, member);
        navigator.push(card);
        settle();
        return card;
    }

    // The card shows the new settings once the news of the commit has reached it.
    void changeSettings(const std::function<void(SettingsChanges&)>& change)
    {
        SettingsChanges changes;
        change(changes);
        db->updateSettings(changes);
        settle();
    }

    static QList<CardSection*> sections(const MemberCardScreen* card)
    {
        return card->findChildren<CardSection*>();
    }

    static CardSection* section(const MemberCardScreen* card, const QString& title)
    {
        return firstWhere(sections(card), [&](const CardSection* c) { return c->title() == title; });
    }

    static QStringList sectionTitles(const MemberCardScreen* card)
    {
        return textsOf(sections(card), [](const CardSection* c) { return c->title(); });
    }

    static QStringList rowLabels(const MemberCardScreen* card)
    {
        return textsOf(card->findChildren<CardDataRow*>(), [](const CardDataRow* r) { return r->label(); });
    }

    static CardDataRow* row(const MemberCardScreen* card, const QString& label)
    {
        return firstWhere(card->findChildren<CardDataRow*>(),
                          [&](const CardDataRow* r) { return r->label() == label; });
    }

    static QList<ContactButton*> contactButtons(const MemberCardScreen* card)
    {
        return card->findChildren<ContactButton*>();
    }

    static ContactButton* contactButton(const MemberCardScreen* card, const QString& tooltip)
    {
        return firstWhere(contactButtons(card), [&](const ContactButton* b) { return b->tooltip() == tooltip; });
    }

    static QStringList contactTooltips(const MemberCardScreen* card)
    {
        return textsOf(contactButtons(card), [](const ContactButton* b) { return b->tooltip(); });
    }
};

} // namespace tavrel::testing
