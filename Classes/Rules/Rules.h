// Rules: the park's economy as one module without nodes, scenes, sound or the store — the
// fixed numbers (ParkConstants.h), the typed tables (Tables.h), the rules as pure functions
// (Economy.h) and the park's economy as a value with the player's actions on it (ParkState.h;
// purchases in Purchases.h; the time away, the boost, Rida's bonus, first meetings, the
// tutorial's bonuses and the smile change's reset in Rewards.h). The game (House, GameManager,
// the shop, the menu, the cards, the configuration check) and the balance simulator both call
// it; the library vorn_rules links only the engine's log and clock.
//
// Entry points for a program without a stage (the balance simulator):
//   rules::loadTables(tableDir, configFile, tables, reason)   item.csv + level.csv + init.json
//   rules::loadTablesFromText(itemCsv, levelCsv, json, tables, reason)
//   rules::Park park = rules::newPark(tables);                the park state: plots (type,
//       level, rank, resource, progress), owned items, power-ups, money, smiles, bonus base,
//       gold smiles, boost, smile changes
//   rules::open(tables, park, plot)        rules::levelUp(tables, park, plot)
//       (each answers an outcome: the price paid, the levels, the milestone, the renewal)
//   rules::buy(tables, park, row)          rules::collect(park, plot)
//   rules::smileTouch(tables, park, plot)  rules::runCycle / speedup (one plot's cycle update)
//   rules::canOpen / canLevelUp / affordsLevelUp / nextLevelupPrice   what a board enables
//   rules::stepFrame(tables, park)         rules::advanceFrames(tables, park, frames)
//   rules::timeAway(tables, park, seconds) rules::timeskip(tables, park, hours)
//   rules::creditAway(tables, park, now, leftAt)   rules::doubleReturn(...)
//   rules::startBoost(park, now)           rules::ridaOffer / payRidaBonus
//   rules::meetGuest(tables, park, kind)   rules::payTutorialBonus(park)
//   rules::parkScore(tables, park)         rules::changeSmiles(tables, park)
//   rules::openingPrice / nextLevelupCost / ratesOf / cycleTakings / listedRows / badges
//       for deciding what to do next.
//
// Header only; see the headers for ownership (values) and threads (any).
#pragma once

#include "Rules/Economy.h"
#include "Rules/ParkState.h"
#include "Rules/Purchases.h"
#include "Rules/Rewards.h"
#include "Rules/Tables.h"
