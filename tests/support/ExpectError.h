#pragma once

#include "runtime/RuntimeError.h"

#include <QtTest>

#include <cstdint>
#include <string>

namespace velomark::testing {

// Runs call and checks that it raises exactly this error.
template <typename F>
void expectError(F&& call, std::int32_t number, const std::string& source, const std::string& description)
{
    try {
        call();
        QFAIL("no error was raised");
    } catch (const RuntimeError& e) {
        QCOMPARE(e.number(), number);
        QCOMPARE(QString::fromStdString(e.source()), QString::fromStdString(source));
        QCOMPARE(QString::fromStdString(e.description()), QString::fromStdString(description));
    }
}

// Runs call and checks that it raises the runtime's own error number, with
// the program as source and the runtime's text.
template <typename F> void expectRuntimeError(F&& call, std::int32_t number)
{
    expectError(std::forward<F>(call), number, kRuntimeErrorSource, RuntimeError::standardDescription(number));
}

} // namespace velomark::testing
