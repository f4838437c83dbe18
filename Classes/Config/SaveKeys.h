// SaveKeys: every key of the saved game, with its type and default, and the typed accessors
// through which every class of the game reads and writes the store (nothing else names a key).
//
// The saved game is the engine's key-value store (engine::Store): one flat namespace of keys,
// each a boolean, an integer or a string. Big numbers are strings holding their plain decimal
// text; points in time are 64-bit integers holding seconds since 1970 (UTC, device clock), so
// clocks past 2038 keep every time rule (a time an older save wrote in 32 bits reads as the
// same number).
// A missing key reads as its default; a stored big number that is not a decimal number (it
// cannot come from the game itself) is logged with the store file and reads as the default.
// Every set is handed to the store at once; a set outside a batch is committed on its own, and
// the writes of one player action (a level-up, an opening, a collection, a first meeting...)
// are grouped in one `SaveKeys::Batch`, so a crash keeps the whole action or none of it.
// Nothing is flushed here, and the one key ever deleted is a leave time that could not be
// stored (clearBackgroundTime).
//
// No state of its own; main thread only (as the store).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "Common/BigNumber.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Numbers.h"
#include "engine/Store.h"

namespace SaveKeys {

// One player action's writes as one store transaction, for the scope it lives in (batches nest).
using Batch = engine::Store::Batch;

enum class Type { Bool, Int, Time, BigNumber };  // Time: a 64-bit integer

// One family of keys: its name (a printf pattern for the indexed ones, as the key is built),
// type and default ("now" for the current time).
struct Family {
    const char* key;
    Type type;
    const char* def;
};

// The twenty-one families; the game uses no other keys.
inline constexpr Family kFamilies[] = {
    {"money", Type::BigNumber, "0"},
    {"resource", Type::BigNumber, "0"},
    {"money_max", Type::BigNumber, "0"},
    {"resource_max", Type::BigNumber, "0"},
    {"bonus_add", Type::BigNumber, "0"},  // read back as cpp_dec_float_50
    {"item_%d", Type::Bool, "false"},     // item table row
    {"powerup", Type::Int, "0"},
    {"tutorial", Type::Int, "0"},
    {"tutorial_etc%d", Type::Int, "0"},          // side-tutorial index (only 0 is used)
    {"human_history__%d", Type::Bool, "false"},  // "%s_%d" of "human_history_" and the kind
    {"background_time", Type::Time, "now"},      // seconds since 1970
    {"push", Type::Bool, "true"},
    {"boost", Type::Time, "0"},       // end of the boost, seconds since 1970
    {"reset_time", Type::Time, "0"},  // last smile change, seconds since 1970
    {"around", Type::Int, "0"},
    {"house_save_%d", Type::Int, "-1"},                // plot 0..8: attraction type
    {"house_level_save_%d", Type::Int, "0"},           // plot 0..8: level
    {"house_resource_save_%d", Type::BigNumber, "0"},  // plot 0..8: takings waiting
    {"gold_smile", Type::Int, "0"},
    {"sound_effects", Type::Bool, "true"},  // the settings' sound-effect switch
    {"sound_music", Type::Bool, "true"},    // the settings' music switch
};

// --- key names

inline std::string itemKey(int row) {
    return "item_" + std::to_string(row);
}
inline std::string tutorialEtcKey(int index) {
    return "tutorial_etc" + std::to_string(index);
}
inline std::string humanHistoryKey(int kind) {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%s_%d", "human_history_", kind);
    return buf;
}
inline std::string houseTypeKey(int plot) {
    return "house_save_" + std::to_string(plot);
}
inline std::string houseLevelKey(int plot) {
    return "house_level_save_" + std::to_string(plot);
}
inline std::string houseResourceKey(int plot) {
    return "house_resource_save_" + std::to_string(plot);
}

// --- the generic readers and writers behind the accessors

// The big number under `key`; "0" when absent, and also (logged) when the stored text is not a
// decimal number; a number beyond the bound of BigNumber.h reads as the bound (logged).
inline cpp_int getBig(const std::string& key) {
    engine::Store& store = engine::Store::instance();
    std::string text = store.getString(key, "0");
    cpp_int value;
    switch (parseStoredBig(text, value)) {
        case StoredBig::Ok:
            break;
        case StoredBig::AboveBound:
            VLOGW("SaveKeys",
                  "%s: key \"%s\" holds a number of %zu characters, beyond the bound of %d "
                  "digits: reading the bound",
                  store.path().c_str(), key.c_str(), text.size(), kBigBoundDigits);
            break;
        case StoredBig::NotANumber:
            VLOGW("SaveKeys", "%s: key \"%s\" holds \"%.40s\", not a decimal number: reading 0",
                  store.path().c_str(), key.c_str(), text.c_str());
            return 0;
    }
    return value;
}
inline bool setBig(const std::string& key, const cpp_int& value) {
    return engine::Store::instance().setString(key, to_string_big(value));
}
inline bool getBool(const std::string& key, bool def) {
    return engine::Store::instance().getBool(key, def);
}
inline bool setBool(const std::string& key, bool value) {
    return engine::Store::instance().setBool(key, value);
}
inline int32_t getInt(const std::string& key, int32_t def) {
    return engine::Store::instance().getInt(key, def);
}
inline bool setInt(const std::string& key, int32_t value) {
    return engine::Store::instance().setInt(key, value);
}
inline int64_t getTime(const std::string& key, int64_t def) {
    return engine::Store::instance().getInt64(key, def);
}
inline bool setTime(const std::string& key, int64_t value) {
    return engine::Store::instance().setInt64(key, value);
}

// --- balances (big numbers)

inline cpp_int getMoney() {
    return getBig("money");
}
inline bool setMoney(const cpp_int& v) {
    return setBig("money", v);
}
inline cpp_int getResource() {
    return getBig("resource");
}
inline bool setResource(const cpp_int& v) {
    return setBig("resource", v);
}
inline cpp_int getMoneyMax() {
    return getBig("money_max");
}
inline bool setMoneyMax(const cpp_int& v) {
    return setBig("money_max", v);
}
inline cpp_int getResourceMax() {
    return getBig("resource_max");
}
inline bool setResourceMax(const cpp_int& v) {
    return setBig("resource_max", v);
}
// The smile bonus base: written as an integer's text, read back as a decimal float.
inline cpp_dec_float_50 getBonusAdd() {
    return cpp_dec_float_50(getBig("bonus_add"));
}
inline bool setBonusAdd(const cpp_int& v) {
    return setBig("bonus_add", v);
}

// --- items, progress, history

inline bool getItem(int row) {
    return getBool(itemKey(row), false);
}
inline bool setItem(int row, bool owned) {
    return setBool(itemKey(row), owned);
}
// The stored count; the game manager raises a stored 0 to 1 when it reads it.
inline int32_t getPowerup() {
    return getInt("powerup", 0);
}
inline bool setPowerup(int32_t v) {
    return setInt("powerup", v);
}
inline int32_t getTutorial() {
    return getInt("tutorial", 0);
}
inline bool setTutorial(int32_t v) {
    return setInt("tutorial", v);
}
inline int32_t getTutorialEtc(int index) {
    return getInt(tutorialEtcKey(index), 0);
}
inline bool setTutorialEtc(int index, int32_t v) {
    return setInt(tutorialEtcKey(index), v);
}
inline bool getHumanHistory(int kind) {
    return getBool(humanHistoryKey(kind), false);
}
inline bool setHumanHistory(int kind, bool met) {
    return setBool(humanHistoryKey(kind), met);
}

// --- clocks and switches (times in seconds since 1970)

// When the app last went to the background; the current time when never (or when the last
// trip's time could not be stored, see TimeAway::leave).
inline int64_t getBackgroundTime() {
    return getTime("background_time", engine::Device::instance().nowSeconds());
}
inline bool setBackgroundTime(int64_t t) {
    return setTime("background_time", t);
}
// Forgets the last leave time, so that the next return credits nothing.
inline bool clearBackgroundTime() {
    return engine::Store::instance().remove("background_time");
}
inline bool getPush() {
    return getBool("push", true);
}
inline bool setPush(bool on) {
    return setBool("push", on);
}
inline bool getSoundEffects() {
    return getBool("sound_effects", true);
}
inline bool setSoundEffects(bool on) {
    return setBool("sound_effects", on);
}
inline bool getSoundMusic() {
    return getBool("sound_music", true);
}
inline bool setSoundMusic(bool on) {
    return setBool("sound_music", on);
}
inline int64_t getBoost() {
    return getTime("boost", 0);
}
inline bool setBoost(int64_t endTime) {
    return setTime("boost", endTime);
}
inline int64_t getResetTime() {
    return getTime("reset_time", 0);
}
inline bool setResetTime(int64_t t) {
    return setTime("reset_time", t);
}
inline int32_t getAround() {
    return getInt("around", 0);
}
inline bool setAround(int32_t v) {
    return setInt("around", v);
}

// --- attraction plots 0..8

inline int32_t getHouseType(int plot) {
    return getInt(houseTypeKey(plot), -1);
}
inline bool setHouseType(int plot, int32_t type) {
    return setInt(houseTypeKey(plot), type);
}
inline int32_t getHouseLevel(int plot) {
    return getInt(houseLevelKey(plot), 0);
}
inline bool setHouseLevel(int plot, int32_t level) {
    return setInt(houseLevelKey(plot), level);
}
inline cpp_int getHouseResource(int plot) {
    return getBig(houseResourceKey(plot));
}
inline bool setHouseResource(int plot, const cpp_int& v) {
    return setBig(houseResourceKey(plot), v);
}

// --- gold smiles (AdUtils keeps the balance and clamps it at 0)

inline int32_t getGoldSmile() {
    return getInt("gold_smile", 0);
}
inline bool setGoldSmile(int32_t v) {
    return setInt("gold_smile", v);
}

}  // namespace SaveKeys
