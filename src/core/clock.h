#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

namespace tavrel {

// "Now" for every service that reads the time. Tests fix it; the program uses the
// system clock. Local time is the computer's zone (Europe/Berlin for the tests).
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime fixed) : m_now(std::move(fixed)) {}
    QDateTime now() const override { return m_now; }
    void set(QDateTime value) { m_now = std::move(value); }
    void advanceSecs(qint64 secs) { m_now = m_now.addSecs(secs); }

private:
    QDateTime m_now;
};

// The clock the application uses when nobody hands one in. Tests may replace it for
// the duration of a test with ScopedClockOverride.
Clock& defaultClock();
void setDefaultClock(Clock* clock); // nullptr restores the system clock

class ScopedClockOverride {
public:
    explicit ScopedClockOverride(Clock& clock) { setDefaultClock(&clock); }
    ~ScopedClockOverride() { setDefaultClock(nullptr); }
    ScopedClockOverride(const ScopedClockOverride&) = delete;
    ScopedClockOverride& operator=(const ScopedClockOverride&) = delete;
};

} // namespace tavrel
