#pragma once

#include "domain/services/birthday_service.h"
#include "domain/services/database_service.h"

#include <memory>

namespace tavrel {

// Schedules the birthday notifications of both data modes.
class NotificationService : public DatabaseService {
public:
    NotificationService(std::shared_ptr<AppDatabase> database, std::shared_ptr<BirthdayService> birthdayService);

    BirthdayService& birthdayService() const { return *m_birthdayService; }

private:
    std::shared_ptr<BirthdayService> m_birthdayService;
};

} // namespace tavrel
