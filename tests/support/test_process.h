#pragma once

// What every test program sets for itself before Qt starts, so that it behaves the same
// under CTest and when run by hand: the time zone the tests' dates are written in, a
// C locale with UTF-8, and the off-screen platform (unless the caller chose another
// one to watch the windows). It also makes a statement of the program on the window's
// thread fail the running test (window_thread_watch.h). GoogleTest programs call it in
// their shared main; a Qt Test class calls it from its static initMain(), which
// QTEST_MAIN runs first.

namespace tavrel::testing {

void prepareTestProcess();

} // namespace tavrel::testing
