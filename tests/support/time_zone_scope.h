#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace tavrel::testing {

// Sets the process's time zone (TZ) for one test and puts the previous one back.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone) : m_previous(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    QByteArray m_previous;
    bool m_had;
};

} // namespace tavrel::testing
