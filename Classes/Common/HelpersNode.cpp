// The helpers that work on scene nodes (kept apart from the plain ones so that code using only
// the plain helpers does not pull in the scene graph).
#include "Common/Helpers.h"

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace {
// The tag of the pulse action; a second start finds it and leaves the running pulse alone.
constexpr int kPulseTag = 255;
}  // namespace

void setScaleAnimeStart(engine::Node* widget) {
    VCHECK(widget, return );
    if (widget->actionByTag(kPulseTag)) return;
    namespace a = engine::actions;
    engine::ActionPtr pulse =
        a::forever(a::sequence({a::scaleTo(0.1f, 1.1f), a::scaleTo(0.1f, 1.0f)}));
    pulse->setTag(kPulseTag);
    widget->runAction(pulse);
}

bool checkPoint(engine::Node* area, engine::Node* probe) {
    VCHECK(area && probe, return false);
    auto worldOf = [](engine::Node* node) {
        engine::Node* parent = node->parent();
        return parent ? parent->toWorld(node->position()) : node->position();
    };
    engine::Vec2 probeWorld = worldOf(probe);
    engine::Vec2 areaWorld = worldOf(area);
    engine::Size half = area->contentSize();
    engine::Size size = area->boundingBox().size;
    engine::Rect box(areaWorld.x - half.width / 2, areaWorld.y - half.height / 2, size.width,
                     size.height);
    return box.contains(probeWorld);
}
