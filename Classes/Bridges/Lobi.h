// Lobi: the online rankings of the app's Java side. The game reports its money and smile
// records (the game manager decides when, at a new record) and opens the ranking screen from
// the list popup. Each call goes to a static method of the activity class through
// platform::JavaBridge, which skips it silently when the Java side lacks the method.
//
// No state; main thread only (as the bridge).
#pragma once

#include <cstdint>

class Lobi {
  public:
    // "presentRanking" ()V.
    static void startRanking();
    // "sendRanking" (Ljava/lang/String;J)V with "money" and `value` (coins / 10^15).
    static void sendMoneyRanking(int64_t value);
    // "sendSmileRanking" (Ljava/lang/String;J)V with "smile" and `value` (smiles / 1000).
    static void sendSmileRanking(int64_t value);
};
