#pragma once

#include "domain/services/database_service.h"

namespace tavrel {

// Birthdays of the members of a data mode, today and in the days ahead.
class BirthdayService : public DatabaseService {
public:
    using DatabaseService::DatabaseService;
};

} // namespace tavrel
