#pragma once

// Damaged copies of a file and the check the fuzz tests make of a reader: it reads the
// file or fails with an ImportException whose message is a sentence, and nothing else.

#include "core/exceptions.h"
#include "support/german_text.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace tavrel::testing {

// Deterministic damage: cuts at spread-out lengths, single flipped bits, and runs of
// 0xFF bytes (which look like chain markers and huge sizes to a container reader).
inline std::vector<QByteArray> damagedCopies(const QByteArray& original, int count, quint32 seed)
{
    std::vector<QByteArray> out;
    QRandomGenerator random(seed);
    for (int i = 1; i <= 12; ++i)
        out.push_back(original.first(original.size() * i / 13));
    for (int i = 0; i < count; ++i) {
        QByteArray copy = original;
        const auto at = qsizetype(random.bounded(quint32(copy.size())));
        if (i % 3 == 2) {
            for (qsizetype k = at; k < std::min(copy.size(), at + 4); ++k)
                copy[k] = char(0xFF);
        } else {
            copy[at] = char(copy[at] ^ (1 << random.bounded(8)));
        }
        out.push_back(copy);
    }
    return out;
}

// Runs the reader on every damaged copy; returns how many were read without failure.
inline int expectOnlyImportExceptions(const std::vector<QByteArray>& inputs, const std::function<void(const QByteArray&)>& read)
{
    int succeeded = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        try {
            read(inputs[i]);
            ++succeeded;
        } catch (const ImportException& e) {
            // Every refusal is told in a complete German sentence.
            EXPECT_TRUE(endsAsSentence(e.message())) << "input " << i << ": " << e.message().toStdString();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "input " << i << " failed with another exception: " << e.what();
        }
    }
    return succeeded;
}

} // namespace tavrel::testing
