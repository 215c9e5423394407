/*
 * Keeps the shared birthday service beside the database so that the notification service can hand
 * it out.
 */
#include "domain/services/notification_service.h"

namespace tavrel {

NotificationService::NotificationService(std::shared_ptr<AppDatabase> database,
                                         std::shared_ptr<BirthdayService> birthdayService)
    : DatabaseService(std::move(database)), m_birthdayService(std::move(birthdayService))
{
}

} // namespace tavrel
