/*
 * Drives one park guest as a chain of timed actions. enterPark() builds the guest, Setting()
 * prepares its pictures and balloon, and the end of the fade-in makes the first changeAi() call.
 * From then on changeAi() starts an action whose closing callback calls changeAi() again, land()
 * or leave(), so the chain needs no polling. Moods ride on the same calls through changeMental(),
 * which reads the nextAi_ just chosen. step() and touch() break into the chain by overwriting
 * nextAi_ and calling changeAi() themselves.
 */
#include "Guests/Human.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Common/GameContext.h"
#include "Common/GameLog.h"
#include "Common/Random.h"
#include "Config/GameData.h"
#include "Park/GameManager.h"
#include "Park/House.h"
#include "System/Data/MasterData.h"
#include "engine/Audio.h"
#include "engine/FrameCache.h"
#include "engine/Label.h"
#include "engine/Log.h"

namespace act = engine::actions;

namespace {

constexpr float kWalkFrameSeconds = 0.25f;
constexpr float kJumpHeight = 150.0f;
constexpr float kBalloonSeconds = 1.0f;
constexpr float kFadeOutSeconds = 0.4f;
constexpr float kFadeInSeconds = 1.0f;
constexpr float kEntryScale = 0.7f;
constexpr float kBalloonFontSize = 22.0f;
constexpr const char* kBalloonFont = "res/fonts/rounded-x-mplus-1p-bold.ttf";

// Statics in one file are initialised in the order they are defined, so these colours have to stay
// above kMoodTexts, which copies them.
const engine::Color3 kRed(255, 0, 0);
const engine::Color3 kBlue(0, 0, 255);
const engine::Color3 kBlack(0, 0, 0);
const engine::Color3 kGreen(0, 255, 0);
const engine::Color3 kYellow(255, 255, 0);

// Moods whose balloon text shows (the others change nothing or hide the balloon).
struct MoodText {
    int mood;
    const char* text;
    engine::Color3 colour;
};
const MoodText kMoodTexts[] = {
    {1, "♥", kRed},     {2, ";_;", kBlue},  {3, "怒", kRed},   {4, "zzz", kBlack},
    {6, "^_-", kGreen}, {7, "...", kBlack}, {9, "new", kBlue}, {10, "$", kYellow},
};

// Null for a kind outside the table. Callers turn that into a harmless result: 0 frames or
// seconds, an empty attraction name, a guest without a name, or a jump on the spot.
const MasterRow* humanRow(int kind) {
    MasterData* md = MasterData::getInstance();
    if (kind < 0 || kind >= md->getDataSizeForKey("human")) return nullptr;
    return &md->getDataForKey("human", idcheck(kind));
}

// m of the speed-up rule: "unlock_lv" / 50, or 1 when that is 0.
int speedupMultiplier(const MasterRow& row) {
    // Integer division: 120 gives 2 and 50 gives 1, while 49 gives 0 and is raised to 1 below, so
    // a low unlock level still earns the plain speed-up.
    int m = convertInteger(row, "unlock_lv") / 50;
    return m == 0 ? 1 : m;
}

// The configured frames of one plot, 0 for an index outside the nine plots (a data error of
// the "human" table, which the conversions have logged or which is logged here).
double plotSpeedup(int plot) {
    if (plot < 0 || plot >= GameData::kPlots) {
        VLOGW("Human", "human.csv: unlock_house %d is no plot; the guest speeds nothing up", plot);
        return 0;
    }
    return GameData::getInstance()->getHouseData(plot).human_speedup;
}

}  // namespace

Human::Human() = default;

Human::~Human() {
    for (engine::ActionPtr& a : walkAnimations_) a.reset();
}

std::shared_ptr<Human> Human::create() {
    return std::make_shared<Human>();
}

// Both numbers are padded with zeros: kind 7, frame 3 gives "human_007_03.png". Setting() looks
// frames up by this exact name.
std::string Human::frameName(int kind, int frame) {
    char name[64];
    std::snprintf(name, sizeof name, "human_%03d_%02d.png", kind, frame);
    return name;
}

int Human::speedupFrames(int kind) {
    const MasterRow* row = humanRow(kind);
    if (!row) return 0;
    double frames = speedupMultiplier(*row) * plotSpeedup(convertInteger(*row, "unlock_house"));
    // Written as a negated comparison so that a NaN is answered with 0 too, along with zero and
    // negative products. The cap below is needed because converting a double beyond the int range
    // is undefined. With "unlock_lv" 120 and 300 configured frames the result is 2 * 300 = 600.
    if (!(frames > 0)) return 0;
    if (frames > 2147483647.0) return 2147483647;
    return static_cast<int>(frames);
}

double Human::speedupSeconds(int kind) {
    const MasterRow* row = humanRow(kind);
    if (!row) return 0;
    // Neither capped nor truncated, unlike speedupFrames(), so the text can show a fraction of a
    // second. 600 frames give 10.0.
    return speedupMultiplier(*row) * plotSpeedup(convertInteger(*row, "unlock_house")) / 60.0;
}

std::string Human::speedupText(int kind) {
    std::string house;
    if (const MasterRow* row = humanRow(kind)) {
        int plot = convertInteger(*row, "unlock_house");
        if (plot >= 0)
            house = convertString(MasterData::getInstance()->getDataForKey("house", plot), "name");
    }
    char text[256];
    // snprintf cuts the text to fit the 256 bytes, terminator included, so a very long attraction
    // name shortens the sentence instead of overrunning the buffer.
    std::snprintf(text, sizeof text, "キャラに触れると%sの時間が%.1f秒経過する", house.c_str(),
                  speedupSeconds(kind));
    return text;
}

const engine::ActionPtr& Human::walkAnimation(int direction) const {
    // The function returns a reference, so the null answer for a bad direction needs an object
    // that outlives the call.
    static const engine::ActionPtr kNone;
    if (direction < 0 || direction >= 4) return kNone;
    return walkAnimations_[static_cast<size_t>(direction)];
}

// ---------------------------------------------------------------- creation

std::shared_ptr<Human> Human::enterPark(engine::Node* root, int kind, bool met) {
    VCHECK(root != nullptr, return nullptr);
    engine::Node* area = root->child("area");
    if (!area) {
        VLOGW("Human", "the park layout has no \"area\": guest kind %d cannot enter", kind);
        return nullptr;
    }
    auto human = create();
    if (engine::Node* start = root->child("start")) {
        human->setPosition(start->position());
    } else {
        VLOGW("Human", "the park layout has no \"start\": guest kind %d enters at the origin",
              kind);
    }
    // The kind must be set before Setting(), which builds its frame names from kind_. The guest
    // must also be in "area" before changeAi() first runs, because the path nodes are found
    // through its parent.
    human->setKind(kind);
    human->Setting();
    human->setScale(kEntryScale);
    human->setAnchor(engine::Vec2(0.5f, 0));
    area->addChild(human);
    if (const MasterRow* row = humanRow(kind)) human->setName(convertString(*row, "name"));
    Human* self = human.get();
    // The callback belongs to an action of the guest itself, so it takes a plain pointer; a shared
    // one would let the guest keep itself alive through its own action. nextAi_ is still 0 here,
    // so unless a touch came first, changeAi() enters state 0. A kind already met keeps mood 0,
    // which shows nothing.
    human->runAction(act::sequence({act::fadeIn(kFadeInSeconds), act::call([self, kind, met] {
                                        if (kind == kRida) {
                                            self->setNextMental(10);
                                        } else if (!met) {
                                            self->setNextMental(9);
                                        }
                                        self->changeAi();
                                    })}));
    return human;
}

// May run again on the same guest: the old animations are reset and the old balloon is taken off
// first. Each run also draws a new serial number and with it possibly another walking area. The
// first guest gets 1 and so area 1, the next ones areas 2 and 0.
void Human::Setting() {
    engine::FrameCache& cache = engine::FrameCache::instance();
    if (!setFrame(frameName(kind_, 0)))
        game::assertFailed("Human", "Setting", __LINE__,
                           ("マジで: no frame \"" + frameName(kind_, 0) +
                            "\" in the loaded sheets; load the guests' sheet first")
                               .c_str());

    for (int d = 0; d < 4; ++d) {
        walkAnimations_[static_cast<size_t>(d)].reset();
        std::vector<engine::SpriteFramePtr> frames;
        // Direction d owns the frames 2d and 2d + 1, so kDown (2) takes 4 and 5. The values of the
        // Direction enum therefore have to follow the order of the pictures.
        for (int f = 2 * d; f <= 2 * d + 1; ++f) {
            // A missing frame is left out, so the animation never shows an empty picture.
            if (engine::SpriteFramePtr frame = cache.frame(frameName(kind_, f))) {
                frames.push_back(frame);
            } else {
                game::assertFailed("Human", "Setting", __LINE__,
                                   ("マジで: no frame \"" + frameName(kind_, f) +
                                    "\" in the loaded sheets; the walk leaves it out")
                                       .c_str());
            }
        }
        if (!frames.empty()) {
            // One pass over the frames, kept as a template. runWalkAnimation() repeats a clone of
            // it for as long as the state lasts.
            walkAnimations_[static_cast<size_t>(d)] =
                act::animate(frames, kWalkFrameSeconds / getBoost(), false, 1);
        }
    }

    if (balloon_) balloon_->removeFromParent();
    balloon_ = engine::Sprite::create("balloon000.png");
    balloon_->setName("balloon");
    balloon_->setVisible(false);
    engine::Size body = contentSize();
    engine::Size bubble = balloon_->contentSize();
    // Set right of the middle and above the head: a body of 100 by 160 with a bubble 40 high puts
    // the balloon at (80, 180).
    balloon_->setPosition(0.8f * body.width, body.height + bubble.height / 2);
    balloonText_ = engine::Label::create("", kBalloonFont, kBalloonFontSize);
    balloonText_->setName("text");
    balloonText_->setHAlign(engine::HAlign::Center);
    balloonText_->setAnchor(engine::Vec2(0.5f, 0.5f));
    balloonText_->setPosition(bubble.width / 2, bubble.height / 2);
    balloon_->addChild(balloonText_);
    addChild(balloon_);

    scheduleStep();
    // The game context's count, never reset, so the areas keep rotating across rebuilds of
    // the park.
    serialNumber_ = ++GameContext::get().humanSerial;
}

// ---------------------------------------------------------------- the state machine

engine::Node* Human::pathNode(const std::string& name) const {
    engine::Node* area = parent();
    engine::Node* root = area ? area->parent() : nullptr;
    engine::Node* node = root ? root->child(name) : nullptr;
    if (!node)
        VLOGW("Human", "the park layout has no \"%s\": the guest walks on the spot", name.c_str());
    return node;
}

// Falling back to the guest's own position keeps the state machine going: the walk lasts its full
// time without moving, and its callback still enters the next state.
engine::Vec2 Human::pathPoint(const std::string& name) const {
    engine::Node* node = pathNode(name);
    return node ? node->position() : position();
}

engine::Vec2 Human::randomAreaPoint() const {
    engine::Node* node = pathNode("move_area" + std::to_string(getArea()));
    if (!node) return position();
    // The offset is drawn in whole units around the node's position: an area 301 wide gives a half
    // width of 150 and x offsets between -150 and 150.
    int halfW = static_cast<int>(node->contentSize().width / 2);
    int halfH = static_cast<int>(node->contentSize().height / 2);
    int x = Random::getRandom(halfW, -halfW);
    int y = Random::getRandom(halfH, -halfH);
    return node->position() + engine::Vec2(static_cast<float>(x), static_cast<float>(y));
}

// Each missing link (manager, table row, house, plot node) yields the guest's own position. The
// jump then happens on the spot and still ends in land(), so a touched guest leaves all the same.
engine::Vec2 Human::attractionCentre() const {
    GameManager* gm = GameManager::getInstance();
    const MasterRow* row = humanRow(kind_);
    if (!gm || !row || !parent()) return position();
    int plot = convertInteger(*row, "unlock_house");
    if (plot < 0 || plot >= gm->getHouseCount()) return position();
    House* house = gm->getHouse(plot);
    engine::Node* plotNode = house ? house->parent() : nullptr;
    if (!plotNode || !plotNode->parent()) return position();
    engine::Vec2 centre = plotNode->position();
    if (engine::Node* board = house->board()) {
        centre += engine::Vec2(board->contentSize().width / 2, board->contentSize().height / 2);
    }
    // The plot lies in the park root and the guest in "area"; the two share their origin in
    // the game's layout, and the conversion keeps the jump right if they did not.
    return parent()->toLocal(plotNode->parent()->toWorld(centre));
}

void Human::changeAi() {
    // Stopping comes first, since a walk left running would later call changeAi() a second time
    // and fight the new action for the position. It also stops the timer that hides the balloon.
    stopAllActions();
    ai_ = nextAi_;
    const std::string area = "move_area" + std::to_string(getArea());
    switch (ai_) {
        case 0:
            walk(pathPoint("move0"), 5.0f);
            nextAi_ = 1;
            break;
        case 1:
            walk(pathPoint("move1"), 0.5f);
            nextAi_ = 2;
            break;
        case 2:
        case 3:
        case 4:
            // States 2, 3 and 4 map to points 0, 1 and 2: a guest of area 1 in state 3 walks to
            // "move_area1_point1". State 4 then hands over to 5, where the wandering begins.
            walk(pathPoint(area + "_point" + std::to_string(ai_ - 2)), 5.0f);
            nextAi_ = ai_ + 1;
            break;
        case 5:
            walk(randomAreaPoint(), 5.0f);
            setAiDefault();
            break;
        case 6: {
            float wait = Random::getRandomFloat(3.0f, 0.0f);
            runAction(
                act::sequence({act::delay(wait / getBoost()), act::call([this] { changeAi(); })}));
            setAiDefault();
            break;
        }
        case 7:
            at_jump(attractionCentre(), 0.0f);
            nextAi_ = 8;
            break;
        case 8:
        case 9:
            // Both states end in leave(), which does not call changeAi(), so the chain stops here.
            // The successor chosen below still matters, as changeMental() reads it.
            runAction(act::sequence(
                {act::fadeOut(kFadeOutSeconds / getBoost()), act::call([this] { leave(); })}));
            if (ai_ == 8) {
                nextAi_ = 9;
            } else {
                setAiDefault();
            }
            break;
        default:
            game::assertFailed(
                "Human", "changeAi", __LINE__,
                ("ありえん: AI state " + std::to_string(ai_) + " is none the guest knows").c_str());
            setAiDefault();
            break;
    }
    // Has to come after the switch: the choice of the next mood depends on the successor state
    // chosen there.
    changeMental();
}

void Human::setAiDefault() {
    nextAi_ = static_cast<int>(Random::getRandomCheatNum({0, 0, 0, 0, 0, 90, 10, 0, 0, 0}));
}

void Human::runWalkAnimation() {
    if (const engine::ActionPtr& anim = walkAnimation(direction_))
        runAction(act::forever(anim->clone()));
}

void Human::walk(engine::Vec2 target, float seconds) {
    if (seconds == 0) seconds = Random::getRandomFloat(4.0f, 2.8f);
    engine::Vec2 delta = target - position();
    // The longer axis decides, and a tie goes to the vertical: a way of (-50, 20) faces left, (30,
    // -40) faces down. A way of zero length also faces down.
    if (std::fabs(delta.x) <= std::fabs(delta.y)) {
        direction_ = delta.y > 0 ? kUp : kDown;
    } else {
        direction_ = delta.x > 0 ? kRight : kLeft;
    }
    runWalkAnimation();
    runAction(act::sequence(
        {act::moveTo(seconds / getBoost(), target), act::call([this] { changeAi(); })}));
}

void Human::at_jump(engine::Vec2 target, float seconds) {
    if (seconds == 0) seconds = Random::getRandomFloat(1.2f, 0.6f);
    engine::Vec2 delta = target - position();
    // Only a mainly sideways jump turns the guest; otherwise it keeps the direction of its last
    // walk.
    if (std::fabs(delta.y) < std::fabs(delta.x)) direction_ = delta.x > 0 ? kRight : kLeft;
    engine::Audio::instance().playEffect("sound/result.mp3", 0.3f, 1.0f, 0.0f);
    runWalkAnimation();
    // One arc of height 150 over the straight way to the target: the engine's jump sets the
    // whole position, so a jump in place run beside a move would pin the guest to its start;
    // one jump to the target draws the same path.
    float d = seconds / getBoost();
    runAction(
        act::sequence({act::jumpTo(d, target, kJumpHeight, 1), act::call([this] { land(); })}));
}

// The attraction is advanced before changeAi() enters state 8, which at_jump()'s caller has
// already set as successor. Without a manager, a table row or a valid plot just the speed-up is
// skipped.
void Human::land() {
    GameManager* gm = GameManager::getInstance();
    const MasterRow* row = humanRow(kind_);
    if (gm && row) {
        int plot = convertInteger(*row, "unlock_house");
        if (plot >= 0 && plot < gm->getHouseCount()) {
            if (House* house = gm->getHouse(plot)) house->speedup(speedupFrames(kind_));
        }
    }
    changeAi();
}

void Human::leave() {
    // Set before dieHuman() is called, since that call is not told which guest is leaving.
    die_ = true;
    // Keep this guest alive while it leaves the park and the list.
    std::shared_ptr<engine::Node> keep = shared_from_this();
    removeFromParent();
    if (GameManager* gm = GameManager::getInstance()) gm->dieHuman();
}

// Takes effect at once, whatever the guest is doing: both successors are overwritten and
// changeAi() drops the running action. Mood 11 hides a balloon still showing before the jump.
void Human::touch() {
    setNextAi(7);
    setNextMental(11);
    changeAi();
}

// ---------------------------------------------------------------- moods

void Human::changeMental() {
    mental_ = nextMental_;
    switch (mental_) {
        case 0:
        case 5:
        case 8:
            break;
        case 11:
            if (balloon_) balloon_->setVisible(false);
            break;
        default: {
            bool known = false;
            for (const MoodText& m : kMoodTexts) {
                if (m.mood != mental_) continue;
                ballon(m.text, m.colour);
                known = true;
            }
            if (!known)
                game::assertFailed(
                    "Human", "changeMental", __LINE__,
                    ("ありえん: mood " + std::to_string(mental_) + " has no balloon text").c_str());
            break;
        }
    }
    // The order of these tests matters: mood 10 renews itself even on the way out, while other
    // guests get mood 11 once they are jumping or leaving.
    if (mental_ == 10) {
        nextMental_ = 10;  // Rida shows "$" at every step
    } else if (nextAi_ == 7 || nextAi_ == 8 || nextAi_ == 9) {
        nextMental_ = 11;
    } else {
        setMentalDefault();
    }
}

void Human::setMentalDefault() {
    // The index drawn is the mood. The weights add up to 100, so about 4 draws in 100 give one of
    // the moods 0 to 7. Moods 0 and 5 have no text, which leaves about 3 in 100 that do. Moods 8,
    // 9 and 10 have weight 0 and are never drawn.
    nextMental_ = static_cast<int>(
        Random::getRandomCheatNum({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 0, 96}));
}

void Human::ballon(const std::string& text, engine::Color3 colour) {
    // The mood itself is kept even when no balloon may show yet, so mood 10 set at the entrance
    // appears once state 2 is reached.
    if (ai_ <= 1 || !balloon_) return;
    balloon_->setVisible(true);
    balloonText_->setText(text);
    balloonText_->setOutline(engine::Color4(0, 0, 0, 255), 1);
    balloonText_->setTextColor(engine::Color4(colour.r, colour.g, colour.b, 255));
    balloonText_->setOpacity(255);
    // An action of the guest, not of the balloon: the next changeAi() stops it with the rest.
    // It holds the balloon weakly: a new Setting() replaces the balloon and frees the old one.
    std::weak_ptr<engine::Sprite> bubble = balloon_;
    runAction(act::sequence({act::delay(kBalloonSeconds / getBoost()), act::call([bubble] {
                                 if (auto b = bubble.lock()) b->setVisible(false);
                             })}));
}

// ---------------------------------------------------------------- the frame

void Human::step(float /*dt*/) {
    // The walking animations keep their 0.25 s a frame: the speed factor is always 1, so the
    // time per frame set when they were built stays right.
    GameManager* gm = GameManager::getInstance();
    // Tutorial value 5 stands for normal play here; without a manager it is not normal play
    // either.
    bool normalPlay = gm && gm->getTutorial() == 5;
    if (normalPlay) {
        if (stayCount_ < kStayFull && ai_ == 5)
            stayCount_ = static_cast<int64_t>(static_cast<float>(stayCount_) + getBoost());
        // Checked before leaveCount_ is raised below, so the guest goes on the step after the
        // count reaches 60. The limit on ai_ keeps a fading guest from restarting its fade on each
        // step.
        if (ai_ < 8 && leaveCount_ >= kLeaveAt) {
            setNextAi(8);
            changeAi();
        }
    }
    if (stayCount_ >= kStayFull) {
        // The stay count grows only in state 5 of normal play, but once full it lets leaveCount_
        // grow in any state. Outside normal play one step adds 80, already past the 60 needed, yet
        // the departure waits until normal play.
        float add = normalPlay ? getBoost() : 80.0f * getBoost();
        leaveCount_ = static_cast<int64_t>(static_cast<float>(leaveCount_) + add);
    }
}
