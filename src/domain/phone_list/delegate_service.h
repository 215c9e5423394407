#pragma once

#include "domain/common/database_service.h"

namespace tavrel {

// Delegates and the phone-list entries handed to them.
class DelegateService : public DatabaseService {
public:
    using DatabaseService::DatabaseService;
};

} // namespace tavrel
