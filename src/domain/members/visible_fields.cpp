#include "domain/members/visible_fields.h"

#include <nlohmann/json.hpp>

namespace tavrel {

VisibleFields parseVisibleFields(const std::optional<QString>& stored)
{
    if (!stored || stored->isEmpty())
        return std::nullopt;
    const nlohmann::json value = nlohmann::json::parse(stored->toStdString(), nullptr, false);
    if (value.is_discarded() || !value.is_array())
        return std::nullopt;
    QStringList keys;
    for (const auto& element : value) {
        if (!element.is_string())
            return std::nullopt;
        const QString key = QString::fromStdString(element.get<std::string>());
        if (!keys.contains(key))
            keys << key;
    }
    return keys;
}

} // namespace tavrel
