#pragma once

#include "domain/services/database_service.h"

namespace tavrel {

// The hand-kept history of a member's offices (table position_history).
class PositionHistoryService : public DatabaseService {
public:
    using DatabaseService::DatabaseService;
};

} // namespace tavrel
