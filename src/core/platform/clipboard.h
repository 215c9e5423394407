/*
 * Declares an abstract plain-text clipboard, so callers can take SystemClipboard or another
 * implementation of its two methods.
 */
#pragma once

#include <QString>

namespace tavrel::platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
};

class SystemClipboard final : public Clipboard {
public:
    void setText(const QString& text) override;
    QString text() const override;
};

} // namespace tavrel::platform
