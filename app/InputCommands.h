// InputCommands: input the script runner's own commands do not cover.
//   wheel X Y NOTCHES   the mouse wheel at (X, Y) in design units moved by NOTCHES (positive:
//                       away from the user, as SDL reports it); no frame passes
// Registered by the program; main thread only.
#pragma once

namespace vorn {

void registerInputCommands();

}  // namespace vorn
