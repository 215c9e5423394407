#pragma once

// Makes a database statement that the program's code runs on the window's thread fail
// the running test (core/window_thread.h). Every test program turns it on at its start
// (test_process.h); the failure names the statement, says where such work belongs and
// shows the calls that led to it.
//
// Which code counts as the program's: what Qt delivers (events, timers, queued calls),
// what the provider container computes, and, while a test shows a window, whatever the
// test's body calls (it plays the user: a click(), a screen it builds). A test without a
// window that calls a service is that service's caller and is left alone.
//
// Test code that fills or checks the database itself uses `db->...` of TempDatabase
// (test code wherever it is written) or marks itself:
//   const window_thread::TestCodeScope testCode;

#include "core/window_thread.h"

namespace tavrel::testing {

void watchTheWindowThread();

// The text of the failure for a statement (tests of the check itself).
QString windowThreadFailureText(const QString& access);

} // namespace tavrel::testing
