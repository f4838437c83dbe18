// JavaCommands: `java call METHOD SIGNATURE ARGS...` calls a static method of the activity
// class through the Java-side bridge, as a game bridge would: QA and the integration scripts
// drive the stand-in's dialogs, videos and share sheets with it before or without the game
// flow that would open them. Arguments follow the signature: I and J take decimal numbers,
// a String takes a word (quote it for blanks) or `null`. Registered by the program; main
// thread only.
#pragma once

namespace vorn {

void registerJavaCommands();

}  // namespace vorn
