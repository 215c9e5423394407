#pragma once

// The JSON form of a row record, for the few places that want it: field names as keys
// in column order, date-times as milliseconds since 1970, absent values as null. Kept
// apart from the table declarations so that only its users compile the JSON library.

#include "data/database/sql_value.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <type_traits>

namespace tavrel::db {

namespace detail {

template <typename T>
nlohmann::ordered_json fieldJson(const T& value)
{
    if constexpr (isOptional<T>)
        return value ? fieldJson(*value) : nlohmann::ordered_json(nullptr);
    else if constexpr (std::is_same_v<T, QString>)
        return value.toStdString();
    else if constexpr (std::is_same_v<T, QDateTime>)
        return value.toMSecsSinceEpoch();
    else
        return value;
}

} // namespace detail

template <typename Record>
nlohmann::ordered_json toJson(const Record& record)
{
    using S = typename Record::Schema;
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    S::forEachField([&](auto index, auto recordField, auto) {
        json[S::columns[decltype(index)::value].field] = detail::fieldJson(record.*recordField);
    });
    return json;
}

} // namespace tavrel::db
