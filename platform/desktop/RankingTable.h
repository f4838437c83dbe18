// RankingTable: the desktop stand-in's online ranking. The best value reported per board
// ("money", "smile") is kept in a table of its own, "desktop_ranking", in the store's SQLite
// database (engine::Store::db()), beside and apart from the game's keys, so it lasts from run
// to run like a ranking service would.
//
// Ownership and lifecycle: no state of its own; the table is created on first use in whatever
// database the store has open. Main thread only (the store's thread).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace platform {
namespace desktop {

class RankingTable {
  public:
    static constexpr const char* kTable = "desktop_ranking";

    // Keeps `value` when it beats the board's best (or the board is new). False (logged) when
    // the store has no database or the write failed.
    static bool report(const std::string& board, int64_t value);
    // Every board's best; empty when the store has no database.
    static std::map<std::string, int64_t> best();
};

}  // namespace desktop
}  // namespace platform
