#pragma once

#include "domain/services/database_service.h"

namespace tavrel {

// The imports' column mappings, last header rows and file-name pattern, kept in the settings row.
class ColumnMappingService : public DatabaseService {
public:
    using DatabaseService::DatabaseService;
};

} // namespace tavrel
