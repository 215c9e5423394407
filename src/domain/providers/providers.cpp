#include "domain/providers/providers.h"

#include <QMetaObject>
#include <QObject>

namespace tavrel {

namespace {

// Brings the news of a commit from the committing thread to the window's thread and
// there invalidates the revisions of the tables it changed.
class CommitRelay {
public:
    CommitRelay(state::ProviderContainer& container, AppDatabase& database)
        : m_container(container), m_inbox(std::make_unique<QObject>())
    {
        QObject* inbox = m_inbox.get();
        state::ProviderContainer* target = &m_container;
        // Runs under the database's lock, before any later statement: a computation
        // that reads the new rows delivers its value after this news, never before.
        m_subscription = database.onCommit([inbox, target](const db::TableNames& tables) {
            QMetaObject::invokeMethod(inbox, [target, tables] { publish(*target, tables); }, Qt::QueuedConnection);
        });
    }
    // The subscription ends first, so that no thread posts to the inbox while it goes.
    ~CommitRelay() { m_subscription.cancel(); }

private:
    static void publish(state::ProviderContainer& container, const db::TableNames& tables)
    {
        std::vector<state::NodeId> revisions;
        for (const QString& table : tables)
            revisions.push_back(tableRevisionProvider(table).id());
        container.invalidateAll(revisions);
    }

    state::ProviderContainer& m_container;
    std::unique_ptr<QObject> m_inbox;
    CommitSubscription m_subscription;
};

// The relay of the run's database; made with the first table revision that is watched.
const state::Provider<std::shared_ptr<CommitRelay>> commitRelayProvider("commitRelayProvider", [](state::Ref& ref) {
    return std::make_shared<CommitRelay>(ref.container(), *ref.watch(databaseProvider));
});

} // namespace

const state::ProviderFamily<QString, quint64> tableRevisionProvider(
    "tableRevisionProvider", [](state::Ref& ref, const QString& table) {
        ref.watch(commitRelayProvider);
        return ref.watch(databaseProvider)->revision(table);
    });

} // namespace tavrel
