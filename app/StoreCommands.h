// StoreCommands: the automation interface's view of the saved game.
//   store get KEY                       prints the value (bool, int or string), or "(none)"
//   store set KEY bool|int|string VALUE writes one value
// A value set while the game runs is read by the game at its next start-up, as a value saved
// earlier would be. Registered by the program; main thread only.
#pragma once

namespace vorn {

void registerStoreCommands();

}  // namespace vorn
