#pragma once
// Telling a failed read from an empty one: App().GetData returns nothing in
// both cases, but the database remembers the error of the last statement.

namespace ReadState {
// True when the read just made could not have found anything because it
// failed: no connection, the program is closing, or the statement failed.
// Code that would insert, update or delete because a read found nothing
// checks this first and stops instead.
bool LastReadFailed();
}  // namespace ReadState
