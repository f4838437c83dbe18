// RulesData: the park's rules' tables (rules::Tables) built from what the game loaded — the
// item and level tables of MasterData and the configuration of GameData — and built again
// only when either changed (their revisions), so that the plots, the menu and the cards read
// typed rows instead of parsing the tables' texts every frame.
//
// Static; the tables are the game context's (GameContext::rulesData) and stay valid until the
// next change of MasterData or GameData (callers take them afresh each time rather than
// keeping the reference). Main thread only.
#pragma once

#include "Rules/Rules.h"

class RulesData {
  public:
    // The tables for the values MasterData and GameData hold now.
    static const rules::Tables& tables();
    // A number that changes whenever tables() would answer other tables.
    static unsigned revision();
    // The configuration of GameData as the rules read it.
    static rules::Config config();
};
