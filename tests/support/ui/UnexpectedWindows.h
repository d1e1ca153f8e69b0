#pragma once

namespace tavun::test {

// Every test program's guard against windows that no step of a case expected, so that a fault
// fails its case instead of hanging the program until CTest's time-out:
// - a message box outside a MessageRecorder fails the running case and shows nothing (questions
//   are answered No);
// - a modal window that stays open in its own event loop (no watcher closed it, or it stayed
//   open after its watcher acted) fails the running case and is closed within seconds.
// The test runner installs it in every program that links the widget layer.
void installUnexpectedWindowGuard();

} // namespace tavun::test
