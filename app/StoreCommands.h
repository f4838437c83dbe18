// StoreCommands: the automation interface's view of the saved game.
//   store get KEY                       prints the value (bool, int or string), or "(none)"
//   store set KEY bool|int|string VALUE writes one value
//   store dump / store writes           every value / the write points of this run
//   store fault full|locked|off         every write fails as on a full disk or a locked file
//   store fault full|locked|off|CODE at N [errno E]  the same from the store's N-th write
//                                       attempt on (a recording's line: where the file itself
//                                       began or stopped failing, and the errno it said)
//   store fault open full|off|CODE at N [errno E]  the file's answer to the store's
//                                       open-for-writing attempts from the N-th on (a
//                                       recording's line: an open that failed, or worked again)
//   store kept                          how many writes wait in memory for a retry
// A value set while the game runs is read by the game at its next start-up, as a value saved
// earlier would be. Registered by the program; main thread only.
#pragma once

#include <string>

namespace vorn {

void registerStoreCommands();
// The line a recording writes where the file's own answers changed at write attempt `attempt`:
// SQLite's result code `code` and the system's `sysErrno` from then on (0: it writes again).
std::string storeFaultLine(long long attempt, int code, int sysErrno);
// The same for the file's answer to open-for-writing attempt `attempt` (0: it opened again).
std::string storeOpenFaultLine(long long attempt, int code, int sysErrno);

}  // namespace vorn
