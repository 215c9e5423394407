#pragma once

#include "data/database/app_database.h"

#include <memory>

namespace tavrel {

// A service over the application's one database, which it holds and shares with the
// other services.
class DatabaseService {
public:
    explicit DatabaseService(std::shared_ptr<AppDatabase> database) : m_database(std::move(database)) {}

    AppDatabase& database() const { return *m_database; }
    // The same, for another service over it.
    const std::shared_ptr<AppDatabase>& sharedDatabase() const { return m_database; }

private:
    std::shared_ptr<AppDatabase> m_database;
};

} // namespace tavrel
