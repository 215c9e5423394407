#pragma once

// A member card in a shown window on a fresh database, with the platform fakes and a
// fixed clock, and readers of what the card shows.

#include "core/clock.h"
#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "core/widgets/snack_bar_utils.h"
#include "domain/providers/providers.h"
#include "presentation/common/contact_button.h"
#include "presentation/member/member_card_screen.h"
#include "presentation/member/member_card_widgets.h"
#include "support/fake_platform.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '[';
    for (qsizetype i = 0; i < texts.size(); ++i)
        *os << (i ? ", " : "") << '"' << texts[i].toStdString() << '"';
    *os << ']';
}

namespace tavrel::testing {

inline QString s(const char* text)
{
    return QString::fromUtf8(text);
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
    QStringList texts;
    for (const CardDataRow* row : section->rows())
        texts << row->label() + QStringLiteral(": ") + row->value();
    return texts;
}

inline QPushButton* buttonWithText(const QWidget* parent, const QString& text)
{
    for (QPushButton* button : parent->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

class MemberCardTest : public ::testing::Test {
protected:
    FakePlatform platform;
    FixedClock clock{cardNow()};
    ScopedClockOverride clockOverride{clock};
    state::ProviderContainer container;
    std::unique_ptr<QWidget> window;
    Navigator* navigator = nullptr;

    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(520, 900);
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(window.get());
        column->addWidget(navigator);
        navigator->push(new Page);
        window->show();
    }

    void TearDown() override { window.reset(); }

    AppDatabase& db() { return *container.read(databaseProvider); }

    MemberCardScreen* open(const MemberData& member)
    {
        auto* card = new MemberCardScreen(container, member);
        navigator->push(card);
        return card;
    }

    // Lets the watchers deliver their changes and the card rebuild.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void changeSettings(const std::function<void(SettingsCompanion&)>& change)
    {
        SettingsCompanion changes;
        change(changes);
        db().updateSettings(changes);
        container.invalidate(settingsProvider);
        settle();
    }

    static QList<CardSection*> sections(const MemberCardScreen* card)
    {
        return card->findChildren<CardSection*>();
    }

    static CardSection* section(const MemberCardScreen* card, const QString& title)
    {
        for (CardSection* candidate : sections(card))
            if (candidate->title() == title)
                return candidate;
        return nullptr;
    }

    static QStringList sectionTitles(const MemberCardScreen* card)
    {
        QStringList titles;
        for (const CardSection* candidate : sections(card))
            titles << candidate->title();
        return titles;
    }

    static QStringList rowLabels(const MemberCardScreen* card)
    {
        QStringList labels;
        for (const CardDataRow* row : card->findChildren<CardDataRow*>())
            labels << row->label();
        return labels;
    }

    static CardDataRow* row(const MemberCardScreen* card, const QString& label)
    {
        for (CardDataRow* candidate : card->findChildren<CardDataRow*>())
            if (candidate->label() == label)
                return candidate;
        return nullptr;
    }

    static QList<ContactButton*> contactButtons(const MemberCardScreen* card)
    {
        return card->findChildren<ContactButton*>();
    }

    static ContactButton* contactButton(const MemberCardScreen* card, const QString& tooltip)
    {
        for (ContactButton* button : contactButtons(card))
            if (button->tooltip() == tooltip)
                return button;
        return nullptr;
    }

    static QStringList contactTooltips(const MemberCardScreen* card)
    {
        QStringList tooltips;
        for (const ContactButton* button : contactButtons(card))
            tooltips << button->tooltip();
        return tooltips;
    }

    // Every notice of the window: the one on screen, then those waiting.
    QStringList notices() const
    {
        const NoticeHost* host = NoticeHost::existingFor(window.get());
        if (!host || !host->isShowingNotice())
            return {};
        return QStringList{host->currentMessage()} + host->pendingMessages();
    }
};

} // namespace tavrel::testing
