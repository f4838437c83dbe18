// StoreCommands: the automation interface's view of the saved game.
//   store get KEY                       prints the value (bool, int or string), or "(none)"
//   store set KEY bool|int|string VALUE writes one value
//   store dump / store writes           every value / the write points of this run
//   store fault full|locked|off         every write fails as on a full disk or a locked file
//   store kept                          how many writes wait in memory for a retry
// A value set while the game runs is read by the game at its next start-up, as a value saved
// earlier would be. Registered by the program; main thread only.
#pragma once

namespace vorn {

void registerStoreCommands();

}  // namespace vorn
