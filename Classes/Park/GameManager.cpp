// GameManager.cpp, by section. Each section opens with a ruler line "// ----...---- <name>"
// (grep -n "^// -----" GameManager.cpp):
//   helpers                     revisions of the owned items, ranking units, state values
//   start-up                    init (the park state read back), Setting, the plots built
//   the frame                   update: pause, day and night, the smile change or guests
//   balances                    money and smiles in the park, stored with their maximum
//   plots and guests            the plots, the guests, taps, Rida, the first meeting
//   popups and messages         the popup container and the menu's messages
//   pause and sound             stop, restart, the music of the moment
//   day and night, time away    the night look, the time-away credit, the time skip
//   boosts and videos           the boost and the videos' rewards
//   smile change                the offer, its steps and its reset (SmileChange)
//   items and power-ups         owned items, power-ups, the smile bonus
//   tutorial                    the tutorial's steps and hints
//   touches                     the park's touch handler
//   automation                  the automation interface's state keys

#include "Park/GameManager.h"

#include <algorithm>
#include <cstdio>

#include "Bridges/AdUtils.h"
#include "Bridges/AlertViewManager.h"
#include "Bridges/GoogleAnalyticsTracker.h"
#include "Bridges/Lobi.h"
#include "Bridges/ShareUtils.h"
#include "Common/GameContext.h"
#include "Common/GameLog.h"
#include "Common/Helpers.h"
#include "Common/Random.h"
#include "Config/GameData.h"
#include "Config/SaveKeys.h"
#include "Park/Boost.h"
#include "Park/House.h"
#include "Park/ParkScene.h"
#include "Park/ParkTutorial.h"
#include "Park/ParkViews.h"
#include "Park/RidaBonus.h"
#include "Park/RulesData.h"
#include "Park/SmileChange.h"
#include "Park/TimeAway.h"
#include "System/Data/MasterData.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Automation.h"
#include "engine/Device.h"
#include "engine/FrameCache.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/Store.h"
#include "engine/Trail.h"
#include "engine/ui/Widget.h"

// ---------------------------------------------------------------- helpers

namespace {

// Revisions of the owned flags, unique across every game manager of the context, so that a
// plot never mistakes one manager's flags for another's.
unsigned nextItemsRevision() {
    return ++GameContext::get().itemsRevision;
}

// Records go to the rankings in whole units with the rest cut off: 2500 smiles are sent as 2. One
// money unit is 10 to the power of 15.
const cpp_int kMoneyRankingUnit("1000000000000000");
const cpp_int kSmileRankingUnit("1000");

// Values sent to the rankings are 64-bit; a record beyond that is reported as the largest.
int64_t clampToInt64(const cpp_int& v) {
    static const cpp_int kMax(INT64_MAX);
    if (v > kMax) return INT64_MAX;
    return static_cast<int64_t>(v);
}

cpp_int nonNegative(const cpp_int& v, const char* key) {
    if (v >= 0) return v;
    VLOGW("GameManager", "%s: stored %s is negative, reading 0",
          engine::Store::instance().path().c_str(), key);
    return 0;
}

// Balances leave as strings, because a JSON number is held as a double here and would lose digits
// above 2 to the power of 53.
picojson::value big(const cpp_int& v) {
    return picojson::value(to_string_big(v));
}
picojson::value num(double v) {
    return picojson::value(v);
}

}  // namespace

GameManager::GameManager() {
    GAME_TRACE();
    resetState();
    GameContext& context = GameContext::get();
    GAME_ASSERT(context.gameManager == nullptr, "GameManager",
                "NG: a GameManager already exists; at most 1 may live (destroy it first)");
    context.gameManager = this;
    ShareUtils::registerEntries();
    AdUtils::registerEntries();
    ShareUtils::setBoostHandler([this] { shareBoost(); });
    AdUtils::ParkHandler ads;
    ads.pause = [this] { stop(); };
    ads.interstitialsAllowed = [this] { return getTutorial() == 5; };
    // The video's pause may not have taken effect yet (an answer within the frame of the
    // request): it must not outlive the video.
    ads.videoWatched = [this] {
        cancelStop();
        movie();
    };
    ads.videoClosed = [this] {
        cancelStop();
        restart();
    };
    AdUtils::setParkHandler(std::move(ads));
    registerState();
    AdUtils::attachPark(&park_);
}

GameManager::~GameManager() {
    GAME_TRACE();
    humans_.clear();
    engine::Automation::instance().removeOwner(this);
    // At the program's end the application's context is gone before the scenes: its services
    // and handlers went with it.
    GameContext* context = GameContext::current();
    if (!context) return;
    AdUtils::detachPark(&park_);
    if (context->gameManager == this) {
        AdUtils::clearParkHandler();
        ShareUtils::setBoostHandler(nullptr);
        context->gameManager = nullptr;
    }
}

GameManager* GameManager::getInstance() {
    GameContext* context = GameContext::current();
    return context ? context->gameManager : nullptr;
}

void GameManager::resetState() {
    d_.reset();
    park_ = rules::Park();
    // Until the store is read the bonus base is one smile.
    park_.bonusAdd = 1;
}

// The park root hangs directly under the layer that also carries the menu, so its parent is that
// layer. Null before init() and while the root is detached.
engine::Node* GameManager::getSceneLayer() const {
    return mainscene_ ? mainscene_->parent() : nullptr;
}

// ---------------------------------------------------------------- start-up

void GameManager::init(const engine::NodePtr& root, ParkScene* scene) {
    VCHECK(root != nullptr, return );
    scene_ = scene;
    // The old menu (and its popup container) may already be gone; the container is found again
    // by Setting().
    popupLayer_ = nullptr;
    mainscene_ = root;
    humans_.clear();
    resetState();
    upgradeMode_ = false;

    // The game never stores a negative balance or a tutorial step outside 0..5; a value edited
    // by hand that does is logged and brought into range, so the park cannot run backwards or
    // stay in a step that does not exist.
    if (views_) views_->applySoundSwitches();
    park_.money = nonNegative(SaveKeys::getMoney(), "money");
    park_.smiles = nonNegative(SaveKeys::getResource(), "resource");
    d_.moneyMax = nonNegative(SaveKeys::getMoneyMax(), "money_max");
    d_.resourceMax = nonNegative(SaveKeys::getResourceMax(), "resource_max");
    int rows = MasterData::getInstance()->getDataSizeForKey("item");
    park_.owned.assign(static_cast<size_t>(std::max(rows, 0)), false);
    for (int i = 0; i < rows; ++i) park_.owned[static_cast<size_t>(i)] = SaveKeys::getItem(i);
    itemsRevision_ = nextItemsRevision();
    park_.bonusAdd = SaveKeys::getBonusAdd();
    if (park_.bonusAdd < 0) {
        VLOGW("GameManager", "%s: stored bonus_add is negative, reading 0",
              engine::Store::instance().path().c_str());
        park_.bonusAdd = 0;
    }
    park_.powerup = SaveKeys::getPowerup();
    d_.tutorial = SaveKeys::getTutorial();
    if (d_.tutorial < 0 || d_.tutorial > 5) {
        VLOGW("GameManager", "%s: stored tutorial step %d is outside 0..5, reading %d",
              engine::Store::instance().path().c_str(), d_.tutorial, d_.tutorial < 0 ? 0 : 5);
        d_.tutorial = d_.tutorial < 0 ? 0 : 5;
    }
    d_.etcTutorial[0] = SaveKeys::getTutorialEtc(0);
    for (int k = 0; k < GameManagerData::kHumanKinds; ++k)
        park_.humanHistory[static_cast<size_t>(k)] = SaveKeys::getHumanHistory(k);
    park_.changes = SaveKeys::getAround();
    // The gold smiles are the park's from here on (read again from the store).
    AdUtils::attachPark(&park_);

    resetStep_ = 0;
    stageMake();
}

void GameManager::stageMake() {
    if (engine::Node* main = mainscene_ ? mainscene_->child("Main") : nullptr) {
        main->removeAllChildren();
        main->setAnchor(engine::Vec2(0.5f, 0.5f));
    }
    // Must be empty before createHouse(), which appends: the position in houses_ is the plot
    // number that getHouse() and plotUnlocks() use.
    houses_.clear();
    createHouse();
}

void GameManager::createHouse() {
    for (int i = 0; i < House::kPlots; ++i) {
        auto house = House::create();
        // The index goes in before load(), which is given no plot number of its own.
        house->setHouseIndex(i);
        house->load();
        house->createHouse();
        house->Setting();
        char name[16];
        std::snprintf(name, sizeof(name), "a%d", i);
        if (engine::Node* plot = mainscene_ ? mainscene_->child(name) : nullptr) {
            plot->addChild(house);
        } else {
            VLOGW("GameManager", "the park layout has no plot node \"%s\": plot %d is not shown",
                  name, i);
        }
        // Kept even when its node is missing from the layout, so that later plots keep their
        // numbers and this one still counts in scores and upgrade costs.
        houses_.push_back(house);
    }
}

namespace {

// An endless frame animation of the frames `pattern` % 0..count-1 on `sprite`; a frame missing
// from the cache is reported and left out.
void runFrameLoop(engine::Node* node, const char* pattern, int count, float delay) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (!sprite) return;
    std::vector<engine::SpriteFramePtr> frames;
    engine::FrameCache& cache = engine::FrameCache::instance();
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof(name), pattern, i);
        if (engine::SpriteFramePtr f = cache.frame(name)) {
            frames.push_back(f);
        } else {
            game::assertFailed("GameManager", "Setting", __LINE__,
                               ("そのパラメータは存在しない: no frame \"" + std::string(name) +
                                "\" of " + std::to_string(count) + " in the loaded sheets")
                                   .c_str());
        }
    }
    if (frames.empty()) return;
    sprite->runAction(engine::actions::animate(frames, delay, false, 0));
}

// A touch-began listener on `node` that runs `fn` for a touch inside the visible node and
// swallows that touch; other touches pass.
void onTouchInside(engine::Node* node, std::function<void()> fn) {
    auto listener = std::make_shared<engine::TouchListener>();
    // A touch inside is this node's alone: the park behind it (a plot's takings, a guest)
    // does not hear it too.
    listener->began = [node, fn](const engine::Touch& t) {
        engine::Node* parent = node->parent();
        if (!node->isVisible() || !parent) return false;
        if (!node->boundingBox().contains(parent->toLocal(t.location))) return false;
        fn();
        return true;
    };
    listener->swallow = true;
    node->addTouchListener(listener);
}

}  // namespace

void GameManager::Setting() {
    // Looked up afresh because a rebuilt menu brings a new container. Until one is found,
    // setPopup() drops its popups and isNoPopup() answers true.
    popupLayer_ = nullptr;
    if (engine::Node* layer = getSceneLayer()) popupLayer_ = layer->findPath("menu/popupmenu");
    GoogleAnalyticsTracker::sendEvent("UI", "Setting", "Setting Init", 0);
    if (mainscene_) {
        if (auto* main = mainscene_->childAs<engine::Widget>("Main")) {
            main->setTouchEnabled(true);
            // The park reacts to touches on "Main" without using them up, so other listeners under
            // the finger still get them.
            main->setSwallowTouches(false);
            main->setTouchHandler([this](engine::Widget* sender, engine::TouchPhase phase) {
                switch (phase) {
                    case engine::TouchPhase::Began:
                        touchBegan(sender->touchMovedPosition());
                        break;
                    case engine::TouchPhase::Moved:
                        touchMoved(sender->touchMovedPosition());
                        break;
                    case engine::TouchPhase::Ended:
                        touchEnded(sender->touchEndedPosition());
                        break;
                    case engine::TouchPhase::Cancelled:
                        break;
                }
            });
        } else {
            VLOGW("GameManager",
                  "the park layout has no \"Main\" widget: the park takes no touches");
        }
        if (engine::Node* dead = mainscene_->child("dead")) {
            dead->setVisible(true);
            dead->setOpacity(255);
            runFrameLoop(dead, "deadanime_%d.png", 8, 0.1225f);
            onTouchInside(dead, [this] {
                // From step 2 on the attractions are already turning into smiles, so a tap no
                // longer opens the offer.
                if (resetStep_ < 2) resetAroundStart();
            });
        }
        if (engine::Node* band = mainscene_->child("band")) {
            band->setVisible(true);
            band->setOpacity(255);
            runFrameLoop(band, "band_%d.png", 2, 0.5f);
            onTouchInside(band, [this] {
                // No offer while a boost runs, since a new boost would restart the five minutes
                // and not add to them.
                if (resetStep_ < 2 && !isBoost()) boostStart();
            });
        }
    }
    timeChange();
    // Remembers which scenery is on screen, so update() swaps it only when night() gives another
    // answer.
    d_.nightShown = night();
    // The notes hang on timers of the park root, so a boost that is still running after a rebuild
    // needs them scheduled on the new root.
    if (isBoost()) doBoost();
}

// ---------------------------------------------------------------- the frame

void GameManager::update() {
    if (needTimeAway_) {
        setBackgroundTime();
        needTimeAway_ = false;
    }
    backKeyReleased_ = false;
    if (backKeyReleasedRequest_) {
        backKeyReleased_ = true;
        backKeyReleasedRequest_ = false;
        VLOGD("GameManager", "バックキー 押された %d", backKeyReleased_ ? 1 : 0);
    }
    if (backKeyReleased_) handleBackKey();
    stopCheck();
    updateIcon(false);
    if (d_.stopped) return;
    updateIcon(true);

    if (d_.nightShown != night() && !isBoost() && resetStep_ == 0) {
        timeChange();
        d_.nightShown = night();
    }
    if (!mainscene_) return;
    if (engine::Node* area = sceneArea_.get(mainscene_.get())) area->setVisible(!upgradeMode_);
    engine::Node* dead = sceneDead_.get(mainscene_.get());
    if (smileChangeOffered()) {
        if (!tutorialstop_) updateEtcTutorial();
        if (dead) dead->setVisible(true);
    } else if (dead) {
        dead->setVisible(false);
    }
    if (engine::Node* band = sceneBand_.get(mainscene_.get())) {
        band->setVisible(!upgradeMode_ && resetStep_ == 0 && d_.tutorial == 5);
        Boost::showBanner(band);
    }
    if (engine::Node* boost = sceneBoost_.get(mainscene_.get()))
        boost->setVisible(isBoost() && !upgradeMode_ && resetStep_ == 0);
    // Guests drop out of the list as they leave (they tell dieHuman() themselves); this catches
    // any that left without telling.
    dieHuman();
    zsort();
    d_.frameCounter += 1;
    if (d_.tutorial != 5) {
        if (!tutorialstop_) updateTutorial();
        return;
    }
    if (resetStep_ != 0) {
        resetUpdate();
        return;
    }
    spawnHumans();
}

void GameManager::handleBackKey() {
    // The list lies below the popup container: with no popup above it, it is the topmost layer
    // the player sees, and the back key closes it (a message over it goes with it).
    if (views_ && views_->closeListOnBackKey(*this)) return;
    if (!popupLayer_ || popupLayer_->childCount() == 0) {
        AlertViewManager::getInstance()->showAlertView(
            "アプリを終了しますか？", "",
            [](ButtonType b) {
                if (b == ButtonType::First) engine::Stage::instance().end();
            },
            ButtonCount::Two, "はい", "いいえ", "");
        return;
    }
    engine::NodePtr top = popupLayer_->children().back();
    // A popup closes its own way (one that paused the park resumes it); any other node goes.
    if (!views_ || !views_->backKeyToPopup(top.get())) top->removeFromParent();
}

void GameManager::updateIcon(bool hideForMenu) {
    engine::Node* layer = getSceneLayer();
    engine::Node* icon = layerIcon_.get(layer);
    if (!icon) return;
    bool show = isNoPopup();
    // While the fade overlay covers a rebuild the icon stays hidden until the overlay has gone
    // (the main scene shows it again at the end of its fade-out).
    if (engine::Node* overlay = layerSplash_.get(layer)) show = show && !overlay->isVisible();
    // The item list lies in "menu_ui" and not in the popup container, so isNoPopup() does not see
    // it and its visibility is asked for separately.
    if (hideForMenu && show) {
        engine::Node* menu = layerMenu_.get(layer);
        engine::Node* ui = menu ? menu->child("menu_ui") : nullptr;
        engine::Node* etc = ui ? ui->child("etc_menu") : nullptr;
        if (etc && etc->isVisible()) show = false;
    }
    icon->setVisible(show);
}

void GameManager::spawnHumans() {
    // The counter grows by one per frame from 0, so this passes at 60, or at 20 during a boost,
    // which brings guests three times as often.
    if (!(d_.frameCounter > 59 || (isBoost() && d_.frameCounter > 19))) return;
    // Reset ahead of the exits below, so an attempt that brings nobody also waits a full interval
    // before the next.
    d_.frameCounter = 0;
    MasterData* md = MasterData::getInstance();
    float rate = static_cast<float>(GameData::getInstance()->getDead());
    // The two weights add up to 100, so `rate` reads as a percentage: 5 gives the weights 95 and
    // 5.
    unsigned draw = Random::getRandomCheatNum({100 - rate, rate});
    // Rida enters only if a video is ready and no guest with his name is already in the area. If
    // either fails, the draw is not lost: an ordinary guest is picked below.
    if (draw == 1 && AdUtils::loadMovieCheck()) {
        engine::Node* area = mainscene_ ? mainscene_->child("area") : nullptr;
        std::string rida = convertString(md->getDataForKey("human", idcheck(36)), "name");
        if (area && !area->child(rida)) {
            createHuman(36);
            return;
        }
    }
    std::vector<int> candidates;
    for (int k = 0; k < 36; ++k) {
        const MasterRow& row = md->getDataForKey("human", idcheck(k));
        if (plotUnlocks(convertInteger(row, "unlock_house"), convertInteger(row, "unlock_lv")))
            candidates.push_back(k);
    }
    // Without a built plot of sufficient level no kind is unlocked, and the park stays without new
    // guests.
    if (candidates.empty()) return;
    int pick = Random::getRandom(static_cast<int>(candidates.size()) - 1, 0);
    createHuman(candidates[static_cast<size_t>(pick)]);
}

bool GameManager::plotUnlocks(int plot, int level) const {
    // A plot number from the master data that has no plot counts as locked and is not used as an
    // index.
    if (plot < 0 || plot >= static_cast<int>(houses_.size())) return false;
    const House& h = *houses_[static_cast<size_t>(plot)];
    // A negative type marks an empty plot. It is tested as well as the level, so a requirement of
    // level 0 still needs something built there.
    return h.getType() >= 0 && h.getLevel() >= level;
}

void GameManager::zsort() {
    if (!mainscene_) return;
    engine::Node* area = sceneArea_.get(mainscene_.get());
    if (!area) return;
    float h = mainscene_->contentSize().height;
    // Each child's z on its own: the children are sorted when their order is next read.
    for (const engine::NodePtr& c : area->childrenInAnyOrder()) {
        c->setZ(static_cast<int>(h - (c->y() - c->contentSize().height / 2)));
    }
}

void GameManager::shuffle(std::vector<int>& list) {
    int n = static_cast<int>(list.size());
    // An empty list skips the loop, so the random call is not given -1 as its bound.
    for (int i = 0; i < n; ++i) {
        int j = Random::getRandom(n - 1, 0);
        std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
}

// ---------------------------------------------------------------- balances

void GameManager::addMoney(cpp_int x) {
    rules::addMoney(park_, x);
    storeMoney();
}

void GameManager::storeMoney() {
    if (park_.money > d_.moneyMax) {
        d_.moneyMax = park_.money;
        SaveKeys::setMoneyMax(d_.moneyMax);
        if (park_.money >= kMoneyRankingUnit)
            Lobi::sendMoneyRanking(clampToInt64(park_.money / kMoneyRankingUnit));
    }
    SaveKeys::setMoney(park_.money);
}

void GameManager::addResource(cpp_int x) {
    rules::addSmiles(park_, x);
    storeSmiles();
}

void GameManager::storeSmiles() {
    if (park_.smiles > d_.resourceMax) {
        d_.resourceMax = park_.smiles;
        SaveKeys::setResourceMax(d_.resourceMax);
        if (park_.smiles >= kSmileRankingUnit)
            Lobi::sendSmileRanking(clampToInt64(park_.smiles / kSmileRankingUnit));
    }
    SaveKeys::setResource(park_.smiles);
}

void GameManager::addResourceTemp(cpp_int x) {
    d_.resourceTemp = addBounded(d_.resourceTemp, x);
    if (d_.resourceTemp < 0) d_.resourceTemp = 0;
}

cpp_int GameManager::getScore() const {
    return rules::parkScore(RulesData::tables(), park_);
}

bool GameManager::isHouseType() const {
    for (const auto& h : houses_) {
        if (h->getType() >= 0) return true;
    }
    return false;
}

// ---------------------------------------------------------------- plots and guests

House* GameManager::getHouse(int i) const {
    if (i < 0 || i >= static_cast<int>(houses_.size())) {
        GAME_ASSERT_FAIL("GameManager", ("NG: plot " + std::to_string(i) + " not in 0.." +
                                         std::to_string(static_cast<int>(houses_.size()) - 1))
                                            .c_str());
        return nullptr;
    }
    return houses_[static_cast<size_t>(i)].get();
}

// ---- guests: createHuman (the guests' owner) ----
void GameManager::createHuman(int kind) {
    if (kind < 0 || kind >= GameManagerData::kHumanKinds) return;
    if (!mainscene_) return;
    // Whether the kind was met is taken now: a first meeting during the fade-in does not
    // take the "new" balloon back.
    bool met = isHumanHistory(kind);
    if (!guestFactory_) return;
    if (std::shared_ptr<Guest> human = guestFactory_(mainscene_.get(), kind, met)) {
        human->setColor(Guest::nightTint(d_.nightShown));
        humans_.push_back(human);
    }
}
// ---- end of createHuman ----

void GameManager::HumanClear() {
    // Leaving the list does not take a guest out of the scene, so each is hidden before the list
    // lets go of it.
    for (const auto& h : humans_) h->setVisible(false);
    humans_.clear();
}

// ---- guests: removal on leaving (the guests' owner) ----
// A guest calls this as it leaves the park, so the list holds only guests still walking and
// does not grow during long play.
void GameManager::dieHuman() {
    std::vector<std::shared_ptr<Guest>> gone;
    for (auto it = humans_.begin(); it != humans_.end();) {
        if ((*it)->getDie()) {
            gone.push_back(*it);
            it = humans_.erase(it);
        } else {
            ++it;
        }
    }
    for (const std::shared_ptr<Guest>& h : gone) h->removeFromParent();
}
// ---- end of removal on leaving ----

void GameManager::setHumanHistory(int kind, bool seen) {
    if (kind < 0 || kind >= GameManagerData::kHumanKinds) return;
    park_.humanHistory[static_cast<size_t>(kind)] = seen;
    SaveKeys::setHumanHistory(kind, seen);
}

bool GameManager::isHumanHistory(int kind) const {
    if (kind < 0 || kind >= GameManagerData::kHumanKinds) return false;
    return park_.humanHistory[static_cast<size_t>(kind)];
}

void GameManager::houseStartInEffect(bool withSound) {
    for (const auto& h : houses_) {
        if (h->getType() >= 0) h->startInEffect(withSound);
    }
}

void GameManager::addTap() {
    if (upgradeMode_) return;
    const float radius = 100 + 300 * blend_;
    // A copy: touching a guest may change the list (a guest that leaves drops out of it).
    std::vector<std::shared_ptr<Guest>> guests = humans_;
    for (const std::shared_ptr<Guest>& h : guests) {
        int ai = h->getAi();
        if (ai < 2 || ai > 6) continue;
        if (h->position().distance(touchTap_) > radius) continue;
        if (std::find(metThisTouch_.begin(), metThisTouch_.end(), h.get()) != metThisTouch_.end())
            continue;
        int kind = h->getKind();
        if (kind == Guest::kRida) {
            ridaOffer();
            h->setNextAi(8);
            h->changeAi();
        } else if (isHumanHistory(kind)) {
            h->touch();
        } else {
            metThisTouch_.push_back(h.get());
            firstMeeting(h.get());
        }
    }
}

void GameManager::ridaOffer() {
    RidaBonus::openOffer(*this, rules::ridaOffer(RulesData::tables(), park_));
}

// ---- first meeting of a guest kind (the guests' owner) ----
void GameManager::firstMeeting(Guest* human) {
    VCHECK(human != nullptr, return );
    int kind = human->getKind();
    // The kind met and its bonus are stored together: a bonus is paid once, with its meeting.
    SaveKeys::Batch batch;
    const rules::Meeting met = rules::meetGuest(RulesData::tables(), park_, kind);
    setHumanHistory(kind, true);
    if (met.first) storeMoney();
    // The popup shows what was credited, so the number the player reads is the number the
    // coins grew by.
    const cpp_int credited = met.credited;
    engine::Audio::instance().playEffect("sound/level.mp3", 0.6f, 1.0f, 0.0f);
    std::string name;
    MasterData* md = MasterData::getInstance();
    if (kind >= 0 && kind < md->getDataSizeForKey("human"))
        name = convertString(md->getDataForKey("human", idcheck(kind)), "name");
    if (engine::NodePtr popup = views_ ? views_->makeNewGuestPopup(kind, credited, name) : nullptr)
        setPopup(popup);
    human->setNextMental(9);
    human->changeAi();
}
// ---- end of firstMeeting ----

// ---------------------------------------------------------------- popups and messages

void GameManager::setPopup(const engine::NodePtr& node, bool silent) {
    VCHECK(node != nullptr, return );
    if (!popupLayer_) {
        VLOGW("GameManager", "setPopup before the menu's popup container exists: dropped");
        return;
    }
    popupLayer_->addChild(node);
    if (!silent) engine::Audio::instance().playEffect("sound/popup.mp3", 0.5f);
}

bool GameManager::isNoPopup() const {
    return !popupLayer_ || popupLayer_->childCount() == 0;
}

void GameManager::StartShortPopup(const std::string& text, bool flag) {
    if (views_) views_->shortMessage(*this, text, flag);
}

void GameManager::StartBigPopup(const std::string& text, const std::string& title,
                                const std::string& picture1, const std::string& picture2,
                                bool flag) {
    if (views_) views_->bigMessage(*this, text, title, picture1, picture2, flag);
}

void GameManager::DeadComment(const std::string& text, int face) {
    if (views_) views_->deadComment(*this, text, face);
}

void GameManager::DeadCommentVisible(bool show) {
    if (views_) views_->deadCommentVisible(*this, show);
}
void GameManager::TutorialPopup(const std::string& text, int face) {
    if (tutorial_) tutorial_->popup(*this, text, face);
}

// ---------------------------------------------------------------- pause and sound

void GameManager::stop() {
    // Only a request: stopCheck() carries it out in the next update(), and cancelStop() can
    // withdraw it until then. pause() takes both steps at once.
    d_.stopRequested = true;
}

void GameManager::stopCheck() {
    if (!d_.stopRequested) return;
    d_.stopRequested = false;
    // From here on update() returns early, so guests are not spawned and neither tutorial nor
    // smile change advances until restart().
    d_.stopped = true;
    for (const auto& h : humans_) h->pause();
    if (mainscene_) mainscene_->pause();
    stopNowSound();
}

void GameManager::restart() {
    // A pause that is requested but not yet carried out is not touched here and still takes
    // effect; cancelStop() is the call for that case.
    if (!d_.stopped) return;
    for (const auto& h : humans_) h->resume();
    if (mainscene_) mainscene_->resume();
    d_.stopped = false;
    d_.stopRequested = false;
    // The music was stopped, not held, so it is chosen anew and may differ from before if night
    // fell or a boost ended meanwhile.
    playNowSound();
}

void GameManager::cancelStop() {
    d_.stopRequested = false;
}

void GameManager::pause() {
    stop();
    stopCheck();
}

void GameManager::resume() {
    restart();
}

void GameManager::playNowSound() {
    engine::Audio& audio = engine::Audio::instance();
    // While the attractions turn into smiles the change's own music plays, also when the park
    // comes back from a pause (the background) in the middle of it.
    if (resetStep_ == 2 || resetStep_ == 3) {
        audio.playMusic(SmileChange::kMusic, true);
        audio.setMusicVolume(SmileChange::kMusicVolume);
        return;
    }
    // A boost goes before the time of day: during a boost at night the boost music plays.
    const char* music = isBoost() ? "sound/boost.mp3"
                        : night() ? "sound/nighttime.mp3"
                                  : "sound/daytime.mp3";
    audio.playMusic(music, true);
    audio.setMusicVolume(0.3f);
}

void GameManager::stopNowSound() {
    engine::Audio::instance().stopMusic();
}

// ---------------------------------------------------------------- day and night, time away

namespace {

void setPicture(engine::Node* root, const char* path, const char* file) {
    if (auto* sprite = root->findPathAs<engine::Sprite>(path)) sprite->setTexture(file);
}
void setShown(engine::Node* root, const char* path, bool shown) {
    if (engine::Node* node = root->findPath(path)) node->setVisible(shown);
}

}  // namespace

void GameManager::timeChange() {
    bool n = night();
    if (mainscene_) {
        engine::Node* root = mainscene_.get();
        setPicture(root, "road", n ? "road_1.png" : "road.png");
        setPicture(root, "base", n ? "yuuenchibase_1.png" : "yuuenchibase.png");
        setPicture(root, "fence", n ? "fence_1.png" : "fence.png");
        setPicture(root, "area/candy_0", "candy.png");
        setPicture(root, "area/candy_1", "candy_1.png");
        setShown(root, "area/candy_0/light", n);
        setShown(root, "area/candy_1/light", n);
        setShown(root, "gate/light", n);
        setShown(root, "gatesign/light", n);
        // The drawn things take the night's tint; the lights above stay bright.
        const engine::Color3 tint = Guest::nightTint(n);
        for (const auto& h : houses_) {
            if (engine::Node* board = h ? h->board() : nullptr) {
                for (const char* part : {"square", "house"})
                    if (engine::Node* node = board->child(part)) node->setColor(tint);
            }
            if (h) h->showLights(n);
        }
        for (const auto& human : humans_) human->setColor(tint);
        if (views_) views_->tintMenuBar(*this, tint);
    }
    playNowSound();
}

void GameManager::setBackgroundTimeInit() {
    if (d_.tutorial == 5) TimeAway::leave();
}

void GameManager::setBackgroundTime() {
    if (d_.tutorial != 5 || resetStep_ != 0) return;
    TimeAway::Credit credit = TimeAway::evaluate(*this);
    awaySeconds_ = credit.awaySeconds;
    if (credit.popup) {
        bonusnum_ = credit.total;
        TimeAway::openReturnPopup(*this, credit.total);
    }
}

void GameManager::timeskip(int hours) {
    {
        // The credit and the boost's end are stored together.
        SaveKeys::Batch batch;
        const rules::SkipOutcome skip = rules::skipTime(RulesData::tables(), clockedPark(), hours);
        showBulkCredit(skip.credited);
        if (skip.boostEnded) {
            SaveKeys::setBoost(0);
            GameContext::get().s_dirtyBoost = true;
        }
    }
    engine::Audio::instance().playEffect("sound/sceneswitch.mp3", 0.3f);
    if (ParkScene* scene = mainScene()) {
        scene->FadeIn();
        scene->rebuildAfter(2.0f);
    }
    stop();
}

// ---------------------------------------------------------------- boosts and videos

bool GameManager::isBoost() const {
    return Boost::isRunning();
}

void GameManager::setBoost() {
    if (!Boost::start(park_)) return;
    playNowSound();
    doBoost();
}

void GameManager::doBoost() {
    Boost::showEffects(mainscene_.get());
}

void GameManager::boostStart() {
    Boost::openOffer(*this);
}

void GameManager::shareBoost() {
    setBoost();
}

void GameManager::movieBoost() {
    setBoost();
}

void GameManager::movieRequest(int kind) {
    d_.movieKind = kind;
}

void GameManager::movie() {
    static const char* const kEvents[] = {"Gold", "Boost", "Bonus", "Reset"};
    const int kind = d_.movieKind;
    if (kind < 0 || kind > 3) return;
    restart();
    if (kind == 0) movieGold();
    if (kind == 1) movieBoost();
    if (kind == 2) {
        TimeAway::doubleTakings(*this, awaySeconds_, bonusnum_);
        StartShortPopup(TimeAway::kDoubledText, true);
    }
    if (kind == 3) resetStep_ = 1;
    GoogleAnalyticsTracker::sendEvent("UI", "Movie", kEvents[kind], 0);
}

void GameManager::movieGold() {
    RidaBonus::openBonus(*this, getDeadBonus());
}

// ---------------------------------------------------------------- smile change

bool GameManager::isReset() const {
    std::array<const cpp_int*, rules::kPlots> scores{};
    for (size_t i = 0; i < houses_.size() && i < scores.size(); ++i) {
        House& h = *houses_[i];
        if (h.getType() >= 0) scores[i] = &h.getScore();
    }
    return rules::reachesResetScore(scores);
}

bool GameManager::smileChangeOffered() const {
    return !upgradeMode_ && resetStep_ == 0 && isReset();
}

void GameManager::setSmileChange() {
    SmileChange::setSmileChange();
}

int GameManager::nowSmileChangeTime() const {
    return SmileChange::nowSmileChangeTime();
}

bool GameManager::isSmileChange() const {
    return nowSmileChangeTime() < 1;
}

void GameManager::resetAroundStart() {
    SmileChange::offer(*this);
}

void GameManager::resetUpdate() {
    SmileChange::step(*this);
}

void GameManager::resetAround() {
    SmileChange::reset(*this);
}

int GameManager::getAround() const {
    return SaveKeys::getAround();
}

// ---------------------------------------------------------------- items and power-ups

bool GameManager::isItem(int i) const {
    if (i < 0 || i >= static_cast<int>(park_.owned.size())) {
        GAME_ASSERT_FAIL("GameManager", ("NG: item " + std::to_string(i) + " not in 0.." +
                                         std::to_string(static_cast<int>(park_.owned.size()) - 1))
                                            .c_str());
        return false;
    }
    return park_.owned[static_cast<size_t>(i)];
}

void GameManager::addItem(int i) {
    if (i < 0 || i >= static_cast<int>(park_.owned.size())) {
        GAME_ASSERT_FAIL("GameManager", ("NG: item " + std::to_string(i) + " not in 0.." +
                                         std::to_string(static_cast<int>(park_.owned.size()) - 1))
                                            .c_str());
        return;
    }
    park_.owned[static_cast<size_t>(i)] = true;
    itemsRevision_ = nextItemsRevision();
    // A discount lowers the plots' kept next prices.
    rules::forgetPrices(park_);
    SaveKeys::setItem(i, true);
}

int GameManager::getPowerup() const {
    return park_.powerup < 1 ? 1 : park_.powerup;
}

void GameManager::addPowerup(int n) {
    park_.powerup = rules::addedPowerups(park_.powerup, n);
    SaveKeys::setPowerup(park_.powerup);
}

cpp_dec_float_50 GameManager::getGoldBonus() const {
    return rules::getGoldBonus(RulesData::tables(), park_.owned);
}

cpp_dec_float_50 GameManager::getBonus() const {
    return getBonus(park_.bonusAdd);
}

cpp_dec_float_50 GameManager::getBonus(const cpp_dec_float_50& x) const {
    return rules::getBonus(RulesData::tables(), park_.owned, x);
}

rules::Park& GameManager::clockedPark() {
    park_.boost = isBoost();
    return park_;
}

void GameManager::showBulkCredit(const std::array<bool, rules::kPlots>& credited) {
    for (const auto& h : houses_) {
        if (h->getType() < 0) continue;
        h->showBulkCredit();
        if (credited[static_cast<size_t>(h->getHouseIndex())]) h->storeResource();
    }
}

cpp_int GameManager::addBonus() {
    cpp_int s = rules::firstMeetingBonus(RulesData::tables(), park_);
    storeMoney();
    return s;
}

void GameManager::payTutorialBonus() {
    rules::payTutorialBonus(park_);
    storeMoney();
}

// ---------------------------------------------------------------- tutorial

void GameManager::addTutorial() {
    d_.tutorial += 1;
    // Each main step begins at sub-step 0. Only the main step is stored, so progress inside a step
    // is not kept across a restart of the app.
    d_.subTutorial = 0;
    SaveKeys::setTutorial(d_.tutorial);
    GoogleAnalyticsTracker::sendEvent("UI", "Tutorial", "tutorial" + std::to_string(d_.tutorial),
                                      0);
}

void GameManager::addSubTutorial() {
    d_.subTutorial += 1;
}

int GameManager::getEtcTutorial(int i) const {
    // Only counter 0 exists; other numbers read as 0 here and are ignored by addEtcTutorial().
    if (i != 0) return 0;
    return d_.etcTutorial[0];
}

void GameManager::addEtcTutorial(int i) {
    if (i != 0) return;
    d_.etcTutorial[0] += 1;
    SaveKeys::setTutorialEtc(0, d_.etcTutorial[0]);
}

void GameManager::tutorialCheck(int step, int sub, bool advanceMain) {
    // Advances only from the exact place named, so callers may report an action whenever it
    // happens. At step 2, sub-step 1, the call (2, 1, false) moves on to sub-step 2, and the same
    // call repeated does nothing.
    if (d_.tutorial != step || d_.subTutorial != sub) return;
    if (advanceMain) {
        addTutorial();
    } else {
        addSubTutorial();
    }
}

void GameManager::updateTutorial() {
    if (tutorial_) tutorial_->update(*this);
}
void GameManager::updateEtcTutorial() {
    if (tutorial_) tutorial_->updateHints(*this);
}

// ---------------------------------------------------------------- touches

namespace {
constexpr int kTrailTag = 1000;
}

void GameManager::touchBegan(engine::Vec2 world) {
    if (!mainscene_) return;
    // One trail at a time: the last touch's trail is removed by its tag, and touchMoved() finds
    // the new one by the same tag.
    mainscene_->removeChildByTag(kTrailTag);
    auto trail = engine::Trail::create(0.8f, 1, 20, engine::Color3(200, 200, 250),
                                       resetStep_ == 2 ? "icon_starmini.png" : "coin.png");
    trail->setBlend(engine::BlendMode::Additive);
    // The trail stays at this point if the touch began outside "Main"; otherwise it jumps to the
    // finger below.
    trail->setPosition(300, 300);
    mainscene_->addChild(trail, 10000, kTrailTag);
    engine::Vec2 p = mainscene_->toLocal(world);
    // Must be set before addTap(), which measures each guest's distance from it. The list of
    // guests met is emptied first as well, so that a new touch starts afresh.
    touchTap_ = p;
    metThisTouch_.clear();
    if (insideMain(p)) addTap();
    touch_ = p;
    if (insideMain(p)) trail->setPosition(p);
}

void GameManager::touchMoved(engine::Vec2 world) {
    if (!mainscene_) return;
    engine::Vec2 p = mainscene_->toLocal(world);
    touchTap_ = p;
    // Each move counts as a tap, so a finger drawn across the park reaches the guests along its
    // way.
    if (insideMain(p)) addTap();
    touch_ = p;
    if (insideMain(p)) {
        if (engine::Node* trail = mainscene_->childByTag(kTrailTag)) trail->setPosition(p);
    }
}

void GameManager::touchEnded(engine::Vec2 world) {
    if (!mainscene_) return;
    engine::Vec2 p = mainscene_->toLocal(world);
    touchTap_ = p;
    if (insideMain(p)) addTap();
}

bool GameManager::insideMain(engine::Vec2 rootPoint) const {
    // "Main" is a direct child of the park root, so its bounding box is in the same coordinates as
    // the points that toLocal() gives the touch methods.
    engine::Node* main = mainscene_ ? mainscene_->child("Main") : nullptr;
    return main && main->boundingBox().contains(rootPoint);
}

// ---------------------------------------------------------------- automation

void GameManager::registerState() {
    engine::Automation& a = engine::Automation::instance();
    auto add = [&](const std::string& key, std::function<picojson::value()> fn) {
        a.addState(
            key,
            [fn](picojson::value& out) {
                out = fn();
                return true;
            },
            this);
    };
    add("money", [this] { return big(park_.money); });
    add("resource", [this] { return big(park_.smiles); });
    add("moneyMax", [this] { return big(d_.moneyMax); });
    add("resourceMax", [this] { return big(d_.resourceMax); });
    add("resourceTemp", [this] { return big(d_.resourceTemp); });
    add("bonusnum", [this] { return big(bonusnum_); });
    add("deadBonus", [this] { return big(deadBonus_); });
    add("tutorial", [this] { return num(d_.tutorial); });
    add("subTutorial", [this] { return num(d_.subTutorial); });
    add("etcTutorial", [this] { return num(d_.etcTutorial[0]); });
    add("resetStep", [this] { return num(resetStep_); });
    add("powerup", [this] { return num(getPowerup()); });
    add("goldSmile", [] { return num(AdUtils::getItemNum()); });
    add("awaySeconds", [this] { return num(awaySeconds_); });
    add("upgradeMode", [this] { return picojson::value(upgradeMode_); });
    add("stopped", [this] { return picojson::value(d_.stopped); });
    add("boost", [this] { return picojson::value(isBoost()); });
    add("boostEnd", [] { return num(SaveKeys::getBoost()); });
    add("interstitials", [] { return num(AdUtils::getInterstitialCounter()); });
    add("night", [] { return picojson::value(night()); });
    add("houses", [this] {
        picojson::array list;
        for (const auto& h : houses_) {
            picojson::object o;
            o["index"] = num(h->getHouseIndex());
            o["type"] = num(h->getType());
            o["level"] = num(h->getLevel());
            o["rank"] = num(h->getRank());
            o["resource"] = big(h->getResource());
            o["progress"] = num(h->getProgress());
            o["cycleFrames"] = num(h->getCycleFrames());
            list.push_back(picojson::value(o));
        }
        return picojson::value(list);
    });
    add("humans", [this] {
        picojson::array list;
        for (const auto& h : humans_) {
            picojson::object o;
            o["name"] = picojson::value(h->name());
            o["kind"] = num(h->getKind());
            o["ai"] = num(h->getAi());
            o["mental"] = num(h->getMental());
            // On the screen, in design units (where a script's `tap` reaches the guest).
            engine::Vec2 p = h->position();
            if (engine::Node* area = h->parent()) p = area->toWorld(p);
            o["x"] = num(p.x);
            o["y"] = num(p.y);
            list.push_back(picojson::value(o));
        }
        return picojson::value(list);
    });
    add("popups", [this] {
        picojson::array list;
        if (popupLayer_) {
            for (const engine::NodePtr& c : popupLayer_->children()) {
                picojson::object o;
                o["class"] = picojson::value(std::string(c->typeName()));
                o["layout"] = picojson::value(views_ ? views_->popupLayoutOf(c.get()) : "");
                list.push_back(picojson::value(o));
            }
        }
        return picojson::value(list);
    });
    add("items", [this] {
        picojson::array list;
        for (size_t i = 0; i < park_.owned.size(); ++i) {
            if (park_.owned[i]) list.push_back(num(static_cast<double>(i)));
        }
        return picojson::value(list);
    });
}
