// GameContext: everything the game keeps between two calls that is not a node of the scene —
// its services (the configuration, the master tables, the advertising bridge, the native
// alerts, the rules' tables built from them, the running game manager) and the small state of
// its features (the random generators, the boost and smile-change clocks, the counters) — in
// one value. No state of the running game lives in a file-level variable: two contexts share
// nothing, and a test that makes a fresh context starts from a game that never ran. (The
// rules module's note of the item rows it has already reported refused is the process's: the
// balance simulator shares that module and has no game context.)
//
// Who owns it: the application object (AppDelegate) holds the program's context by value and
// makes it current from its construction to its destruction. Not the main scene: the splash
// scene reads the configuration and the master tables before the main scene exists, and the
// application object is the one object of the game that is there before the first scene and
// until the program leaves its frame loop. A test makes its own (tests/common's
// FreshGameContext) and makes it current while it runs.
//
// Services: each is owned by the context (Owned<T>) and made on its first use in this
// context by its own accessor (GameData::getInstance(), MasterData::getInstance(),
// AlertViewManager::getInstance(); AdUtils by its first initAd() or balance query); the
// context destroys them with itself. The game manager is the exception: the main scene holds
// it by value, its constructor registers it here and its destructor takes it out again, so the
// context only tells which one runs.
//
// This header sits in the lowest folder so that every folder can reach the context; it names
// the services of the higher folders by forward declaration only, and their state as plain
// data. Main thread only: nothing is locked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

class AdUtils;
struct AdParkHandler;
class AlertViewManager;
class GameData;
class GameManager;
class MasterData;
struct RulesDataCache;

namespace engine {
class Node;
}

// One service owned by the context. The service's type may be incomplete where the context is
// declared and destroyed: the service's own code hands it over with the function that
// destroys it (which may reach a constructor and destructor the service keeps to itself).
template <class T>
class Owned {
  public:
    Owned() = default;
    ~Owned() { reset(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Takes `p`, destroying what was held; `destroy` ends `p` with the context.
    T* adopt(T* p, void (*destroy)(T*)) {
        reset();
        p_ = p;
        destroy_ = destroy;
        return p_;
    }
    void reset() {
        T* p = p_;
        p_ = nullptr;
        if (p && destroy_) destroy_(p);
    }

  private:
    T* p_ = nullptr;
    void (*destroy_)(T*) = nullptr;
};

class GameContext {
  public:
    GameContext();
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    // The current context, or null when none is (before the application object exists, after
    // it is gone: the scenes the stage drops at its shutdown find none).
    // (Inline: the park's frame asks for its services many times.)
    static GameContext* current() { return current_; }
    // The current context. Calling it when none is current is a programmer error (asserted):
    // a spare context answers then, so that the caller goes on safely.
    static GameContext& get() { return current_ ? *current_ : spare(); }
    // Makes `context` (or none, for null) the current one.
    static void setCurrent(GameContext* context);

    // ---- services
    GameManager* gameManager = nullptr;  // the main scene's, while it exists; not owned
    Owned<GameData> gameData;
    Owned<MasterData> masterData;
    Owned<AdUtils> adUtils;
    Owned<AlertViewManager> alerts;
    Owned<RulesDataCache> rulesData;  // the rules' tables as last built from the two above

    // ---- the random generators of Random, each seeded from the device at its first draw
    struct Generators {
        std::unique_ptr<std::mt19937> integer, real, weighted;
    };
    Generators random;

    // ---- the two clocks of the park's features. The flags start set: the first reading of
    // each clock loads its stored time, and so does the next after a flag is set again.
    bool s_dirtyBoost = true;   // "boost" must be read again from the store
    bool s_smileChange = true;  // "reset_time" must be read again from the store
    struct BoostClock {
        bool loaded = false;
        int64_t end = 0;  // the stored end, seconds since 1970
        // The note timers of the last music notes, so that a new boost adds no second set.
        engine::Node* notesRoot = nullptr;
        std::vector<uint64_t> noteTimers;
        float bannerScale = 1;  // the banner's scale as the layout set it, kept while it breathes
    };
    BoostClock boost;
    struct SmileChangeClock {
        bool loaded = false;
        int64_t resetTime = 0;  // the stored "reset_time"
    };
    SmileChangeClock smileChange;

    // ---- the bridges' state of this run
    unsigned interstitials = 0;  // interstitial opportunities counted
    // A rewarded video asked for and not yet answered (only the first answer counts).
    bool moviePending = false;
    bool shareEntriesRegistered = false;
    // What the park installs for the bridges while its game manager exists.
    Owned<AdParkHandler> adParkHandler;
    std::function<void()> shareBoostHandler;

    // ---- counters
    int faceCounter = 0;         // the next face of an attraction's takings board
    int humanSerial = 0;         // the last serial number given to a guest
    unsigned itemsRevision = 0;  // the last revision of a game manager's owned flags

  private:
    // The assert of get() without a current context, and the spare context it answers.
    static GameContext& spare();
    // The one pointer of the game that is not in a context: which context is current.
    static inline GameContext* current_ = nullptr;
};
